// Two clients on the local demo server, as a user runs them: two Vorna.exe
// processes from program folders of their own whose setup files name the
// server, each logged on through its logon window driven from outside.
// Each main window shows the account's own data and friends from the
// server's data file, presence passes from one to the other, and a second
// logon of an account already logged on on this machine is refused by the
// instance table before it reaches any server. Alice's tree shows her
// groups with their presence marks, redraws Bob's head and the count when
// he logs on busy, opens his card when the pointer rests on him, and her
// groups tab holds the flock and the discussion group. A nickname applied
// in her settings window shows in her header and comes back from the
// server when the window opens again, a palette colour recolours her main
// window at once, and a long friend list shows its scroll bar. Her friend
// tree opens Bob's information window, which the server's answer fills,
// and her find window lists him when she searches for "bob" and her
// alone by its first conditions, and her flock by its number. Her chat
// message with a face from the picker shows in both clients' windows and
// stays in both histories, where Bob's records tab finds it when he comes
// back; with lines of his in his flock and discussion group, his records
// manager finds a word of them in each scope picked from its combo. Alone
// she gets the answer the server gives for a friend not logged on. Her chat window's invite
// makes a discussion group of Bob, Carol and her, which the server shows
// to Bob. A channel link handed to her running client opens the channel
// window of the server's channel, whose "退出" leaves the channel.
#include "DemoSessionRig.h"
#include "IM/Chat/Records/ChatRecordTransferIds.h"
#include "IM/Search/ChannelFindIds.h"
#include "IM/VoiceChannel/Window/ChannelWindowMenuIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {
// Alice with thirty friends in one group, more than her tree shows at once.
class DemoCrowd : public DemoSession {
protected:
    bool LoadWorld(std::string& error) override
    {
        std::string text = "user 10001 alice alice123 Alice\n", friends = "friends 10001 1 Friends";
        for (unsigned i = 1; i <= 30; ++i) {
            const std::string id = std::to_string(11000 + i);
            text += "user " + id + " friend" + std::to_string(i) + " pw Friend" + std::to_string(i) +
                    (i % 3 == 0 ? " online\n" : "\n");
            friends += " " + id;
        }
        return m_world.Parse(text + friends + "\n", error);
    }
};
} // namespace

TEST_F(DemoSession, PresenceOfOneClientReachesTheOtherThroughTheServer)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    ASSERT_TRUE(LogOnUser(alice, L"alice", L"alice123"));
    EXPECT_EQ(IMSTATE_ONLINE, m_server.ShownState(kAlice));
    EXPECT_FALSE(alice.LogonWindowShown()) << "the logon window made way";

    // Bob logs on busy, chosen in his logon window: Alice is told.
    ASSERT_TRUE(bob.StartLogon(L"bob", L"bob123", ID_LOGON_STATE_BUSY)) << bob.Logs();
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("bob"); })) << ServerLog() << bob.Logs();
    const uint8_t cmd = protocol::RELATION_CMD, para = protocol::RELATION_PARA_STATE;
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, cmd, para, kBob, IMSTATE_BUSY}); })) << ServerLog();
    EXPECT_EQ(IMSTATE_BUSY, m_server.ShownState(kBob));

    // Each main window with the friends of its account from the data file.
    const struct {
        CDemoClient* pClient;
        const wchar_t* pszName;
    } kWindows[] = {{&alice, L"MainWindow_alice"}, {&bob, L"MainWindow_bob"}};
    for (const auto& w : kWindows) {
        HWND hMain = w.pClient->MainWindow();
        ASSERT_NE(nullptr, hMain) << w.pClient->Logs();
        ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        EXPECT_TRUE(ShowsReference(hMain, w.pszName));
    }

    // Alice leaves: Bob sees her offline.
    ASSERT_TRUE(alice.Quit());
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, cmd, para, kAlice, IMSTATE_OFFLINE}); })) << ServerLog();
    EXPECT_FALSE(m_server.IsLoggedOn(kAlice));
    EXPECT_TRUE(bob.Quit());
}

TEST_F(DemoSession, AFriendRequestWaitingAtLogonOpensFromTheTray)
{
    CDemoClient dave(m_temp, L"Dave", m_server);
    ASSERT_TRUE(LogOnUser(dave, L"dave", L"dave123"));
    ASSERT_NE(nullptr, dave.MainWindow()) << dave.Logs();
    // Carol's request waits in the notice queue until the tray is clicked.
    EXPECT_TRUE(WaitUntil([&] { return dave.DoubleClickTray() && dave.ShownWindow(L"添加好友"); })) << ServerLog() << dave.Logs();
    EXPECT_TRUE(dave.Quit());
}

