// The main window after a real logon against the scripted gateway: the
// recent-contacts tree's orders and menus, the groups tree with its hint
// rows, the main-character events, the presence commands, the hot keys,
// the full-screen notice and the quit path.
#include "IMLib/LogonTestKit.h"

#include "FreeUI/FakeInput.h"
#include "IM/ChatBase/NoteBook.h"
#include "IM/Games/NetGameInfoManager.h"
#include "IM/HotKeys/HotKeyRules.h"
#include "IM/Main/ContextMenu.h"
#include "IM/Main/CreateFlockWayTips.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Main/FriendDialogIds.h"
#include "IM/Main/ModifyRemarkDlg.h"
#include "IM/Setting/BaseInfoSettingDlg.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Setting/SettingIds.h"
#include "IM/Setting/SysBasicSetDlg.h"
#include "IM/Setting/SysSoundSetDlg.h"
#include "IM/Setting/SettingHooks.h"
#include "IM/Shell/AppCommandParser_MainChar.h"
#include "IM/Shell/MainWindowBridges.h"
#include "IM/Shell/Ntray.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/AppCommand/AppEvents_MainChar.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Config/SysParameter.h"
#include "IMTestSupport.h"
#include "MainWindowTestBase.h"
#include "Support/LogCapture.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"
#include "Support/Window/MessageBoxAnswerer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace logontest;

namespace {

// Returns the value's four bytes as they lie in memory, low byte first on Windows, so Word(501) is
// F5 01 00 00. The tests use it both to build records for the parser and to compare the fields of
// records that were sent.
std::string Word(uint32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// Shared fixture: a signed-on client whose context menus are recorded instead of being looked at
// on screen. The data usually goes into the relation manager before OpenMainWindow; what is added
// later has to be put into the trees by the test as well.
class MainCommandsTest : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be asked for
        // here before the fixture goes on.
        if (HasFatalFailure())
            return;
        // The observer copies each menu description in the order of showing, so the tests can
        // index m_menus. A test that needs the real popup on the screen sets the observer to null
        // first.
        SetContextMenuObserver([this](const stContextMenu& menu) {
            m_menus.push_back(menu);
            return 0u;
        });
    }
    void TearDown() override
    {
        // The observer holds this fixture's pointer, so it is taken away before the base closes
        // anything and before m_menus is destroyed.
        SetContextMenuObserver(nullptr);
        CMainWindowTestBase::TearDown();
    }

    CRelationManager& Relation() { return *CRelationManager::GetSingleton(); }

    CLatestTree& Latest() { return Panel().m_latestPage.m_latestTree; }
    CGroupTree& Groups() { return Panel().m_flockPage.m_groupTree; }

    // Puts a user into a friend group with his name and presence already set. The groups used here
    // are 1 for friends, 2 for strangers and 3 for the black list; the states are 1 offline, 2
    // invisible, 4 away, 6 online and 7 busy.
    CIMUser* AddUser(uint16_t wGroup, uint32_t dwID, const wchar_t* pszNick, uint16_t wState)
    {
        CIMUser* pUser = Relation().AddUserToFriendGroup(wGroup, dwID);
        if (pUser) {
            strcpy(pUser->m_nickName, Narrow(pszNick).c_str());
            pUser->m_state = wState;
        }
        return pUser;
    }

    // Turns records into "main/sub" texts from their first two bytes: a record that begins with
    // the bytes 6 and 44 gives "6/44". The cast to uint8_t keeps values above 127 from coming out
    // negative. Each record must hold at least two bytes; its payload starts at offset 6.
    static std::vector<std::string> Kinds(const std::vector<std::string>& records)
    {
        std::vector<std::string> kinds;
        for (const std::string& r : records)
            kinds.push_back(std::to_string(static_cast<uint8_t>(r[0])) + "/" + std::to_string(static_cast<uint8_t>(r[1])));
        return kinds;
    }

    // Makes the contact panel's page the visible one and paints it.
    void ShowPage(int nPage)
    {
        // The panel can carry its pages in either of two tab controls, so whichever one has a
        // window is switched. In these tests page 1 is the groups page and page 2 the recent
        // contacts.
        if (Panel().m_pTabWnd && Panel().m_pTabWnd->GetSafeHwnd())
            Panel().m_pTabWnd->SetActiveTab(nPage);
        if (Panel().m_pFreeTab && Panel().m_pFreeTab->GetSafeHwnd())
            Panel().m_pFreeTab->SetActiveTab(nPage);
        // The relayout timer runs on the test's clock.
        Latest().RecalcLayout_Do();
        Groups().RecalcLayout_Do();
        // RDW_UPDATENOW paints before the call returns, so a capture taken after ShowPage sees the
        // new page. The layouts above must come first, or the old positions would be painted.
        CIMMainDlg::GetSingleton()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending(AfxPreTranslateMessage);
    }
    // Collects the texts of the root's direct children from top to bottom. Children of a node are
    // not entered: the discussion groups show up here only as their one parent row.
    std::vector<std::wstring> TopTexts(wyRichTreeCtrl& tree)
    {
        std::vector<std::wstring> texts;
        for (wyRichTreeCtrlItem* p = tree.GetChildItem(RTI_ROOT); p; p = tree.GetNextItem(p, true))
            texts.push_back(static_cast<LPCWSTR>(p->m_strText));
        return texts;
    }
    // A right press on the item's head image, with the cursor there.
    void RightClickOn(wyRichTreeCtrl& tree, wyRichTreeCtrlItem* pItem)
    {
        // m_rcItem is only as fresh as the last layout, and the relayout normally waits for a
        // timer. Forcing it here makes the rectangle match the tree before a point is taken from
        // it.
        tree.InvalidateEffective();
        tree.RecalcLayout_Do();
        // Twelve pixels in from the left edge and halfway down the row. An item at left 0, top 40,
        // bottom 80 would be pressed at (12, 60).
        const CPoint pt(pItem->m_rcItem.left + 12, (pItem->m_rcItem.top + pItem->m_rcItem.bottom) / 2);
        m_input.PlaceCursor(tree.GetSafeHwnd(), pt);
        // SendMessage returns only after the handler has run, so the menu or the requests it
        // caused can be checked straight after this call.
        tree.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    }

    CFakeInput m_input;
    std::vector<stContextMenu> m_menus;
};

// -- the recent contacts ------------------------------------------------------------------

