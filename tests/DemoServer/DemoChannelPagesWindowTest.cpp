// The administration pages of the demo channel as its owner uses them and
// its members see them: the broadcast window's voice broadcast and the
// member tree's forced push-to-talk reach Bob's message area; the "高级设置"
// page of a room's settings limits the lines of that room.
#include "DemoSessionRig.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"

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
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobChannel = EnterDemoChannelByLink(bob, "bob");
    ASSERT_NE(nullptr, hBobChannel);
    const HWND hBobView = FindDescendant(hBobChannel, IDC_CHANNEL_MESSAGE_VIEW);
    ASSERT_NE(nullptr, hBobView);
    ASSERT_NE(nullptr, LogOnAlice(alice));
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    const HWND hTree = FindDescendant(hChannel, kMemberTree);
    ASSERT_NE(nullptr, hTree);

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
                                     [&] { return HasDelivery(m_server, {kBob, 13, 201, kAlice, 0}); }))
        << ServerLog();
    EXPECT_TRUE(Shows(hBobView, L"设置为按键说话")) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    EXPECT_TRUE(RunsRowCommand(hTree, TreeRow(0), ID_CHANNEL_ALL_PUSH_TO_TALK));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 202, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(Shows(hBobView, L"设置所有人为按键说话")) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Alice sits in "闲聊房间" when Dave arrives in the hall (the hall, Dave,
// "大厅常客", "开黑房间", then her room): she limits the room's visitors to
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
    ::SetCursorPos(0, 0);
    ASSERT_TRUE(WaitUntil([&] {
        if (ServerLogged("alice (10001) entered sub-channel 2 of voice channel 88001"))
            return true;
        ::PostMessageW(hTree, WM_LBUTTONDBLCLK, MK_LBUTTON, TreeRow(4));
        ::Sleep(500);
        return false;
    })) << ServerLog();
    ASSERT_TRUE(LogOnUser(dave, L"dave", L"dave123"));
    const HWND hDaveChannel = EnterDemoChannelByLink(dave, "dave");
    ASSERT_NE(nullptr, hDaveChannel);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 34, kDave, 0}); })) << "Alice is told of his arrival";

    ASSERT_TRUE(RunsRowCommand(hTree, TreeRow(4), ID_CHANNEL_INFO));
    HWND hSettings = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSettings = alice.ShownWindow(L"子频道信息")) != nullptr; })) << alice.Logs();
    const HWND hTabs = FindDescendant(hSettings, IDC_SETMAIN_TAB);
    ASSERT_NE(nullptr, hTabs);
    ::PostMessageW(hTabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 34));
    ::PostMessageW(hTabs, WM_LBUTTONUP, 0, MAKELPARAM(60, 34));
    HWND hLength = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hLength = FindDescendant(hSettings, IDC_EXTRASET_LENGTH)) != nullptr; })) << "the page shows";
    const HWND hPage = ::GetParent(hLength);
    ::SendMessageW(hLength, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"20"));
    ::SendMessageW(::GetDlgItem(hPage, IDC_EXTRASET_LENGTH_VISITORS), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessageW(hPage, WM_USER + 1000, 0, 0);
    const HWND hOK = FindDescendant(hSettings, IDC_SETMAIN_OK);
    ASSERT_NE(nullptr, hOK);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hOK) != FALSE; })) << "the change enables OK";
    ::PostMessageW(hSettings, WM_COMMAND, MAKEWPARAM(IDC_SETMAIN_OK, BN_CLICKED), reinterpret_cast<LPARAM>(hOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) limited the messages of room 2 to 20 characters"); })) << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, 13, 224, kAlice, 0}); })) << "Dave is told";

    EXPECT_TRUE(GivesRowCommandUntil(hTree, TreeRow(1), ID_MEMBER_DISPATCH,
                                     [&] { return ServerLogged("alice (10001) moved dave (10004) to room 2"); }))
        << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kDave, 13, 92, kDave, 0}); }));
    const HWND hInput = FindDescendant(hDaveChannel, IDC_CHANNEL_INPUT);
    ASSERT_NE(nullptr, hInput);
    const std::wstring longer(25, L'长');
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longer.c_str()));
    ::PostMessageW(hDaveChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    EXPECT_TRUE(WaitUntil([&] { return dave.ShownWindow(L"当前频道游客发送消息的最大长度为20，请重新输入。") != nullptr; })) << dave.Logs();
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"短句"));
    ::PostMessageW(hDaveChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 63, kDave, 0}); })) << ServerLog();
    EXPECT_EQ(1u, DeliveryCount(m_server, {kAlice, 13, 63, kDave, 0})) << "the longer line never went out";
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(alice.Quit());
}