TEST_F(DemoSession, SecondLogonOfAnAccountOnThisMachineIsRefusedByTheInstanceTable)
{
    CDemoClient first(m_temp, L"First", m_server), second(m_temp, L"Second", m_server);
    ASSERT_TRUE(LogOnUser(first, L"alice", L"alice123"));
    const unsigned nAttempts = m_server.LogonAttempts();

    ASSERT_TRUE(second.StartLogon(L"alice", L"alice123")) << second.Logs();
    EXPECT_TRUE(WaitUntil([&] { return second.BalloonShown(); })) << second.Logs();
    EXPECT_TRUE(second.LogonWindowShown());
    EXPECT_EQ(nAttempts, m_server.LogonAttempts()) << ServerLog();
    EXPECT_TRUE(m_server.IsLoggedOn(kAlice));
    EXPECT_TRUE(first.Quit());
}

TEST_F(DemoSession, AliceSeesHerGroupsFlockAndDiscussionWithPresence)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    for (const wchar_t* pszGroup : {L"1", L"10"})
        alice.PresetUserConfig(kAlice, L"FriendTreeGroupState", pszGroup, L"1");
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    // 我的好友 with carol busy and bob offline, 游戏伙伴 with dave away.
    EXPECT_TRUE(ShowsReference(hMain, L"Alice_friends"));

    // Bob logs on busy: his head takes the busy look and the count goes up.
    ASSERT_TRUE(bob.StartLogon(L"bob", L"bob123", ID_LOGON_STATE_BUSY)) << bob.Logs();
    const uint8_t cmd = protocol::RELATION_CMD, para = protocol::RELATION_PARA_STATE;
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, cmd, para, kBob, IMSTATE_BUSY}); })) << ServerLog();
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(ShowsReference(hMain, L"Alice_bob_busy"));

    // Resting on bob's head opens his card; her window comes to the front
    // again first, since Bob's windows may have opened over it meanwhile.
    // A pointer's rest a busy client missed is made again, as a user would.
    EXPECT_TRUE(GivesUntil(
        [&] {
            ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            MovePointerTo(hMain, kBobHeadX, kBobHeadY);
            MovePointerTo(hMain, kBobHeadX + 1, kBobHeadY);
        },
        [&] { return alice.ShownCard() != nullptr; }))
        << alice.Logs();
    MovePointerTo(hMain, 400, 400);
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownCard() == nullptr; })) << "the card goes when the pointer left";

    // The groups tab: the flock and the discussion group.
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::Sleep(300);
    ClickAt(hMain, 131, 127);
    MovePointerTo(hMain, 400, 400);
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(ShowsReference(hMain, L"Alice_groups"));
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoSession, AliceOpensBobsInformationFromHerFriendTree)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    ASSERT_TRUE(ShowsReference(hMain, L"Alice_friends"));

    // Bob selected, then the tree's "查看资料".
    const HWND hInfo = OpenBobsInformation(alice, hMain);
    ASSERT_NE(nullptr, hInfo);
    const HWND hNick = FindDescendant(hInfo, IDC_SEE_NICK);
    ASSERT_NE(nullptr, hNick);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hNick) == L"鲍勃"; })) << TextOf(hNick);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): data of bob (10002) sent"); })) << ServerLog();
    EXPECT_TRUE(alice.Quit());
}

