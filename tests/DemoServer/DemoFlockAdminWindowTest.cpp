// Clients on the local demo server managing their flock and keeping their
// own words, as a user does it: Alice, the flock's creator, right-clicks
// Bob in her flock window and gets the creator's menu once the server has
// answered, and its "从本群中移除" puts Bob out: his flock window closes
// and his tree drops the flock; her dismissal of the flock takes it from every member's
// tree; Alice's signature typed in her main window and her
// remark on Bob are hers again at her next logon.
#include "DemoSessionRig.h"
#include "IM/Main/FriendDialogIds.h"

#include <gtest/gtest.h>

namespace {
const uint32_t kFlock = 20001;
// The member list's rows: 25 pixels and a gap of 2.
LPARAM MemberRow(int nRow)
{
    return MAKELPARAM(60, 27 * nRow + 12);
}

// The popup menu shown now, or null.
HWND ShownMenu()
{
    const HWND hMenu = ::FindWindowW(L"#32768", nullptr);
    return hMenu && ::IsWindowVisible(hMenu) ? hMenu : nullptr;
}

// The menu's picture once it is drawn whole: its left strip no longer
// black, and the same picture twice in a row.
bool PaintedMenu(HWND hMenu, CPixelBuffer& shot)
{
    const CPixelBuffer first = CaptureWindow(hMenu);
    ::Sleep(200);
    shot = CaptureWindow(hMenu);
    const bool bStripDrawn = shot.Width() > 4 && (shot.At(3, shot.Height() / 2) & 0xFFFFFF) != 0;
    return bStripDrawn && CompareImages(first, shot, 0).Matches({});
}
} // namespace

// The creator's member menu waits for the server's answer to 6/54; its
// removal asks first and, confirmed, takes Bob out of the flock for both.
TEST_F(DemoSession, AliceRemovesBobFromHerFlockThroughTheCreatorsMenu)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    stFlockWindows w;
    ASSERT_TRUE(OpenBothFlockWindows(alice, bob, w));
    const HWND hBobMain = w.hBobMain, hBobFlock = w.hBobFlock, hChat = w.hChat, hList = w.hList;
    ASSERT_TRUE(WaitUntil([&] { return HasDelivery(m_server, {kAlice, 6, 6, kFlock, 0}); })) << ServerLog();

    // The pointer away from the list: a member's tip over the menu spoils
    // its picture.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    // Row by row below her own: the creator's menu of a member, and the
    // removal's question names the member; Bob's is confirmed.
    HWND hConfirm = nullptr;
    for (int nRow = 1; nRow < 4 && !hConfirm; ++nRow) {
        // A menu now and then comes up with part of it never drawn on the
        // screen; it is taken down and asked for again.
        CPixelBuffer shot;
        bool bDrawn = false;
        for (int nTry = 0; nTry < 3 && !bDrawn; ++nTry) {
            const size_t nAnswers = DeliveryCount(m_server, {kAlice, 6, 54, kFlock, 0});
            ::PostMessageW(hList, WM_RBUTTONDOWN, MK_RBUTTON, MemberRow(nRow));
            ::PostMessageW(hList, WM_RBUTTONUP, 0, MemberRow(nRow));
            ASSERT_TRUE(WaitUntil([&] { return DeliveryCount(m_server, {kAlice, 6, 54, kFlock, 0}) > nAnswers; })) << ServerLog();
            HWND hMenu = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (hMenu = ShownMenu()) != nullptr; })) << "the menu waited for the answer";
            bDrawn = WaitUntil([&] { return PaintedMenu(hMenu, shot); }, 3000);
            ::PostMessageW(hList, WM_KEYDOWN, VK_ESCAPE, 0);
            ASSERT_TRUE(WaitUntil([&] { return ShownMenu() == nullptr; }));
        }
        EXPECT_TRUE(bDrawn) << "the menu drawn";
        ::PostMessageW(hChat, WM_COMMAND, ID_FLOCK_REMOVE_MEMBER, 0);
        HWND hQuestion = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            hQuestion = alice.ShownWindow(L"Vorna提示");
            return hQuestion && FindDescendant(hQuestion, IDC_FLOCK_SYSMSG_VIEW) != nullptr;
        })) << alice.Logs();
        const HWND hView = FindDescendant(hQuestion, IDC_FLOCK_SYSMSG_VIEW);
        WaitUntil([&] { return !TextOf(hView).empty(); }, 2000);
        if (TextOf(hView).find(L"鲍勃(10002)") != std::wstring::npos) {
            hConfirm = hQuestion;
            EXPECT_TRUE(MatchesReference(shot, L"Alice_creators_menu_of_Bob", {8, 40})) << "the creator's menu";
        } else {
            ::PostMessageW(hQuestion, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hQuestion); }));
        }
    }
    ASSERT_NE(nullptr, hConfirm) << "no row of Bob's";
    ::PostMessageW(hConfirm, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) removed bob (10002) from flock 20001"); })) << ServerLog();
    EXPECT_TRUE(HasDelivery(m_server, {kBob, 6, 20, kFlock, 0}));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hBobFlock) || !::IsWindowVisible(hBobFlock); }))
        << "his flock window goes with the flock" << bob.Logs();
    // And his groups tree drops it.
    EXPECT_TRUE(ShowsGroupsTree(hBobMain, L"Bob_groups_without_the_flock"));
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// The creator's "解散该群" in her flock window asks first and, confirmed,
// dismisses the flock for every member: Bob's open flock window closes
// and both groups trees drop it.
TEST_F(DemoSession, AliceDismissesHerFlockAndItLeavesEveryMembersTree)
{
    CDemoClient alice(m_temp, L"Alice", m_server), bob(m_temp, L"Bob", m_server);
    stFlockWindows w;
    ASSERT_TRUE(OpenBothFlockWindows(alice, bob, w));
    const HWND hBobMain = w.hBobMain, hBobFlock = w.hBobFlock, hMain = w.hMain, hChat = w.hChat;

    ::PostMessageW(hChat, WM_COMMAND, ID_FLOCK_DISMISS, 0);
    ASSERT_TRUE(AnswersBoxWithOK(alice)) << "真的要解散该群吗？" << alice.Logs();
    EXPECT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) dismissed flock 20001"); })) << ServerLog();
    EXPECT_TRUE(HasDelivery(m_server, {kBob, 6, 32, kFlock, 0}));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hBobFlock) || !::IsWindowVisible(hBobFlock); }))
        << "his flock window goes with the flock" << bob.Logs();
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(hChat) || !::IsWindowVisible(hChat); })) << "and hers" << alice.Logs();
    // Her second flock stays in her tree; his holds his discussion group alone.
    for (const auto& user : {std::make_pair(hMain, L"Alice_groups_after_the_dismissal"),
                             std::make_pair(hBobMain, L"Bob_groups_without_the_flock")})
        EXPECT_TRUE(ShowsGroupsTree(user.first, user.second));
    EXPECT_TRUE(alice.Quit());
    EXPECT_TRUE(bob.Quit());
}

