// Clients on the local demo server where one window's promise is kept by
// another: Bob's logon pops Alice's online notice and her tree's "发送文件"
// starts a transfer to him, her deleting Carol closes Carol's chat window,
// a palette colour recolours an open chat window and the channel window, a
// remark saved shows in the open chat window, the main window's records
// button opens the records manager, every shake Alice sends moves Bob's
// window while the typing notice never follows her message, her typing
// hidden in her privacy page tells Bob nothing, the flock's member search
// finds by pinyin, and a nickname she saves in her settings renames her in
// Bob's tree and his open chat window with her.
#include "DemoSessionRig.h"
#include "IM/ChatBase/ChatPaneIds.h"
#include "IM/Chat/Private/PrivateChatIds.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/ObscureSearch/ObscureSearchIds.h"
#include "IM/Setting/SettingPageIds2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {
// The tray-corner online notice.
const int kNoticeWidth = 240, kNoticeHeight = 145;

// The box of the program with the caption answered with the button.
bool AnswerBox(CDemoClient& client, const wchar_t* pszCaption, int nButton)
{
    stProgramBox box;
    if (!WaitUntil([&] { return (box.hWnd = client.ShownWindow(pszCaption)) != nullptr; }))
        return false;
    CVornaProcess::Answer(box, nButton);
    return true;
}

POINT TopLeftOf(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return {rc.left, rc.top};
}

// The index of the server's last delivery of the kind to the user, or -1.
int LastDelivery(const CDemoServer& server, uint32_t dwTo, uint8_t cmd, uint8_t para)
{
    const std::vector<stDemoDelivery> deliveries = server.Deliveries();
    for (int i = static_cast<int>(deliveries.size()) - 1; i >= 0; --i) {
        if (deliveries[i].dwTo == dwTo && deliveries[i].cmd == cmd && deliveries[i].para == para)
            return i;
    }
    return -1;
}
} // namespace

class DemoWiring : public DemoSession {};

TEST_F(DemoWiring, BobsLogonPopsAlicesNoticeAndHerTreeSendsHimAFile)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);

    // Friends found online in the first seconds after her logon pop
    // nothing: Bob logs on again until her notice shows him.
    HWND hNotice = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!LogOnUser(bob, L"bob", L"bob123"))
                return false;
            if (WaitUntil([&] { return (hNotice = alice.ShownWindowSized(kNoticeWidth, kNoticeHeight)) != nullptr; }, 8000))
                return true;
            EXPECT_TRUE(bob.Quit());
            return false;
        },
        180000))
        << alice.Logs();
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    ::ShowWindow(hBobMain, SW_MINIMIZE);

    // Online, Bob is her first friend: "发送文件" opens their chat and its
    // file dialog, and the file chosen becomes a send task of the window.
    const std::wstring path = m_temp.File(L"攻略.txt");
    std::ofstream(path.c_str()) << "boss at the bridge";
    HWND hDialog = nullptr;
    ASSERT_TRUE(TreeCommandOn(hMain, kFirstFriendX, kFirstFriendY, CRichFriendTree::ID_SEND_FILE,
                              [&] { return (hDialog = alice.ShownFileDialog()) != nullptr; }))
        << alice.Logs();
    const HWND hChat = alice.ShownWindow(L"和鲍勃聊天中");
    ASSERT_NE(nullptr, hChat);
    // A dialog answered before it is ready stays open: it is answered again.
    // A command given again while the first dialog was on its way opens a
    // second over it, which the first waits for: each dialog shown is
    // answered, until none is left.
    EXPECT_TRUE(WaitUntil([&] {
        hDialog = alice.ShownFileDialog();
        if (FindDescendant(hChat, IDC_SEND_FILE_NAME) != nullptr && !hDialog)
            return true;
        if (hDialog) {
            ::SendMessageW(::GetDlgItem(hDialog, CDemoClient::kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
            ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            ::Sleep(1000);
        }
        return false;
    })) << alice.Logs();
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoWiring, AliceDeletesCarolAndCarolsChatWindowCloses)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    // Carol, busy, is her first friend.
    const HWND hChat = OpenChatFromTree(hMain, [&] { return alice.ShownWindow(L"和卡萝聊天中"); }, kFirstFriendX, kFirstFriendY);
    ASSERT_NE(nullptr, hChat) << alice.Logs();

    ASSERT_TRUE(TreeCommandOn(hMain, kFirstFriendX, kFirstFriendY, CRichFriendTree::ID_DELETE_FRIEND,
                              [&] { return alice.ShownWindow(L"Vorna提示") != nullptr; }));
    ASSERT_TRUE(AnswerBox(alice, L"Vorna提示", IDOK));
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"和卡萝聊天中") == nullptr; })) << "her chat window closed";
    EXPECT_TRUE(alice.Quit());
}