// The main window's find button opens the find window; a search for
// "bob" lists him from the server's accounts.
TEST_F(DemoSession, AliceFindsBobByName)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hFind = OpenFindWindow(alice, hMain);
    ASSERT_NE(nullptr, hFind) << alice.Logs();
    const HWND hNick = FindDescendant(hFind, IDC_BASEFIND_NICK);
    const HWND hSearch = FindDescendant(hFind, IDC_FIND_SEARCH);
    ASSERT_TRUE(hNick && hSearch);
    ::SendMessageW(hNick, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"bob"));
    ::PostMessageW(hFind, WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(hSearch));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): 1 found users sent"); })) << ServerLog();
    ::SetWindowPos(hFind, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    EXPECT_TRUE(ShowsReference(hFind, L"Alice_finds_bob"));

    // "缘分查找" with its first conditions: whoever is logged on, her alone.
    ::PostMessageW(hFind, WM_SKINTAB_CLICKED, 0, 1);
    ::PostMessageW(hFind, WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(hSearch));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): 1 users found by conditions sent"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(FindDescendant(hFind, IDC_FIND_RETURN)) != FALSE; }));

    // The flock page finds her flock by its number.
    ASSERT_TRUE(SearchFlockByNumber(hFind, L"20001"));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): 1 found flocks sent"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return FindDescendant(hFind, IDC_FINDFLOCK_LIST) != nullptr; }));

    // "分类查找" with the first category and its default item, 游戏 and
    // 雾港迷航: the demo's two flocks, of every category.
    const size_t nFlockFinds = TimesLogged("alice (10001): 2 found flocks sent");
    ::PostMessageW(hFind, WM_COMMAND, MAKEWPARAM(IDC_FIND_RETURN, BN_CLICKED), reinterpret_cast<LPARAM>(FindDescendant(hFind, IDC_FIND_RETURN)));
    HWND hByType = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hByType = FindDescendant(hFind, IDC_FINDFLOCK_BY_TYPE)) != nullptr; }));
    ::SendMessageW(hByType, BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(FindDescendant(hFind, IDC_FINDFLOCK_EXACT, false), BM_SETCHECK, BST_UNCHECKED, 0);
    ::PostMessageW(::GetParent(hByType), WM_COMMAND, MAKEWPARAM(IDC_FINDFLOCK_BY_TYPE, BN_CLICKED), reinterpret_cast<LPARAM>(hByType));
    ::PostMessageW(hFind, WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(hSearch));
    EXPECT_TRUE(WaitUntil([&] { return TimesLogged("alice (10001): 2 found flocks sent") > nFlockFinds; })) << ServerLog();
    ::SetWindowPos(hFind, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    MovePointerTo(hFind, -10, -10);
    EXPECT_TRUE(ShowsReference(hFind, L"Alice_finds_flocks_of_the_category"));

    // "频道查找" by type: 音乐 and its default item, 流行: the demo's two
    // channels, of every type.
    ::PostMessageW(hFind, WM_SKINTAB_CLICKED, 0, 4);
    HWND hType = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hType = FindDescendant(hFind, IDC_FINDCHANNEL_TYPE)) != nullptr; }));
    ::SendMessageW(hType, CB_SETCURSEL, 1, 0);
    ::PostMessageW(::GetParent(hType), WM_COMMAND, MAKEWPARAM(IDC_FINDCHANNEL_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hType));
    ::PostMessageW(hFind, WM_COMMAND, MAKEWPARAM(IDC_FIND_SEARCH, BN_CLICKED), reinterpret_cast<LPARAM>(hSearch));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): page 0 of found channels sent"); })) << ServerLog();
    MovePointerTo(hFind, -10, -10);
    EXPECT_TRUE(ShowsReference(hFind, L"Alice_finds_channels_of_the_type"));
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoSession, ANicknameAppliedInTheSettingsReachesTheHeaderAndTheServer)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);

    // The window asks for her profile as it opens; the server's answers
    // fill its pages again, so she types once they are in.
    ASSERT_TRUE(SaveAlicesNickname(alice, L"爱丽丝", L"小爱", 1));

    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hMain, 400, 400);
    EXPECT_TRUE(ShowsReference(hMain, L"Alice_renamed"));

    // Opened again, the window shows what the server kept.
    const HWND hSettings = alice.OpenPersonalSettings();
    ASSERT_NE(nullptr, hSettings) << alice.Logs();
    const HWND hNick = FindDescendant(hSettings, IDC_BASE_NICK);
    ASSERT_NE(nullptr, hNick);
    ASSERT_TRUE(WaitUntil([&] { return ProfilesSent() == 2; })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hNick) == L"小爱"; })) << TextOf(hNick);
    EXPECT_EQ(std::string::npos, ServerLog().find(" asked 3/")) << ServerLog();
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoCrowd, ALongFriendListShowsItsScrollBar)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    alice.PresetUserConfig(kAlice, L"FriendTreeGroupState", L"1", L"1");
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    EXPECT_TRUE(ShowsReference(hMain, L"Alice_long_list"));
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoSession, APaletteColourRecoloursTheMainWindowAtOnce)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    ASSERT_TRUE(ShowsReference(hMain, L"MainWindow_alice"));

    // The palette button opens the palette; the second swatch of its colour
    // page is orange.
    const CPixelBuffer before = CaptureWindow(hMain);
    const HWND hPaletteButton = FindDescendant(hMain, IDC_IM_PALETTE);
    ASSERT_NE(nullptr, hPaletteButton);
    ::PostMessageW(::GetParent(hPaletteButton), WM_COMMAND, MAKEWPARAM(IDC_IM_PALETTE, BN_CLICKED),
                   reinterpret_cast<LPARAM>(hPaletteButton));
    HWND hHue = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hHue = alice.FindShownControl(IDC_HUE_SLIDER)) != nullptr; })) << alice.Logs();
    const HWND hColourPage = ::GetParent(hHue);
    const int kOrangeX = 56, kOrangeY = 28;
    ::PostMessageW(hColourPage, WM_MOUSEMOVE, 0, MAKELPARAM(kOrangeX, kOrangeY));
    ::PostMessageW(hColourPage, WM_LBUTTONUP, 0, MAKELPARAM(kOrangeX, kOrangeY));

    // Its windows take the colour one after the other: the picture is taken
    // once it changed and stays.
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CPixelBuffer last;
    EXPECT_TRUE(WaitUntil([&] {
        const CPixelBuffer now = CaptureWindow(hMain);
        const bool bSettled = now.Pixels() != before.Pixels() && now.Pixels() == last.Pixels();
        last = now;
        if (!bSettled)
            ::Sleep(500);
        return bSettled;
    }));
    EXPECT_TRUE(ShowsReference(hMain, L"Alice_orange"));
    EXPECT_TRUE(alice.Quit());
}