TEST_F(MainCommandsTest, RecentTreeOrdersByTimeAndByPresence)
{
    // The presences are chosen so that each rank of the second ordering occurs: 白露 is online, 小周
    // away, and 阿明 and 老李 are both offline, which leaves recency to decide between them.
    AddUser(1, 1001, L"阿明", 1);
    AddUser(1, 1002, L"白露", 6);
    AddUser(1, 1003, L"小周", 4);
    AddUser(1, 1004, L"老李", 1);
    Relation().AddFlock(501, Narrow(L"登山群").c_str());
    Relation().AddDiscussGroup(601, Narrow(L"周末").c_str());
    // Oldest first: the list puts each new entry at its front.
    for (const auto& e : {std::make_pair(1, 1001u), std::make_pair(3, 501u), std::make_pair(1, 1002u),
                          std::make_pair(2, 601u), std::make_pair(1, 1003u), std::make_pair(1, 1004u)})
        ASSERT_TRUE(Relation().AddToLatest(static_cast<uint8_t>(e.first), e.second));
    ASSERT_NE(nullptr, OpenMainWindow());
    CLatestTree& tree = Latest();
    ASSERT_TRUE(tree.GetSafeHwnd());
    tree.UpdateTree();
    EXPECT_EQ(CLatestTree::SORT_BY_TIME, tree.GetSortMode());
    // Exactly the reverse of the order of adding: 1004 went in last and stands first, 1001 went in
    // first and stands last. Presence plays no part, as the offline 老李 leads.
    EXPECT_EQ((std::vector<std::wstring>{L"老李", L"小周", L"周末", L"白露", L"登山群", L"阿明"}), TopTexts(tree));

    // By presence: users first (online, then away, then the offline ones by
    // recency), then discussion groups, then flocks.
    tree.SendMessage(WM_COMMAND, CLatestTree::ID_SORT_BY_PRESENCE, 0);
    // 老李 and 阿明 are both offline, so the newer entry, 老李, goes ahead. 周末 is a discussion group and
    // 登山群 a flock, and both come after even the offline users although they are newer than 阿明.
    EXPECT_EQ((std::vector<std::wstring>{L"白露", L"小周", L"老李", L"阿明", L"周末", L"登山群"}), TopTexts(tree));
    // The same again: a total order gives the same list on every sort.
    tree.Resort();
    EXPECT_EQ((std::vector<std::wstring>{L"白露", L"小周", L"老李", L"阿明", L"周末", L"登山群"}), TopTexts(tree));

    // A message from 阿明 makes his entry the newest.
    Relation().AddToLatest(1, 1001);
    tree.SendMessage(WM_COMMAND, CLatestTree::ID_SORT_BY_TIME, 0);
    tree.UpdateTree();
    EXPECT_EQ(L"阿明", TopTexts(tree).front());
    ShowPage(2);
    EXPECT_TRUE(MatchesReference(CaptureWindow(tree.GetSafeHwnd()), L"MainCommands_latest", {8, 40}));
}

// OK in the remark dialog renames the friend in the recent tab as in his
// friend tree.
TEST_F(MainCommandsTest, ARemarkSavedRenamesTheFriendInTheRecentTab)
{
    AddUser(1, 1001, L"阿明", 6);
    ASSERT_TRUE(Relation().AddToLatest(1, 1001));
    ASSERT_NE(nullptr, OpenMainWindow());
    Latest().UpdateTree();
    ASSERT_EQ((std::vector<std::wstring>{L"阿明"}), TopTexts(Latest()));
    CModifyRemarkDlg::CreateSingleDlg();
    CModifyRemarkDlg* pDlg = CModifyRemarkDlg::GetSingleDlg();
    ASSERT_NE(nullptr, pDlg);
    pDlg->PopRemarkDlg(1001);
    pDlg->SetText(IDC_REMARK_NAME, L"老同学");
    // The same message a press on OK sends, so the dialog's own handler does the saving.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Closing may leave messages behind, so they are run before the result is looked at. The
    // dialog takes itself out of its singleton on OK, and pDlg must not be used after this point.
    PumpPending(AfxPreTranslateMessage);
    EXPECT_EQ(nullptr, CModifyRemarkDlg::GetSingleDlg());
    EXPECT_EQ((std::vector<std::wstring>{L"老同学"}), TopTexts(Latest()));
}

TEST_F(MainCommandsTest, OpeningABlackListedContactIsRefused)
{
    // Group 3 is the black list and group 1 the ordinary friends; the two users differ in nothing
    // else that matters, so the group alone decides the refusal.
    AddUser(3, 1005, L"黑名单里", 6);
    AddUser(1, 1006, L"朋友", 6);
    Relation().AddToLatest(1, 1005);
    Relation().AddToLatest(1, 1006);
    ASSERT_NE(nullptr, OpenMainWindow());
    CMessageBoxAnswerer boxes;
    // Only one answer is lined up, because only the first OpenItem may show a box. The count still
    // being 1 after the second call proves the friend was opened without one.
    boxes.Then(IDOK);
    // FindItem takes the id first and the kind second, the other way round from AddToLatest.
    // Swapping them would look for contact 1 of kind 1005.
    EXPECT_FALSE(Latest().OpenItem(Latest().FindItem(1005, 1)));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"该联系人在您的黑名单中，不能发起会话！", boxes.Shown()[0].text);
    EXPECT_TRUE(Latest().OpenItem(Latest().FindItem(1006, 1)));
    EXPECT_EQ(1u, boxes.Shown().size());
}

