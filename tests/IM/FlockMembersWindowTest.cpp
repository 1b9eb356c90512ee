// The flock member list and the member pane: the order of the members, the
// rows kept once per member, the menus a right click shows by the roles of
// the user and of the member (with the request for a member's data a
// manager's menu waits for), the notice to the chat window, and pictures
// of the list and the pane.
#include "FreeUI/FakeInput.h"
#include "IM/Flock/Chat/FlockChatUserList.h"
#include "IM/Flock/Chat/WyFlockUserListCtrl.h"
#include "IM/Flock/FlockHeadImageManager.h"
#include "IM/Flock/FlockIds.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/ObscureSearch/ObscureSearchDlg.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "Support/LogCapture.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"
#include "WySystem/StringConv.h"

#include "SentRecords.h"
#include "SettingTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// The own id also stands in an expected row text, 我自己(10001), further down.
const uint32_t kOwn = 10001, kFlock = 20001;

// Gives the number's four bytes as they lie in memory, lowest first on Windows: 20001 becomes 21
// 4E 00 00 in hexadecimal.
std::string U32(uint32_t n)
{
    return std::string(reinterpret_cast<const char*>(&n), 4);
}

// The chat window the list reports its right clicks to.
class CMenuOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Each notice is recorded and still passed on. Its wParam is the flock and its lParam the
        // member clicked.
        if (message == CWyFlockUserListCtrl::WM_MEMBER_MENU)
            notices.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The masks used are 0 for a member, 1 for the creator and 2 for an administrator. The states are
// 6 online, 3 idle, 7 busy, 5 mute, 4 away, 2 invisible and 1 offline.
struct stMember {
    uint32_t dwID;
    uint32_t dwMask;
    uint16_t wState;
    const wchar_t* pszName;
};

// Holds a real list control in a plain owner window. Its menus are recorded instead of shown, so a
// test changes the flock, clicks and reads what the list would have offered.
class FlockMembers : public CSettingTestFixture {
protected:
    FlockMembers() : CSettingTestFixture(kOwn, "tester") {}