// The signature typed into the main window's inline edit is kept by the
// server: the next logon, from a fresh program folder, shows it.
TEST_F(DemoSession, AlicesSignatureSurvivesALogoffAndLogon)
{
    const wchar_t kSignature[] = L"周末一起开黑";
    CDemoClient alice(m_temp, L"Alice", m_server);
    HWND hMain = LogOnAlice(alice);
    ASSERT_NE(nullptr, hMain);
    const HWND hEdit = FindDescendant(hMain, IDC_IM_SIGNATURE_EDIT, false);
    const HWND hShown = FindDescendant(hMain, IDC_IM_SIGNATURE, false);
    ASSERT_NE(nullptr, hEdit);
    ASSERT_NE(nullptr, hShown);
    const HWND hPanel = ::GetParent(hShown);
    ::PostMessageW(hPanel, WM_COMMAND, MAKEWPARAM(IDC_IM_SIGNATURE, STN_CLICKED), reinterpret_cast<LPARAM>(hShown));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(hEdit) != FALSE; })) << alice.Logs();
    ::SendMessageW(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kSignature));
    ::PostMessageW(hPanel, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(hShown) == kSignature; })) << appWideToAnsi(TextOf(hShown), CP_UTF8);
    ASSERT_TRUE(alice.Quit());
    ASSERT_TRUE(WaitUntil([&] { return !m_server.IsLoggedOn(kAlice); }));

    CDemoClient again(m_temp, L"AliceAgain", m_server);
    hMain = LogOnAlice(again);
    ASSERT_NE(nullptr, hMain);
    const HWND hAgain = FindDescendant(hMain, IDC_IM_SIGNATURE);
    ASSERT_NE(nullptr, hAgain);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hAgain) == kSignature; })) << appWideToAnsi(TextOf(hAgain), CP_UTF8);
    EXPECT_TRUE(again.Quit());
}

// A remark on Bob saved from the tree's menu comes back from the server at
// the next logon, in a fresh program folder where nothing of it was kept.
TEST_F(DemoSession, AlicesRemarkOnBobComesBackFromTheServerAtHerNextLogon)
{
    CDemoClient alice(m_temp, L"Alice", m_server);
    HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    // Bob selected, then the tree's "修改备注", posted until the click has
    // selected him.
    const HWND hRemark = OpenRemarkOnBob(alice, hMain);
    ASSERT_NE(nullptr, hRemark);
    const HWND hName = FindDescendant(hRemark, IDC_REMARK_NAME);
    ASSERT_NE(nullptr, hName);
    TypeOver(hName, L"老鲍");
    ::PostMessageW(hRemark, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001) keeps a remark on bob (10002)"); })) << ServerLog();
    ASSERT_TRUE(alice.Quit());
    ASSERT_TRUE(WaitUntil([&] { return !m_server.IsLoggedOn(kAlice); }));

    CDemoClient again(m_temp, L"AliceAgain", m_server);
    hMain = LogOnAliceWithFriendsOpen(again);
    ASSERT_NE(nullptr, hMain);
    const HWND hShown = OpenRemarkOnBob(again, hMain);
    ASSERT_NE(nullptr, hShown);
    const HWND hNameAgain = FindDescendant(hShown, IDC_REMARK_NAME);
    ASSERT_NE(nullptr, hNameAgain);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(hNameAgain) == L"老鲍"; })) << appWideToAnsi(TextOf(hNameAgain), CP_UTF8);
    ::PostMessageW(hShown, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(again.Quit());
}
