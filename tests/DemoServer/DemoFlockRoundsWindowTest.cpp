// Rounds of a flock between its creator and a member, each client a real
// program on the local demo server: Alice, creator of flock 20001, makes
// Bob an administrator on her settings window's members page and takes the
// role back, renames the flock and sets her card, and Bob's open flock
// window follows each step; Bob asks to join her flock 20002, which wants
// a verification, and she lets him in.
#include "DemoSessionRig.h"

#include <gtest/gtest.h>

namespace {
const uint32_t kFlock = 20001;
const wchar_t kSettingTitle[] = L"群设置-Vorna玩家群";

// The members page's list: a header, then rows of 20 pixels; the creator
// first, then the members by number.
LPARAM MemberPageRow(int nRow)
{
    return MAKELPARAM(120, 24 + 20 * nRow + 10);
}

void SelectMemberPageRow(HWND hList, int nRow)
{
    ::PostMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, MemberPageRow(nRow));
    ::PostMessageW(hList, WM_LBUTTONUP, 0, MemberPageRow(nRow));
}
} // namespace

// Alice, creator of flock 20001, and Bob, a member, in their rounds.
class DemoFlockRounds : public DemoSession {};

// The creator's "设置管理员" on Bob's row asks, and confirmed makes him an
// administrator for both: she is told so, her button turns to "取消管理员"
// for him, and his flock window says he became one and marks his line; the
// dismissal goes the same way back. Her logon shows her online in his
// member list, opened while she was away.
TEST_F(DemoFlockRounds, AliceMakesBobAnAdministratorAndTakesTheRoleBack)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    stFlockWindows w;
    ASSERT_TRUE(OpenBothFlockWindows(alice, bob, w));
    const HWND hBobFlock = w.hBobFlock, hBobList = w.hBobList, hChat = w.hChat;
    const HWND hBobView = FindDescendant(hBobFlock, IDC_CHAT_RECORD_VIEW);
    ASSERT_NE(nullptr, hBobView);
    // Bob's list was filled while Alice was away: her logon turns her head
    // in it to online, her row to the top.
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 38, kAlice, IMSTATE_ONLINE}); })) << ServerLog();
    MovePointerTo(hBobFlock, -10, -10);
    EXPECT_TRUE(ShowsReferenceOfPart(hBobList, L"Bob_flock_members_with_Alice_online"));

    ::PostMessageW(hChat, WM_COMMAND, ID_FLOCK_MEMBERS, 0);
    HWND hSetting = nullptr, hList = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hSetting = alice.ShownWindow(kSettingTitle)) != nullptr; })) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return (hList = FindDescendant(hSetting, IDC_FLOCKMEMBER_LIST)) != nullptr; })) << ServerLog();
    const HWND hAdmin = FindDescendant(hSetting, IDC_FLOCKMEMBER_ADMIN);
    ASSERT_NE(nullptr, hAdmin);

    struct stStep {
        const wchar_t* pszButton;
        const wchar_t* pszQuestion;
        const char* pszLogged;
        const wchar_t* pszAliceTold;
        const wchar_t* pszBobReads;
        const wchar_t* pszButtonAfter;
        const wchar_t* pszBobsList;
    };
    const stStep kSteps[] = {
        {L"设置管理员", L"Alice_appoints_Bob_question", "alice (10001) made bob (10002) an administrator of flock 20001",
         L"Alice_told_Bob_is_administrator",
         L"用户10002已成为本群的管理员。", L"取消管理员", L"Bob_flock_members_with_him_administrator"},
        {L"取消管理员", L"Alice_dismisses_Bob_question", "alice (10001) took the administrator's role from bob (10002) in flock 20001",
         L"Alice_told_Bob_is_no_administrator",
         L"用户10002被取消本群的管理员身份。", L"设置管理员", L"Bob_flock_members_with_him_member"},
    };
    for (const stStep& step : kSteps) {
        SCOPED_TRACE(appWideToAnsi(step.pszButton, CP_UTF8));
        SelectMemberPageRow(hList, 1);
        ASSERT_TRUE(WaitUntil([&] { return TextOf(hAdmin) == step.pszButton; })) << appWideToAnsi(TextOf(hAdmin), CP_UTF8);
        ::PostMessageW(::GetParent(hAdmin), WM_COMMAND, MAKEWPARAM(IDC_FLOCKMEMBER_ADMIN, BN_CLICKED),
                       reinterpret_cast<LPARAM>(hAdmin));
        ASSERT_TRUE(AnswersBoxWithOK(alice, step.pszQuestion));
        EXPECT_TRUE(WaitUntil([&] { return ServerLogged(step.pszLogged); })) << ServerLog();
        // The creator is told of the change in a box of its own.
        EXPECT_TRUE(AnswersBoxWithOK(alice, step.pszAliceTold));
        EXPECT_TRUE(WaitUntil([&] { return WholeTextOf(hBobView).find(step.pszBobReads) != std::wstring::npos; }))
            << appWideToAnsi(WholeTextOf(hBobView), CP_UTF8) << bob.Logs();
        // His own line in his member list carries the role's mark, or none:
        // the marks' column alone, the heads beside it follow presence.
        MovePointerTo(hBobFlock, -10, -10);
        EXPECT_TRUE(ShowsReferenceOfArea(hBobList, [hBobList] {
            RECT rc = {};
            ::GetWindowRect(hBobList, &rc);
            return RECT{rc.left, rc.top, rc.left + 30, rc.top + 110};
        }, step.pszBobsList));
        SelectMemberPageRow(hList, 1);
        EXPECT_TRUE(WaitUntil([&] { return TextOf(hAdmin) == step.pszButtonAfter; })) << appWideToAnsi(TextOf(hAdmin), CP_UTF8);
    }
    EXPECT_TRUE(HasDelivery(m_server, {kBob, 6, 29, kFlock, 0}));
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// The creator renames her flock on its data page and gives herself a card
// name on its card page; each save reaches Bob's open flock window: its
// title link carries the new name, his member list her card name.
TEST_F(DemoFlockRounds, AliceRenamesHerFlockAndSetsHerCardAndBobsWindowShowsThem)
{
    const wchar_t kNewName[] = L"Vorna玩家新群";
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    stFlockWindows w;
    ASSERT_TRUE(OpenBothFlockWindows(alice, bob, w));
    const HWND hBobFlock = w.hBobFlock, hBobList = w.hBobList, hChat = w.hChat;
    const HWND hBobTitle = FindDescendant(hBobFlock, IDC_FLOCK_TITLE_LINK);
    ASSERT_NE(nullptr, hBobTitle);

    const HWND hSetting = OpenFlockSetting(alice, hChat);
    ASSERT_NE(nullptr, hSetting) << alice.Logs();
    ::SendMessageW(FindDescendant(hSetting, IDC_FLOCKBASE_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kNewName));
    ::PostMessageW(hSetting, WM_COMMAND, MAKEWPARAM(IDC_FLOCKSET_SAVE, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) saved the data of flock 20001"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hBobTitle) == kNewName; })) << appWideToAnsi(TextOf(hBobTitle), CP_UTF8);

    // The card page fills itself from the server's answer: typed before
    // it came, her name would be overwritten.
    ::PostMessageW(hChat, WM_COMMAND, ID_FLOCK_MODIFY_OWN_CARD, 0);
    HWND hCardSetting = nullptr, hCardName = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hCardSetting = alice.ShownWindow(L"群设置-Vorna玩家新群")) != nullptr; })) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return (hCardName = FindDescendant(hCardSetting, IDC_FLOCKCARD_NAME)) != nullptr; })) << alice.Logs();
    // A mark in the name, which the page's filling replaces: when it is
    // gone the page holds the server's card and takes what is typed.
    ::SendMessageW(hCardName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"?"));
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): card of 10001 in flock 20001 sent"); })) << ServerLog();
    WaitUntil([&] { return TextOf(hCardName) != L"?"; }, 5000);
    ::SendMessageW(hCardName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"群主爱丽丝"));
    ::PostMessageW(hCardSetting, WM_COMMAND, MAKEWPARAM(IDC_FLOCKSET_SAVE, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) saved his card in flock 20001"); })) << ServerLog();
    // Her line's name, without the heads that follow presence.
    MovePointerTo(hBobFlock, -10, -10);
    EXPECT_TRUE(ShowsReferenceOfArea(hBobList, [hBobList] {
        RECT rc = {};
        ::GetWindowRect(hBobList, &rc);
        return RECT{rc.left + 56, rc.top, rc.right - 20, rc.top + 27};
    }, L"Bob_flock_members_with_Alices_card_name"));
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// Bob finds Alice's second flock by its number and asks to join it; the
// flock wants a verification, so he is asked for a text first. His
// request reaches Alice, its creator, through her notices; her "同意"
// lets him in: her open flock window lists him, his groups tree holds the
// flock.
TEST_F(DemoFlockRounds, BobAsksToJoinAliceFlockWithAVerificationAndSheLetsHimIn)
{
    const uint32_t kSecondFlock = 20002;
    const wchar_t kSecondName[] = L"爱丽丝的攻略群";
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    alice.PresetUserConfig(kAlice, L"GroupTreeShowMode", L"ExpandState", L"1");
    bob.PresetUserConfig(kBob, L"GroupTreeShowMode", L"ExpandState", L"1");
    const HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hChat = OpenFlockFromTree(alice, hMain, kSecondName, 1);
    ASSERT_NE(nullptr, hChat) << alice.Logs();
    HWND hList = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hList = FindDescendant(hChat, IDC_FLOCK_USER_LIST)) != nullptr; })) << alice.Logs();
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 6, kSecondFlock, 0}); })) << ServerLog();

    ASSERT_TRUE(LogOnUser(bob, L"bob", L"bob123"));
    const HWND hBobMain = bob.MainWindow();
    ASSERT_NE(nullptr, hBobMain);
    const HWND hFind = OpenFindWindow(bob, hBobMain);
    ASSERT_NE(nullptr, hFind) << bob.Logs();
    ASSERT_TRUE(SearchFlockByNumber(hFind, L"20002"));
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("bob (10002): 1 found flocks sent"); })) << ServerLog();
    // "加入该群" on the found row, selected as the results come: the flock's
    // join rule decides what follows.
    const HWND hAdd = FindDescendant(hFind, IDC_FIND_ADD, false);
    ASSERT_TRUE(WaitUntil([&] { return FindDescendant(hFind, IDC_FINDFLOCK_LIST) != nullptr; }));
    HWND hVerify = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if ((hVerify = bob.ShownWindowWith(IDC_VERIFY_TEXT)) != nullptr)
            return true;
        ::PostMessageW(hFind, WM_COMMAND, MAKEWPARAM(IDC_FIND_ADD, BN_CLICKED), reinterpret_cast<LPARAM>(hAdd));
        ::Sleep(1000);
        return false;
    })) << ServerLog() << bob.Logs();
    EXPECT_TRUE(ServerLogged("bob (10002) asked the join rule of flock 20002")) << ServerLog();
    EXPECT_EQ(L"申请加入群填写验证信息：", TextOf(hVerify));
    ::SendMessageW(FindDescendant(hVerify, IDC_VERIFY_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"我是鲍勃"));
    ::PostMessageW(hVerify, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(AnswersBoxWithOK(bob, nullptr)) << "请求已发送，请等候验证。";
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 12, kSecondFlock, 0}); })) << ServerLog();

    // The request waits among her notices until the tray opens it.
    HWND hRequest = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        if ((hRequest = alice.ShownWindowWith(IDC_JOIN_ACCEPT)) != nullptr)
            return true;
        alice.DoubleClickTray();
        ::Sleep(500);
        return false;
    })) << alice.Logs();
    const HWND hRequestView = FindDescendant(hRequest, IDC_JOIN_VIEW);
    EXPECT_TRUE(hRequestView && WaitUntil([&] { return WholeTextOf(hRequestView).find(L"我是鲍勃") != std::wstring::npos; }))
        << "the request shows his text";
    ::PostMessageW(hRequest, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) let bob (10002) into flock 20002"); })) << ServerLog();
    EXPECT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kBob, 6, 24, kSecondFlock, 0}); })) << ServerLog();

    // Her member list holds him, his groups tree the flock.
    MovePointerTo(hChat, -10, -10);
    EXPECT_TRUE(ShowsReferenceOfPart(hList, L"Alice_second_flock_members_with_Bob"));
    EXPECT_TRUE(ShowsGroupsTree(hBobMain, L"Bob_groups_with_the_second_flock"));
    EXPECT_NE(nullptr, OpenFlockFromTree(bob, hBobMain, kSecondName, 1)) << bob.Logs();
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}