TEST_F(DemoSession, AliceChangesUserAndBobLogsOnInTheNewProcess)
{
    CDemoClient client(m_temp, L"Shared", m_server);
    ASSERT_TRUE(LogOnUser(client, L"alice", L"alice123"));

    ASSERT_TRUE(client.ChangeUser()) << client.Logs();
    EXPECT_TRUE(WaitUntil([&] { return !m_server.IsLoggedOn(kAlice); })) << ServerLog();
    ASSERT_TRUE(client.LogonAgain(L"bob", L"bob123")) << client.Logs();
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("bob"); })) << ServerLog() << client.Logs();
    EXPECT_TRUE(m_server.IsLoggedOn(kBob)) << ServerLog();
    EXPECT_FALSE(SlotReady("alice"));
    EXPECT_TRUE(client.Quit());
}

TEST_F(DemoSession, AliceAloneGetsTheAnswerOfAFriendWhoIsNotLoggedOn)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    ASSERT_TRUE(ShowsReference(hMain, L"Alice_friends"));

    // A double click on Bob in her tree opens their chat window.
    const stChatWindow chat = OpenChatWithBob(alice, hMain);
    ASSERT_TRUE(chat.hInput && chat.hView) << alice.Logs();
    const HWND hChat = chat.hChat, hInput = chat.hInput, hView = chat.hView;

    // Bob is not logged on: the demo server answers as him with her text.
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"你好，鲍勃"));
    ::PostMessageW(::GetParent(hInput), WM_COMMAND, IDC_CHAT_SEND, 0);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 4, 1, kBob, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] {
        const std::wstring shown = TextOf(hView);
        const size_t nFirst = shown.find(L"你好，鲍勃");
        return nFirst != std::wstring::npos && shown.find(L"你好，鲍勃", nFirst + 1) != std::wstring::npos;
    })) << appWideToAnsi(TextOf(hView), CP_UTF8);
    EXPECT_TRUE(TextOf(hInput).empty());
    EXPECT_TRUE(ShowsChatReference(hChat, hView, L"Alice_chat_answered"));
    EXPECT_TRUE(alice.Quit());
}

// With her chat with Bob active Alice presses the capture hot key, marks
// an area of the frozen screen and double-clicks it: the picture is saved
// in her capture folder and lands in her input box.
TEST_F(DemoSession, AliceCapturesTheScreenIntoHerChatWithBob)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const stChatWindow chat = OpenChatWithBob(alice, hMain);
    ASSERT_TRUE(chat.hInput && chat.hView) << alice.Logs();
    const HWND hChat = chat.hChat, hInput = chat.hInput, hView = chat.hView;
    ASSERT_TRUE(TextOf(hInput).empty());
    ASSERT_TRUE(alice.CaptureScreenInto(hChat));
    EXPECT_TRUE(WaitUntil([&] { return !TextOf(hInput).empty(); })) << "the picture in her input box";
    EXPECT_TRUE(ShowsChatReference(hChat, hView, L"Alice_chat_capture"));
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW(alice.UserFile(kAlice, L"CatchScreen\\{*}.jpg").c_str(), &found);
    EXPECT_NE(INVALID_HANDLE_VALUE, hFind) << "the capture saved as a JPEG named by its GUID";
    if (hFind != INVALID_HANDLE_VALUE)
        ::FindClose(hFind);
    EXPECT_TRUE(alice.Quit());
}