// With "显示我的输入状态" cleared on her privacy page, Alice's typing tells
// Bob nothing: her message reaches him without a typing notice.
TEST_F(DemoWiring, AliceHidesHerTypingAndBobGetsNoTypingNotice)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hSettings = alice.OpenPersonalSettings();
    ASSERT_NE(nullptr, hSettings) << alice.Logs();
    // The server's answers fill the pages as the window opens; the box is
    // cleared once they are in.
    ASSERT_TRUE(WaitUntil([&] { return ProfilesSent() == 1; })) << ServerLog();
    HWND hBox = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if ((hBox = FindDescendant(hSettings, IDC_PRIVACY_INPUT_STATE)) != nullptr)
            return true;
        ::SetWindowPos(hSettings, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The tab at the bottom of the closed ones moves up under
        // 系统设置 when it opens, its entries below it.
        ClickAt(hSettings, 66, 359);
        ::Sleep(300);
        ClickAt(hSettings, 66, 248);
        ::Sleep(300);
        return false;
    })) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED; })) << "shown by default";
    ::PostMessageW(hBox, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(hBox, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    ::PostMessageW(hSettings, WM_COMMAND, MAKEWPARAM(IDC_SETTING_OK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hSettings, IDC_SETTING_OK)));
    ASSERT_TRUE(WaitUntil([&] { return alice.SettingsClosed(); })) << alice.Logs();

    const HWND hChat = OpenChatFromTree(hMain, [&] { return alice.ShownWindow(L"和鲍勃聊天中"); }, kFirstFriendX, kFirstFriendY);
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    const HWND hInput = FindDescendant(hChat, IDC_CHAT_INPUT);
    ASSERT_NE(nullptr, hInput);
    for (const wchar_t* p = L"在吗"; *p; ++p)
        ::PostMessageW(hInput, WM_CHAR, *p, 1);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(hInput) == L"在吗"; }));
    ::PostMessageW(::GetParent(hInput), WM_COMMAND, IDC_CHAT_SEND, 0);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 4, 1, kAlice, 0}); })) << ServerLog();
    EXPECT_EQ(-1, LastDelivery(m_server, kBob, 4, 2)) << "no typing notice";
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// The search icon of Alice's flock member pane opens its box; "dawei"
// finds 大卫 by the pinyin of his name, and Enter on him opens her chat
// with him.
TEST_F(DemoWiring, TheFlocksMemberSearchFindsDaveByPinyin)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hFlock = OpenFlockFromTree(alice, hMain);
    ASSERT_NE(nullptr, hFlock) << alice.Logs();
    HWND hList = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hList = FindDescendant(hFlock, IDC_FLOCK_USER_LIST)) != nullptr; })) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 6, 20001, 0}); })) << ServerLog();

    // The icon sits at the right end of the pane's header.
    const HWND hPane = ::GetParent(hList);
    RECT rc = {};
    ::GetClientRect(hPane, &rc);
    const LPARAM icon = MAKELPARAM(rc.right - 11, 10);
    HWND hEdit = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if ((hEdit = alice.FindShownControl(IDC_OBSCURE_SEARCH_EDIT)) != nullptr && ::IsWindowVisible(hEdit))
            return true;
        ::PostMessageW(hPane, WM_LBUTTONDOWN, MK_LBUTTON, icon);
        ::PostMessageW(hPane, WM_LBUTTONUP, 0, icon);
        ::Sleep(500);
        return false;
    })) << alice.Logs();
    for (const wchar_t* p = L"dawei"; *p; ++p)
        ::PostMessageW(hEdit, WM_CHAR, *p, 1);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(hEdit) == L"dawei"; })) << TextOf(hEdit);
    // The search runs half a second after the last key; Down picks the
    // first hit, Enter opens it.
    HWND hChat = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        if ((hChat = alice.ShownWindow(L"和大卫聊天中")) != nullptr)
            return true;
        ::Sleep(700);
        ::PostMessageW(hEdit, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageW(hEdit, WM_KEYDOWN, VK_RETURN, 1);
        return false;
    })) << alice.Logs();
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoWiring, APaletteColourARemarkAndTheRecordsButtonReachTheirWindows)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const stChatWindow chat = OpenChatWithBob(alice, hMain);
    ASSERT_NE(nullptr, chat.hChat) << alice.Logs();
    // A window's caption band, blue in the default skin, looked at with the
    // window in front: other parts change by themselves (the level icons,
    // the voice status, the caret).
    const auto bandIsOrange = [](HWND hWnd) {
        const CPixelBuffer shot = PictureInFront(hWnd);
        const COLORREF c = shot.Pixel(shot.Width() / 2, 8);
        return GetRValue(c) > GetBValue(c);
    };
    ASSERT_FALSE(bandIsOrange(chat.hChat));
    ASSERT_FALSE(bandIsOrange(hChannel));

    // The orange swatch of the palette: the chat and channel windows take
    // it too.
    const HWND hPaletteButton = FindDescendant(hMain, IDC_IM_PALETTE);
    ASSERT_NE(nullptr, hPaletteButton);
    // The palette closes when its owner loses the front, which the
    // pictures above may still bring about under load: it is asked again.
    HWND hHue = nullptr;
    ASSERT_TRUE(GivesUntil(
        [&] {
            ::PostMessageW(::GetParent(hPaletteButton), WM_COMMAND, MAKEWPARAM(IDC_IM_PALETTE, BN_CLICKED),
                           reinterpret_cast<LPARAM>(hPaletteButton));
        },
        [&] { return (hHue = alice.FindShownControl(IDC_HUE_SLIDER)) != nullptr; }))
        << alice.Logs();
    const HWND hColourPage = ::GetParent(hHue);
    ::PostMessageW(hColourPage, WM_MOUSEMOVE, 0, MAKELPARAM(56, 28));
    ::PostMessageW(hColourPage, WM_LBUTTONUP, 0, MAKELPARAM(56, 28));
    EXPECT_TRUE(WaitUntil([&] { return bandIsOrange(chat.hChat); })) << "the chat window recoloured";
    EXPECT_TRUE(WaitUntil([&] { return bandIsOrange(hChannel); })) << "the channel window recoloured";

    // A remark for Bob saved in his "修改备注": the open window names him by it.
    const HWND hRemark = OpenRemarkOnBob(alice, hMain);
    ASSERT_NE(nullptr, hRemark);
    const HWND hName = FindDescendant(hRemark, IDC_REMARK_NAME);
    ASSERT_NE(nullptr, hName);
    TypeOver(hName, L"老鲍");
    ::PostMessageW(hRemark, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"和老鲍聊天中") != nullptr; })) << alice.Logs();

    // The main window's "聊天消息管理器" button.
    const HWND hRecordsButton = FindDescendant(hMain, IDC_IM_MSGMGR);
    ASSERT_NE(nullptr, hRecordsButton);
    ::PostMessageW(::GetParent(hRecordsButton), WM_COMMAND, MAKEWPARAM(IDC_IM_MSGMGR, BN_CLICKED),
                   reinterpret_cast<LPARAM>(hRecordsButton));
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"信息管理器－爱丽丝(10001)") != nullptr; })) << alice.Logs();
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoWiring, EveryShakeMovesBobsWindowAndTheTypingNoticeGoesFirst)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    bob.PresetUserConfig(kBob, L"FriendTreeGroupState", L"1", L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChat = OpenChatFromTree(hMain, [&] { return alice.ShownWindow(L"和鲍勃聊天中"); }, kFirstFriendX, kFirstFriendY);
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    const HWND hInput = FindDescendant(hChat, IDC_CHAT_INPUT);
    ASSERT_NE(nullptr, hInput);

    // A message opens Bob's window with her; typed and sent, the notice of
    // her typing reaches him before the message itself.
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"在吗"));
    ::PostMessageW(::GetParent(hInput), WM_COMMAND, IDC_CHAT_SEND, 0);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 4, 1, kAlice, 0}); })) << ServerLog();
    // His window pops up with it, or his tray's notice opens it; by then
    // a late typing notice would have gone out too.
    HWND hBobChat = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if ((hBobChat = bob.ShownWindow(L"和爱丽丝聊天中")) != nullptr)
            return true;
        bob.DoubleClickTray();
        ::Sleep(300);
        return false;
    })) << bob.Logs();
    const int nTyping = LastDelivery(m_server, kBob, 4, 2);
    EXPECT_LE(0, nTyping) << "her typing was told";
    EXPECT_LT(nTyping, LastDelivery(m_server, kBob, 4, 1)) << "no typing notice after the message";

    // Two shakes, the second once her own ten seconds have passed: each
    // moves his window away from where it stands and back there.
    const HWND hLeft = ::GetParent(hInput);
    const POINT home = TopLeftOf(hBobChat);
    auto atHome = [&] {
        const POINT now = TopLeftOf(hBobChat);
        return now.x == home.x && now.y == home.y;
    };
    for (size_t nShake = 0; nShake < 2; ++nShake) {
        // She shakes once a second (her own gap refuses the early ones)
        // until the server passes one on; his window is watched from then.
        DWORD dwPosted = ::GetTickCount() - 1000;
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (DeliveryCount(m_server, {kBob, 4, 4, kAlice, 0}) > nShake)
                    return true;
                if (::GetTickCount() - dwPosted >= 1000) {
                    ::PostMessageW(hLeft, WM_COMMAND, ID_CHAT_SHAKE, 0);
                    dwPosted = ::GetTickCount();
                }
                return false;
            },
            30000))
            << "shake " << nShake << " sent";
        EXPECT_TRUE(WaitUntil([&] { return !atHome(); })) << "shake " << nShake << " moved his window";
        EXPECT_TRUE(WaitUntil(atHome)) << "shake " << nShake << " put his window back";
    }
    EXPECT_EQ(2u, DeliveryCount(m_server, {kBob, 4, 4, kAlice, 0}));
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoWiring, ANicknameSavedInTheSettingsRenamesAliceInBobsTreeAndChatWindow)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    bob.PresetUserConfig(kBob, L"FriendTreeGroupState", L"1", L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    // Alice, online, is the first friend of his tree.
    const HWND hChat = OpenChatFromTree(hBobMain, [&] { return bob.ShownWindow(L"和爱丽丝聊天中"); }, kFirstFriendX, kFirstFriendY);
    ASSERT_NE(nullptr, hChat) << bob.Logs();

    ASSERT_TRUE(SaveAlicesNickname(alice, L"爱丽丝", L"小爱", 1));
    EXPECT_TRUE(WaitUntil([&] { return bob.ShownWindow(L"和小爱聊天中") != nullptr; })) << ServerLog() << bob.Logs();
    ::ShowWindow(hChat, SW_MINIMIZE);
    ::SetWindowPos(hBobMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hBobMain, 400, 400);
    EXPECT_TRUE(ShowsReference(hBobMain, L"Bob_sees_Alice_renamed"));

    // Her going off redraws her head in his open chat with her.
    ::ShowWindow(hChat, SW_RESTORE);
    const HWND hHead = FindDescendant(hChat, IDC_PEER_HEAD);
    ASSERT_NE(nullptr, hHead);
    auto headPixels = [&] {
        ::SetWindowPos(hChat, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        const CPixelBuffer whole = CaptureWindow(hChat);
        RECT rcTop = {}, rcHead = {};
        ::GetWindowRect(hChat, &rcTop);
        ::GetWindowRect(hHead, &rcHead);
        std::vector<uint32_t> pixels;
        for (int y = rcHead.top - rcTop.top; y < rcHead.bottom - rcTop.top && y < whole.Height(); ++y) {
            for (int x = rcHead.left - rcTop.left; x < rcHead.right - rcTop.left && x < whole.Width(); ++x)
                pixels.push_back(whole.At(x, y));
        }
        return pixels;
    };
    std::vector<uint32_t> online;
    ASSERT_TRUE(WaitUntil([&] { return !(online = headPixels()).empty() && online == headPixels(); }));
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(WaitUntil([&] { return headPixels() != online; })) << "her head in his chat still shows her online\n" << ServerLog();
    EXPECT_TRUE(bob.Quit());
}
