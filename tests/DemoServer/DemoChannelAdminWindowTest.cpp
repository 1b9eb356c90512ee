// The demo channel's administration as its owner uses it: Alice's text
// broadcast reaches Bob's message area and she drags him into her room;
// her black list keeps Dave out and her length limit refuses his longer
// line; her voice tab lists the game's channel under its game, and
// entering her guild's channel opens its management page.
#include "DemoSessionRig.h"
#include "IM/MsgBox/MsgBoxIds.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineIds.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"

#include <gtest/gtest.h>

namespace {
const int kMemberTree = 1539;
// Alice's tree as she enters while Carol and Dave sit in the hall, and
// Dave's row once Carol is put out.
const int kCarolRow = 2, kDaveRowAfterCarol = 2;

// The rows of a member tree that opens with its entry ready: each is 20
// pixels high below the hall's, whose middle is at 9.
LPARAM TreeRow(int nRow)
{
    return MAKELPARAM(60, 9 + 20 * nRow);
}

// The server's log holds no "not answered" line for a record of the
// channel's administration.
::testing::AssertionResult AdministrationAnswered(const std::string& log)
{
    static const char* const kRecords[] = {"13/36",  "13/89",  "13/90",  "13/91",  "13/93",  "13/102", "13/112", "13/114", "13/115",
                                           "13/116", "13/132", "13/134", "13/135", "13/138", "13/140", "13/165", "13/201", "13/202",
                                           "13/203", "13/205", "13/206", "13/213", "13/215", "13/220", "13/223", "13/224", "26/4",
                                           "26/5",   "26/7"};
    for (const char* pszRecord : kRecords) {
        const std::string asked = std::string("asked ") + pszRecord + ", ";
        for (size_t at = log.find(asked); at != std::string::npos; at = log.find(asked, at + 1)) {
            const size_t end = log.find('\n', at);
            if (log.substr(at, end - at).find("not answered") != std::string::npos)
                return ::testing::AssertionFailure() << log.substr(at, end - at);
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Alice enters "闲聊房间" while the hall holds her alone (the hall, her,
// "大厅常客", "开黑房间", then the room); Bob then arrives in the hall,
// whose members sort him above "大厅常客".
TEST_F(DemoSession, AlicesBroadcastReachesBobAndSheDragsHimIntoHerRoom)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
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
    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobChannel = EnterDemoChannelByLink(bob, "bob");
    ASSERT_NE(nullptr, hBobChannel);
    const HWND hBobView = FindDescendant(hBobChannel, IDC_CHANNEL_MESSAGE_VIEW);
    ASSERT_NE(nullptr, hBobView);
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 34, kBob, 0}); })) << "Alice is told of his arrival";

    // The hall's "频道广播" asks the server, whose yes opens the board.
    ASSERT_TRUE(RunsRowCommand(hTree, TreeRow(0), ID_CHANNEL_BROADCAST));
    HWND hBoard = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hBoard = alice.ShownWindow(L"频道广播--Vorna演示频道")) != nullptr; }))
        << ServerLog() << alice.Logs();
    const HWND hText = FindDescendant(hBoard, IDC_BOARD_TEXT);
    ASSERT_NE(nullptr, hText);
    const wchar_t kBroadcast[] = L"今晚八点全体集合";
    ::SendMessageW(hText, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kBroadcast));
    ::PostMessageW(hBoard, WM_COMMAND, MAKEWPARAM(IDC_BOARD_SEND, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hBoard, IDC_BOARD_SEND)));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 114, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] {
        const std::wstring shown = WholeTextOf(hBobView);
        return shown.find(L"发送【频道广播】") != std::wstring::npos && shown.find(kBroadcast) != std::wstring::npos;
    })) << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    ::PostMessageW(hBoard, WM_CLOSE, 0, 0);

    // "调度" on Bob's row brings him into her room, for both of them.
    EXPECT_TRUE(GivesRowCommandUntil(hTree, TreeRow(1), ID_MEMBER_DISPATCH,
                                     [&] { return ServerLogged("alice (10001) moved bob (10002) to room 2"); }))
        << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 92, kBob, 0}); }));
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 13, 92, kBob, 0}); }));
    // The lines carry the time: their texts are read, not their pictures.
    EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hBobView).find(L"调度到频道【闲聊房间】") != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8);
    EXPECT_TRUE(AdministrationAnswered(ServerLog()));
    EXPECT_TRUE(bob.Quit());
    EXPECT_TRUE(alice.Quit());
}