// Alice writes Bob a text and a face from the picker; both windows show
// it, both histories hold it once the clients ended, and Bob's records tab
// shows it when he comes back alone.
TEST_F(DemoSession, AliceWritesBobWithAFaceAndBothHistoriesKeepIt)
{
    const wchar_t kText[] = L"周末一起打副本吗";
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    bob.PresetUserConfig(kBob, L"GroupTreeShowMode", L"ExpandState", L"1");
    const stChatWindow chat = LogOnBobThenAliceInChat(alice, bob);
    ASSERT_TRUE(chat.hInput && chat.hView);
    const HWND hChat = chat.hChat, hInput = chat.hInput, hView = chat.hView;
    ASSERT_TRUE(alice.WriteWithFace(hChat, hInput, kText)) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 4, 1, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hView).find(kText) != std::wstring::npos; }));
    EXPECT_TRUE(ShowsChatReference(hChat, hView, L"Alice_chat_sent"));

    // Bob's window pops up with it, or his tray's notice opens it.
    const HWND hBobChat = bob.ShownThroughTray(L"和爱丽丝聊天中");
    ASSERT_NE(nullptr, hBobChat) << bob.Logs();
    const HWND hBobView = FindDescendant(hBobChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hBobView);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hBobView).find(kText) != std::wstring::npos; }));
    EXPECT_TRUE(ShowsChatReference(hBobChat, hBobView, L"Bob_chat_received"));

    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());

    // Each user's history holds the message, from Alice, face and all.
    const struct {
        const CDemoClient* pClient;
        uint32_t dwOwn, dwPeer;
    } kHistories[] = {{&alice, kAlice, kBob}, {&bob, kBob, kAlice}};
    for (const auto& h : kHistories) {
        CBareDB db(Utf8(h.pClient->UserFile(h.dwOwn, L"IM.db")));
        bool ok = false;
        const Rows rows = db.Query("SELECT SRCUSERID, DESUSERID, MSG FROM USERMSG_" + std::to_string(h.dwPeer) + ";", &ok);
        ASSERT_TRUE(ok) << h.dwOwn;
        ASSERT_EQ(1u, rows.size()) << h.dwOwn;
        EXPECT_EQ(std::to_string(kAlice), rows[0][0]) << h.dwOwn;
        EXPECT_EQ(std::to_string(kBob), rows[0][1]) << h.dwOwn;
        const std::wstring stored = appAnsiToWide(rows[0][2], CP_UTF8);
        const size_t nText = stored.find(kText);
        EXPECT_NE(std::wstring::npos, nText) << rows[0][2];
        EXPECT_NE(std::wstring::npos, stored.find(L"【/", nText)) << rows[0][2];
    }

    // Bob again, alone: Alice's chat from his tree, then its records tab.
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    ::SetWindowPos(hBobMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hBobMain, 400, 400);
    const HWND hAgain = OpenChatFromTree(hBobMain, [&] { return bob.ShownWindow(L"和爱丽丝聊天中"); });
    ASSERT_NE(nullptr, hAgain) << bob.Logs();
    const HWND hAgainInput = FindDescendant(hAgain, IDC_CHAT_INPUT);
    ASSERT_NE(nullptr, hAgainInput);
    ::PostMessageW(::GetParent(hAgainInput), WM_COMMAND, ID_CHAT_RECORDS, 0);
    HWND hTab = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hTab = FindDescendant(hAgain, IDC_RECORD_TAB)) != nullptr; })) << bob.Logs();
    const HWND hDisplay = FindDescendant(hTab, IDC_RECORD_DISPLAY);
    ASSERT_NE(nullptr, hDisplay);
    EXPECT_TRUE(ShowsChatReference(hAgain, hDisplay, L"Bob_records_tab", FindDescendant(hTab, IDC_RECORD_DATE)));

    // Alice selected in his tree, then its "查看聊天记录": the
    // message-records manager opens on their conversation.
    HWND hRecords = nullptr;
    ASSERT_TRUE(TreeCommandOn(hBobMain, kBobNameX, kBobNameY, CRichFriendTree::ID_CHAT_RECORD,
                              [&] { return (hRecords = bob.ShownWindow(L"信息管理器－鲍勃(10002)")) != nullptr; }))
        << bob.Logs();
    // The manager fills its pages after it shows.
    HWND hRecordsDate = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hRecordsDate = FindDescendant(hRecords, IDC_RECORD_DATE)) != nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return !TextOf(hRecordsDate).empty(); })) << "her records are shown";
    const HWND hRecordsView = FindDescendant(hRecords, IDC_RECORD_DISPLAY);
    ASSERT_NE(nullptr, hRecordsView);
    ::SetWindowPos(hRecords, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    MovePointerTo(hRecords, 10, 10);
    EXPECT_TRUE(ShowsChatReference(hRecords, hRecordsView, L"Bob_records_manager", hRecordsDate));

    // His flock and discussion group hold a word of it too: he writes in
    // each from his groups tab, the server's double answers as Alice, and
    // the window he closes keeps both; the manager comes to the front again.
    const struct {
        const wchar_t* pszTitle;
        int nRow, x;
        const wchar_t* pszText;
    } kTeams[] = {{L"Vorna玩家群", 0, 60, L"周六晚上打副本"}, {L"周末副本", 2, 90, L"打副本的人齐了吗"}};
    for (const auto& team : kTeams) {
        const HWND hTeam = OpenFlockFromTree(bob, hBobMain, team.pszTitle, team.nRow, team.x);
        ASSERT_NE(nullptr, hTeam) << team.nRow << bob.Logs();
        const HWND hTeamInput = FindDescendant(hTeam, IDC_CHAT_INPUT), hTeamView = FindDescendant(hTeam, IDC_CHAT_RECORD_VIEW);
        ASSERT_TRUE(hTeamInput && hTeamView);
        TypeAndSend(hTeamInput, team.pszText);
        EXPECT_TRUE(WaitUntil([&] { return ShowsSentAndAnswered(hTeamView, team.pszText); })) << bob.Logs();
        ::PostMessageW(hTeam, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hTeam); }));
    }
    // Active before its button is pressed: an activation that came after
    // the press would put the focus back in the keyword box and take the
    // press from the button.
    BringToFront(hRecords);

    // A word of the stored conversations searched in the scope the manager
    // opened with, "当前联系人", finds her message: the band says
    // "已搜索到1条消息记录". Each scope picked from the combo then finds
    // the records of its conversations; "系统消息" searches none.
    const HWND hKeyword = FindDescendant(hRecords, IDC_RECORDS_KEYWORD), hSearch = FindDescendant(hRecords, IDC_RECORDS_SEARCH);
    const HWND hScope = FindDescendant(hRecords, IDC_RECORDS_SCOPE);
    ASSERT_TRUE(hKeyword && hSearch && hScope);
    ::SendMessageW(hKeyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"打副本"));
    // The band counts the hits: 1 of hers, 2 in the flock and 2 in the
    // discussion group, his line and the double's.
    const struct {
        int nRow;
        const wchar_t* pszScope;
        const wchar_t* pszPicture;
    } kScopes[] = {{-1, L"当前联系人", L"Bob_records_found"},
                   {0, L"全部", L"Bob_records_found_everywhere"},
                   {1, L"所有好友分组", L"Bob_records_found_among_friends"},
                   {2, L"群", L"Bob_records_found_in_flocks"},
                   {3, L"讨论组", L"Bob_records_found_in_discussions"},
                   {4, L"系统消息", L"Bob_records_found_in_system_messages"}};
    for (const auto& scope : kScopes) {
        if (scope.nRow >= 0) {
            ASSERT_TRUE(PickComboRow(hScope, scope.nRow)) << scope.nRow;
        }
        EXPECT_EQ(scope.pszScope, TextOf(::GetDlgItem(hScope, 1)));
        // A client's window that comes forward late must not take the click.
        BringToFront(hRecords);
        ClickAt(hSearch, 10, 10);
        MovePointerTo(hRecords, 10, 10);
        EXPECT_TRUE(ShowsChatReference(hRecords, hRecordsView, scope.pszPicture, hRecordsDate)) << scope.nRow;
    }
    // A word of two characters finds the same five records everywhere.
    ::SendMessageW(hKeyword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"副本"));
    ASSERT_TRUE(PickComboRow(hScope, 0));
    ClickAt(hSearch, 10, 10);
    MovePointerTo(hRecords, 10, 10);
    EXPECT_TRUE(ShowsChatReference(hRecords, hRecordsView, L"Bob_records_found_by_two_characters", hRecordsDate));
    EXPECT_TRUE(bob.Quit());
}