TEST_F(MainCommandsTest, AFlockOutOfDateDefersItsMenuAndAsksTheServer)
{
    Relation().AddFlock(501, Narrow(L"登山群").c_str());
    CFlock* pFlock = Relation().GetFlock(501);
    // The local copy is at version 7 and the server's at 9; that difference is what makes the
    // flock out of date and holds the menu back.
    pFlock->m_version = 7;
    pFlock->m_serverVersion = 9;
    Relation().AddToLatest(3, 501);
    ASSERT_NE(nullptr, OpenMainWindow());
    CLatestTree& tree = Latest();
    wyRichTreeCtrlItem* pItem = tree.FindItem(501, 3);
    ASSERT_NE(nullptr, pItem);
    // The right press must send two requests, in this order. 6/7 carries the flock id and the
    // local version, from which the server can tell what is out of date; 6/44 begins its payload
    // with the id alone.
    const std::vector<std::string> sent = SentDuring([&] { RightClickOn(tree, pItem); });
    ASSERT_EQ((std::vector<std::string>{"6/7", "6/44"}), Kinds(sent));
    EXPECT_EQ(Word(501) + Word(7), sent[0].substr(6, 8));
    EXPECT_EQ(Word(501), sent[1].substr(6, 4));
    EXPECT_TRUE(m_menus.empty()) << "no menu before the data came";
    // The tree remembers which flock the menu is waiting for. Without the id a reply could not be
    // matched to the press that asked for it.
    EXPECT_EQ(501u, tree.GetWaitingFlock());

    // The gateway's reply is played by calling the handler directly. It must open the menu that
    // was held back and then set the waiting id to 0, so that a further reply opens nothing by
    // itself.
    tree.OnFlockReply(501);
    ASSERT_EQ(1u, m_menus.size());
    EXPECT_EQ(static_cast<UINT>(CLatestTree::MENU_FLOCK_MEMBER), m_menus[0].nResource);
    EXPECT_EQ(0u, tree.GetWaitingFlock());
}

TEST_F(MainCommandsTest, RecentMenusFollowTheEntryAndThePresence)
{
    // Group 2 holds strangers, so the same kind of entry, 1, gets another menu than a friend
    // would.
    AddUser(2, 1007, L"路人", 6);
    Relation().AddToLatest(1, 1007);
    ASSERT_NE(nullptr, OpenMainWindow());
    CLatestTree& tree = Latest();
    RightClickOn(tree, tree.FindItem(1007, 1));
    ASSERT_EQ(1u, m_menus.size());
    EXPECT_EQ(static_cast<UINT>(CLatestTree::MENU_STRANGER), m_menus[0].nResource);
    EXPECT_FALSE(m_menus[0].IsGrayed(CLatestTree::ID_ADD_FRIEND));
    // State 1 is offline. The options menu must then gray the command that clears the list, so the
    // state is changed between the two menus.
    Me().m_state = 1;
    tree.ShowOptionsMenu(CPoint(0, 0));
    ASSERT_EQ(2u, m_menus.size());
    EXPECT_TRUE(m_menus[1].IsGrayed(CLatestTree::ID_CLEAR_ALL));
    // icons is keyed by the position in the menu, and 514 is the icon that serves as the mark. The
    // mark at position 5 belongs to the ordering by time, which the tree starts with.
    EXPECT_EQ(static_cast<UINT>(514), m_menus[1].icons[5]) << "sorted by time";
}

// -- the groups page --------------------------------------------------------------------------

TEST_F(MainCommandsTest, GroupsPageShowsHintRowsUntilAFlockCame)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CFlockTreeDlg& page = Panel().m_flockPage;
    EXPECT_TRUE(page.AreHintRowsShown());
    // The tree's own style bit is asked for, not IsWindowVisible: that one is also false when a
    // parent is hidden, and the groups page has not been brought to the front yet.
    EXPECT_FALSE(Groups().GetStyle() & WS_VISIBLE);
    CRect rc;
    page.m_rowLinks[1].GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates. Converted to the page's client area, the expected
    // left edge no longer depends on where the main window stands.
    page.ScreenToClient(&rc);
    EXPECT_EQ(44, rc.left);
    EXPECT_EQ(66, rc.Width());
    ShowPage(1);
    EXPECT_TRUE(MatchesReference(CaptureWindow(page.GetSafeHwnd()), L"MainCommands_hintRows", {8, 40}));

    // "创建群说明" opens the one help window.
    page.SendMessage(WM_COMMAND, 1058, 0);
    CCreateFlockWayTips* pTips = CCreateFlockWayTips::s_tSingleDialog;
    ASSERT_NE(nullptr, pTips);
    EXPECT_TRUE(pTips->IsWindowVisible());
    CRect rcTips, rcLine;
    pTips->GetWindowRect(&rcTips);
    EXPECT_EQ(CSize(362, 245), rcTips.Size());
    pTips->m_lines[2].GetWindowRect(&rcLine);
    pTips->ScreenToClient(&rcLine);
    EXPECT_EQ(CPoint(51, 88), rcLine.TopLeft());
    CString line;
    pTips->m_lines[6].GetWindowText(line);
    EXPECT_EQ(std::wstring(L"中选择“创建群”即可"), static_cast<LPCWSTR>(line));
    EXPECT_EQ(RGB(255, 126, 0), pTips->m_lines[1].m_crText);
    page.SendMessage(WM_COMMAND, 1058, 0);
    EXPECT_EQ(pTips, CCreateFlockWayTips::s_tSingleDialog) << "one window, kept";
    // The window is hidden, not destroyed, so the static pointer stays valid while the rest of the
    // page is checked.
    pTips->ShowWindow(SW_HIDE);

    Relation().AddFlock(9, Narrow(L"九号群").c_str());
    Relation().AddFlock(1, Narrow(L"一号群").c_str());
    Relation().AddFlock(5, Narrow(L"五号群").c_str());
    Relation().AddDiscussGroup(70, Narrow(L"讨论乙").c_str());
    Relation().AddDiscussGroup(30, Narrow(L"讨论甲").c_str());
    // The window is open already, so each flock goes into the relation manager above and into the
    // tree here. The ids come as 9, 1, 5 on purpose, so that the tree has to sort them.
    for (uint32_t id : {9u, 1u, 5u})
        Groups().AddFlock(id, Relation().GetFlock(id)->m_name);
    Groups().AddDiscussGroup(70, Relation().GetDiscussGroup(70)->m_name);
    // Group 30 has a name in the relation manager, but the tree is given null. The row then shows
    // "30", which proves the tree uses what it is handed and does not look the name up.
    Groups().AddDiscussGroup(30, nullptr);
    // The switch from hint rows to tree is made by the layout, so it has to run after the rows
    // were added and before visibility is checked.
    page.UpdateLayout();
    EXPECT_FALSE(page.AreHintRowsShown());
    EXPECT_TRUE(Groups().GetStyle() & WS_VISIBLE);
    // The flocks come out by id, 1, 5, 9. The discussion groups share one row after them, with
    // their number in brackets.
    EXPECT_EQ((std::vector<std::wstring>{L"一号群", L"五号群", L"九号群", L"讨论组 [2]"}), TopTexts(Groups()));
    std::vector<std::wstring> children;
    for (wyRichTreeCtrlItem* p : Groups().m_hDiscussGrp->m_lstChildren)
        children.push_back(static_cast<LPCWSTR>(p->m_strText));
    EXPECT_EQ((std::vector<std::wstring>{L"30", L"讨论乙"}), children) << "a group with no name shows its id";
    EXPECT_EQ(Groups().m_hDiscussGrp, page.m_hDiscussRoot);
}