// The voice tab's game page asks for the games: Vorna大冒险 and its
// channel show; her guild's channel, entered by its id, asks for her grant
// and the guild's page opens.
TEST_F(DemoSession, TheGameListShowsItsChannelAndTheGuildPageOpensForItsHead)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hVoiceTree = OpenVoiceTab(hMain);
    ASSERT_NE(nullptr, hVoiceTree) << alice.Logs();
    const HWND hTab = FindDescendant(hMain, IDC_VOICE_TAB);
    ASSERT_NE(nullptr, hTab);
    // Its second tab, "排行", holds the game tree.
    RECT rcTab = {};
    ::GetClientRect(hTab, &rcTab);
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ClickAt(hTab, rcTab.right * 3 / 4, 12);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 139, kAlice, 0}); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 141, kAlice, 0}); })) << "the channel's information";
    // The game's row under the tab, its channel folded below it.
    MovePointerTo(hMain, -10, -10);
    EXPECT_TRUE(ShowsReference(hMain, L"MainWindow_alice_games"));

    // The id box above the channel tree, as a user types into it.
    const HWND hPage = ::GetParent(hVoiceTree);
    ::SendMessageW(hPage, WM_COMMAND, MAKEWPARAM(IDC_VOICE_PROMPT, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hPage, IDC_VOICE_PROMPT)));
    ::SendMessageW(::GetDlgItem(hPage, IDC_VOICE_ID_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"88003"));
    ::PostMessageW(hPage, WM_COMMAND, MAKEWPARAM(IDC_VOICE_GO, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hPage, IDC_VOICE_GO)));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) entered voice channel 88003"); })) << ServerLog() << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) may manage the guild of voice channel 88003"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return alice.ShownWindow(L"公会管理—测试版") != nullptr; })) << alice.Logs();
    EXPECT_TRUE(AdministrationAnswered(ServerLog()));
    EXPECT_TRUE(alice.Quit());
}

