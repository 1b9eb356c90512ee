// The recent speakers list inside the channel window: four rows, newest
// on top, the speaker map that outlives a pushed-out row, removal on the
// second tick with the speaking mark cleared then (the tree item and the
// microphone queue's row showing it), the member menu's
// greying for the row's member and its commands, the double click
// reaching the member tree, and a new nickname of mine shown in my row.
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Mic/ChannelMicListDlg.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IM/VoiceChannel/Panes/LatestSpeakerList.h"
#include "IM/VoiceChannel/Personal/ChannelNickName.h"
#include "IM/VoiceChannel/Tree/ChannelMemberTree.h"
#include "IM/VoiceChannel/Window/VoiceChannelChatMainWnd.h"
#include "IM/VoiceChannel/Bus/VoiceEventWindows.h"
#include "IMLib/Config/UserParameter.h"
#include "IMTestSupport.h"
#include "Support/MessagePump.h"
#include "Voice/ChannelFixture.h"
#include "FreeUI/SkinMenu.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
using namespace channel_fixture;

// Runs the list inside a real channel window over the model that CChannelFixture supplies. Tests
// make members speak through Speaks, advance time by calling OnFreshTick themselves, and read back
// the rows, the speaker map and the members' marks. Menus are not shown: a hook records their
// state instead.
class LatestSpeakers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadAppResources(); }
    void SetUp() override
    {
        Singleton<CHeadImageManager>::NewInstance()->InitVoiceMemberIcons();
        m_fixture.MainChar().m_state = IMSTATE_ONLINE;
        CUserParameter* pUser = CUserParameter::NewInstance();
        pUser->m_nVoiceChannelPosX = 820;
        pUser->m_nVoiceChannelPosY = 650;
        ASSERT_TRUE(ShowVoiceChannelChatMainDlg());
        m_pDlg = CVoiceChannelChatMainWnd::Existing();
        ASSERT_TRUE(m_pDlg && m_pDlg->GetSafeHwnd());
        m_pDlg->HideEnterWaitBox();
        m_pDlg->MemberTree().InitMemberListTree(true);
        // The left pane's own list, shown at a size that holds its rows.
        m_pList = CLatestSpeakerList::InWindow(m_pDlg);
        ASSERT_NE(nullptr, m_pList);
        // PointOn looks for rows by hit testing client points, so all four rows must fit into the
        // client area.
        m_pList->SetWindowPos(nullptr, 0, 0, 230, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
        // Takes the place of showing the menu, which would wait for a user's choice and hang the
        // test. It runs inside the right click's message handling.
        m_pList->m_trackMenu = [this](CSkinMenu& menu, CWnd&, POINT) { ReadMenu(menu); };
    }
    void TearDown() override
    {
        // The window may be missing when SetUp stopped early. It goes before the singletons it was
        // built on.
        if (CVoiceChannelChatMainWnd* pDlg = CVoiceChannelChatMainWnd::Existing())
            pDlg->DestroyWindow();
        CUserParameter::RemoveInstance();
        Singleton<CHeadImageManager>::RemoveInstance();
    }

    // Does what a speaking member causes: raises his mark, then updates the list. The false asks
    // for a real entry, adding or freshening it; with true, only a row already shown is rewritten.
    void Speaks(uint32_t dwUserID)
    {
        ChannelMember* pMember = m_fixture.Member(dwUserID);
        pMember->bySpeaking = 1;
        m_pList->UpdateSpeakerItem(*pMember, false);
    }
    void ReadMenu(CSkinMenu& menu)
    {
        m_greyed.clear();
        m_texts.clear();
        CMenu* pPopup = menu.GetSubMenu(0);
        // GetMenuState gives -1 for an id the menu does not have, and such ids are left out of
        // m_greyed. A test asking for one through at() then fails with an exception and does not
        // read it as enabled.
        for (UINT nID = 33151; nID <= 33423; ++nID) {
            const UINT nState = pPopup->GetMenuState(nID, MF_BYCOMMAND);
            if (nState == static_cast<UINT>(-1))
                continue;
            m_greyed[nID] = (nState & MF_GRAYED) != 0;
        }
        // Counted so that RightClick can tell a menu that opened from one that did not.
        ++m_nMenus;
    }
    // A client point on the member's row, found as a click would find it.
    CPoint PointOn(uint32_t dwUserID)
    {
        const std::vector<uint32_t> rows = m_pList->RowMembers();
        CRect rc;
        m_pList->GetClientRect(&rc);
        for (int y = 0; y < rc.bottom; ++y) {
            // Walks down the client area until the hit test names the member's row. The first y
            // that matches is the row's top edge, so the returned point lies 2 pixels further
            // down, inside the row. Row numbers index RowMembers directly, both counting from the
            // top.
            const int nRow = m_pList->ItemFromPoint(CPoint(30, y));
            if (nRow >= 0 && rows[static_cast<size_t>(nRow)] == dwUserID)
                return CPoint(30, y + 2);
        }
        // The member has no visible row; the point lies outside the list.
        return CPoint(-1, -1);
    }
    // A right click on the row of the member; false when no menu opened.
    bool RightClick(uint32_t dwUserID)
    {
        const CPoint pt = PointOn(dwUserID);
        const int nBefore = m_nMenus;
        // SendMessage returns only after the click was handled, so the menu count is final on the
        // next line.
        m_pList->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        return m_nMenus > nBefore;
    }

    CChannelFixture m_fixture;
    // Not owned: the window is destroyed in TearDown, found again through Existing.
    CVoiceChannelChatMainWnd* m_pDlg = nullptr;
    CLatestSpeakerList* m_pList = nullptr;
    // Greyed state by command id for the last menu opened; each new menu replaces it.
    std::map<UINT, bool> m_greyed;
    std::map<UINT, std::wstring> m_texts;
    int m_nMenus = 0;
};