    void SetUp() override
    {
        CSettingTestFixture::SetUp();
        wcsncpy(CSkinParameter::GetSingleton()->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        CHeadImageManager* pHeads = Singleton<CHeadImageManager>::NewInstance();
        // What the head image manager sends ends here, so it cannot mix with the records the tests
        // compare.
        pHeads->SetSend([](const void*, size_t) {});
        pHeads->InitUserHeadLists();
        Singleton<CFlockHeadImageManager>::NewInstance();
        m_pRelations = CRelationManager::GetSingleton();
        m_pRelations->AddFlock(kFlock, "Players");
        // The list is created as a child of this window, so the owner has to exist first. In
        // TearDown the list goes before it.
        ASSERT_TRUE(m_owner.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 215, 200), nullptr, 0));
        m_pList = std::make_unique<CWyFlockUserListCtrl>();
        ASSERT_TRUE(m_pList->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 215, 200), &m_owner, IDC_FLOCK_USER_LIST));
        // The sizes, the flock and the owner are set before InitList, which sets the list up with
        // them.
        m_pList->m_nRowHeight = 25;
        m_pList->m_nRowGap = 2;
        m_pList->m_dwFlockID = kFlock;
        m_pList->m_pActualParent = &m_owner;
        // Takes the place of the real pop-up menu, which would run a loop of its own and hold the
        // test until somebody chose an entry.
        m_pList->m_showMenu = [this](const stFlockMemberMenu& menu, CWnd* pOwner) {
            m_menus.push_back(menu);
            EXPECT_EQ(&m_owner, pOwner);
        };
        m_pList->InitList();
    }
    void TearDown() override
    {
        m_pList->DestroyWindow();
        m_pList.reset();
        m_owner.DestroyWindow();
        Singleton<CFlockHeadImageManager>::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
        CSettingTestFixture::TearDown();
    }

    // Goes through the flock that SetUp added, so it can only be used after that.
    CFlock& Flock() { return *m_pRelations->GetFlock(kFlock); }
    // The member pane shown in a pop-up host (220 x 200 at 300, 0); with
    // bList its list is set up for the flock.
    static void OpenPane(CWnd& host, CFlockChatUserList& pane, bool bList)
    {
        // A failed ASSERT leaves only this helper, which is why the tests call it within
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, CRect(300, 0, 520, 200), nullptr, 0));
        ASSERT_TRUE(pane.Create(IDD_FLOCK_CHAT_USER_LIST, &host));
        pane.MoveWindow(0, 0, 220, 200);
        pane.ShowWindow(SW_SHOW);
        if (!bList)
            return;
        // As for the fixture's own list, flock and owner have to be in place before InitList.
        pane.m_userList.m_dwFlockID = kFlock;
        pane.m_userList.m_pActualParent = &host;
        pane.m_userList.InitList();
    }
    void Add(const stMember& m)
    {
        // A member already in the flock is not added twice, but his mask and state are still set
        // below. A table can therefore use id 11 again with another role; the name stored in the
        // flock stays the one he was first added with.
        if (!Flock().HasUser(m.dwID))
            m_pRelations->AddUserToFlock(kFlock, m.dwID, m.dwMask, appWideToAnsi(m.pszName, CP_OEMCP).c_str(), true);
        Flock().SetUserMask(m.dwID, m.dwMask);
        // The own user's state is kept in his own record and not in the flock's entry, so setting
        // it there would not be what the list goes by.
        if (m.dwID == kOwn)
            m_pMe->m_state = m.wState;
        else
            Flock().GetUser(m.dwID)->m_state = m.wState;
    }
    // Makes a cell outside any row, owned by the caller. The comparison finds the member by the id
    // in m_dwData and takes the text from the cell, so both must be set, and the member must be in
    // the flock.
    std::unique_ptr<CFreeFlexBaseItem> Cell(const stMember& m)
    {
        Add(m);
        std::unique_ptr<CFreeFlexBaseItem> pCell(m_pList->CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT));
        pCell->m_dwData = m.dwID;
        pCell->SetText(m.pszName, 0);
        return pCell;
    }
    // A result of -1 puts the first member before the second and 1 puts him after. Both members
    // are entered before the call, as the comparison reads their role and state from the flock.
    int Compare(const stMember& a, const stMember& b)
    {
        std::unique_ptr<CFreeFlexBaseItem> pA = Cell(a);
        std::unique_ptr<CFreeFlexBaseItem> pB = Cell(b);
        return CWyFlockUserListCtrl::S_ListCompare(pA.get(), pB.get(), m_pList.get());
    }
    // The ids from the top row down, read from the rows themselves, so both the order and a
    // doubled row would show.
    std::vector<uint32_t> Order()
    {
        std::vector<uint32_t> ids;
        for (int i = 0; i < m_pList->GetItemCount(); ++i)
            ids.push_back(static_cast<uint32_t>(m_pList->GetItemData(i, CWyFlockUserListCtrl::COLUMN_MEMBER)));
        return ids;
    }
    void RightClick(uint32_t dwUserID)
    {
        const int nRow = m_pList->FindUserRow(dwUserID);
        // A member without a row would give -1 and a meaningless rectangle, so the helper stops
        // here.
        ASSERT_GE(nRow, 0);
        CRect rc;
        m_pList->GetItemRect(nRow, &rc);
        // Clicks 40 pixels into the row at half its height. The message is sent, not posted, so
        // the menu and the notice have been recorded when it returns.
        m_pList->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.left + 40, rc.CenterPoint().y));
    }
    CPixelBuffer Shot(CWnd& wnd)
    {
        // Pending work is handled before and after the forced repaint, so that neither a late
        // layout nor a late paint changes the picture.
        PumpPending();
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        return CaptureWindow(wnd.m_hWnd);
    }

    CRelationManager* m_pRelations = nullptr;
    CMenuOwner m_owner;
    // Made once the shared resources are loaded.
    std::unique_ptr<CWyFlockUserListCtrl> m_pList;
    std::vector<stFlockMemberMenu> m_menus;
};

// A list the pictures show: every role and the states that look apart.
const stMember kPictureMembers[] = {
    {11, 0, 1, L"下线的人"}, {12, 2, 7, L"忙碌管理员"}, {kOwn, 0, 6, L"我自己"},
    {14, 1, 6, L"群主"},     {15, 0, 2, L"隐身的人"},   {16, 0, 4, L"离开的人"},
};
} // namespace