// Dave sits in the hall when Alice arrives (the hall, her, Dave, then
// "大厅常客"): her black listing, confirmed in its box, puts him out, and his
// next entry is refused by the box naming her.
TEST_F(DemoSession, AliceBlackListsDaveWhoIsKeptOut)
{
    CDemoClient alice(m_temp, L"Alice", m_server), dave(m_temp, L"Dave", m_server);
    const HWND hTree = AlicesTreeAfter(alice, {{dave, "dave"}});
    ASSERT_NE(nullptr, hTree);

    ASSERT_TRUE(RunsRowCommand(hTree, TreeRow(2), ID_MEMBER_BLACK_LIST));
    HWND hConfirm = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hConfirm = alice.ShownWindow(L"Vorna提示")) != nullptr; })) << alice.Logs();
    ::PostMessageW(hConfirm, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hConfirm, IDOK)));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) put dave (10004) on the black list of voice channel 88001"); }))
        << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {10004, 13, 204, 10004, 0}); })) << "Dave is told";
    EXPECT_TRUE(WaitUntil([&] { return dave.ShownWindow(kDemoChannelTitle) == nullptr; })) << "his channel window went";

    // His next entry is refused: the box the voice panel raises names the
    // manager who listed him.
    for (HWND hBox = nullptr; (hBox = dave.ShownWindow(L"Vorna提示")) != nullptr;) {
        ::PostMessageW(hBox, WM_CLOSE, 0, 0);
        WaitUntil([&] { return !::IsWindow(hBox) || !::IsWindowVisible(hBox); });
    }
    ASSERT_NE(nullptr, OpenVoiceTab(dave.MainWindow())) << dave.Logs();
    const size_t nRefusals = DeliveryCount(m_server, {10004, 13, 170, 10004, 0});
    CSlotsHeldBack others("dave");
    DWORD dwExit = 1;
    ASSERT_TRUE(RunWarden(m_wardenFolder, L"vorna://join_channel:id=88001", &dwExit));
    EXPECT_TRUE(WaitUntil([&] { return DeliveryCount(m_server, {10004, 13, 170, 10004, 0}) > nRefusals; })) << ServerLog();
    HWND hRefusal = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        hRefusal = dave.ShownWindow(L"Vorna提示");
        return hRefusal && WholeTextOf(FindDescendant(hRefusal, IDC_CONFIRM_TEXT)) == L"您被【爱丽丝】";
    })) << dave.Logs();
    EXPECT_TRUE(AdministrationAnswered(ServerLog()));
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Carol and Dave sit in the hall when Alice arrives (the hall, her, Carol,
// Dave, then "大厅常客"). Listing Carol fills the black list (the world's
// Dave and her), so listing Dave offers "冻结" instead: the freeze puts him
// out and his next entry is refused, until Alice takes him off her
// settings window's frozen users and he enters.
TEST_F(DemoSession, AliceFreezesDaveFromHerFullBlackListAndLiftsIt)
{
    CDemoClient alice(m_temp, L"Alice", m_server), carol(m_temp, L"Carol", m_server), dave(m_temp, L"Dave", m_server);
    const HWND hTree = AlicesTreeAfter(alice, {{dave, "dave"}, {carol, "carol"}});
    ASSERT_NE(nullptr, hTree);
    const HWND hChannel = ::GetAncestor(hTree, GA_ROOT);
    ::SetWindowPos(hChannel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hChannel, -10, -10);
    EXPECT_TRUE(ShowsReferenceOfPart(hTree, L"Alice_tree_with_carol_and_dave"));
    const auto confirms = [&] {
        HWND hBox = nullptr;
        if (!WaitUntil([&] { return (hBox = alice.ShownWindowWith(L"Vorna提示", IDC_CONFIRM_TEXT)) != nullptr; }))
            return false;
        ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hBox, IDOK)));
        return WaitUntil([&] { return !::IsWindowVisible(hBox); });
    };

    ASSERT_TRUE(RunsRowCommand(hTree, TreeRow(kCarolRow), ID_MEMBER_BLACK_LIST));
    ASSERT_TRUE(confirms()) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) put carol (10003) on the black list of voice channel 88001"); }))
        << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return carol.ShownWindow(kDemoChannelTitle) == nullptr; })) << "her channel window went";
    ASSERT_TRUE(GivesRowCommandUntil(hTree, TreeRow(kDaveRowAfterCarol), ID_MEMBER_BLACK_LIST,
                                     [&] { return alice.ShownWindowWith(L"Vorna提示", IDC_CONFIRM_TEXT) != nullptr; }));
    ASSERT_TRUE(confirms()) << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("the black list of voice channel 88001 is full"); })) << ServerLog();
    HWND hChoice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hChoice = alice.ShownWindowWith(L"Vorna提示", IDC_MULTISEL_SECOND)) != nullptr; }))
        << alice.Logs();
    ::PostMessageW(hChoice, WM_COMMAND, MAKEWPARAM(IDC_MULTISEL_SECOND, BN_CLICKED),
                   reinterpret_cast<LPARAM>(FindDescendant(hChoice, IDC_MULTISEL_SECOND)));
    HWND hFreeze = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hFreeze = alice.ShownWindowWith(L"Vorna提示", IDC_LIMIT_EDIT)) != nullptr; })) << alice.Logs();
    EXPECT_EQ(L"30", TextOf(FindDescendant(hFreeze, IDC_LIMIT_EDIT)));
    ::PostMessageW(hFreeze, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hFreeze, IDOK)));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) froze dave (10004) in voice channel 88001 for 1800 s"); }))
        << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {10004, 13, 204, 10004, 0}); })) << "Dave is told";
    EXPECT_TRUE(WaitUntil([&] { return dave.ShownWindow(kDemoChannelTitle) == nullptr; })) << "his channel window went";

    // The notice of being put out tells him who did it; his next entry is
    // refused with the box of a frozen id.
    HWND hKicked = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hKicked = dave.ShownWindowWith(L"Vorna提示", IDC_KICKED_VIEW)) != nullptr; })) << dave.Logs();
    ::PostMessageW(hKicked, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hKicked, IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hKicked); }));
    const size_t nRefusals = DeliveryCount(m_server, {10004, 25, 4, 10004, 0});
    {
        CSlotsHeldBack others("dave");
        DWORD dwExit = 1;
        ASSERT_TRUE(RunWarden(m_wardenFolder, L"vorna://join_channel:id=88001", &dwExit)) << "error " << ::GetLastError();
        EXPECT_TRUE(WaitUntil([&] { return DeliveryCount(m_server, {10004, 25, 4, 10004, 0}) > nRefusals; })) << ServerLog();
    }
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("dave (10004) is frozen in voice channel 88001"); })) << ServerLog();
    HWND hRefusal = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hRefusal = dave.ShownWindow(L"Vorna提示")) != nullptr; })) << dave.Logs();
    MovePointerTo(hRefusal, -10, -10);
    EXPECT_TRUE(ShowsReference(hRefusal, L"Dave_entry_refused_frozen"));
    ::PostMessageW(hRefusal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hRefusal, IDOK)));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(hRefusal); }));

    // "频道信息", its "冻结用户管理" page: "全选", "解冻选中成员" and the
    // question's OK.
    ASSERT_TRUE(RunsRowCommand(hTree, TreeRow(0), ID_CHANNEL_INFO));
    HWND hSettings = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSettings = alice.ShownWindow(L"频道设置")) != nullptr; })) << alice.Logs();
    ClickSettingsTab(hSettings, kFrozenTab);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 207, kAlice, 0}); })) << ServerLog();
    HWND hAll = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hAll = FindDescendant(hSettings, IDC_TAKEOFF_SELECT_ALL)) != nullptr; }));
    const HWND hPage = ::GetParent(hAll);
    // The frozen users come with the answer to the page's request, in the
    // program's own time: a take-off before they came finds none checked
    // and says so, and "全选" and "解冻选中成员" are given again until the
    // question comes: the question has its "取消", the notice only its OK.
    const auto asked = [](HWND hBox) { return ::IsWindowVisible(::GetDlgItem(hBox, IDCANCEL)) != FALSE; };
    HWND hQuestion = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (int nClicks = ::SendMessageW(hAll, BM_GETCHECK, 0, 0) == BST_CHECKED ? 2 : 1; nClicks > 0; --nClicks)
            ::SendMessageW(hAll, BM_CLICK, 0, 0);
        ::PostMessageW(hPage, WM_COMMAND, MAKEWPARAM(IDC_TAKEOFF_BUTTON, BN_CLICKED),
                       reinterpret_cast<LPARAM>(FindDescendant(hPage, IDC_TAKEOFF_BUTTON)));
        HWND hBox = nullptr;
        if (!WaitUntil([&] { return (hBox = alice.ShownWindow(L"Vorna提示")) != nullptr; }, 5000))
            return false;
        if (asked(hBox))
            return (hQuestion = hBox) != nullptr;
        ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hBox, IDOK)));
        WaitUntil([&] { return !::IsWindowVisible(hBox); });
        return false;
    })) << alice.Logs();
    ::PostMessageW(hQuestion, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) took 10004 off the frozen users of voice channel 88001"); }))
        << ServerLog();
    EXPECT_NE(nullptr, EnterDemoChannelByLink(dave, "dave")) << "he enters again";
    EXPECT_TRUE(AdministrationAnswered(ServerLog()));
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Alice limits the hall's visitors to 20 characters in the "高级设置" page
// of her channel's settings: Dave's longer line is refused in his balloon
// and never sent, a short one goes out.
TEST_F(DemoSession, AlicesLengthLimitRefusesDavesLongerLine)
{
    CDemoClient alice(m_temp, L"Alice", m_server), dave(m_temp, L"Dave", m_server);
    const HWND hTree = AlicesTreeAfter(alice, {{dave, "dave"}});
    ASSERT_NE(nullptr, hTree);
    const HWND hDaveChannel = dave.ShownWindow(kDemoChannelTitle);
    ASSERT_NE(nullptr, hDaveChannel);

    ASSERT_TRUE(RunsRowCommand(hTree, TreeRow(0), ID_CHANNEL_INFO));
    HWND hSettings = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSettings = alice.ShownWindow(L"频道设置")) != nullptr; })) << alice.Logs();
    ClickSettingsTab(hSettings, kExtraSettingsTab);
    const int kLengthEdit = 1787, kVisitorsBox = 1789, kOK = 1058;
    HWND hLength = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hLength = FindDescendant(hSettings, kLengthEdit)) != nullptr; })) << "the page shows";
    const HWND hPage = ::GetParent(hLength);
    ::SendMessageW(hLength, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"20"));
    ::SendMessageW(::GetDlgItem(hPage, kVisitorsBox), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessageW(hPage, WM_USER + 1000, 0, 0);
    const HWND hOK = FindDescendant(hSettings, kOK);
    ASSERT_NE(nullptr, hOK);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(hOK) != FALSE; })) << "the change enables OK";
    ::PostMessageW(hSettings, WM_COMMAND, MAKEWPARAM(kOK, BN_CLICKED), reinterpret_cast<LPARAM>(hOK));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) limited the messages of room 0 to 20 characters"); })) << ServerLog();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {10004, 13, 224, kAlice, 0}); })) << "Dave is told";

    const HWND hInput = FindDescendant(hDaveChannel, IDC_CHANNEL_INPUT);
    ASSERT_NE(nullptr, hInput);
    const std::wstring longer(25, L'长');
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longer.c_str()));
    ::PostMessageW(hDaveChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    EXPECT_TRUE(WaitUntil([&] { return dave.ShownWindow(L"当前频道游客发送消息的最大长度为20，请重新输入。") != nullptr; })) << dave.Logs();
    const wchar_t kShort[] = L"短句";
    ::SendMessageW(hInput, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kShort));
    ::PostMessageW(hDaveChannel, WM_COMMAND, IDC_CHANNEL_SEND, 0);
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 63, 10004, 0}); })) << ServerLog();
    EXPECT_EQ(1u, DeliveryCount(m_server, {kAlice, 13, 63, 10004, 0})) << "the longer line never went out";
    EXPECT_TRUE(AdministrationAnswered(ServerLog()));
    EXPECT_TRUE(dave.Quit());
    EXPECT_TRUE(alice.Quit());
}