TEST_F(MainCommandsTest, TwentyFlocksRefuseANewOne)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    // Nineteen is the highest number that still allows a new flock. Only the relation manager is
    // filled, so the limit is checked against its flocks and not against rows in the tree.
    for (uint32_t id = 1; id <= 19; ++id)
        Relation().AddFlock(id, "f");
    const std::vector<std::string> sent = SentDuring([&] { Groups().SendMessage(WM_COMMAND, CGroupTree::ID_CREATE_FLOCK, 0); });
    ASSERT_EQ((std::vector<std::string>{"6/1"}), Kinds(sent));
    // The new flock has no id yet, so the request carries 0 in the place of one.
    EXPECT_EQ(Word(0), sent[0].substr(6, 4));

    Relation().AddFlock(20, "f");
    CMessageBoxAnswerer boxes;
    boxes.Then(IDOK);
    // With the twentieth flock the command ends in a box. No record may leave, since the refusal
    // is decided on the client.
    EXPECT_TRUE(SentDuring([&] { Groups().SendMessage(WM_COMMAND, CGroupTree::ID_CREATE_FLOCK, 0); }).empty());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"群已达上限，请退出一个群再进行创建。", boxes.Shown()[0].text);
}

TEST_F(MainCommandsTest, GroupTreeFlockWithoutAReceiveModeAsksFor6_44)
{
    Relation().AddFlock(3, "f");
    CFlock* pFlock = Relation().GetFlock(3);
    // A setting of 0 means the receive mode is not known yet, so the menu could not mark one.
    // Unlike a flock with differing versions, this one asks with 6/44 alone and sends no 6/7.
    pFlock->m_msgSetting = 0;
    ASSERT_NE(nullptr, OpenMainWindow());
    Panel().m_flockPage.UpdateLayout();
    // This tree's FindItem takes the parent node first and then the id, unlike the recent tree,
    // where the kind follows the id.
    wyRichTreeCtrlItem* pItem = Groups().FindItem(RTI_ROOT, 3);
    ASSERT_NE(nullptr, pItem);
    const std::vector<std::string> sent = SentDuring([&] { RightClickOn(Groups(), pItem); });
    EXPECT_EQ((std::vector<std::string>{"6/44"}), Kinds(sent));
    EXPECT_TRUE(m_menus.empty());
    // The level has to be in place before the reply is played, because the menu is built inside
    // OnFlockReply and marks what it finds then.
    pFlock->SetFlockLevel(2);
    Groups().OnFlockReply(3);
    ASSERT_EQ(1u, m_menus.size());
    EXPECT_EQ(static_cast<UINT>(CGroupTree::MENU_MEMBER), m_menus[0].nResource);
    EXPECT_EQ(static_cast<UINT>(514), m_menus[0].icons[5]) << "the second receive mode is checked";
}

TEST_F(MainCommandsTest, TheGroupTreeRefusesPicturesByTheChatWindowsBit)
{
    Relation().AddFlock(3, "f");
    CFlock* pFlock = Relation().GetFlock(3);
    ASSERT_NE(nullptr, OpenMainWindow());
    Panel().m_flockPage.UpdateLayout();
    wyRichTreeCtrlItem* pItem = Groups().FindItem(RTI_ROOT, 3);
    ASSERT_NE(nullptr, pItem);
    // The allowed-pictures byte of the server (6/96) is no refusal.
    const struct {
        uint32_t dwMsgSetting;
        uint32_t dwFlag;
        bool bMarked;
        const char* name;
    } kCases[] = {{0x11, 1, true, "refused"}, {0x01, 0x11, false, "taken, whatever the server's byte"}};
    for (const auto& c : kCases) {
        pFlock->m_msgSetting = c.dwMsgSetting;
        pFlock->m_flag = c.dwFlag;
        // Emptied for each case, so that index 0 is the menu of this press and not of the one
        // before.
        m_menus.clear();
        RightClickOn(Groups(), pItem);
        ASSERT_EQ(1u, m_menus.size()) << c.name;
        EXPECT_EQ(c.bMarked, m_menus[0].icons[9] == 514u) << c.name;
    }
    // The command of the menu over the item.
    Groups().m_hHoverItem = pItem;
    Groups().SendMessage(WM_COMMAND, CGroupTree::ID_BLOCK_PICTURES);
    // After the last case the setting is 0x01, and the command adds 0x10 to give 0x11. m_flag was
    // 0x11 before and must still be, so a write to the wrong field would show in the first check.
    EXPECT_EQ(0x11u, pFlock->m_msgSetting) << "the menu command sets the bit";
    EXPECT_EQ(0x11u, pFlock->m_flag) << "and leaves the server's byte";
}

// -- the main-character category ---------------------------------------------------------------