TEST_F(FlockMembers, OrderByStateThenRoleThenOwnTextAndID)
{
    struct Case {
        const char* name;
        stMember first;
        stMember second;
        int nExpected;
    };
    // In the state and role cases the texts mostly point the other way. Idle before busy has "b"
    // against "a": falling back to the text would give 1 instead of the expected -1. "B" sorts
    // before "a" only by character code, so that case would turn round if the comparison ignored
    // case.
    const Case kCases[] = {
        {"online before idle", {11, 0, 3, L"a"}, {12, 0, 6, L"b"}, 1},
        {"idle before busy", {11, 0, 3, L"b"}, {12, 0, 7, L"a"}, -1},
        {"busy before mute", {11, 0, 7, L"b"}, {12, 0, 5, L"a"}, -1},
        {"mute before away", {11, 0, 5, L"b"}, {12, 0, 4, L"a"}, -1},
        {"away before the own invisible", {11, 0, 4, L"b"}, {kOwn, 0, 2, L"a"}, -1},
        {"the own invisible before offline", {kOwn, 0, 2, L"b"}, {11, 0, 1, L"a"}, -1},
        {"another's invisible is offline: by text", {11, 0, 2, L"b"}, {12, 0, 1, L"a"}, 1},
        {"the creator first in a state", {11, 2, 6, L"a"}, {12, 1, 6, L"z"}, 1},
        {"an administrator before a member", {11, 2, 6, L"z"}, {12, 0, 6, L"a"}, -1},
        {"the own user first among members", {11, 0, 6, L"a"}, {kOwn, 0, 6, L"z"}, 1},
        {"a manager before the own member", {11, 2, 6, L"z"}, {kOwn, 0, 6, L"a"}, -1},
        {"unranked states: the role decides", {11, 0, 9, L"a"}, {12, 1, 1, L"z"}, 1},
        {"unranked states: no own-user rule", {kOwn, 0, 1, L"z"}, {11, 0, 9, L"a"}, 1},
        {"texts compare case-sensitively", {11, 0, 6, L"B"}, {12, 0, 6, L"a"}, -1},
        {"equal texts by id", {12, 0, 6, L"同名"}, {11, 0, 6, L"同名"}, 1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.nExpected, Compare(c.first, c.second)) << c.name;

    std::unique_ptr<CFreeFlexBaseItem> pKnown = Cell({11, 0, 6, L"a"});
    std::unique_ptr<CFreeFlexBaseItem> pStranger(m_pList->CreateItem(CFreeFlexBaseItem::KIND_IMAGE_TEXT));
    // This id was never added to the flock, so the comparison cannot find its user.
    pStranger->m_dwData = 4242;
    // The reports add up over the run, so the check is for one more than before the call.
    const size_t nBefore = AssertionReports("pFirstUser && pSecondUser");
    // An unknown user is reported but still gets an order, -1, so the caller has a result to go on
    // with.
    EXPECT_EQ(-1, CWyFlockUserListCtrl::S_ListCompare(pStranger.get(), pKnown.get(), m_pList.get()));
    EXPECT_EQ(nBefore + 1, AssertionReports("pFirstUser && pSecondUser"));
}

TEST_F(FlockMembers, RowsAreKeptOncePerMember)
{
    // This enters the members in the flock only; the list stays empty until it is told.
    for (const stMember& m : kPictureMembers)
        Add(m);
    ASSERT_TRUE(m_pList->UpdateUser(Flock().GetMember(11), true)) << "an empty list adds the member";
    EXPECT_EQ((std::vector<uint32_t>{11}), Order());
    EXPECT_FALSE(m_pList->AddUser(11, true)) << "listed already";
    EXPECT_EQ(1, m_pList->GetItemCount());
    EXPECT_FALSE(m_pList->AddUser(999, true)) << "no member";

    ASSERT_TRUE(m_pList->InternalAddFlockUser());
    // The creator and the own user are both online and the role decides. Busy and away follow, and
    // last come the offline and the invisible member, who rank alike and are ordered by text.
    EXPECT_EQ((std::vector<uint32_t>{14, kOwn, 12, 16, 11, 15}), Order());
    EXPECT_EQ(L"我自己(10001)", std::wstring(m_pList->GetItemText(1, 1)));
    // The first cell of a row carries the role: its picture and, for the creator, the tip.
    EXPECT_EQ(CWyFlockUserListCtrl::IMAGE_CREATOR, m_pList->m_vecRows[0]->vecCells[0]->GetImage(0));
    EXPECT_EQ(L"创建者", std::wstring(m_pList->m_vecRows[0]->vecCells[0]->m_strTip));
    EXPECT_EQ(CWyFlockUserListCtrl::IMAGE_ADMIN, m_pList->m_vecRows[2]->vecCells[0]->GetImage(0));

    // The state is changed in the flock behind the list's back, so the row moves only with the
    // update below.
    Flock().GetUser(11)->m_state = 6;
    ASSERT_TRUE(m_pList->InternalUpdateUserList());
    // Now online, 11 passes the busy and the away member but stays behind the own user, who leads
    // among ordinary members of the same state.
    EXPECT_EQ((std::vector<uint32_t>{14, kOwn, 11, 12, 16, 15}), Order()) << "the member came online";
    m_pList->RemoveUser(kOwn);
    EXPECT_EQ(-1, m_pList->FindUserRow(kOwn));
    // One row fewer than the six before, so no other row went with it.
    EXPECT_EQ(5, m_pList->GetItemCount());
}

TEST_F(FlockMembers, MenusFollowTheRolesAndThePresence)
{
    Add({kOwn, 0, 6, L"me"});
    Add({11, 0, 6, L"member"});
    Add({12, 0, 1, L"friend"});
    // Makes 12 a friend, which changes the invitation's text from 群友 to 好友 and greys the entry for
    // adding a friend in the member's menu.
    m_pRelations->AddFriend(12, 1, "");
    // This bit marks the member as shielded. The menu then reports the position of the shield
    // entry, while 0 stands for no mark.
    Flock().GetMember(11)->dwFlagBits |= 1;
    ASSERT_TRUE(m_pList->InternalAddFlockUser());
    // The entries greyed together when a manager is himself offline, whoever was clicked.
    const std::set<UINT> kAllManager = {ID_FLOCK_START_CHAT,    ID_FLOCK_SEE_INFO,      ID_FLOCK_ADD_FRIEND,       ID_FLOCK_MODIFY_MEMBER_CARD,
                                        ID_FLOCK_SHIELD_MEMBER, ID_FLOCK_REMOVE_MEMBER, ID_FLOCK_INVITE_TO_CHANNEL};
    struct Case {
        const char* name;
        uint32_t dwOwnMask;
        uint16_t wOwnState;
        uint32_t dwClicked;
        UINT nMenu;
        std::set<UINT> grayed;
        int nShield;
        const wchar_t* pszChannelText;
    };
    // A manager appears here only while offline. Online, his click asks the server first and shows
    // nothing yet, which is the subject of the next test.
    const Case kCases[] = {
        {"own row", 0, 6, kOwn, IDR_FLOCK_SELF_MENU, {}, 0, L""},
        {"own row offline", 0, 1, kOwn, IDR_FLOCK_SELF_MENU, {ID_FLOCK_MODIFY_OWN_CARD, ID_FLOCK_SEE_OWN_INFO, ID_FLOCK_QUIT}, 0, L""},
        {"own row of the creator", 1, 6, kOwn, IDR_FLOCK_CREATOR_SELF_MENU, {}, 0, L""},
        {"own row of the creator offline", 1, 1, kOwn, IDR_FLOCK_CREATOR_SELF_MENU,
         {ID_FLOCK_MODIFY_OWN_CARD, ID_FLOCK_SEE_OWN_INFO, ID_FLOCK_DISMISS, ID_FLOCK_TRANSFER}, 0, L""},
        {"a manager offline, a shielded member", 2, 1, 11, IDR_FLOCK_MANAGER_MENU, kAllManager, 5, L"邀请群友到我所在频道"},
        {"a manager offline, a friend", 1, 1, 12, IDR_FLOCK_MANAGER_MENU, kAllManager, 0, L"邀请好友到我所在频道"},
        {"a member, a shielded member, no voice channel", 0, 6, 11, IDR_FLOCK_MEMBER_MENU, {ID_FLOCK_INVITE_TO_CHANNEL}, 4,
         L"邀请群友到我所在频道"},
        {"a member, an offline friend", 0, 6, 12, IDR_FLOCK_MEMBER_MENU, {ID_FLOCK_ADD_FRIEND, ID_FLOCK_INVITE_TO_CHANNEL}, 0,
         L"邀请好友到我所在频道"},
        {"a member offline", 0, 1, 11, IDR_FLOCK_MEMBER_MENU,
         {ID_FLOCK_START_CHAT, ID_FLOCK_SEE_INFO, ID_FLOCK_ADD_FRIEND, ID_FLOCK_SHIELD_MEMBER, ID_FLOCK_INVITE_TO_CHANNEL}, 4,
         L"邀请群友到我所在频道"},
    };
    for (const Case& c : kCases) {
        // Role and state change without the list being filled again, so the menu has to read both
        // at the moment of the click.
        Flock().SetUserMask(kOwn, c.dwOwnMask);
        m_pMe->m_state = c.wOwnState;
        // Both records are emptied for each case, so that exactly one menu and one notice can be
        // expected.
        m_menus.clear();
        m_owner.notices.clear();
        ExpectSentRecords(m_server, [&] { RightClick(c.dwClicked); }, {}, c.name);
        ASSERT_EQ(1u, m_menus.size()) << c.name;
        EXPECT_EQ(c.nMenu, m_menus[0].nMenu) << c.name;
        EXPECT_EQ(c.grayed, m_menus[0].grayed) << c.name;
        EXPECT_EQ(c.nShield, m_menus[0].nShieldPosition) << c.name;
        EXPECT_EQ(std::wstring(c.pszChannelText), m_menus[0].channelText) << c.name;
        // The chat window is told of the click on the own row as well as on others, whichever menu
        // follows.
        const std::vector<std::pair<WPARAM, LPARAM>> kNotice = {{kFlock, c.dwClicked}};
        EXPECT_EQ(kNotice, m_owner.notices) << c.name;
    }
}

TEST_F(FlockMembers, AManagersMenuWaitsForTheMembersData)
{
    Add({kOwn, 2, 6, L"me"});
    Add({11, 0, 6, L"member"});
    Add({12, 0, 6, L"other"});
    Flock().GetMember(11)->dwFlagBits |= 1;
    ASSERT_TRUE(m_pList->InternalAddFlockUser());
    // The request names the flock and the member, followed by two zero bytes. The click itself is
    // over at this point and only the menu is kept pending.
    ExpectSentRecords(m_server, [&] { RightClick(11); }, {SentCmd(6, 54, U32(kFlock) + U32(11) + std::string(2, '\0'))},
                      "online: ask first");
    EXPECT_TRUE(m_menus.empty()) << "no menu before the reply";
    // The notice to the chat window does not wait for the reply.
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{kFlock, 11}}), m_owner.notices);

    // The reply is for 12 while the menu waits for 11. It must neither show a menu nor drop the
    // pending one, which the next call still finds.
    m_pList->ShowUserMenu(12, true);
    EXPECT_TRUE(m_menus.empty()) << "another member's reply shows nothing";
    m_pList->ShowUserMenu(11, false);
    ASSERT_EQ(1u, m_menus.size());
    EXPECT_EQ(static_cast<UINT>(IDR_FLOCK_MANAGER_MENU), m_menus[0].nMenu);
    // The invitation is grey as in the cases without a voice channel; the member's card is grey
    // with the false passed above.
    EXPECT_EQ((std::set<UINT>{ID_FLOCK_MODIFY_MEMBER_CARD, ID_FLOCK_INVITE_TO_CHANNEL}), m_menus[0].grayed);
    EXPECT_EQ(5, m_menus[0].nShieldPosition);
    // Showing the menu used up the pending request, so a repeated reply for the same member finds
    // nothing to show.
    m_pList->ShowUserMenu(11, true);
    EXPECT_EQ(1u, m_menus.size()) << "the pending menu was shown once";

    m_menus.clear();
    ExpectSentRecords(m_server, [&] { RightClick(12); }, {SentKind(6, 54)}, "a second click");
    // The click on the own row shows its menu at once, without a request, and takes the place of
    // the one waiting for 12.
    ExpectSentRecords(m_server, [&] { RightClick(kOwn); }, {}, "the own row clears the pending menu");
    // Removes the own row's menu from the record, so that what follows can only be a late menu for
    // 12.
    m_menus.clear();
    m_pList->ShowUserMenu(12, true);
    EXPECT_TRUE(m_menus.empty());
}