// Alice, in the demo channel, invites Carol from her friend tree (Carol
// first in "我的好友", Bob offline below her): the server passes the
// invitation to Carol with Alice as the inviter, and Carol's "接受" in her
// chat with Alice enters her.
TEST_F(DemoSession, AliceInvitesCarolFromHerFriendTree)
{
    CDemoClient alice(m_temp, L"Alice", m_server), carol(m_temp, L"Carol", m_server);
    ASSERT_TRUE(LogOnUser(carol, L"carol", L"carol123"));
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChannel = EnterDemoChannelByLink(alice, "alice");
    ASSERT_NE(nullptr, hChannel);
    ::SetWindowPos(hMain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const int kCarolNameX = 120, kCarolNameY = 227;
    RECT rc = {};
    ::GetWindowRect(hMain, &rc);
    POINT pt = {rc.left + kCarolNameX, rc.top + kCarolNameY};
    const HWND hTree = ::WindowFromPoint(pt);
    ASSERT_NE(nullptr, hTree);
    ::ScreenToClient(hTree, &pt);
    ASSERT_TRUE(OpensAndClosesRowMenu(hTree, MAKELPARAM(pt.x, pt.y)));
    ::PostMessageW(hTree, WM_COMMAND, MAKEWPARAM(CRichFriendTree::ID_INVITE_TO_CHANNEL, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) invited 10003 into voice channel 88001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {10003, 13, 223, kAlice, 0}); }));

    // The invitation waits in her tray, which opens her chat with Alice;
    // its "接受" enters her.
    HWND hChat = nullptr;
    ASSERT_NE(nullptr, hChat = carol.ShownThroughTray(L"和爱丽丝聊天中")) << carol.Logs();
    const HWND hView = FindDescendant(hChat, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hView);
    ASSERT_TRUE(WaitUntil([&] { return WholeTextOf(hView).find(L"接受") != std::wstring::npos; }))
        << appWideToAnsi(WholeTextOf(hView), CP_UTF8);
    ::SetWindowPos(hChat, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(ClickShownText(hView, L"接受"));
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("carol (10003) entered voice channel 88001"); })) << ServerLog() << carol.Logs();
    HWND hCarols = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (hCarols = carol.ShownWindow(kDemoChannelTitle)) != nullptr; })) << carol.Logs();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 13, 34, 10003, 0}); })) << "Alice is told of her arrival";
    // Her tree: the hall, Alice, "大厅常客", then Carol. Carol's channel
    // window opened where Alice's stands, active; raised from this program,
    // Alice's does not always come over it on the display, so Carol's goes
    // down first.
    if (hCarols)
        ::ShowWindow(hCarols, SW_MINIMIZE);
    const HWND hMembers = FindDescendant(hChannel, kMemberTree);
    ASSERT_NE(nullptr, hMembers);
    ::SetWindowPos(hChannel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MovePointerTo(hChannel, -10, -10);
    EXPECT_TRUE(ShowsReferenceOfPart(hMembers, L"Alice_tree_with_invited_carol"));
    EXPECT_TRUE(AdministrationAnswered(ServerLog()));
    EXPECT_TRUE(carol.Quit());
    EXPECT_TRUE(alice.Quit());
}