TEST_F(LatestSpeakers, FourNewestOnTopAndTheMapKeepsThePushedOut)
{
    // Five speak and four rows exist, so the owner, who spoke first, drops out at the bottom. His
    // map entry stays, which gives 4 rows against 5 entries.
    for (uint32_t id : {kOwner, kGeneral, kHallManager, kSuperAdmin, kMe})
        Speaks(id);
    EXPECT_EQ((std::vector<uint32_t>{kMe, kSuperAdmin, kHallManager, kGeneral}), m_pList->RowMembers());
    EXPECT_EQ(5u, m_pList->SpeakerMap().size()) << "the owner's entry stays";
    // A row's text is the nickname followed by the user id in brackets.
    EXPECT_EQ(L"nick(500)", std::wstring(m_pList->GetItemText(0, 0)));
    // Still speaking: only freshened, no second row.
    Speaks(kMe);
    EXPECT_EQ(4, m_pList->GetItemCount());
    EXPECT_EQ(kMe, m_pList->RowMembers().front());
    // A refresh only rewrites a row that is there.
    ChannelMember& owner = *m_fixture.Member(kOwner);
    // The owner still has a map entry but no row. A refresh goes by the row, so it must not bring
    // him back.
    m_pList->UpdateSpeakerItem(owner, true);
    EXPECT_EQ(4, m_pList->GetItemCount());
    strcpy(m_fixture.Member(kGeneral)->szNickName, "gm");
    // The general manager is in the last row, index 3, and gets his new text there.
    m_pList->UpdateSpeakerItem(*m_fixture.Member(kGeneral), true);
    EXPECT_EQ(L"gm(2)", std::wstring(m_pList->GetItemText(3, 0)));
    EXPECT_EQ(kGeneral, m_pList->RowMembers().back()) << "refreshing does not move him";
}

