// The administration pages of the demo channel as its owner uses them and
// its members see them: the broadcast window's voice broadcast and the
// member tree's forced push-to-talk reach Bob's message area; the "高级设置"
// page of a room's settings limits the lines of that room, and the
// password its base page gives it is asked of a visitor entering; the
// channel's rule against visitors grabbing the microphone is told to them.
#include "DemoSessionRig.h"
#include "IM/VoiceChannel/Admin/ChannelAdminIds.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IM/VoiceChannel/Settings/SubChannelSettingsIds.h"

#include <gtest/gtest.h>

namespace {
const int kMemberTree = 1539;
const uint32_t kDave = 10004;

// The rows of a member tree that opens with its entry ready: each is 20
// pixels high below the hall's, whose middle is at 9.
LPARAM TreeRow(int nRow)
{
    return MAKELPARAM(60, 9 + 20 * nRow);
}

bool Shows(HWND hView, const std::wstring& text)
{
    return WaitUntil([&] { return WholeTextOf(hView).find(text) != std::wstring::npos; });
}

void Click(HWND hDialog, int nID)
{
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
}
} // namespace

// Bob sits in the hall when Alice arrives (the hall, her, Bob, then
// "大厅常客"): her voice broadcast begins and ends in his message area, and
// the push-to-talk she forces on him, then on everybody, is written there.
TEST_F(DemoSession, AlicesVoiceBroadcastAndHerPushToTalkReachBob)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    const stChannelPair both = OtherThenAliceInChannel(bob, "bob", alice);
    ASSERT_TRUE(both.hOther && both.hAlice);
    const HWND hBobView = FindDescendant(both.hOther, IDC_CHANNEL_MESSAGE_VIEW), hTree = FindDescendant(both.hAlice, kMemberTree);
    ASSERT_TRUE(hBobView && hTree);

    ASSERT_TRUE(RunsRowCommand(hTree, TreeRow(0), ID_CHANNEL_BROADCAST));
    HWND hBoard = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hBoard = alice.ShownWindow(L"频道广播--Vorna演示频道")) != nullptr; }))
        << ServerLog() << alice.Logs();
    Click(hBoard, IDC_BOARD_BEGIN);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 117, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(Shows(hBobView, L"正在进行【频道广播】")) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    const HWND hEnd = ::GetDlgItem(hBoard, IDC_BOARD_END);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hEnd) != FALSE; })) << "the end button follows the start";
    Click(hBoard, IDC_BOARD_END);
    EXPECT_TRUE(Shows(hBobView, L"结束了【频道广播】")) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    ::PostMessageW(hBoard, WM_CLOSE, 0, 0);

    EXPECT_TRUE(GivesRowCommandUntil(hTree, TreeRow(2), ID_MEMBER_PUSH_TO_TALK,
                                     [&] { return HasDelivery(m_server, {kBob, 13, 201, kBob, 0}); }))
        << ServerLog();
    EXPECT_TRUE(Shows(hBobView, L"设置为按键说话")) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    EXPECT_TRUE(RunsRowCommand(hTree, TreeRow(0), ID_CHANNEL_ALL_PUSH_TO_TALK));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 202, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(Shows(hBobView, L"设置所有人为按键说话")) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Alice sits in "闲聊房间" when Dave arrives in the hall (the hall,
// "大厅常客", Dave, "开黑房间", then her room): she limits the room's visitors to
// 20 characters on the "高级设置" page of its settings and brings Dave in,
// whose longer line is refused there, a short one sent.
TEST_F(DemoSession, AlicesRoomLimitRefusesDavesLongerLineInHerRoom)
{
    CDemoClient alice(m_temp, L"Alice", m_server), dave(m_temp, L"Dave", m_server);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, kMemberTree);
    ASSERT_NE(nullptr, hTree);
    ASSERT_TRUE(EntersRoomFromTree(hTree, 4, [&] { return ServerLogged("alice (10001) entered sub-channel 2 of voice channel 88001"); }))
        << ServerLog();
    ASSERT_TRUE(LogOnUser(dave, L"dave", L"dave123"));
    const HWND hDaveChannel = EnterDemoChannelByLink(dave, "dave");
    ASSERT_NE(nullptr, hDaveChannel);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 34, kDave, 0}); })) << "Alice is told of his arrival";

    const stSettingsPage extra =
        ShowExtraPage(OpenRowSettings(alice, hTree, TreeRow(4), L"子频道信息", IDC_SUBBASE_NAME), IDC_EXTRASET_LENGTH);
    ASSERT_TRUE(extra.hPage && extra.hOK) << alice.Logs();
    const HWND hLength = ::GetDlgItem(extra.hPage, IDC_EXTRASET_LENGTH);
    const HWND hVisitors = ::GetDlgItem(extra.hPage, IDC_EXTRASET_LENGTH_VISITORS);
    EXPECT_TRUE(ChangesUntilOK(
        extra, [&] { return TextOf(hLength) == L"20" && ::SendMessageW(hVisitors, BM_GETCHECK, 0, 0) == BST_CHECKED; },
        [&] {
            ::SendMessageW(hLength, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"20"));
            ::SendMessageW(hVisitors, BM_SETCHECK, BST_CHECKED, 0);
        }))
        << "the change enables OK";
    ::PostMessageW(extra.hWindow, WM_COMMAND, MAKEWPARAM(IDC_SETMAIN_OK, BN_CLICKED), reinterpret_cast<LPARAM>(extra.hOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) limited the messages of room 2 to 20 characters"); }))
        << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, 13, 224, kAlice, 0}); })) << "Dave is told";

    EXPECT_TRUE(GivesRowCommandUntil(hTree, TreeRow(2), ID_MEMBER_DISPATCH,
                                     [&] { return ServerLogged("alice (10001) moved dave (10004) to room 2"); }))
        << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, 13, 92, kDave, 0}); }));
    EXPECT_TRUE(RefusesLongerLine(dave, hDaveChannel, m_server, kDave, kAlice, L"当前频道游客发送消息的最大长度为20，请重新输入。"))
        << ServerLog();
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Dave sits in the hall when Alice arrives (the hall, her, Dave,
// "大厅常客", then "开黑房间"): she gives "开黑房间" a password in its
// settings, and his entry into it asks for the password, which lets him in.
TEST_F(DemoSession, AlicesRoomPasswordIsAskedOfDave)
{
    CDemoClient alice(m_temp, L"Alice", m_server), dave(m_temp, L"Dave", m_server);
    const stChannelPair both = OtherThenAliceInChannel(dave, "dave", alice);
    ASSERT_TRUE(both.hOther && both.hAlice);
    const HWND hTree = FindDescendant(both.hAlice, kMemberTree), hDaveTree = FindDescendant(both.hOther, kMemberTree);
    ASSERT_TRUE(hTree && hDaveTree);
    const int kRoomRow = 4;

    const stSettingsPage settings = OpenRowSettings(alice, hTree, TreeRow(kRoomRow), L"子频道信息", IDC_SUBBASE_NAME);
    ASSERT_TRUE(settings.hPage && settings.hOK) << alice.Logs();
    const HWND hName = ::GetDlgItem(settings.hPage, IDC_SUBBASE_NAME);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hName) == L"开黑房间"; })) << appWideToAnsi(TextOf(hName), CP_UTF8);
    const HWND hPassword = ::GetDlgItem(settings.hPage, IDC_SUBBASE_PASSWORD);
    ASSERT_NE(nullptr, hPassword);
    EXPECT_TRUE(ChangesUntilOK(
        settings, [&] { return TextOf(hPassword) == L"door"; },
        [&] {
            ::SendMessageW(::GetDlgItem(settings.hPage, IDC_SUBBASE_HAS_PASSWORD), BM_SETCHECK, BST_CHECKED, 0);
            Click(settings.hPage, IDC_SUBBASE_HAS_PASSWORD);
            ::SendMessageW(hPassword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"door"));
        }))
        << "the change enables OK";
    ::PostMessageW(settings.hWindow, WM_COMMAND, MAKEWPARAM(IDC_SETMAIN_OK, BN_CLICKED), reinterpret_cast<LPARAM>(settings.hOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) set sub-channel 1 of voice channel 88001"); })) << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, 13, 58, kAlice, 0}); })) << "Dave is told";

    HWND hAsk = nullptr;
    ::SetCursorPos(0, 0);
    ASSERT_TRUE(WaitUntil([&] {
        if ((hAsk = dave.ShownWindow(L"输入频道密码")) != nullptr)
            return true;
        ::PostMessageW(hDaveTree, WM_LBUTTONDBLCLK, MK_LBUTTON, TreeRow(kRoomRow));
        ::Sleep(1500);
        return false;
    })) << ServerLog() << dave.Logs();
    const HWND hEdit = FindDescendant(hAsk, IDC_PSD_EDIT);
    ASSERT_NE(nullptr, hEdit);
    ::SendMessageW(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"door"));
    Click(hAsk, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("dave (10004) entered sub-channel 1 of voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 38, kDave, 0}); })) << "Alice sees him move";
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Dave sits in the hall when Alice arrives: her "高级设置" page of the
// channel's settings forbids visitors to grab the microphone, and the line
// telling so is written in his window.
TEST_F(DemoSession, AlicesGrabRuleIsWrittenInDavesWindow)
{
    CDemoClient alice(m_temp, L"Alice", m_server), dave(m_temp, L"Dave", m_server);
    const stChannelPair both = OtherThenAliceInChannel(dave, "dave", alice);
    ASSERT_TRUE(both.hOther && both.hAlice);
    const HWND hTree = FindDescendant(both.hAlice, kMemberTree), hDaveView = FindDescendant(both.hOther, IDC_CHANNEL_MESSAGE_VIEW);
    ASSERT_TRUE(hTree && hDaveView);

    const stSettingsPage extra =
        ShowExtraPage(OpenRowSettings(alice, hTree, TreeRow(0), L"频道设置", IDC_BASESET_NAME), IDC_EXTRASET_GRAB_VISITORS);
    ASSERT_TRUE(extra.hPage && extra.hOK) << alice.Logs();
    const HWND hGrab = ::GetDlgItem(extra.hPage, IDC_EXTRASET_GRAB_VISITORS);
    EXPECT_TRUE(ChangesUntilOK(
        extra, [&] { return ::SendMessageW(hGrab, BM_GETCHECK, 0, 0) == BST_CHECKED; },
        [&] { ::SendMessageW(hGrab, BM_SETCHECK, BST_CHECKED, 0); }))
        << "the change enables OK";
    ::PostMessageW(extra.hWindow, WM_COMMAND, MAKEWPARAM(IDC_SETMAIN_OK, BN_CLICKED), reinterpret_cast<LPARAM>(extra.hOK));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, 26, 5, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(Shows(hDaveView, L"设置为禁止游客抢麦。")) << appWideToAnsi(WholeTextOf(hDaveView), CP_UTF8);
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(alice.Quit());
}