TEST_F(DemoSession, AliceMakesADiscussionGroupFromHerChatWithBob)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    for (const wchar_t* pszGroup : {L"1", L"10"})
        alice.PresetUserConfig(kAlice, L"FriendTreeGroupState", pszGroup, L"1");
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    ::ShowWindow(hBobMain, SW_MINIMIZE);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChat = OpenChatFromTree(hMain, [&] { return alice.ShownWindow(L"和鲍勃聊天中"); }, kFirstFriendX, kFirstFriendY);
    ASSERT_NE(nullptr, hChat) << alice.Logs();

    // The invite opens the selection with Bob in it.
    ::PostMessageW(hChat, WM_COMMAND, ID_CHAT_INVITE, 0);
    HWND hSelect = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSelect = alice.ShownWindow(L"讨论组——邀请联系人")) != nullptr; })) << alice.Logs();
    const HWND hTree = FindDescendant(hSelect, IDC_SELECT_TREE);
    const HWND hName = FindDescendant(hSelect, IDC_SELECT_NAME);
    ASSERT_TRUE(hTree && hName);
    // 我的好友, the first node, brings Carol beside him.
    const LPARAM ptFirstNode = MAKELPARAM(60, 13);
    ::PostMessageW(hTree, WM_LBUTTONDOWN, MK_LBUTTON, ptFirstNode);
    ::PostMessageW(hTree, WM_LBUTTONUP, 0, ptFirstNode);
    ::PostMessageW(hSelect, WM_COMMAND, MAKEWPARAM(IDC_SELECT_ADD, BN_CLICKED), 0);
    ::SendMessageW(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"周末开黑"));
    ::PostMessageW(hSelect, WM_COMMAND, MAKEWPARAM(IDC_SELECT_OK, BN_CLICKED), 0);

    const uint32_t kNewGroup = 30002;
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 71, kNewGroup, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 72, kNewGroup, 0}); })) << ServerLog();
    EXPECT_TRUE(ServerLogged("alice (10001): discussion group 30002 made with 3 people")) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"讨论组——邀请联系人") == nullptr; }));

    // The group's window opens for her; her message with a face reaches Bob.
    HWND hGroup = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hGroup = alice.ShownWindow(L"周末开黑")) || (hGroup = alice.ShownWindow(L"30002")); }))
        << alice.Logs();
    const HWND hGroupInput = FindDescendant(hGroup, IDC_CHAT_INPUT);
    ASSERT_NE(nullptr, hGroupInput);
    const wchar_t kText[] = L"周六晚上集合";
    ::SendMessageW(hGroupInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kText));
    ::SendMessageW(hGroupInput, EM_SETSEL, -1, -1);
    const HWND hGroupLeft = ::GetParent(hGroupInput);
    ASSERT_TRUE(alice.PickFace(hGroup, hGroupLeft, 1)) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return TextOf(hGroupInput).size() > wcslen(kText); })) << "the face follows the text";
    ::PostMessageW(hGroupLeft, WM_COMMAND, IDC_CHAT_SEND, 0);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 79, kAlice, 0}); })) << ServerLog();
    const HWND hGroupView = FindDescendant(hGroup, IDC_CHAT_RECORD_VIEW);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hGroupView).find(kText) != std::wstring::npos; }));
    const HWND hBobGroup = bob.ShownThroughTray(L"周末开黑");
    ASSERT_NE(nullptr, hBobGroup) << bob.Logs();
    const HWND hBobGroupView = FindDescendant(hBobGroup, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hBobGroupView);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hBobGroupView).find(kText) != std::wstring::npos; })) << bob.Logs();

    // She renames it in its title: the server's answer renames both windows.
    ::PostMessageW(hGroup, WM_COMMAND, MAKEWPARAM(IDC_DISGRP_NAME_LINK, BN_CLICKED), 0);
    const HWND hNameEdit = FindDescendant(hGroup, IDC_DISGRP_NAME_EDIT, false);
    ASSERT_NE(nullptr, hNameEdit);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(hNameEdit) != FALSE; }));
    ::SendMessageW(hNameEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"周日爬山"));
    ::PostMessageW(hGroup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 40));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 83, kNewGroup, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return bob.ShownWindow(L"周日爬山") != nullptr; })) << bob.Logs();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"周日爬山") != nullptr; })) << alice.Logs();
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());

    // Both histories hold the message, from Alice, face and all.
    for (const auto& h : {std::make_pair(&alice, kAlice), std::make_pair(&bob, kBob)}) {
        CBareDB db(Utf8(h.first->UserFile(h.second, L"IM.db")));
        bool ok = false;
        const Rows rows = db.Query("SELECT SRCUSERID, MSG FROM DISCUSSGROUPMSG_" + std::to_string(kNewGroup) + ";", &ok);
        ASSERT_TRUE(ok) << h.second;
        ASSERT_EQ(1u, rows.size()) << h.second;
        EXPECT_EQ(std::to_string(kAlice), rows[0][0]) << h.second;
        const std::wstring stored = appAnsiToWide(rows[0][1], CP_UTF8);
        const size_t nText = stored.find(kText);
        EXPECT_NE(std::wstring::npos, nText) << rows[0][1];
        EXPECT_NE(std::wstring::npos, stored.find(L"【/", nText)) << rows[0][1];
    }
}