TEST_F(MainCommandsTest, MainCharacterEvents)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CAppCommandParser_MainChar parser;
    // 3/13: custom flag clear, head 0 gives 1; above 62 is ignored.
    std::string head13 = std::string(6, '\0') + Word(0) + std::string(1, '\0') + std::string(65, '\0');
    EXPECT_FALSE(parser.Parse(2, reinterpret_cast<WPARAM>(head13.data()), static_cast<LPARAM>(head13.size())));
    EXPECT_EQ(1u, Me().m_headNumber);
    EXPECT_EQ(0, Me().m_headType);
    // 63 is the first number past the limit. The head must stay 1 from the call before, so the
    // record is dropped and not cut down to 62.
    head13.replace(6, 4, Word(63));
    parser.Parse(2, reinterpret_cast<WPARAM>(head13.data()), static_cast<LPARAM>(head13.size()));
    EXPECT_EQ(1u, Me().m_headNumber);

    // 3/31 with an empty channel nickname takes the own nickname.
    const std::string info31 = std::string(6, '\0') + std::string(33, '\0') + std::string("\x05\x00", 2) +
                               std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8);
    EXPECT_TRUE(parser.Parse(9, reinterpret_cast<WPARAM>(info31.data()), static_cast<LPARAM>(info31.size())));
    EXPECT_STREQ(Me().m_nickName, Me().m_channelNickName);
    EXPECT_EQ(5, Me().m_channelUserValue);
    EXPECT_EQ(0x0102030405060708ull, Me().m_guildID);
    EXPECT_FALSE(Me().m_bChannelInfoPending);

    // 5/9: the count is clamped to the entries the record holds; each
    // listed user's recent entry follows his state.
    AddUser(1, 1010, L"甲", 1);
    Relation().AddToLatest(1, 1010);
    Latest().UpdateTree();
    EXPECT_FALSE(Latest().KeyOf(Latest().FindItem(1010, 1))->Online());
    // The test sets the new state itself. What the event has to do is bring the recent entry in
    // line, as its key still says offline until then.
    Relation().GetUser(1010)->m_state = 6;
    // The count says 9, but behind it there is one entry of six bytes: a four-byte id and a
    // two-byte state. The record is 14 bytes long, so (14 - 8) / 6 = 1 entry may be read; trusting
    // the 9 would run past its end.
    const std::string states59 = std::string(6, '\0') + std::string("\x09\x00", 2) + Word(1010) + std::string("\x06\x00", 2);
    EXPECT_TRUE(parser.Parse(21, reinterpret_cast<WPARAM>(states59.data()), static_cast<LPARAM>(states59.size())));
    EXPECT_TRUE(Latest().KeyOf(Latest().FindItem(1010, 1))->Online());
    // Null data and length 0 are passed, so this sub-id must be answered without reading a record.
    EXPECT_TRUE(parser.Parse(22, 0, 0)) << "sub-ids above 21 are absorbed";

    // 3/42 twice: the games are taken once, and no box asks about the repeat.
    const bool bOwnGames = !CNetGameInfoManager::GetSingleton();
    CNetGameInfoManager* pGames = bOwnGames ? Singleton<CNetGameInfoManager>::NewInstance() : CNetGameInfoManager::GetSingleton();
    // An instance that existed before may already hold games, so the result is compared with this
    // count and not with 2.
    const size_t nBefore = pGames->GetWebGames().size();
    std::string games42 = std::string(6, '\0') + std::string("\x02\x00", 2);
    for (const char* pszName : {"farm", "chess"}) {
        // Each entry is a fixed 289 bytes with the name at 0 and the link at 33. The zero fill
        // ends both strings and keeps the second entry at its proper offset.
        std::string entry(289, '\0');
        entry.replace(0, strlen(pszName), pszName);
        const std::string link = std::string("http://g/") + pszName;
        entry.replace(33, link.size(), link);
        games42 += entry;
    }
    CMessageBoxAnswerer noBoxes;
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(parser.Parse(18, reinterpret_cast<WPARAM>(games42.data()), static_cast<LPARAM>(games42.size())));
    EXPECT_EQ(nBefore + 2, pGames->GetWebGames().size());
    EXPECT_TRUE(noBoxes.Shown().empty());
    if (bOwnGames)
        Singleton<CNetGameInfoManager>::RemoveInstance();
}

// 3/16 and 3/17: the note reaches the open notebook unless it is empty,
// and "saved" is said by the notebook, or by a box of its own when it is
// closed.
TEST_F(MainCommandsTest, NotebookEventsReachTheOpenNotebookOrABox)
{
    CAppCommandParser_MainChar parser;
    CMessageBoxAnswerer boxes;
    boxes.Always(IDOK);
    // The notebook has not been opened yet, so the box must come from the event handler, with the
    // longer text that names the notebook. The same event further down gets the notebook's own
    // shorter text.
    EXPECT_TRUE(parser.Parse(MAINCHAREVT_NOTE_SAVED, 0, 0));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(L"记事本保存至服务器成功。", boxes.Shown()[0].text);

    SentDuring([] {
        CNoteBook::ShowNoteBook(nullptr);
        PumpPending(AfxPreTranslateMessage);
    });
    CNoteBook* pNote = CNoteBook::GetNoteBook();
    ASSERT_NE(nullptr, pNote);
    const std::string note = "abc";
    // The length is that of the text without a terminating zero: 3 for "abc".
    EXPECT_TRUE(parser.Parse(MAINCHAREVT_NOTE_TEXT, reinterpret_cast<WPARAM>(note.data()), 3));
    // A record of one byte counts as an empty note. The text read back below must still be "abc",
    // so such a note must not overwrite what is shown.
    EXPECT_TRUE(parser.Parse(MAINCHAREVT_NOTE_TEXT, reinterpret_cast<WPARAM>("x"), 1)) << "an empty note";
    CString shown;
    pNote->m_richText.GetWindowText(shown);
    EXPECT_EQ(L"abc", std::wstring(shown));
    EXPECT_TRUE(parser.Parse(MAINCHAREVT_NOTE_SAVED, 0, 0));
    ASSERT_EQ(2u, boxes.Shown().size());
    EXPECT_EQ(L"保存至服务器成功。", boxes.Shown()[1].text);
    pNote->DestroyWindow();
}

TEST_F(MainCommandsTest, ContactEventsReachTheFriendTreeToo)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CRichFriendTree& tree = Panel().m_friendPage.m_friendTree;
    AddUser(1, 1020, L"乙", 1);
    // The user came after the window was opened, so the relation manager alone is not enough and
    // the tree gets its row here.
    tree.AddNewUser(1, 1020);
    CRichFriendTree::Item* pItem = tree.FindUserItem(1020, tree.FindGroupNode(1));
    ASSERT_NE(nullptr, pItem);
    CRichFriendTree::Item* pNode = tree.FindGroupNode(1);
    const int nOffline = pItem->m_nBigImage;
    // Copied into a string of its own, since the node's text is replaced when the count changes
    // and could not be compared with itself.
    const std::wstring caption = static_cast<LPCWSTR>(pNode->m_strText);
    CAppCommandParser_MainChar parser;
    Relation().GetUser(1020)->m_state = 7;
    // For this event WPARAM is the user's id itself and not the address of a record.
    EXPECT_TRUE(parser.Parse(6, 1020, 0));
    EXPECT_NE(nOffline, pItem->m_nBigImage) << "the head follows the presence";
    EXPECT_NE(caption, static_cast<LPCWSTR>(pNode->m_strText)) << "the online count follows";
}