TEST_F(FlockMembers, Pictures)
{
    for (const stMember& m : kPictureMembers)
        Add(m);
    // Shields one member, so that the pictures have a row with this flag too.
    Flock().GetMember(16)->dwFlagBits |= 1;
    ASSERT_TRUE(m_pList->InternalAddFlockUser());
    // A selected row is part of the picture, so another selection would change it.
    m_pList->SelectUser(12);
    EXPECT_TRUE(MatchesReference(Shot(m_owner), L"FlockUserList", {8, 40}));

    CWnd host;
    CFlockChatUserList pane;
    ASSERT_NO_FATAL_FAILURE(OpenPane(host, pane, true));
    pane.SetHeaderText(L" 成员列表(4/6)");
    // The pane puts one more space before the text it was given: one went in and two come back.
    EXPECT_EQ(L"  成员列表(4/6)", pane.GetHeaderText());
    ASSERT_TRUE(pane.m_userList.InternalAddFlockUser());
    // The rectangle comes in screen coordinates and is turned into the pane's, to compare it with
    // the header's height.
    CRect rcList;
    pane.m_userList.GetWindowRect(&rcList);
    pane.ScreenToClient(&rcList);
    // The list begins one pixel below the header and is two pixels narrower than the pane's 220.
    EXPECT_EQ(pane.GetHeaderHeight() + 1, rcList.top);
    EXPECT_EQ(218, rcList.Width());
    EXPECT_TRUE(MatchesReference(Shot(host), L"FlockChatUserList", {8, 40}));
    // Both windows are objects on the stack, so they are destroyed before the function ends, the
    // child before its host.
    pane.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(FlockMembers, TheSearchIconShowsItsTipAfterHalfASecond)
{
    // Lets the test step the time itself, so the half second is checked to the millisecond without
    // waiting for it.
    CFakeInput input;
    CWnd host;
    CFlockChatUserList pane;
    ASSERT_NO_FATAL_FAILURE(OpenPane(host, pane, false));
    const CPoint ptIcon = pane.IconRect().CenterPoint();
    const LPARAM onIcon = MAKELPARAM(ptIcon.x, ptIcon.y);
    // A point in the middle of the pane, well below the header and therefore off the icon.
    const LPARAM offIcon = MAKELPARAM(20, 100);

    pane.SendMessage(WM_MOUSEMOVE, 0, onIcon);
    EXPECT_TRUE(pane.IsHovering());
    // 499 and then 1 make exactly 500, so the tip may come neither early nor late.
    input.Advance(499);
    EXPECT_FALSE(pane.Tip().IsWindowVisible());
    input.Advance(1);
    ASSERT_TRUE(pane.Tip().IsWindowVisible());
    EXPECT_EQ(L"找人", std::wstring(pane.Tip().m_strText));
    pane.SendMessage(WM_MOUSEMOVE, 0, offIcon);
    EXPECT_FALSE(pane.IsHovering());
    EXPECT_FALSE(pane.Tip().IsWindowVisible());

    pane.SendMessage(WM_MOUSEMOVE, 0, onIcon);
    input.Advance(300);
    pane.SendMessage(WM_MOUSEMOVE, 0, offIcon);
    // 300 and 1000 are far past the half second. A tip only delayed by leaving, and not cancelled,
    // would have appeared by now.
    input.Advance(1000);
    EXPECT_FALSE(pane.Tip().IsWindowVisible()) << "left before the tip was due";

    pane.DestroyWindow();
    host.DestroyWindow();
}

// A click on the icon opens the search box under the header, the list
// moving below it; the box finds a member by the pinyin of his name, and
// its closing ends the search with the list back under the header.
TEST_F(FlockMembers, TheSearchIconFindsAMemberByPinyin)
{
    // Two further members with Chinese names are added, so the search has to choose between them
    // and cannot succeed by returning everybody.
    Add({kOwn, 0, 6, L"me"});
    Add({12, 0, 6, L"大卫"});
    Add({13, 0, 6, L"卡罗尔"});
    CWnd host;
    CFlockChatUserList pane;
    ASSERT_NO_FATAL_FAILURE(OpenPane(host, pane, true));
    ASSERT_TRUE(pane.m_userList.InternalAddFlockUser());
    // Measures in the pane's coordinates, so the result can be compared with the header height
    // wherever the host stands on the screen.
    auto listTop = [&] {
        CRect rc;
        pane.m_userList.GetWindowRect(&rc);
        pane.ScreenToClient(&rc);
        return rc.top;
    };
    const CPoint ptIcon = pane.IconRect().CenterPoint();
    pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptIcon.x, ptIcon.y));
    ASSERT_TRUE(pane.IsSearching());
    CObscureSearchDlg* pBox = pane.SearchBox();
    // The pointer is tested first, so a box that was not made fails the test instead of being
    // followed.
    ASSERT_TRUE(pBox && pBox->IsWindowVisible());
    CRect rcPane, rcBox;
    pane.GetWindowRect(&rcPane);
    pBox->GetWindowRect(&rcBox);
    // In screen coordinates the box spans the pane's full width and starts right at the header's
    // lower edge, keeping its own height.
    EXPECT_EQ(CRect(rcPane.left, rcPane.top + pane.GetHeaderHeight(), rcPane.right, rcPane.top + pane.GetHeaderHeight() + rcBox.Height()),
              rcBox);
    // The list gives way by exactly the box's height and keeps its one pixel of distance.
    EXPECT_EQ(pane.GetHeaderHeight() + 1 + rcBox.Height(), listTop());

    pBox->m_edit.SetWindowText(L"dawei");
    // Called directly, so the result does not depend on when typing would start a search.
    pBox->DoSearch();
    // "dawei" spells 大卫, so 12 is the only hit; neither the own user nor 卡罗尔 may be in the result.
    EXPECT_EQ(std::vector<uint32_t>{12}, pBox->m_result.m_ids);

    pBox->HideAndRestoreFocus();
    EXPECT_FALSE(pane.IsSearching());
    EXPECT_EQ(pane.GetHeaderHeight() + 1, listTop());
    pane.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(FlockMembers, ADoubleClickOpensAChatUnlessBlackListed)
{
    Add({kOwn, 0, 6, L"me"});
    Add({11, 0, 6, L"blocked"});
    Add({12, 0, 6, L"stranger"});
    // Group 3 is the black list, as the text of the refusal below shows.
    m_pRelations->AddUserToFriendGroup(3, 11);
    ASSERT_TRUE(m_pList->InternalAddFlockUser());
    CTempChatGroup& temps = m_pRelations->GetTempChatGroup();
    {
        CMessageBoxAnswerer boxes;
        // Queued before the double click, because the box holds that call until it is answered.
        boxes.Then(IDOK);
        // The selection decides whom the chat is for: both double clicks land on the same point,
        // (40, 10), yet each concerns the member selected before it.
        m_pList->SelectUser(11);
        m_pList->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 10));
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(L"对方在您的黑名单中，不能发起聊天。", boxes.Shown()[0].text);
        // The refusal has to come before anything is stored, so no temporary chat may be left for
        // 11.
        EXPECT_FALSE(temps.GetTempChat(11));
    }
    // The answerer is gone by now, so this half has to get by without a box.
    m_pList->SelectUser(12);
    m_pList->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 10));
    const stTempChatInfo* pTemp = temps.GetTempChat(12);
    ASSERT_TRUE(pTemp) << "another member becomes a temporary chat from this flock";
    // The temporary chat remembers the flock it was started from.
    EXPECT_EQ(kFlock, pTemp->dwGroupID);
    EXPECT_EQ(0, pTemp->byChatType);
}