TEST_F(LatestSpeakers, SilentMembersGoOnTheSecondTickWithTheirSpeakingMark)
{
    for (uint32_t id : {kOwner, kGeneral, kHallManager, kSuperAdmin, kMe})
        Speaks(id);
    // The first tick only marks entries stale. Whoever speaks before the next tick becomes fresh
    // again; the others are removed by it.
    m_pList->OnFreshTick();
    EXPECT_EQ(4, m_pList->GetItemCount()) << "the first tick removes nobody";
    for (const auto& entry : m_pList->SpeakerMap())
        EXPECT_EQ(CLatestSpeakerList::ENTRY_STALE, entry.second) << entry.first;
    EXPECT_EQ(0, m_fixture.Member(kMe)->bySpeaking) << "my own mark goes every tick";
    EXPECT_EQ(1, m_fixture.Member(kGeneral)->bySpeaking);
    // Coming back from stale puts a member on top. From me, super admin, hall manager, general,
    // this gives hall manager, me, super admin, general; the owner's return then pushes the
    // general out.
    Speaks(kHallManager);
    Speaks(kOwner);  // pushed out before, his entry still there: a new row
    EXPECT_EQ((std::vector<uint32_t>{kOwner, kHallManager, kMe, kSuperAdmin}), m_pList->RowMembers());
    // Entries still stale are mine, the super admin's and the general's. All three go, leaving the
    // two who spoke since the first tick.
    m_pList->OnFreshTick();
    EXPECT_EQ((std::vector<uint32_t>{kOwner, kHallManager}), m_pList->RowMembers());
    EXPECT_EQ(2u, m_pList->SpeakerMap().size());
    // He had no row any more when the tick came. The clean-up works from the map, so his mark is
    // lowered all the same.
    EXPECT_EQ(0, m_fixture.Member(kGeneral)->bySpeaking) << "removed: his mark is cleared now";
    EXPECT_EQ(0, m_fixture.Member(kSuperAdmin)->bySpeaking);
    EXPECT_EQ(1, m_fixture.Member(kHallManager)->bySpeaking);
    // A silenced member's mark is left alone.
    m_fixture.Member(kOwner)->byState = MEMBER_STATE_SILENCED;
    // Nobody speaks during these two ticks, so both remaining entries must be gone afterwards. The
    // hall manager's mark drops to 0 while the silenced owner's stays at 1.
    m_pList->OnFreshTick();
    m_pList->OnFreshTick();
    EXPECT_EQ(0, m_pList->GetItemCount());
    EXPECT_TRUE(m_pList->SpeakerMap().empty());
    EXPECT_EQ(1, m_fixture.Member(kOwner)->bySpeaking);
    EXPECT_EQ(0, m_fixture.Member(kHallManager)->bySpeaking);
}

// A speaking mark the timer clears shows in the microphone queue's row as
// in the tree: my own on every tick, a member's when his entry goes.
TEST_F(LatestSpeakers, AClearedSpeakingMarkRefreshesTheQueueRow)
{
    CChannelMicListDlg* pMic = m_pDlg->MicPane();
    ASSERT_NE(nullptr, pMic);
    SubChannel& hall = m_fixture.Model().m_hall;
    hall.byMicMode = SubChannel::MIC_QUEUE;
    // The queue order fixes the rows: mine is row 0, the general manager's is row 1.
    hall.micQueue = {kMe, kGeneral};
    Speaks(kMe);
    Speaks(kGeneral);
    pMic->UpdateMicListState();
    CChannelMicList& queue = pMic->List();
    ASSERT_EQ(2, queue.GetItemCount());
    auto rowIcon = [&](int nRow) { return queue.GetItemImage(nRow, CChannelMicList::COL_USER, 0); };
    auto quietIcon = [&](uint32_t dwUserID) {
        // Works on a copy, so the mark can be lowered to get the icon of a silent member without
        // changing the model under test.
        ChannelMember quiet = *m_fixture.Member(dwUserID);
        quiet.bySpeaking = 0;
        return CChannelMemberTree::RoleIcon(m_fixture.Model(), quiet, true);
    };
    // Guards the checks below: if the rows already had the quiet icon, finding it after a tick
    // would prove nothing.
    ASSERT_NE(quietIcon(kMe), rowIcon(0)) << "the rows show both speaking";
    ASSERT_NE(quietIcon(kGeneral), rowIcon(1));

    // One tick is enough for my mark, while the general's entry only turns stale.
    // UpdateMicListState is not called again, so the row must have been refreshed by the tick
    // itself.
    m_pList->OnFreshTick();
    EXPECT_EQ(quietIcon(kMe), rowIcon(0)) << "my mark went";
    EXPECT_NE(quietIcon(kGeneral), rowIcon(1)) << "his stays for a tick";
    m_pList->OnFreshTick();
    EXPECT_EQ(quietIcon(kGeneral), rowIcon(1));
}