// The link handler hands the channel to her logged-on client, which asks
// the server; the window waits behind its box until the entry is ready.
TEST_F(DemoSession, AliceEntersTheDemoChannelFromALinkAndLeavesWithTheExitButton)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const std::wstring wardenFolder = m_temp.Path() + L"Warden\\";
    ASSERT_TRUE(PlaceWarden(wardenFolder));
    DWORD dwExit = 1;
    ASSERT_TRUE(RunWarden(wardenFolder, L"vorna://join_channel:id=88001", &dwExit));
    EXPECT_EQ(0u, dwExit);

    HWND hChannel = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hChannel = alice.ShownWindow(kDemoChannelTitle)) != nullptr; })) << ServerLog() << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hChannel) != FALSE; })) << "the wait box went with the entry";
    ::SetWindowPos(hChannel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hChannel, -10, -10);
    EXPECT_TRUE(ShowsReference(hChannel, L"Alice_channel"));

    // Her window's menu button opens the channel's main menu below it:
    // "个人信息", "收藏夹" and "频道信息".
    ::PostMessageW(hChannel, WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_MENU, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hChannel, IDC_CHANNEL_MENU)));
    HWND hMenu = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hMenu = ::FindWindowW(L"#32768", nullptr)) != nullptr && ::IsWindowVisible(hMenu); }))
        << "the main menu did not open";
    // The skinned menu draws its items itself: the picture shows them.
    EXPECT_TRUE(ShowsReference(hMenu, L"Alice_channel_main_menu"));
    ::PostMessageW(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(hChannel, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hMenu); })) << "Escape closed it";
    // Its "收藏此频道" collects the channel although her voice panel was
    // never opened, and the server's answer is told.
    ::PostMessageW(hChannel, WM_COMMAND, MAKEWPARAM(ID_CHANNEL_MENU_COLLECT, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) collected voice channel 88001"); })) << ServerLog();
    stProgramBox collected;
    ASSERT_TRUE(WaitUntil([&] { return (collected.hWnd = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    EXPECT_TRUE(ShowsReference(collected.hWnd, L"Alice_channel_collected"));
    CVornaProcess::Answer(collected, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"Vorna提示") == nullptr; }));

    // As the owner she launches a dice activity from the dice button's
    // manager, rolls the seeded first roll and stops it.
    ::PostMessageW(hChannel, WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_DICE, BN_CLICKED), 0);
    HWND hDice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hDice = alice.ShownWindow(L"摇骰子")) != nullptr; })) << alice.Logs();
    HWND hFirstPoints = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hFirstPoints = FindChildWithID(hDice, 1912)) != nullptr; }));
    const HWND hPage = ::GetParent(hFirstPoints);
    const int kRowEdits[5][3] = {{1912, 1913, 1937}, {1485, 1915, 1938}, {1486, 1917, 1939}, {1487, 1919, 1940}, {1488, 1921, 1941}};
    const wchar_t* kPoints[5] = {L"10", L"20", L"30", L"40", L"50"};
    for (int i = 0; i < 5; ++i) {
        ::SendMessageW(::GetDlgItem(hPage, kRowEdits[i][0]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPoints[i]));
        ::SendMessageW(::GetDlgItem(hPage, kRowEdits[i][1]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"杯子"));
        ::SendMessageW(::GetDlgItem(hPage, kRowEdits[i][2]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2"));
    }
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(hDice, IDC_ROLLDICE_LAUNCH)) != FALSE; }))
        << "the owner may launch";
    ::PostMessageW(hDice, WM_COMMAND, MAKEWPARAM(IDC_ROLLDICE_LAUNCH, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) launched dice activity 1"); })) << ServerLog();
    HWND hActivity = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hActivity = alice.ShownWindow(L"摇骰子—活动进行中")) != nullptr; })) << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"摇骰子") == nullptr; })) << "the launch closed the manager";
    const LPARAM dicePoint = MAKELPARAM(362 + 30, 275 + 20), stopPoint = MAKELPARAM(440 + 60, 275 + 20);
    ::PostMessageW(hActivity, WM_LBUTTONDOWN, MK_LBUTTON, dicePoint);
    ::PostMessageW(hActivity, WM_LBUTTONUP, 0, dicePoint);
    std::mt19937 seeded(CDemoServer::kDiceSeed);
    const std::string rolled = "alice (10001) rolled " + std::to_string(seeded() % 100 + 1) + " in dice activity 1";
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged(rolled); })) << ServerLog();
    ::PostMessageW(hActivity, WM_LBUTTONDOWN, MK_LBUTTON, stopPoint);
    stProgramBox question;
    ASSERT_TRUE(WaitUntil([&] { return (question.hWnd = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    CVornaProcess::Answer(question, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) stopped dice activity 1"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"摇骰子—活动已结束") != nullptr; })) << "the stop's answer ended it";

    ::PostMessageW(hChannel, WM_COMMAND, MAKEWPARAM(IDC_CHANNEL_EXIT, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hChannel, IDC_CHANNEL_EXIT)));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) left voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hChannel); })) << "the window went";
    EXPECT_TRUE(alice.Quit());
}