TEST_F(MainCommandsTest, TheLevelReachesTheBaseInfoPageOfAVisibleSettingsWindow)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CSettingDlg* pSetting = CSettingDlg::ShowSettingDlg();
    ASSERT_NE(nullptr, pSetting);
    ASSERT_TRUE(pSetting->ShowEntry(0, 0));
    CBaseInfoSettingDlg* pPage = dynamic_cast<CBaseInfoSettingDlg*>(pSetting->GetShownPage());
    ASSERT_NE(nullptr, pPage);
    CAppCommandParser_MainChar parser;
    const struct {
        uint16_t wLevel;
        bool bVisible;
        uint16_t wShown;
    } kCases[] = {{7, true, 7}, {9, false, 7}, {12, true, 12}};
    for (const auto& c : kCases) {
        pSetting->ShowWindow(c.bVisible ? SW_SHOW : SW_HIDE);
        // The event carries no data; the page reads the level from the own user, so it is set
        // before the call.
        Me().m_info.wLevel = c.wLevel;
        EXPECT_TRUE(parser.Parse(17, 0, 0));
        EXPECT_EQ(CLevelPlayCtrl::IconsOfLevel(c.wShown), pPage->m_levelIcons.GetIconIDs()) << c.wLevel;
    }
    pSetting->DestroyWindow();
}

TEST_F(MainCommandsTest, TheSettingsWindowReachesTheBuddyListThroughTheShell)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    // The settings window knows the main window only through this interface. Connecting needs the
    // main window open, and after disconnecting the getter must return null.
    ConnectMainWindowBridges();
    ISettingMainWindow* pMain = GetSettingMainWindow();
    ASSERT_NE(nullptr, pMain);
    EXPECT_EQ(Buddy().GetSafeHwnd(), pMain->GetHotKeyWindow()) << "the hot keys go to the window that answers them";
    strcpy(Me().m_nickName, Narrow(L"新昵称").c_str());
    // Changing the own user does not touch the label; this call carries the new name over to it.
    pMain->UpdateNickName();
    CString shown;
    Buddy().m_stcNickName.GetWindowText(shown);
    EXPECT_STREQ(L"新昵称", static_cast<LPCWSTR>(shown));
    DisconnectMainWindowBridges();
    EXPECT_EQ(nullptr, GetSettingMainWindow());
}

// -- commands, hot keys, full screen ------------------------------------------------------------

TEST_F(MainCommandsTest, OfflineLogsOffThenAsksForStateOne)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    const std::vector<std::string> channel = SentDuring([&] { Buddy().SendMessage(WM_COMMAND, IDC_IM_CREATE_CHANNEL, 0); });
    ASSERT_EQ((std::vector<std::string>{"23/13"}), Kinds(channel));
    // The request's eight payload bytes are all zero.
    EXPECT_EQ(std::string(8, '\0'), channel[0].substr(6, 8));

    // Offline ends the connection, so what reached the gateway is read
    // once it arrived.
    const size_t nBefore = m_gateway.Received().size();
    // The expectation is set before the command goes out, so the record cannot arrive before
    // anyone waits for it.
    m_gateway.ExpectUntil(3, 50);
    Buddy().SendMessage(WM_COMMAND, CIMDlg::ID_STATE_OFFLINE, 0);
    ASSERT_TRUE(m_gateway.WaitDone()) << m_gateway.GetError();
    const std::vector<std::string> received = m_gateway.Received();
    ASSERT_EQ(nBefore + 1, received.size()) << "the logoff comes first";
    EXPECT_EQ("3/50", Kinds({received.back()})[0]);
    // State 1, offline, has to stand in the own user even though the connection ends with the
    // logoff.
    EXPECT_EQ(1, Me().m_state);
}

TEST_F(MainCommandsTest, TheMainMenuListsTheMainPanelOnlyFromTheTray)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    // The button form comes through the command and the tray form through PopMainMenu, so
    // m_menus[0] is the button's menu and m_menus[1] the tray's.
    Buddy().SendMessage(WM_COMMAND, IDC_IM_MAINMENU, 0);
    Buddy().PopMainMenu(CPoint(100, 100));
    ASSERT_EQ(2u, m_menus.size());
    EXPECT_EQ(static_cast<UINT>(CIMDlg::MENU_MAIN), m_menus[0].nResource);
    EXPECT_TRUE(m_menus[0].removed.count(CIMDlg::ID_OPEN_MAIN));
    EXPECT_EQ(502u, m_menus[0].icons[23]) << "退出 in the button form";
    EXPECT_TRUE(m_menus[0].IsGrayed(CIMDlg::ID_CURRENT_CHANNEL)) << "no voice channel window";
    EXPECT_FALSE(m_menus[1].removed.count(CIMDlg::ID_OPEN_MAIN));
    EXPECT_EQ(static_cast<UINT>(CIMDlg::ID_CHANGE_USER), m_menus[1].nSeparatorBefore);
    // The icons go by position, so the exit icon 502 stands at 25 here and at 23 in the button
    // form, where the entry for the main panel is taken out. Adding or removing a menu item moves
    // these numbers.
    EXPECT_EQ(502u, m_menus[1].icons[25]);
    EXPECT_EQ(501u, m_menus[1].icons[23]);

    // The resources the menus are built from.
    for (const auto& m : {std::make_pair(150u, 9), std::make_pair(142u, 9), std::make_pair(395u, 4), std::make_pair(214u, 9),
                          std::make_pair(220u, 3), std::make_pair(272u, 11), std::make_pair(210u, 4), std::make_pair(211u, 9)}) {
        CMenu resource;
        ASSERT_TRUE(resource.LoadMenu(m.first)) << m.first;
        ASSERT_NE(nullptr, resource.GetSubMenu(0)) << m.first;
        EXPECT_EQ(m.second, resource.GetSubMenu(0)->GetMenuItemCount()) << m.first;
    }
    CMenu state;
    state.LoadMenu(CIMDlg::MENU_STATE);
    wchar_t szText[32] = {};
    ::GetMenuStringW(state.GetSubMenu(0)->GetSafeHmenu(), CIMDlg::ID_STATE_OFFLINE, szText, 32, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(L"离线"), szText);

    // The presence menu marks the mute toggle only while it is on.
    Me().m_sysSet.voiceSetExtra.byAllSoundsOff = 0;
    Buddy().SendMessage(WM_COMMAND, IDC_IM_STATE, 0);
    Buddy().SendMessage(WM_COMMAND, CIMDlg::ID_MUTE_ALL, 0);
    Buddy().SendMessage(WM_COMMAND, IDC_IM_STATE, 0);
    ASSERT_EQ(4u, m_menus.size());
    // count is used because reading icons[7] would create the entry. Menu 2 was shown before the
    // toggle and menu 3 after it.
    EXPECT_EQ(0u, m_menus[2].icons.count(7));
    EXPECT_EQ(514u, m_menus[3].icons[7]);
    EXPECT_EQ(512u, m_menus[3].icons[1]);
    // It marks the current state, and that one only.
    for (const auto& state : {std::make_pair(6, CIMDlg::ID_STATE_ONLINE), std::make_pair(7, CIMDlg::ID_STATE_BUSY),
                              std::make_pair(2, CIMDlg::ID_STATE_INVISIBLE)}) {
        Me().m_state = static_cast<uint16_t>(state.first);
        Buddy().SendMessage(WM_COMMAND, IDC_IM_STATE, 0);
        // Comparing the whole set also catches a second mark left on another state. back() is
        // taken because the list grows by one menu on each round.
        EXPECT_EQ(std::set<UINT>{static_cast<UINT>(state.second)}, m_menus.back().checked) << state.first;
    }
    Me().m_state = 6;

    // An open sound page follows the toggle at once.
    CSettingDlg* pSetting = CSettingDlg::ShowSettingDlg();
    ASSERT_NE(nullptr, pSetting);
    pSetting->ShowEntry(1, 3);
    auto* pSound = dynamic_cast<CSysSoundSetDlg*>(pSetting->GetShownPage());
    ASSERT_NE(nullptr, pSound);
    // Still on from the toggle above, so the page has to open with the box checked. The next
    // toggle switches it off, and the page must follow without being opened again.
    EXPECT_EQ(BST_CHECKED, pSound->m_chkMuteAll.GetCheck());
    Buddy().SendMessage(WM_COMMAND, CIMDlg::ID_MUTE_ALL, 0);
    EXPECT_EQ(0, Me().m_sysSet.voiceSetExtra.byAllSoundsOff);
    EXPECT_EQ(BST_UNCHECKED, pSound->m_chkMuteAll.GetCheck());
    EXPECT_TRUE(pSound->m_chkRows[0].IsWindowEnabled());
    pSetting->DestroyWindow();
}