// A new channel nickname of mine reaches my row here and the manager
// record of my room, which the manager list shows.
TEST_F(LatestSpeakers, ANewNicknameReachesMyRowAndMyManagerRecord)
{
    stChannelMaster master;
    master.dwUserID = kMe;
    strcpy(master.szNickName, "nick");
    // Planted so that the new name has a second place to arrive besides my member entry.
    m_fixture.Model().m_hall.managers[kMe] = master;
    Speaks(kGeneral);
    Speaks(kMe);
    ASSERT_EQ(L"nick(500)", std::wstring(m_pList->GetItemText(0, 0)));

    // One commit must reach three places: the member, the manager record and the text of the row
    // already in the list.
    ASSERT_TRUE(CommitChannelNickName("fresh"));
    EXPECT_STREQ("fresh", m_fixture.Member(kMe)->szNickName);
    EXPECT_STREQ("fresh", m_fixture.Model().m_hall.managers[kMe].szNickName);
    EXPECT_EQ(L"fresh(500)", std::wstring(m_pList->GetItemText(0, 0)));
    EXPECT_EQ((std::vector<uint32_t>{kMe, kGeneral}), m_pList->RowMembers()) << "the row stays where it was";
}

TEST_F(LatestSpeakers, DeleteClearAndTheWindowsReachTheList)
{
    // From here the list is driven through the interface that voice events use, not through the
    // list object, to show that the calls arrive there.
    IChannelWindowEvents* pWnd = CVoiceEventWindows().ChannelWindow();
    ASSERT_TRUE(pWnd);
    for (uint32_t id : {kOwner, kGeneral, kHallManager})
        pWnd->AddLatestSpeaker(*m_fixture.Member(id));
    EXPECT_EQ((std::vector<uint32_t>{kHallManager, kGeneral, kOwner}), m_pList->RowMembers());
    // Unlike being pushed out, deletion removes the map entry together with the row.
    pWnd->DeleteLatestSpeaker(kGeneral);
    EXPECT_EQ((std::vector<uint32_t>{kHallManager, kOwner}), m_pList->RowMembers());
    EXPECT_EQ(0u, m_pList->SpeakerMap().count(kGeneral));
    // An id without an entry is ignored, and the rows stay as they are.
    m_pList->DeleteSpeaker(12345);
    EXPECT_EQ(2, m_pList->GetItemCount());
    // My own mark, as the window's speaking poll sets it.
    CLatestSpeakerList::MySpeakingChanged(m_pDlg);
    EXPECT_EQ(2, m_pList->GetItemCount()) << "not speaking: nothing";
    m_fixture.Member(kMe)->bySpeaking = 1;
    CLatestSpeakerList::MySpeakingChanged(m_pDlg);
    EXPECT_EQ(kMe, m_pList->RowMembers().front());
    // Moving to another sub-channel clears the list through the tree.
    m_pDlg->MemberTree().MoveMember(kMe, kFirst);
    EXPECT_EQ(0, m_pList->GetItemCount());
    EXPECT_TRUE(m_pList->SpeakerMap().empty());
    EXPECT_EQ(0, m_fixture.Member(kMe)->bySpeaking) << "the speakers' marks go";
}