// The search bar over her friend tree: typing the pinyin of 大卫 lists him
// after the pause, and Down then Enter open their chat.
TEST_F(DemoSession, AliceFindsDaveByThePinyinOfHisName)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hLabel = FindDescendant(hMain, IDC_SEARCH_LABEL);
    ASSERT_NE(nullptr, hLabel);
    const HWND hBar = ::GetParent(hLabel);
    const HWND hEdit = ::GetDlgItem(hBar, IDC_SEARCH_EDIT);
    ASSERT_NE(nullptr, hEdit);
    // A click on the hint turns it into the edit, the window active as the
    // user's click leaves it.
    RECT rcMain = {}, rcLabel = {};
    ::GetWindowRect(hMain, &rcMain);
    ::GetWindowRect(hLabel, &rcLabel);
    ClickAt(hMain, rcLabel.left + 10 - rcMain.left, (rcLabel.top + rcLabel.bottom) / 2 - rcMain.top);
    MovePointerTo(hMain, 400, 400);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(hEdit) != FALSE; })) << alice.Logs();
    for (const wchar_t* p = L"dawei"; *p; ++p)
        ::SendMessageW(hEdit, WM_CHAR, *p, 1);
    ASSERT_EQ(L"dawei", TextOf(hEdit));
    // One hit: the list is a title strip and one row high.
    HWND hList = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hList = alice.ShownSearchList(52)) != nullptr; })) << alice.Logs();
    // Not raised as ShowsReference does: activating the list takes the
    // focus from the edit, and the list goes.
    ::Sleep(300);
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    WaitUntil([&] {
        shown = MatchesReference(CaptureWindow(hList), L"Alice_searches_dawei", {8, 40});
        if (!shown)
            ::Sleep(200);
        return static_cast<bool>(shown);
    });
    EXPECT_TRUE(shown);
    ::SendMessageW(hEdit, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(hEdit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"和大卫聊天中") != nullptr; })) << alice.Logs();
    EXPECT_TRUE(alice.Quit());
}