namespace {
// A timer procedure gets no pointer of the caller's, so the picture is handed over through this
// variable.
CPixelBuffer s_menuShot;

// Runs inside the system's menu loop: takes the shown menu's picture and
// ends the menu.
void CALLBACK CaptureMenuAndEnd(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    // #32768 is the window class Windows gives to popup menus. Ending the menu afterwards is what
    // lets the SendMessage that opened it return.
    if (HWND hMenu = ::FindWindowW(L"#32768", nullptr))
        s_menuShot = CaptureWindow(hMenu);
    ::EndMenu();
}
} // namespace

TEST_F(MainCommandsTest, ThePresenceMenuShowsEachStateWithItsIconAndTheCurrentOneMarked)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    Me().m_state = 7;
    // Without the observer the real popup opens. The timer must be set before the command is sent,
    // because the send does not return while the menu is up; the menu's own message loop delivers
    // the timer.
    SetContextMenuObserver(nullptr);
    ::SetTimer(nullptr, 0, 300, CaptureMenuAndEnd);
    Buddy().SendMessage(WM_COMMAND, IDC_IM_STATE, 0);
    Me().m_state = 6;
    EXPECT_TRUE(MatchesReference(s_menuShot, L"PresenceMenu_busy", {8, 40}));
}

TEST_F(MainCommandsTest, TheMainMenuShowsTheIconOfEveryEntryThatHasOne)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    Buddy().PopMainMenu(CPoint(100, 100));
    Buddy().SendMessage(WM_COMMAND, IDC_IM_MAINMENU, 0);
    ASSERT_EQ(2u, m_menus.size());
    for (const stContextMenu& menu : m_menus)
        for (const auto& icon : menu.icons) {
            // Loading by the same numbers the menus carry shows that each one has an icon in the
            // resource module. The icon is not loaded as shared, so it is destroyed again below.
            HANDLE hIcon = ::LoadImageW(g_AppResources.hPixbank, MAKEINTRESOURCEW(icon.second), IMAGE_ICON, 18, 18, 0);
            EXPECT_NE(nullptr, hIcon) << "icon " << icon.second << " at " << icon.first;
            if (hIcon)
                ::DestroyIcon(static_cast<HICON>(hIcon));
        }
    SetContextMenuObserver(nullptr);
    ::SetTimer(nullptr, 0, 300, CaptureMenuAndEnd);
    Buddy().SendMessage(WM_COMMAND, IDC_IM_MAINMENU, 0);
    EXPECT_TRUE(MatchesReference(s_menuShot, L"MainMenu_button", {8, 40}));
}

TEST_F(MainCommandsTest, TheBasicPageAppliesTopMostAndEdgeHidingToTheMainWindow)
{
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    Me().m_sysSet.baseSet.byAutoHideDocked = 1;
    Me().m_sysSet.baseSet.byTopMost = 0;
    // Starting point with edge hiding on and topmost off. The page then changes the two in
    // opposite directions, so mixing up the two boxes would fail.
    pMain->ApplyDockSetting();
    ASSERT_TRUE(pMain->m_bDockEnabled);
    CSettingDlg* pSetting = CSettingDlg::ShowSettingDlg();
    ASSERT_NE(nullptr, pSetting);
    pSetting->ShowEntry(1, 0);
    auto* pBasic = dynamic_cast<CSysBasicSetDlg*>(pSetting->GetShownPage());
    ASSERT_NE(nullptr, pBasic);
    pBasic->m_chkAutoHide.SetCheck(BST_UNCHECKED);
    pBasic->m_chkTopMost.SetCheck(BST_CHECKED);
    // Saving has to reach the window by itself; nothing calls ApplyDockSetting after this.
    ASSERT_TRUE(pBasic->SaveData());
    EXPECT_FALSE(pMain->m_bDockEnabled) << "edge hiding switched off at once";
    EXPECT_NE(0, pMain->GetExStyle() & WS_EX_TOPMOST);
    pBasic->m_chkAutoHide.SetCheck(BST_CHECKED);
    pBasic->m_chkTopMost.SetCheck(BST_UNCHECKED);
    ASSERT_TRUE(pBasic->SaveData());
    EXPECT_TRUE(pMain->m_bDockEnabled);
    EXPECT_EQ(0, pMain->GetExStyle() & WS_EX_TOPMOST);
    pSetting->DestroyWindow();
}