TEST_F(LatestSpeakers, MenuGreyingForTheRowsMember)
{
    // greyed and enabled list only the commands that matter for the case; the state of others is
    // not checked.
    struct stRow {
        const char* what;
        uint8_t byMyPower;
        uint32_t dwTarget;
        uint8_t byTargetPower;
        std::vector<UINT> greyed;
        std::vector<UINT> enabled;
    };
    // The kick commands follow the two powers. Between two general managers the plain kick is
    // greyed but the timed one is not; the owner has both against a general manager; a hall
    // manager has both against a visitor and neither against a guest.
    const stRow rows[] = {
        {"my own row", POWER_VISITOR, kMe, POWER_VISITOR,
         {ID_MEMBER_SECRET_CHAT, ID_MEMBER_CONVERSATION, ID_MEMBER_ADD_FRIEND, ID_MEMBER_REFUSE_VOICE, ID_MEMBER_REFUSE_TEXT,
          ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME},
         {ID_MEMBER_OWN_NICK, ID_MEMBER_INFO}},
        {"a visitor on another", POWER_VISITOR, kGeneral, POWER_GENERAL_MANAGER,
         {ID_MEMBER_OWN_NICK, ID_MEMBER_KICK, ID_MEMBER_FORBID_SPEAK, ID_MEMBER_MAKE_GENERAL},
         {ID_MEMBER_SECRET_CHAT, ID_MEMBER_CONVERSATION, ID_MEMBER_ADD_FRIEND, ID_MEMBER_REFUSE_VOICE}},
        {"a general manager on another", POWER_GENERAL_MANAGER, kGeneral, POWER_GENERAL_MANAGER, {ID_MEMBER_KICK},
         {ID_MEMBER_KICK_BY_TIME}},
        {"the owner on a general manager", POWER_OWNER, kGeneral, POWER_GENERAL_MANAGER, {ID_MEMBER_MAKE_GENERAL},
         {ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME, ID_MEMBER_REVOKE_GENERAL}},
        {"a general manager on a visitor", POWER_GENERAL_MANAGER, kSuperAdmin, POWER_VISITOR, {},
         {ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME}},
        {"a hall manager on a visitor in the hall", POWER_HALL_MANAGER, kSuperAdmin, POWER_VISITOR, {},
         {ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME}},
        {"a hall manager on a guest", POWER_HALL_MANAGER, kGeneral, POWER_GUEST, {ID_MEMBER_KICK, ID_MEMBER_KICK_BY_TIME}, {}},
    };
    for (const stRow& row : rows) {
        SCOPED_TRACE(row.what);
        // My power is kept both in the hall and in my member entry, so both are set to agree
        // before the menu is built.
        m_fixture.Model().m_hall.SetPower(kMe, row.byMyPower);
        m_fixture.Member(kMe)->byPower = row.byMyPower;
        m_fixture.Member(row.dwTarget)->byPower = row.byTargetPower;
        // The target needs a row to click. Rows of earlier cases stay, but only three different
        // members occur, so none is pushed out.
        Speaks(row.dwTarget);
        ASSERT_TRUE(RightClick(row.dwTarget));
        // The list remembers whose row was clicked; the menu's commands later act on that member.
        EXPECT_EQ(row.dwTarget, m_pList->MenuMember());
        for (UINT nID : row.greyed)
            EXPECT_TRUE(m_greyed.at(nID)) << nID;
        for (UINT nID : row.enabled)
            EXPECT_FALSE(m_greyed.at(nID)) << nID;
    }
    // A stealthed super manager opens no menu.
    m_fixture.Model().m_byStealthEntry = 1;
    m_fixture.Member(kMe)->byStaffKind = STAFF_SUPER_ADMIN;
    // His row is still there from the cases above, so a false here means the menu was held back,
    // not that the click missed.
    EXPECT_FALSE(RightClick(kGeneral));
}

TEST_F(LatestSpeakers, CommandsGoToTheTreeAndADoubleClickLocates)
{
    Speaks(kGeneral);
    Speaks(kOwner);
    // The owner spoke last and has the top row, so the command must follow the clicked row and not
    // simply the first.
    ASSERT_TRUE(RightClick(kGeneral));
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    // The clipboard was emptied just before, so text found afterwards can only come from this
    // command.
    m_pList->SendMessage(WM_COMMAND, ID_MEMBER_COPY_NICK);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE hText = ::GetClipboardData(CF_UNICODETEXT);
    // The text is copied into the string while the memory is locked; the pointer is not valid
    // beyond the unlock.
    const std::wstring copied = hText ? static_cast<const wchar_t*>(::GlobalLock(hText)) : L"";
    if (hText)
        ::GlobalUnlock(hText);
    ::CloseClipboard();
    // The bare nickname is copied, without the user id in brackets that the row shows.
    EXPECT_EQ(L"nick", copied);

    const CPoint pt = PointOn(kGeneral);
    m_pList->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    CChannelMemberTree& tree = m_pDlg->MemberTree();
    // Double-clicking a row selects the same member in the tree.
    EXPECT_EQ(tree.FindMemberItem(kGeneral), tree.GetSelectedItem());
}

} // namespace