TEST_F(MainCommandsTest, HotKeysAreAnswered)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    // The hot key message is sent by hand, so this part needs no registered key and no key press.
    Buddy().SendMessage(WM_HOTKEY, HOTKEY_ID_BOSS, 0);
    EXPECT_TRUE(Buddy().m_hideInfo.bHidden);
    EXPECT_FALSE(pMain->IsWindowVisible());
    // Extract-message first undoes the boss key, then brings the window up.
    Buddy().SendMessage(WM_HOTKEY, HOTKEY_ID_VIEW_MESSAGE, 0);
    EXPECT_FALSE(Buddy().m_hideInfo.bHidden);
    EXPECT_TRUE(pMain->IsWindowVisible());
    // A stored Shift+Alt+F9 is registered: the id is taken afterwards.
    Me().m_sysSet.hotKeySet.dwBossKey = (5u << 16) | VK_F9;
    Buddy().RegisterSysHotKeys();
    // Another id is used on purpose, so the call can only fail because the key combination is
    // already registered. Hot keys belong to the whole system, so the stored one is given back
    // right after.
    EXPECT_FALSE(::RegisterHotKey(Buddy().GetSafeHwnd(), HOTKEY_ID_BOSS + 100, MOD_SHIFT | MOD_ALT, VK_F9));
    ::UnregisterHotKey(Buddy().GetSafeHwnd(), HOTKEY_ID_BOSS);
}

TEST_F(MainCommandsTest, TheApplicationBarHandlerAnswersOne)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    // The notification code is in wParam. For ABN_FULLSCREENAPP lParam is 1 when a full-screen
    // application opens and 0 when it closes, and both must be answered with 1.
    EXPECT_EQ(1, pMain->SendMessage(CIMMainDlg::WM_APPBAR_CALLBACK, ABN_FULLSCREENAPP, 1));
    EXPECT_EQ(1, pMain->SendMessage(CIMMainDlg::WM_APPBAR_CALLBACK, ABN_FULLSCREENAPP, 0));
    EXPECT_EQ(1, pMain->SendMessage(CIMMainDlg::WM_APPBAR_CALLBACK, ABN_POSCHANGED, 0));
}

TEST_F(MainCommandsTest, TheWindowHasNoFrameAndTheDockingHooksFollowTheWindow)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    CRect rcWindow, rcClient;
    pMain->GetWindowRect(&rcWindow);
    pMain->GetClientRect(&rcClient);
    // A frame or a caption would make the client area smaller than the window. Only the sizes are
    // compared, as one rectangle is in screen and the other in client coordinates.
    EXPECT_EQ(rcWindow.Size(), rcClient.Size());
    EXPECT_TRUE(pMain->CanHide());
    // Set to true first, so the false that CanSlideOut gives afterwards can only come from the
    // call.
    Buddy().m_bSlideOutAllowed = true;
    pMain->SetSlideOutAllowed(false, true);
    EXPECT_FALSE(pMain->CanSlideOut());
    EXPECT_TRUE(pMain->GetExStyle() & WS_EX_TOPMOST);
}

// -- quitting ----------------------------------------------------------------------------------------

TEST_F(MainCommandsTest, QuitLogsOffKeepsTheRectangleAndPostsQuitLast)
{
    // The rectangle is moved, not cut: its left edge goes from -3 to 1 and its top from 0 to 1,
    // while the size stays 245 by 441. That gives 246 and 442 for the other two edges.
    EXPECT_EQ(CRect(1, 1, 246, 442), CIMMainDlg::ClampSavedRect(CRect(-3, 0, 242, 441)));
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    // Only the left edge lies outside the allowed range, so -3 is saved as 1 while 20, 250 and 500
    // are kept as they are.
    pMain->SetWindowPos(nullptr, -3, 20, 250, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    std::string log;
    // The inner call collects the log and the outer one the records, so a single QuitApp serves
    // both checks.
    const std::vector<std::string> sent = SentDuring([&] { log = LoggedBy([&] { pMain->QuitApp(FALSE); }); });
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ("3/50", Kinds(sent)[0]);
    EXPECT_NE(std::string::npos, log.find(Narrow(L"CIMMainDlg中PostQuitMessage(0);")));
    EXPECT_FALSE(pMain->GetSafeHwnd());
    EXPECT_FALSE(g_TrayIcon.IsCreated());
    MSG msg;
    // This proves the quit message was posted and also takes it out of the queue, so it is not
    // left for the next test on this thread.
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CSysParameter* pSys = CSysParameter::GetSingleton();
    EXPECT_EQ(1, pSys->GetMainPosX());
    EXPECT_EQ(20, pSys->GetMainPosY());
    EXPECT_EQ(250, pSys->GetMainPosCX());
    EXPECT_EQ(500, pSys->GetMainPosCY());
}

TEST_F(MainCommandsTest, ADockedWindowKeepsTheSavedRectangle)
{
    // Given as x, y, width and height. All four differ from the docked window's values below, so
    // overwriting even one of them would be noticed.
    CSysParameter::GetSingleton()->SetMainUIPos(30, 40, 260, 480);
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMMainDlg* pMain = CIMMainDlg::GetSingleton();
    // The dock side is set directly instead of dragging the window to the edge. It is what tells
    // QuitApp that the present rectangle is not the user's own choice of place.
    pMain->m_nDockSide = CDockWnd::DOCK_LEFT;
    pMain->SetWindowPos(nullptr, 0, 0, 250, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    pMain->QuitApp(FALSE);
    // The quit message is only removed here, so it does not stay in the queue for the next test.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    CSysParameter* pSys = CSysParameter::GetSingleton();
    EXPECT_EQ(30, pSys->GetMainPosX());
    EXPECT_EQ(40, pSys->GetMainPosY());
    EXPECT_EQ(260, pSys->GetMainPosCX());
    EXPECT_EQ(480, pSys->GetMainPosCY());
}
} // namespace
