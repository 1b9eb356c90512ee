// The main window after a real logon against the scripted servers: its
// picture with the own data, the skin layout, the region, the nickname and
// signature records it sends, the state icons, and the contact panel's
// flashing, coalesced re-sort, batched refresh, layouts and search bar.
#include "IMLib/LogonTestKit.h"

#include "IM/Face/AnimationManager.h"
#include "IM/Colorize/AppColorizeManager.h"
#include "IM/Colorize/PaletteDlg.h"
#include "IM/Games/NetGamePanelDlg.h"
#include "IM/Main/AppCommandParser_Relation.h"
#include "IM/Main/FriendSortOrder.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Main/MainIds.h"
#include "IM/Main/RecordField.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/Notice/AddUserDlgManager.h"
#include "IM/Notice/MessageHintBoxDlg.h"
#include "IM/Setting/BaseInfoSettingDlg.h"
#include "IM/Setting/SettingDlg.h"
#include "IM/Skin/AppResources.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMTestSupport.h"
#include "MainWindowTestBase.h"
#include "ShellNotifyRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/PointerDrag.h"
#include "Support/TempDir.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace logontest;

namespace {

std::wstring TextOf(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return static_cast<LPCWSTR>(text);
}

// KillTimer succeeds only for a timer that exists, so the answer is exact, but asking also stops
// the timer. A second call gives false unless the code under test has set it again, and some tests
// build on that.
bool TimerRuns(CWnd& wnd, UINT_PTR nTimer)
{
    return ::KillTimer(wnd.GetSafeHwnd(), nTimer) != FALSE;
}

// Every top-level node with its children, one line each; "+" closed.
std::wstring Dump(wyRichTreeCtrl& tree)
{
    std::wstring out;
    for (wyRichTreeCtrlItem* pNode : tree.m_hRoot->m_lstChildren) {
        out += (pNode->m_bCollapsed ? L"+ " : L"- ") + std::wstring(static_cast<LPCWSTR>(pNode->m_strText)) + L"\n";
        // Children are listed under a closed node too; just the mark in front of the group tells
        // its state. Deeper levels are not followed.
        for (wyRichTreeCtrlItem* pChild : pNode->m_lstChildren)
            out += L"    " + std::wstring(static_cast<LPCWSTR>(pChild->m_strText)) + L"\n";
    }
    return out;
}

// Fires a timer as if it came due, leaving it running as Windows would.
// The palette pop-up among the thread's windows; null before it is made.
CPaletteDlg* FindPalette()
{
    CPaletteDlg* pFound = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) {
            // FromHandlePermanent gives null for a window without an MFC object of its own, and
            // dynamic_cast passes null on, so foreign windows are simply skipped.
            CPaletteDlg* pPalette = dynamic_cast<CPaletteDlg*>(CWnd::FromHandlePermanent(hWnd));
            if (pPalette)
                *reinterpret_cast<CPaletteDlg**>(lParam) = pPalette;
            // FALSE ends the enumeration at the first palette found.
            return pPalette ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&pFound));
    return pFound;
}

// The three colour operations as the palette spreads them, and what a part
// that follows the window holds after them.
void SpreadSampleScheme(CIMDlg& dlg)
{
    // The sample values all differ, so swapped arguments or a mixed-up field cannot go unnoticed
    // where ExpectSampleScheme looks.
    dlg.SetShiftRGB(5, -6, 7);
    dlg.SetColorize(40, 90, 0.25f);
    dlg.SetBright(12, -3);
}

// The checked fields come from all three operations: nShiftG from SetShiftRGB, byHue and fAmount
// from SetColorize, nBright and nContrast from SetBright. One call that did not arrive is enough
// to fail.
void ExpectSampleScheme(const stCOLORIZEPARAM& param)
{
    EXPECT_EQ(-6, param.nShiftG);
    EXPECT_EQ(40, param.byHue);
    EXPECT_FLOAT_EQ(0.25f, param.fAmount);
    EXPECT_EQ(12, param.nBright);
    EXPECT_EQ(-3, param.nContrast);
}

// Sends WM_TIMER whether or not the timer exists, so it still works after TimerRuns has stopped
// it, and the handler has finished on return.
void Fire(CWnd& wnd, UINT_PTR nTimer)
{
    ::SendMessageW(wnd.GetSafeHwnd(), WM_TIMER, nTimer, 0);
}

// Adds a signature, a head, a gender and four friends to the logged-on account. The friends are in
// the relation model before a test opens the main window, whose trees are filled from there.
class MainWindowTest : public CMainWindowTestBase {
protected:
    void SetUp() override
    {
        CMainWindowTestBase::SetUp();
        // A failed ASSERT in the base leaves just the base's SetUp. Without this check the code
        // below could call Me() on a rig that was never made.
        if (HasFatalFailure())
            return;
        // The fixture account's own data, as reply 3/1 leaves it.
        CMainCharacter& me = Me();
        strcpy(me.m_signature, Narrow(L"今天也要加油").c_str());
        me.m_headNumber = 3;
        me.m_info.bySex = 0;
        AddFriends();
    }


    void AddFriends()
    {
        CRelationManager* pRelation = CRelationManager::GetSingleton();
        ASSERT_NE(nullptr, pRelation);
        pRelation->AddFriendGroup(10, Narrow(L"同学").c_str());
        // Group 1 holds an offline friend (state 1) and an online one (6), group 10 one friend in
        // state 7, and group 2, the strangers, one user. The captions and sort orders expected
        // below follow from this table.
        const struct {
            uint32_t dwID;
            uint16_t wGroup;
            const wchar_t* pszNick;
            uint16_t wState;
        } kFriends[] = {{1001, 1, L"阿明", 1}, {1002, 1, L"白露", 6}, {1003, 10, L"小周", 7}, {1004, 2, L"路人", 6}};
        for (const auto& f : kFriends) {
            CIMUser* pUser = pRelation->AddUserToFriendGroup(f.wGroup, f.dwID);
            ASSERT_NE(nullptr, pUser);
            strcpy(pUser->m_nickName, Narrow(f.pszNick).c_str());
            pUser->m_state = f.wState;
        }
    }


    std::vector<std::string> SentOf(const std::vector<std::string>& records, uint8_t cmd, uint8_t para)
    {
        std::vector<std::string> out;
        // The window may send other records during the same action, so tests pick theirs by cmd
        // and para. The size check keeps the two index reads inside a short record.
        for (const std::string& r : records)
            if (r.size() >= 2 && static_cast<uint8_t>(r[0]) == cmd && static_cast<uint8_t>(r[1]) == para)
                out.push_back(r);
        return out;
    }

    // A friend tree as its own issue fills it: group nodes with the group
    // ids, user items with the user ids.
    wyRichTreeCtrlItem* AddGroup(uint16_t wGroup, const wchar_t* pszText)
    {
        wyRichTreeCtrl& tree = Panel().m_friendPage.m_tree;
        wyRichTreeCtrlItem* pGroup = tree.InsertRootItem(pszText, 0, 1, RTI_LAST);
        // The group id in m_dwData is what ties the node to the model; user items carry the user
        // id in the same field.
        pGroup->m_dwData = wGroup;
        return pGroup;
    }
    wyRichTreeCtrlItem* AddUser(wyRichTreeCtrlItem* pGroup, uint32_t dwID, const wchar_t* pszText, int nImage = 3)
    {
        wyRichTreeCtrl& tree = Panel().m_friendPage.m_tree;
        wyRichTreeCtrlItem* pItem = tree.InsertItem(pszText, L"", nImage, nImage, pGroup, RTI_LAST);
        pItem->m_dwData = dwID;
        return pItem;
    }
    // Gives the children in the order the tree holds them, so a test can compare a sort result as
    // a plain list of ids.
    std::vector<uint32_t> Order(wyRichTreeCtrlItem* pGroup)
    {
        std::vector<uint32_t> ids;
        for (wyRichTreeCtrlItem* p : pGroup->m_lstChildren)
            ids.push_back(static_cast<uint32_t>(p->m_dwData));
        return ids;
    }

    CShellNotifyRecorder m_tray;
};
} // namespace

TEST_F(MainWindowTest, AfterLogonItShowsTheOwnDataAndTheContactPanel)
{
    // Saved at (3, 100), 100 x 100: the template's place, the least size.
    CSysParameter::GetSingleton()->SetMainUIPos(3, 100, 100, 100);
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    EXPECT_TRUE(pMain->IsWindowVisible());
    EXPECT_TRUE(pMain->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(pMain, CIMMainDlg::CreateMainDlg()) << "a second call only brings it up";
    EXPECT_EQ(L"晨风", TextOf(Buddy().m_stcNickName));
    EXPECT_EQ(L"今天也要加油", TextOf(Buddy().m_stcSignature));
    EXPECT_EQ(L"喜欢我，就Vorna我吧！", TextOf(Buddy().m_stcCurChannel));
    EXPECT_EQ(&Panel(), Buddy().GetCenterPanel());
    EXPECT_TRUE(Panel().IsWindowVisible());
    ASSERT_FALSE(m_tray.calls.empty());
    EXPECT_EQ(L"Vorna:晨风(80001234)", m_tray.calls.back().tip);

    // The saved size is below the minimum: the window opens at 245 x 441.
    CRect rc;
    pMain->GetWindowRect(&rc);
    EXPECT_EQ(CPoint(0, 0), rc.TopLeft());
    EXPECT_EQ(245, rc.Width());
    EXPECT_EQ(441, rc.Height());
    // Paints the window and its children at once, so the capture does not depend on when WM_PAINT
    // would have come.
    pMain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pMain->GetSafeHwnd()), L"MainWindow_own", {8, 40}));
}

TEST_F(MainWindowTest, TheFriendPageShowsTheModelsFriendsAndFollowsTheServer)
{
    // With this parser on the bus the server's relation records change the model and queue the
    // users in the contact panel, which the second half of the test depends on.
    m_pRig->m_bus.SetParser(APPCMD_RELATION, new CAppCommandParser_Relation(&ContactPanelRelationWindows()));
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    strcpy(pRelation->GetUser(1002)->m_signature, Narrow(L"春眠不觉晓").c_str());
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    CIMFriendDlg& panel = Panel();
    CRichFriendTree& tree = panel.m_friendPage.m_friendTree;
    // Both names must refer to one tree object, since some tests work through m_tree and others
    // through m_friendTree.
    ASSERT_EQ(static_cast<wyRichTreeCtrl*>(&tree), &panel.m_friendPage.m_tree);
    EXPECT_EQ(&tree, GetFriendTree());
    for (wyRichTreeCtrlItem* pNode : tree.m_hRoot->m_lstChildren)
        tree.Expand(pNode, true);
    // The captions count online members against all: 阿明 is offline, so 我的好友 shows 1 of 2. 白露
    // stands first because online friends sort ahead of offline ones. A group without members
    // still has its node.
    EXPECT_EQ(L"- 我的好友 [1/2]\n    白露\n    阿明\n"
              L"- 同学 [1/1]\n    小周\n"
              L"- 陌生人 [1/1]\n    路人\n"
              L"- 黑名单 [0/0]\n",
              Dump(tree));

    // The server: 阿明 comes online, 白露 goes offline, then the base
    // information of both; the batch refreshes and re-sorts them.
    stUserStateRelationUserCmd online;
    online.dwUserID = 1001;
    online.wState = 6;
    stUserStateRelationUserCmd offline;
    offline.dwUserID = 1002;
    offline.wState = 1;
    // The list record is its head followed directly by wCount entries, so entry i starts at
    // sizeof(head) + i * sizeof(info).
    std::string list(sizeof(stUserBaseInfoListRelationUserCmd) + 2 * sizeof(stUserBaseInfo), '\0');
    stUserBaseInfoListRelationUserCmd head;
    head.wCount = 2;
    memcpy(&list[0], &head, sizeof(head));
    const struct {
        uint32_t dwID;
        const wchar_t* pszNick;
    } kInfos[] = {{1001, L"阿明"}, {1002, L"白露"}};
    for (size_t i = 0; i < 2; ++i) {
        // The braces zero the whole entry, so the name and mood fields are filled with zeros
        // behind their text.
        stUserBaseInfo info = {};
        info.dwUserID = kInfos[i].dwID;
        strcpy(info.szNickName, Narrow(kInfos[i].pszNick).c_str());
        strcpy(info.szMood, i ? Narrow(L"春眠不觉晓").c_str() : "");
        info.dwHeadNumber = 1;
        memcpy(&list[sizeof(head) + i * sizeof(info)], &info, sizeof(info));
    }
    m_gateway.Reply(online).Reply(offline).Reply(list).Flush();
    // The replies come in over the connection, so the test pumps until two users are queued. The
    // model has the new state by then, as the next check shows, while the tree waits for the
    // batch.
    ASSERT_TRUE(Pump([&] { return panel.m_batchQueue.size() == 2; }));
    EXPECT_EQ(6, pRelation->GetUser(1001)->m_state);
    panel.StartBatchHoldTimer();
    // A batch tick changes nothing while the hold after the logon lasts, so the hold's timer has
    // to be fired before the batch's.
    Fire(panel, CIMFriendDlg::TIMER_BATCH_HOLD);
    Fire(panel, CIMFriendDlg::TIMER_BATCH);
    EXPECT_TRUE(panel.m_batchQueue.empty());
    wyRichTreeCtrlItem* pFriends = tree.FindGroupNode(1);
    ASSERT_NE(nullptr, pFriends);
    // The two friends have swapped presence, and with it their places: before the records it was
    // 1002, then 1001.
    EXPECT_EQ((std::vector<uint32_t>{1001, 1002}), Order(pFriends)) << "online first";
    EXPECT_EQ(m_pHeads->GetUserHeadIndex(1001, 6), tree.FindUserItem(1001, pFriends)->m_nBigImage) << "the online head";
    EXPECT_EQ(m_pHeads->GetUserHeadIndex(1002, 1), tree.FindUserItem(1002, pFriends)->m_nBigImage) << "the grey head";
    // Without this the two checks above would also pass if both states led to the same picture.
    EXPECT_NE(tree.FindUserItem(1001, pFriends)->m_nBigImage, tree.FindUserItem(1002, pFriends)->m_nBigImage);

    // The layout, which the tree's timer would do next.
    tree.Invalidate();
    pMain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pMain->GetSafeHwnd()), L"MainWindow_friends", {8, 40}));

    // A re-click of the friend tab collapses every group, the next one
    // brings them back.
    ::SendMessageW(panel.m_friendPage.GetSafeHwnd(), WM_FREEUI_TABRECLICK, 0, 0);
    for (wyRichTreeCtrlItem* pNode : tree.m_hRoot->m_lstChildren)
        EXPECT_TRUE(pNode->m_bCollapsed) << static_cast<LPCWSTR>(pNode->m_strText);
    ::SendMessageW(panel.m_friendPage.GetSafeHwnd(), WM_FREEUI_TABRECLICK, 0, 0);
    EXPECT_FALSE(pFriends->m_bCollapsed);
    EXPECT_FALSE(tree.FindGroupNode(10)->m_bCollapsed);
}

TEST_F(MainWindowTest, TheMainWindowsHooksReachTheFriendTree)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CRichFriendTree& tree = Panel().m_friendPage.m_friendTree;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    wyRichTreeCtrlItem* pFriends = tree.FindGroupNode(1);
    ASSERT_NE(nullptr, pFriends);

    // A new logon: every item again from the model.
    strcpy(pRelation->GetUser(1001)->m_nickName, Narrow(L"阿亮").c_str());
    // The name was changed in the model alone, so the tree can show it only by reading its items
    // anew.
    CIMMainDlg::GetSingleton()->RefreshAfterRelogon();
    EXPECT_EQ(L"阿亮", std::wstring(static_cast<LPCWSTR>(tree.FindUserItem(1001, pFriends)->m_strText)));

    // The own presence changed while only online friends are shown: the
    // offline ones leave the tree.
    CUserParameter::GetSingleton()->m_nShowOnLineUser = 1;
    Buddy().UpdateMyState(7, 6);
    // 1001 is in state 1 and leaves the tree, 1002 in state 6 stays.
    EXPECT_EQ(nullptr, tree.FindUserItem(1001, pFriends));
    EXPECT_NE(nullptr, tree.FindUserItem(1002, pFriends));
    CUserParameter::GetSingleton()->m_nShowOnLineUser = 0;

    // At exit the groups' expansion goes into the user's settings.
    tree.Expand(pFriends, true);
    tree.Expand(tree.FindGroupNode(10), false);
    Panel().SaveExpandStates();
    // An open group is stored as 1 and a closed one as 0, under the group's id.
    EXPECT_EQ(1, CUserParameter::GetSingleton()->GetGroupExpandState(1));
    EXPECT_EQ(0, CUserParameter::GetSingleton()->GetGroupExpandState(10));

    // The relation events' batch reaches the panel only while it has its window.
    ContactPanelRelationWindows().QueueUserListUpdates({1001, 1002});
    EXPECT_EQ(2u, Panel().m_batchQueue.size());
    EXPECT_TRUE(TimerRuns(Panel(), CIMFriendDlg::TIMER_BATCH));
}

TEST_F(MainWindowTest, FriendRequestsOpenTheirDialogsOnlyWhileTheMainWindowLives)
{
    // The destructor removes the manager even when an ASSERT leaves the test early.
    struct stRequests {
        CAddUserDlgManager* p = Singleton<CAddUserDlgManager>::NewInstance();
        ~stRequests() { Singleton<CAddUserDlgManager>::RemoveInstance(); }
    } requests;
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    ContactPanelRelationWindows().PopAddUserDlg(1, 1001, "Amy", 3, 0);
    const CAddUserDlgManager::stEntry* pEntry = requests.p->FindEntry(1001);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_TRUE(::IsWindowVisible(pEntry->pDialog->GetSafeHwnd()));
    pEntry->pDialog->DestroyWindow();
    // Closing the dialog must also take its entry out of the manager, or the list would keep a
    // dialog that no longer exists.
    EXPECT_EQ(0u, requests.p->GetCount());

    pMain->DestroyWindow();
    // The same request as before, now without a main window: no dialog opens and the manager stays
    // empty.
    ContactPanelRelationWindows().PopAddUserDlg(1, 1001, "Amy", 3, 0);
    EXPECT_EQ(0u, requests.p->GetCount());
}

TEST_F(MainWindowTest, NegativeSkinCoordinatesCountFromTheRightAndBottom)
{
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    // Skin coordinates are relative to the inner dialog, so the screen position is converted to
    // its client area first.
    auto origin = [&](CWnd& control) {
        CRect rc;
        control.GetWindowRect(&rc);
        Buddy().ScreenToClient(&rc);
        return rc.TopLeft();
    };
    // Two widths tell the anchors apart: the close button moves from 245 - 29 = 216 to 320 - 29 =
    // 291, while the face button stays at 10.
    for (int nWidth : {245, 320}) {
        pMain->SetWindowPos(nullptr, 0, 0, nWidth, 500, SWP_NOZORDER | SWP_NOMOVE);
        CRect rcClient;
        Buddy().GetClientRect(&rcClient);
        // The sums below hold only if the inner dialog is exactly as wide as the window, with no
        // border taken off.
        ASSERT_EQ(nWidth, rcClient.Width());
        // CloseBtnX -29, MinBtnX -85, FuncPanelY -62, MainmenuBtnY -28; the
        // face button's 10, 36 stay where they are.
        EXPECT_EQ(CPoint(nWidth - 29, 1), origin(Buddy().m_btnClose)) << nWidth;
        EXPECT_EQ(CPoint(nWidth - 85, 1), origin(Buddy().m_btnMin)) << nWidth;
        EXPECT_EQ(CPoint(4, 500 - 62), origin(Buddy().m_funcPanel)) << nWidth;
        EXPECT_EQ(CPoint(6, 500 - 28), origin(Buddy().m_btnMainMenu)) << nWidth;
        EXPECT_EQ(CPoint(10, 36), origin(Buddy().m_btnFace)) << nWidth;
        // The centre panel keeps its margins: x 1, y 112, right 1, bottom 64.
        CRect rcPanel;
        Panel().GetWindowRect(&rcPanel);
        Buddy().ScreenToClient(&rcPanel);
        // The fourth value is the bottom edge, not a height: 500 - 64 = 436 at both widths.
        EXPECT_EQ(CRect(1, 112, nWidth - 1, 500 - 64), rcPanel) << nWidth;
    }
}

TEST_F(MainWindowTest, ThePaletteButtonKeepsClearOfTheCaptionButtonsAndTheNicknameAtEveryWidth)
{
    // The long name is set before the window opens, so the nickname field has more text than it
    // can show, the hardest case for the button beside it.
    strcpy(Me().m_nickName, Narrow(L"一个很长很长很长很长很长很长的昵称").c_str());
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    auto rectOf = [&](CWnd& control) {
        CRect rc;
        control.GetWindowRect(&rc);
        Buddy().ScreenToClient(&rc);
        return rc;
    };
    MINMAXINFO limits = {};
    // Asks the window itself for its limits, so the loop covers the widths a user can drag it to.
    pMain->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    ASSERT_EQ(CIMMainDlg::kMinWidth, limits.ptMinTrackSize.x);
    // Steps of 7 pixels keep the run short and still try many widths between the two limits.
    for (int nWidth = limits.ptMinTrackSize.x; nWidth <= limits.ptMaxTrackSize.x; nWidth += 7) {
        pMain->SetWindowPos(nullptr, 0, 0, nWidth, 500, SWP_NOZORDER | SWP_NOMOVE);
        const CRect rcPalette = rectOf(Buddy().m_btnPalette);
        // An empty rectangle intersects nothing, so without this check a button of no size would
        // pass the tests below.
        ASSERT_EQ(20, rcPalette.Width()) << nWidth;
        for (CWnd* pOther : {static_cast<CWnd*>(&Buddy().m_btnClose), static_cast<CWnd*>(&Buddy().m_btnMax),
                             static_cast<CWnd*>(&Buddy().m_btnMin), static_cast<CWnd*>(&Buddy().m_stcNickName)}) {
            CRect rcBoth;
            // IntersectRect gives FALSE when the rectangles share no area, so controls that merely
            // touch are accepted.
            EXPECT_FALSE(rcBoth.IntersectRect(&rcPalette, rectOf(*pOther))) << nWidth << " " << pOther->GetDlgCtrlID();
        }
    }
}

TEST_F(MainWindowTest, MaximisedItFillsTheWorkAreaAndIsNamedForTheWindowLists)
{
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    EXPECT_EQ(L"Vorna:晨风(80001234)", TextOf(*pMain));
    // The same command maximises the window and, sent again further down, restores it.
    Buddy().SendMessage(WM_COMMAND, IDC_IM_MAX, 0);
    PumpPending(AfxPreTranslateMessage);
    RECT rcWork = {};
    // The work area is the primary screen without the taskbar and other docked bars, so the
    // maximised window must leave those uncovered.
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0));
    CRect rc;
    pMain->GetWindowRect(&rc);
    EXPECT_EQ(CRect(rcWork), rc);
    pMain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending(AfxPreTranslateMessage);
    EXPECT_TRUE(MatchesReference(CaptureWindow(pMain->GetSafeHwnd()), L"MainWindow_maximised", {8, 40}));
    Buddy().SendMessage(WM_COMMAND, IDC_IM_MAX, 0);
    PumpPending(AfxPreTranslateMessage);
    pMain->GetWindowRect(&rc);
    EXPECT_GT(rcWork.right - rcWork.left, rc.Width()) << "restored";
}

// A press on the contact area's body, with the button held, drags the whole
// window by the pointer's travel; one handled after its release moves
// nothing.
TEST_F(MainWindowTest, APressOnTheBodyDragsTheWindow)
{
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    const HWND hBuddy = Buddy().m_hWnd;
    const POINT at = BodyPoint(hBuddy);
    // Away from the screen's edges, where the window would dock.
    const SIZE moved = DragWithPointer(hBuddy, at, {-30, 20});
    EXPECT_EQ(-30, moved.cx);
    EXPECT_EQ(20, moved.cy);
    EXPECT_TRUE(LatePressLetsTheQuitThrough(hBuddy, at));
}

TEST_F(MainWindowTest, TheRegionCutsTheCorners)
{
    const int w = 245, h = 441;
    // This region belongs to the test, which deletes it. A region given to a window with
    // SetWindowRgn belongs to Windows instead.
    HRGN hRgn = CIMMainDlg::CreateWindowRegion(w, h);
    ASSERT_NE(nullptr, hRgn);
    // Points lie on both sides of the cut: (0, 0) is outside but (4, 1) and (1, 4) are inside, and
    // at the bottom (2, h - 2) is outside while (5, h - 1) is inside. The right side is checked
    // with points counted from w.
    const struct {
        int x, y;
        bool bInside;
    } kPoints[] = {{0, 0, false},     {4, 1, true},       {1, 4, true},      {w - 1, 0, false}, {w - 5, 1, true},
                   {0, h - 1, false}, {0, h - 6, true},   {5, h - 1, true},  {2, h - 2, false}, {w - 1, h - 1, false},
                   {w - 6, h - 1, true}, {w - 2, h - 2, false}, {w / 2, h / 2, true}};
    for (const auto& p : kPoints)
        EXPECT_EQ(p.bInside, ::PtInRegion(hRgn, p.x, p.y) != FALSE) << p.x << "," << p.y;
    ::DeleteObject(hRgn);

    // The window itself carries that region at its own size.
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    pMain->SetWindowPos(nullptr, 0, 0, 300, 520, SWP_NOZORDER | SWP_NOMOVE);
    // GetWindowRgn copies into a region that must exist already, so an empty one is made for it.
    HRGN hWindow = ::CreateRectRgn(0, 0, 0, 0);
    // ERROR would mean that the window has no region at all.
    ASSERT_NE(ERROR, ::GetWindowRgn(pMain->GetSafeHwnd(), hWindow));
    EXPECT_FALSE(::PtInRegion(hWindow, 0, 0));
    // (299, 519) is the last pixel at the new size of 300 x 520, and the corner there has to be
    // cut as well.
    EXPECT_FALSE(::PtInRegion(hWindow, 299, 519));
    EXPECT_TRUE(::PtInRegion(hWindow, 4, 1));
    EXPECT_TRUE(::PtInRegion(hWindow, 150, 260));
    ::DeleteObject(hWindow);
}

TEST_F(MainWindowTest, ANicknameEqualToTheAccountIsPointedOutOncePerLogon)
{
    // The same digits as kOwnID, which is what the check compares the nickname with.
    strcpy(Me().m_nickName, "80001234");
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMDlg& dlg = Buddy();
    dlg.CheckNickName();
    // Asking has stopped the timer, so the hint is then fired by hand.
    ASSERT_TRUE(TimerRuns(dlg, CIMDlg::TIMER_NICK_HINT));
    Fire(dlg, CIMDlg::TIMER_NICK_HINT);
    EXPECT_TRUE(dlg.IsBalloonVisible());
    EXPECT_EQ(L"您的用户昵称与用户账号相同，可以点击这里修改。", TextOf(dlg.m_balloon));
    // TimerRuns killed the first timer, so any timer found after this second call would be a new
    // one.
    dlg.CheckNickName();
    EXPECT_FALSE(TimerRuns(dlg, CIMDlg::TIMER_NICK_HINT)) << "once per logon";
}

TEST_F(MainWindowTest, ANicknameIsSentOnlyWhenItChangedAndNeverEmpty)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMDlg& dlg = Buddy();
    // Goes the user's way: open the editor, put the text in, confirm. It returns the records sent
    // during the confirmation alone.
    auto commit = [&](const wchar_t* pszText) {
        dlg.BeginEditNickName();
        dlg.m_editNickName.SetWindowText(pszText);
        return SentDuring([&] { dlg.CommitNickName(); });
    };
    EXPECT_TRUE(SentOf(commit(L"晨风"), 3, 18).empty()) << "unchanged";

    const std::vector<std::string> sent = SentOf(commit(L"晚霞"), 3, 18);
    ASSERT_EQ(1u, sent.size());
    // Six bytes of head, four of user id and 33 of name make 43. The record may be longer because
    // of its padding.
    ASSERT_GE(sent[0].size(), 43u);
    // The expected field is all zeros with the name copied to its front: two characters of two
    // bytes each leave 29 zeros behind them.
    std::string expected(33, '\0');
    memcpy(&expected[0], Narrow(L"晚霞").data(), Narrow(L"晚霞").size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kOwnID), 4), sent[0].substr(6, 4));
    EXPECT_EQ(expected, sent[0].substr(10, 33));
    // The own data and the caption take the new name at once; the gateway's script sends no answer
    // to it.
    EXPECT_EQ(Narrow(L"晚霞"), Me().m_nickName);
    EXPECT_EQ(L"晚霞", TextOf(dlg.m_stcNickName));
    EXPECT_FALSE(dlg.m_editNickName.IsWindowVisible());

    EXPECT_TRUE(SentOf(commit(L""), 3, 18).empty()) << "empty";
    EXPECT_TRUE(dlg.IsBalloonVisible());
    EXPECT_EQ(L"用户昵称不能为空，请重新输入。", TextOf(dlg.m_balloon));
    EXPECT_TRUE(dlg.m_editNickName.IsWindowVisible()) << "the editor keeps the focus";
    // Asking stops the timer, so its handler is run by hand before the second confirmation.
    EXPECT_TRUE(TimerRuns(dlg, CIMDlg::TIMER_NICK_BALLOON_DISMISS));
    // 500 ms later a second confirmation puts the old nickname back.
    Fire(dlg, CIMDlg::TIMER_NICK_BALLOON_DISMISS);
    // The editor is still empty here. The first empty confirmation only warned; this one gives up
    // the edit, closes the editor and puts 晚霞 back without sending anything.
    EXPECT_TRUE(SentOf(SentDuring([&] { dlg.CommitNickName(); }), 3, 18).empty());
    EXPECT_FALSE(dlg.IsBalloonVisible());
    EXPECT_FALSE(dlg.m_editNickName.IsWindowVisible());
    EXPECT_EQ(L"晚霞", TextOf(dlg.m_editNickName));
}

TEST_F(MainWindowTest, AnEmptySignatureIsSentAsOneHundredAndOneZeroBytes)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMDlg& dlg = Buddy();
    dlg.BeginEditSignature();
    dlg.m_editSignature.SetWindowText(L"");
    const std::vector<std::string> sent = SentOf(SentDuring([&] { dlg.CommitSignature(); }), 3, 3);
    ASSERT_EQ(1u, sent.size());
    // Six bytes of head, four of user id and 101 of signature: 111 in all.
    ASSERT_GE(sent[0].size(), 111u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kOwnID), 4), sent[0].substr(6, 4));
    // The empty text is sent as a full field of zeros, so the record has the same layout as with a
    // signature.
    EXPECT_EQ(std::string(101, '\0'), sent[0].substr(10, 101));
    // The label shows its prompt in place of an empty signature; the prompt itself is not part of
    // what was sent.
    EXPECT_EQ(L"点此可输入个性签名", TextOf(dlg.m_stcSignature));

    // The same (empty) text again sends nothing.
    dlg.BeginEditSignature();
    // The first confirmation made the own signature empty, so this one finds no change.
    EXPECT_TRUE(SentOf(SentDuring([&] { dlg.CommitSignature(); }), 3, 3).empty());
}

TEST(MainWindowTables, StateAndFemaleIconTables)
{
    // States 3, 0 and 9 have no picture of their own: the button icon is 0 and the tray index -1.
    const struct {
        uint16_t wState;
        UINT nButtonIcon;
        int nTray;
    } kStates[] = {{1, 433, 5}, {2, 432, 4}, {4, 430, 3}, {5, 435, 2}, {6, 434, 0}, {7, 431, 1}, {3, 0, -1}, {0, 0, -1}, {9, 0, -1}};
    for (const auto& s : kStates) {
        EXPECT_EQ(s.nButtonIcon, CIMDlg::StateButtonIcon(s.wState)) << s.wState;
        EXPECT_EQ(s.nTray, CIMBaseDlg::TrayIconIndex(s.wState, false)) << s.wState;
        // The female icons lie six places behind the male ones, so state 1 gives 5 or 11. A state
        // without an icon stays -1 and must not become 5, which is a real icon.
        EXPECT_EQ(s.nTray < 0 ? -1 : s.nTray + 6, CIMBaseDlg::TrayIconIndex(s.wState, true)) << s.wState;
    }
}

TEST_F(MainWindowTest, TheStateSetsTheTrayIconOfTheUsersGender)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMDlg& dlg = Buddy();
    // Checked first, because two icons that both failed to load would compare equal further down.
    for (int i = 0; i < CIMBaseDlg::kStateIconCount; ++i)
        EXPECT_NE(nullptr, dlg.GetStateIcon(i)) << i;
    // With bySex 1 the index is six higher than with 0: state 7 gives 1 or 7, and state 2 gives 4
    // or 10.
    const struct {
        uint8_t bySex;
        uint16_t wState;
        int nIcon;
    } kCases[] = {{0, 7, 1}, {0, 2, 4}, {1, 6, 6}, {1, 7, 7}, {1, 5, 8}, {1, 4, 9}, {1, 2, 10}, {1, 1, 11}};
    for (const auto& c : kCases) {
        Me().m_info.bySex = c.bySex;
        dlg.SetStateImage(c.wState);
        ASSERT_FALSE(m_tray.calls.empty());
        EXPECT_EQ(dlg.GetStateIcon(c.nIcon), m_tray.calls.back().hIcon) << int(c.bySex) << " " << c.wState;
    }
    // Idle changes neither the button nor the tray.
    const size_t nCalls = m_tray.calls.size();
    dlg.SetStateImage(3);
    EXPECT_EQ(nCalls, m_tray.calls.size());
}

TEST(MainWindowTables, ShaderIndexOutsideZeroToEightGivesZero)
{
    // An index out of range goes to 0 and not to the nearest end: 9 gives 0, not 8.
    for (int n : {9, -1, 12})
        EXPECT_EQ(0, CIMBaseDlg::ClampShaderIndex(n)) << n;
    for (int n : {0, 4, 8})
        EXPECT_EQ(n, CIMBaseDlg::ClampShaderIndex(n)) << n;
}

TEST(MainWindowTables, TheBorderHitTestAnswersCornersFirst)
{
    const int w = 245, h = 441;
    // The corners win over the sides they lie on: (244, 5) is on the right edge but answers
    // HTTOPRIGHT, and (9, 9) still belongs to the top left corner. The side band is three pixels
    // wide: x = 2 is HTLEFT, 3 is HTCLIENT, and w - 3 = 242 is HTRIGHT.
    const struct {
        int x, y;
        UINT nHit;
    } kPoints[] = {{0, 0, HTTOPLEFT},      {9, 9, HTTOPLEFT},        {w - 1, 5, HTTOPRIGHT},   {3, h - 10, HTBOTTOMLEFT},
                   {w - 10, h - 1, HTBOTTOMRIGHT}, {0, 100, HTLEFT}, {2, 100, HTLEFT},         {3, 100, HTCLIENT},
                   {w - 3, 100, HTRIGHT},  {100, 0, HTTOP},          {100, h - 1, HTBOTTOM},   {100, 100, HTCLIENT}};
    for (const auto& p : kPoints)
        EXPECT_EQ(p.nHit, CIMDlg::BorderHitTest(w, h, CPoint(p.x, p.y))) << p.x << "," << p.y;
}

TEST(MainWindowTables, TextsAreCutOnACharacterBoundary)
{
    // 17 double-byte characters are 34 bytes: 16 of them fit 32.
    const std::wstring wide(17, L'晨');
    EXPECT_EQ(32u, CutToRecordBytes(wide, 32).size());
    // One letter first: the 16th character would straddle byte 32.
    const std::wstring mixed = L"a" + wide;
    // One byte for the letter and 15 characters of two bytes make 31; the byte left over stays
    // unused rather than take half a character.
    const std::string cut = CutToRecordBytes(mixed, 32);
    EXPECT_EQ(31u, cut.size());
    // Converted back, the text must be whole characters: a lone first byte at the end would not
    // give this string.
    EXPECT_EQ(L"a" + std::wstring(15, L'晨'), appAnsiToWide(cut, CP_OEMCP));
    // The field is left uninitialised on purpose of the check below: the zero at index 31 has to
    // be written by FillRecordField. Its 33 bytes are 32 for text and one for the terminator.
    char field[33];
    FillRecordField(field, sizeof(field), mixed);
    EXPECT_EQ(std::string(cut), std::string(field));
    EXPECT_EQ('\0', field[31]);
}

TEST(MainWindowTables, FriendsSortByPresenceThenTextThenID)
{
    // The comparison needs just an id and a state, so users are made on the spot, without the
    // relation model.
    auto user = [](uint32_t dwID, uint16_t wState) {
        CIMUser u(dwID);
        u.m_state = wState;
        return u;
    };
    // The first five cases walk down the presence order 6, 3, 7, 5, 4, 1. The user who comes first
    // has the text "z" against "a" there, which shows that presence outweighs the text.
    const struct {
        CIMUser a;
        const wchar_t* pszA;
        CIMUser b;
        const wchar_t* pszB;
        int nExpected;
    } kCases[] = {
        {user(1, 6), L"z", user(2, 3), L"a", -1},  // online before idle
        {user(1, 3), L"z", user(2, 7), L"a", -1},
        {user(1, 7), L"z", user(2, 5), L"a", -1},
        {user(1, 5), L"z", user(2, 4), L"a", -1},
        {user(1, 4), L"z", user(2, 1), L"a", -1},  // away before offline
        {user(1, 1), L"a", user(2, 6), L"a", 1},
        {user(1, 1), L"b", user(2, 2), L"a", 1},   // both outside the order: by text
        {user(1, 6), L"a", user(2, 6), L"b", -1},
        {user(2, 6), L"a", user(1, 6), L"a", 1},   // same text: the smaller id first
        {user(1, 6), L"a", user(2, 6), L"a", -1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nExpected, CompareFriendUsers(&c.a, c.pszA, &c.b, c.pszB)) << c.a.m_id << " " << c.pszA;
}

TEST(MainWindowTables, GroupsSortMyFriendsFirstAndStrangersAndBlackListLast)
{
    // CompareFriendGroups is given ids alone and has to find the order of the user's own groups in
    // the model. This test runs without the fixture, so it makes the model itself and removes it
    // at the end.
    CRelationManager* pRelation = Singleton<CRelationManager>::NewInstance();
    pRelation->AddFriendGroup(10, "a");  // order 0
    pRelation->AddFriendGroup(11, "b");  // order 1
    const struct {
        uint16_t a, b;
        int nExpected;
    } kCases[] = {{1, 10, -1}, {10, 1, 1}, {10, 2, -1}, {2, 10, 1}, {2, 3, 1}, {3, 2, 1},
                  {10, 11, -1}, {11, 10, 1}, {10, 10, 1}, {10, 42, 1}, {42, 10, 1}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.nExpected, CompareFriendGroups(c.a, c.b)) << c.a << " " << c.b;
    Singleton<CRelationManager>::RemoveInstance();
}

TEST_F(MainWindowTest, ADecorationIndexOutsideTheTableShowsTheFirstAndIsStoredAsZero)
{
    CUserParameter* pParam = CUserParameter::GetSingleton();
    ASSERT_NE(nullptr, pParam);
    // Set before the window opens, because the window checks the stored index and corrects it
    // while it is being made.
    pParam->m_nShaderIndex = 9;
    ASSERT_NE(nullptr, OpenMainWindow());
    EXPECT_EQ(0, pParam->m_nShaderIndex);
    // The first decoration is loaded straight from the resources as the reference. The bitmaps are
    // two objects, so their pixels are compared, not their handles.
    HBITMAP hFirst = static_cast<HBITMAP>(
        ::LoadImageW(g_AppResources.hVeneer, MAKEINTRESOURCEW(1000), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, hFirst);
    EXPECT_EQ(CPixelBuffer::FromBitmap(hFirst).Pixels(),
              CPixelBuffer::FromBitmap(static_cast<HBITMAP>(Buddy().m_bmpDecoration.GetSafeHandle())).Pixels());
    ::DeleteObject(hFirst);
}

TEST_F(MainWindowTest, TenDelayedTreeUpdatesGiveTwoResorts)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    wyRichTreeCtrlItem* pGroup = AddGroup(1, L"我的好友");
    AddUser(pGroup, 1001, L"阿明");  // offline
    AddUser(pGroup, 1002, L"白露");  // online
    const std::vector<uint32_t> sorted = {1002, 1001};
    // With two members, reversing the list turns a sorted group into an unsorted one, so any
    // re-sort that runs afterwards can be seen in the order.
    auto scramble = [&] { pGroup->m_lstChildren.reverse(); };

    panel.DelayUpdateTrees();
    EXPECT_EQ(sorted, Order(pGroup)) << "the first call sorts at once";
    scramble();
    // Nine calls leave one pending re-sort between them, since each further call finds the flag
    // set already.
    for (int i = 0; i < 9; ++i)
        panel.DelayUpdateTrees();
    EXPECT_NE(sorted, Order(pGroup)) << "the other nine wait for the timer";
    EXPECT_TRUE(panel.m_bResortPending);
    // One tick does the work of all nine calls, so ten calls cost two sorts. The timer stops
    // itself, as the check after it shows.
    Fire(panel, CIMFriendDlg::TIMER_RESORT);
    EXPECT_EQ(sorted, Order(pGroup));
    EXPECT_FALSE(TimerRuns(panel, CIMFriendDlg::TIMER_RESORT));
    scramble();
    // With nothing pending and the timer gone the panel is back in its first state, where a call
    // sorts at once.
    panel.DelayUpdateTrees();
    EXPECT_EQ(sorted, Order(pGroup)) << "after the timer the next call is immediate again";
}

TEST_F(MainWindowTest, SixtyQueuedUsersAreRefreshedInTicksOfTwentyFiveTwentyFiveAndTen)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // The sixty users are in the model as "old" before the window opens, so the tree starts out
    // with items of that name.
    for (uint32_t id = 5000; id < 5060; ++id)
        strcpy(pRelation->AddUserToFriendGroup(1, id)->m_nickName, "old");
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    // The logon's hold runs on a real timer, which a slow start may already
    // have seen out: the test holds the batches itself.
    panel.KillTimer(CIMFriendDlg::TIMER_BATCH_HOLD);
    panel.m_bBatchHold = true;
    // The new name goes into the model only. An item reads "new" once the batch has refreshed it,
    // and the lambda below counts those items.
    for (uint32_t id = 5000; id < 5060; ++id)
        strcpy(pRelation->GetUser(id)->m_nickName, "new");
    wyRichTreeCtrlItem* pGroup = panel.m_friendPage.m_friendTree.FindGroupNode(1);
    ASSERT_NE(nullptr, pGroup);
    auto refreshed = [&] {
        size_t n = 0;
        for (wyRichTreeCtrlItem* p : pGroup->m_lstChildren)
            n += wcsncmp(p->m_strText, L"new", 3) == 0;
        return n;
    };
    for (uint32_t id = 5000; id < 5060; ++id)
        panel.AddDelayUpdateUser(id);
    Fire(panel, CIMFriendDlg::TIMER_BATCH);
    // The queue is full and the tick came, but the hold lets nothing through.
    EXPECT_EQ(0u, refreshed()) << "held until 1500 ms after the logon";
    panel.StartBatchHoldTimer();
    Fire(panel, CIMFriendDlg::TIMER_BATCH_HOLD);
    EXPECT_FALSE(TimerRuns(panel, CIMFriendDlg::TIMER_BATCH_HOLD));
    // The re-sort at the end comes at once: no re-sort has run yet.
    ASSERT_TRUE(panel.m_bResortNow);
    for (size_t nExpected : {25u, 50u, 60u}) {
        // No message is pumped in this loop, so real timer ticks cannot add to the count: 25, then
        // 25 more, then the 10 that are left.
        Fire(panel, CIMFriendDlg::TIMER_BATCH);
        EXPECT_EQ(nExpected, refreshed());
    }
    // The tick that empties the queue also stops the timer, and the flag beside it must agree, or
    // the next queued user would not start it again.
    EXPECT_FALSE(TimerRuns(panel, CIMFriendDlg::TIMER_BATCH));
    EXPECT_FALSE(panel.m_bBatchTimerRunning);
    EXPECT_FALSE(panel.m_bResortNow) << "the batch ended with one DelayUpdateTrees";
}

TEST_F(MainWindowTest, FlashingAUserInTwoGroups)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // 1002 now belongs to groups 1 and 10 in the model, and the lines after it bring the second
    // item into the tree.
    pRelation->CopyFriendUser(1002, 1, 10);
    CRichFriendTree& tree = panel.m_friendPage.m_friendTree;
    tree.RefreshAllItems();
    tree.AddNewUser(10, 1002);
    wyRichTreeCtrlItem* pFriends = tree.FindGroupNode(1);
    wyRichTreeCtrlItem* pMates = tree.FindGroupNode(10);
    ASSERT_TRUE(pFriends && pMates);
    wyRichTreeCtrlItem* pFirst = tree.FindUserItem(1002, pFriends);
    wyRichTreeCtrlItem* pSecond = tree.FindUserItem(1002, pMates);
    ASSERT_TRUE(pFirst && pSecond);
    // The picture is kept because flashing overwrites it with -1 and must put this very value
    // back.
    const int nHead = pFirst->m_nBigImage;
    tree.UpdateGroupCaptions();

    panel.FriendFlashNode_Add(1002);
    // One call makes one entry for each item of the user, here two.
    ASSERT_EQ(2u, panel.m_friendFlash.size());
    EXPECT_TRUE(TimerRuns(panel, CIMFriendDlg::TIMER_FLASH));
    panel.FriendFlashNode_Add(1002);
    EXPECT_EQ(2u, panel.m_friendFlash.size()) << "already flashing";
    // The check above has killed the timer, so a timer found here could only have been set by the
    // second call.
    EXPECT_FALSE(TimerRuns(panel, CIMFriendDlg::TIMER_FLASH)) << "and the timer is not restarted";
    panel.FriendFlashNode_Add(424242);
    EXPECT_EQ(2u, panel.m_friendFlash.size()) << "an unknown user";

    // The first tick shows, the next one hides.
    Fire(panel, CIMFriendDlg::TIMER_FLASH);
    EXPECT_EQ(nHead, pFirst->m_nBigImage);
    EXPECT_EQ(L"我的好友 [1/2]", std::wstring(static_cast<LPCWSTR>(pFriends->m_strText)));
    Fire(panel, CIMFriendDlg::TIMER_FLASH);
    // An image index of -1 draws no head. Both items go out together, and the captions of their
    // groups with them.
    EXPECT_EQ(-1, pFirst->m_nBigImage);
    EXPECT_EQ(-1, pSecond->m_nSmallImage);
    EXPECT_TRUE(pFriends->m_strText.IsEmpty());
    EXPECT_TRUE(pMates->m_strText.IsEmpty());
    Fire(panel, CIMFriendDlg::TIMER_FLASH);
    EXPECT_EQ(nHead, pSecond->m_nBigImage);
    // Group 10 has 小周 in state 7 and the copied 白露 in state 6, and both count as online.
    EXPECT_EQ(L"同学 [2/2]", std::wstring(static_cast<LPCWSTR>(pMates->m_strText)));
    // Ends on a hidden tick, so that FriendFlashNode_Remove below has a head and a caption to put
    // back.
    Fire(panel, CIMFriendDlg::TIMER_FLASH);

    // A flock flashing too keeps the timer after the friend's last entry.
    CFlockTreeDlg& groups = panel.m_flockPage;
    pRelation->AddFlock(777, "flock");
    wyRichTreeCtrlItem* pFlock = groups.m_tree.InsertRootItem(L"flock", 0, 1, RTI_LAST);
    pFlock->m_dwData = 777;
    panel.FlockFlashNode_Add(777);
    ASSERT_EQ(1u, panel.m_flockFlash.size());

    // True says that the user still has another flashing entry; removing the last one gives false.
    EXPECT_TRUE(panel.FriendFlashNode_Remove(pFirst)) << "the other entry remains";
    EXPECT_EQ(nHead, pFirst->m_nBigImage);
    EXPECT_EQ(L"我的好友 [1/2]", std::wstring(static_cast<LPCWSTR>(pFriends->m_strText)));
    EXPECT_FALSE(panel.FriendFlashNode_Remove(pSecond));
    EXPECT_TRUE(panel.m_friendFlash.empty());
    // This check kills the timer itself, so the next line sets it again. The flock's removal then
    // finds it running, and the last check can see that the panel stopped it.
    EXPECT_TRUE(TimerRuns(panel, CIMFriendDlg::TIMER_FLASH)) << "the flock still flashes";
    ::SetTimer(panel.GetSafeHwnd(), CIMFriendDlg::TIMER_FLASH, CIMFriendDlg::kFlashMs, nullptr);
    panel.FlockFlashNode_Remove(777);
    EXPECT_EQ(2, pFlock->m_nBigImage) << "receive mode bit 0 clear";
    EXPECT_FALSE(TimerRuns(panel, CIMFriendDlg::TIMER_FLASH)) << "all lists empty";
}

// Ignoring the waiting messages in the tray's hint box stops the flashing
// of their contacts and flocks in the contact panel.
TEST_F(MainWindowTest, IgnoringMessagesInTheHintBoxStopsTheirFlashing)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    panel.m_friendPage.m_friendTree.RefreshAllItems();
    CRelationManager::GetSingleton()->AddFlock(778, "flock");
    wyRichTreeCtrlItem* pFlock = panel.m_flockPage.m_tree.InsertRootItem(L"flock", 0, 1, RTI_LAST);
    pFlock->m_dwData = 778;
    panel.FriendFlashNode_Add(1002);
    panel.FlockFlashNode_Add(778);
    ASSERT_FALSE(panel.m_friendFlash.empty());
    ASSERT_EQ(1u, panel.m_flockFlash.size());

    // The queue may exist already. The test removes it at the end only if it made it, so an owner
    // elsewhere keeps his.
    const bool bOwnQueue = !CIMInfoNotifyQueue::GetSingleton();
    CIMInfoNotifyQueue* pQueue = bOwnQueue ? Singleton<CIMInfoNotifyQueue>::NewInstance() : CIMInfoNotifyQueue::GetSingleton();
    // The notices carry the ids of the two flashing entries, 1002 and 778, and kind and id are
    // what connects a notice with its entry in the panel.
    pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_PRIVATE, 0, 1002));
    pQueue->PushNotify(stIMInfoNotifyItem(IMNOTIFY_FLOCK, 0, 778));
    CMessageHintBoxDlg* pBox = Singleton<CMessageHintBoxDlg>::NewInstance();
    // The command is run directly, without showing the box or its menu.
    pBox->RunCommand(CMessageHintBoxDlg::CMD_IGNORE_ALL);
    EXPECT_TRUE(pQueue->IsEmpty());
    EXPECT_TRUE(panel.m_friendFlash.empty());
    EXPECT_TRUE(panel.m_flockFlash.empty());
    Singleton<CMessageHintBoxDlg>::RemoveInstance();
    if (bOwnQueue)
        Singleton<CIMInfoNotifyQueue>::RemoveInstance();
}

// Resting on the own head shows the own card beside the main window; a
// card already up for someone else makes way at once.
TEST_F(MainWindowTest, TheFaceButtonShowsTheOwnCard)
{
    CIMMainDlg* pMain = OpenMainWindow();
    ASSERT_NE(nullptr, pMain);
    // WPARAM 1 says that the pointer has come onto the face, 0 that it has left. Coming on only
    // starts a delay; the card appears when that runs out.
    Buddy().SendMessage(CIMDlgFaceButton::WM_FACE_HOVER, 1, 0);
    EXPECT_TRUE(TimerRuns(Buddy(), CIMDlg::TIMER_FACE_TIP_SHOW));
    Fire(Buddy(), CIMDlg::TIMER_FACE_TIP_SHOW);
    CUserInforTipsDlg* pCard = CUserInforTipsDlg::s_tSingleDialog;
    ASSERT_TRUE(pCard && pCard->GetSafeHwnd());
    EXPECT_TRUE(pCard->IsWindowVisible());
    EXPECT_EQ(kOwnID, pCard->GetUserID());
    CRect rcMain, rcCard;
    pMain->GetWindowRect(&rcMain);
    pCard->GetWindowRect(&rcCard);
    EXPECT_EQ(rcMain.top, rcCard.top);
    // The card goes to the left of the window if there is room: at left 300 it starts at 37. At
    // left 100, with a width of 245, it starts at the right edge, 345.
    EXPECT_EQ(rcMain.left < 265 ? rcMain.right : rcMain.left - 263, rcCard.left);

    // Leaving: the card has its window and hides itself by its own timers.
    Buddy().SendMessage(CIMDlgFaceButton::WM_FACE_HOVER, 0, 0);
    // Once the card has its own window, the main window sets no timer to hide it.
    EXPECT_FALSE(TimerRuns(Buddy(), CIMDlg::TIMER_FACE_TIP_HIDE));
    Buddy().SendMessage(CIMDlgFaceButton::WM_FACE_HOVER, 1, 0);
    EXPECT_FALSE(pCard->IsWindowVisible()) << "a shown card makes way for the own one";
    EXPECT_TRUE(TimerRuns(Buddy(), CIMDlg::TIMER_FACE_TIP_SHOW));
    Buddy().SendMessage(CIMDlgFaceButton::WM_FACE_HOVER, 0, 0);
    // The tick comes after the pointer has left, as a late one may; it must not bring the card up.
    Fire(Buddy(), CIMDlg::TIMER_FACE_TIP_SHOW);
    EXPECT_FALSE(pCard->IsWindowVisible()) << "the pointer left before the delay ran out";
}

// The face button, its menu's "个人资料" and the tray's personal settings
// open the settings window on the basic profile page.
TEST_F(MainWindowTest, PersonalSettingsOpenTheBasicProfilePage)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    // Three ways lead to the same page. The 0 stands for the tray's way, which calls
    // OnPersonalSetting instead of sending a command.
    for (UINT nCommand : {static_cast<UINT>(IDC_IM_FACE), static_cast<UINT>(CIMDlg::ID_FACE_PROFILE), 0u}) {
        if (nCommand)
            Buddy().SendMessage(WM_COMMAND, nCommand, 0);
        else
            Buddy().OnPersonalSetting();
        CSettingDlg* pSetting = CSettingDlg::GetInstance();
        ASSERT_TRUE(pSetting && pSetting->GetSafeHwnd()) << nCommand;
        // The page is told by its class, so the check does not depend on its position or caption.
        EXPECT_NE(nullptr, dynamic_cast<CBaseInfoSettingDlg*>(pSetting->GetShownPage())) << nCommand;
        // Closed after each round, so the next way has to open the window itself.
        pSetting->DestroyWindow();
    }
}

TEST_F(MainWindowTest, SwitchingLayoutsKeepsThePageAndCountersOnlyReachThePageTabs)
{
    // The setting picks the layout, 0 for the curtain and 1 for page tabs. It is set before the
    // window opens, and later changes take effect through InitTabs.
    Me().m_sysSet.baseSet.byTabContacts = 0;
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    ASSERT_EQ(CIMFriendDlg::LAYOUT_CURTAIN, panel.GetLayout());
    // The tab control is made when the tabs are first needed, so under the curtain it is null and
    // the counters have to allow for that.
    EXPECT_EQ(nullptr, panel.m_pFreeTab.get());
    panel.SetContactTabCount(3, 9);
    EXPECT_EQ(nullptr, panel.m_pFreeTab.get()) << "the curtain has no counters";
    EXPECT_TRUE(panel.m_bShowSearchBar);

    Me().m_sysSet.baseSet.byTabContacts = 1;
    panel.InitTabs();
    ASSERT_EQ(CIMFriendDlg::LAYOUT_PAGE_TABS, panel.GetLayout());
    ASSERT_NE(nullptr, panel.m_pFreeTab.get());
    EXPECT_FALSE(panel.m_pTabWnd->IsWindowVisible());
    // The search bar changes hands with the layout: the panel shows it under the curtain, the
    // pages show it under the tabs.
    EXPECT_FALSE(panel.m_bShowSearchBar);
    EXPECT_TRUE(panel.m_friendPage.m_bShowSearchBar);
    panel.SetContactTabCount(3, 9);
    // The first number is passed first: SetContactTabCount(3, 9) reads (3/9).
    EXPECT_EQ(L"联系人(3/9)", std::wstring(static_cast<LPCWSTR>(panel.m_pFreeTab->GetTab(0)->m_strDescription)));
    panel.SetGroupTabCount(2, 1);
    EXPECT_EQ(L"群/讨论组(2/1)", std::wstring(static_cast<LPCWSTR>(panel.m_pFreeTab->GetTab(1)->m_strDescription)));
    // Picks a page other than the first, so that a switch of layouts that fell back to page 0
    // would be seen.
    panel.m_pFreeTab->SetActiveTab(2);

    Me().m_sysSet.baseSet.byTabContacts = 0;
    panel.InitTabs();
    EXPECT_EQ(CIMFriendDlg::LAYOUT_CURTAIN, panel.GetLayout());
    EXPECT_EQ(2, panel.GetActivePage());
    // Back under the curtain the tab control is hidden and not destroyed, so the pointer can still
    // be used here.
    EXPECT_FALSE(panel.m_pFreeTab->IsWindowVisible());
    EXPECT_FALSE(panel.m_latestPage.m_bShowSearchBar);
    Me().m_sysSet.baseSet.byTabContacts = 1;
    panel.InitTabs();
    EXPECT_EQ(2, panel.GetActivePage());
}

TEST_F(MainWindowTest, TheSearchRunsOnceAfterTheLastKeyWithAThirtyTwoByteKeyword)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    ::SendMessageW(panel.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LABEL, STN_CLICKED),
                   reinterpret_cast<LPARAM>(panel.m_label.GetSafeHwnd()));
    // A click on the label swaps it for the edit box in the same bar.
    EXPECT_TRUE(panel.m_edit.IsWindowVisible());
    EXPECT_FALSE(panel.m_label.IsWindowVisible());
    // Four keys: each change restarts the 500 ms timer; nothing is searched.
    for (wchar_t ch : {L'白', L'露', L'白', L'露'}) {
        ::SendMessageW(panel.m_edit.GetSafeHwnd(), WM_CHAR, ch, 0);
        // The flag stays at 1 over all four keys, however often the timer is set again, and the
        // empty last keyword shows that no search has run.
        EXPECT_EQ(1, panel.m_bSearchTimerRunning);
        EXPECT_EQ('\0', panel.m_szLastKeyword[0]);
    }
    // Replaces what the four keys typed, so the keyword for the search is exactly 白露.
    panel.m_edit.SetWindowText(L"白露");
    Fire(panel, CObscureSearchFuncBaseDlg::TIMER_SEARCH);
    EXPECT_EQ(0, panel.m_bSearchTimerRunning);
    EXPECT_FALSE(TimerRuns(panel, CObscureSearchFuncBaseDlg::TIMER_SEARCH)) << "one search, then no timer";
    EXPECT_EQ(Narrow(L"白露"), panel.m_szLastKeyword);
    EXPECT_EQ(std::vector<uint32_t>{1002}, panel.m_searchCtx.resultList.m_ids);
    // The list goes under the bar, as wide as the panel.
    CRect rcPanel, rcEdit;
    panel.GetWindowRect(&rcPanel);
    panel.m_edit.GetClientRect(&rcEdit);
    // The list starts 7 pixels, the edit's height and 2 pixels below the panel's top: with an edit
    // 20 high that is 29 below it.
    EXPECT_EQ(CPoint(rcPanel.left, rcPanel.top + 7 + rcEdit.Height() + 2), CPoint(panel.m_searchCtx.resultList.m_x, panel.m_searchCtx.resultList.m_y));
    EXPECT_EQ(rcPanel.Width(), panel.m_searchCtx.resultList.m_nWidth);
    EXPECT_TRUE(panel.IsSearchResultsVisible());
    // A click elsewhere in the main window hides it.
    ::SendMessageW(Buddy().GetSafeHwnd(), WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
    EXPECT_FALSE(panel.IsSearchResultsVisible());

    // A keyword longer than 32 bytes is cut, and on a character boundary.
    panel.m_edit.SetWindowText((L"a" + std::wstring(20, L'露')).c_str());
    Fire(panel, CObscureSearchFuncBaseDlg::TIMER_SEARCH);
    // The text has 1 + 20 * 2 = 41 bytes. The letter and 15 characters make 31, and one more
    // character would need 33.
    EXPECT_EQ(31u, strlen(panel.m_szLastKeyword));
    panel.m_edit.SetWindowText(std::wstring(20, L'露').c_str());
    Fire(panel, CObscureSearchFuncBaseDlg::TIMER_SEARCH);
    // Without the letter the cut falls between two characters: 16 of them fill the 32 bytes
    // exactly.
    EXPECT_EQ(32u, strlen(panel.m_szLastKeyword));
}

TEST_F(MainWindowTest, TheFriendSearchListsThreeHitsUnderTheBar)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    ::SendMessageW(panel.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LABEL, STN_CLICKED),
                   reinterpret_cast<LPARAM>(panel.m_label.GetSafeHwnd()));
    // The stranger 1004 is never found; the offline 阿明 comes last.
    panel.m_edit.SetWindowText(L"100");
    Fire(panel, CObscureSearchFuncBaseDlg::TIMER_SEARCH);
    CObscureSearch_Resault& list = panel.m_searchCtx.resultList;
    // The nicknames hold no digits, so "100" is found in the ids. 1004 begins with it too but is
    // in the strangers' group and is left out.
    ASSERT_EQ(std::vector<uint32_t>({1003, 1002, 1001}), list.m_ids);
    ASSERT_TRUE(panel.IsSearchResultsVisible());
    CRect rcList;
    list.GetWindowRect(&rcList);
    // Three rows of 30 pixels and 22 for the rest give 112, so the height follows the number of
    // hits.
    EXPECT_EQ(3 * 30 + 22, rcList.Height());
    ::SendMessageW(panel.m_edit.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    // The key went to the edit box, which keeps the focus and passes Down on; the first press
    // picks row 0.
    EXPECT_EQ(0, list.m_nSelected) << "Down in the edit moves the list's highlight";
    list.UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(list.GetSafeHwnd()), L"MainWindow_searchResults"));
}

TEST_F(MainWindowTest, EnterAndEscapeInAPageNeverCloseIt)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CIMFriendDlg& panel = Panel();
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
        // The key message is built by hand for a tree inside the page, and the panel filters it as
        // the message loop would have it do.
        MSG msg = {panel.m_friendPage.m_tree.GetSafeHwnd(), WM_KEYDOWN, key, 0};
        // TRUE means the key is used up here. Passed on, a dialog would take Enter as OK and
        // Escape as Cancel and close.
        EXPECT_TRUE(panel.PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(::IsWindow(panel.m_friendPage.GetSafeHwnd()));
    EXPECT_TRUE(panel.IsWindowVisible());
}

TEST_F(MainWindowTest, TheFunctionPanelSwitchesOnlyToAnotherButton)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CMainDlgFuncPanel& panel = Buddy().m_funcPanel;
    // "FuncPanelMode" 1: side by side, as wide as the three buttons.
    EXPECT_TRUE(panel.IsHorizontal());
    // The three rectangles are taken in the panel's own coordinates: the buttons start at 0, the
    // second follows the first without a gap, and the last one ends at the panel's width.
    CRect rc[3];
    for (int i = 0; i < 3; ++i) {
        panel.m_buttons[i].GetWindowRect(&rc[i]);
        panel.ScreenToClient(&rc[i]);
    }
    EXPECT_EQ(0, rc[0].left);
    EXPECT_EQ(rc[0].right, rc[1].left);
    EXPECT_EQ(rc[1].top, rc[0].top);
    EXPECT_EQ(rc[2].right, panel.GetPanelSize().cx);
    EXPECT_EQ(CMainDlgFuncPanel::BUTTON_FRIENDS, panel.GetSelected());

    // Choosing the button that is already chosen must leave its panel where it is, not toggle it
    // away.
    panel.Select(CMainDlgFuncPanel::BUTTON_FRIENDS);
    EXPECT_EQ(&Panel(), Buddy().GetCenterPanel());
    panel.Select(CMainDlgFuncPanel::BUTTON_VOICE);
    EXPECT_EQ(CMainDlgFuncPanel::BUTTON_VOICE, panel.GetSelected());
    // Coming back must show the same contact panel again, visible and in the centre.
    panel.Select(CMainDlgFuncPanel::BUTTON_FRIENDS);
    EXPECT_EQ(CMainDlgFuncPanel::BUTTON_FRIENDS, panel.GetSelected());
    EXPECT_EQ(&Panel(), Buddy().GetCenterPanel());
    EXPECT_TRUE(Panel().IsWindowVisible());
}

TEST_F(MainWindowTest, TheColourOperationsReachTheGamesTree)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    // The games panel is looked up after its button is chosen, as it is the choice that puts it
    // into the centre.
    Buddy().m_funcPanel.Select(CMainDlgFuncPanel::BUTTON_GAMES);
    CNetGamePanelDlg* pGames = CNetGamePanelDlg::GetSingleton();
    ASSERT_TRUE(pGames && pGames->GetSafeHwnd());
    EXPECT_EQ(pGames, Buddy().GetCenterPanel());

    SpreadSampleScheme(Buddy());
    ExpectSampleScheme(pGames->m_tree.m_colorizeParam);
}

// The palette's own tab strip follows every change the window takes.
TEST_F(MainWindowTest, TheColourOperationsReachThePalettePopUp)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    // The palette has to be open before the scheme is spread, since the test checks that an open
    // pop-up follows the window.
    Buddy().TogglePaletteDlg();
    CPaletteDlg* pPalette = FindPalette();
    ASSERT_TRUE(pPalette && pPalette->GetSafeHwnd());

    SpreadSampleScheme(Buddy());
    ExpectSampleScheme(pPalette->m_tab.m_colorizeParam);
}

TEST_F(MainWindowTest, TheResizeGripShowsNoKeyColourAfterAPaletteChangeAndARestore)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    // Takes the global manager's place for this test. The destructor clears the pointer on any way
    // out, and it runs before TearDown destroys the windows, so they do not meet a manager that is
    // gone.
    struct CSchemeInUse : CAppColorizeManager {
        CSchemeInUse() { g_pColorizeManager = this; }
        ~CSchemeInUse() { g_pColorizeManager = nullptr; }
    } manager;
    CIMDlg& dlg = Buddy();
    // A reference into the own settings: changes count once UpdateColorizeTable has run, and the
    // dialog needs its own call after that.
    stSysColorizeSetInfo& scheme = Me().m_sysSet.colorizeSet;
    // The brightness slider, then a swatch, which sets the scheme's
    // brightness back to 0, spread to the window as the palette does.
    scheme.dwValue1 = 40;
    manager.UpdateColorizeTable();
    dlg.SetBright(40, 0);
    scheme.byFlag = 40;
    scheme.byValue = 200;
    scheme.fValue = 1.0f;
    scheme.dwValue1 = 0;
    manager.UpdateColorizeTable();
    dlg.SetColorize(40, 200, 1.0f);
    // A restore from the tray sizes the window more than once.
    CRect rc;
    dlg.GetWindowRect(&rc);
    // A call with the size unchanged would send no WM_SIZE, so the window grows by 10 pixels and
    // goes back, which makes two.
    for (int nGrow : {10, 0})
        dlg.SetWindowPos(nullptr, 0, 0, rc.Width() + nGrow, rc.Height() + nGrow, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();

    CPixelBuffer copy = CPixelBuffer::FromBitmap(static_cast<HBITMAP>(dlg.m_bmpCornerCopy.GetSafeHandle()));
    ASSERT_FALSE(copy.Empty());
    // The copy's first pixel is taken as the key colour, the one that must not be seen in the
    // window.
    const COLORREF crKey = copy.Pixel(0, 0);
    CPixelBuffer shot = CaptureWindow(dlg.GetSafeHwnd());
    // The grip sits in the bottom right corner and is as large as the copy, so the count is
    // limited to that area.
    const CRect rcGrip(shot.Width() - copy.Width(), shot.Height() - copy.Height(), shot.Width(), shot.Height());
    EXPECT_EQ(0, shot.CountColour(rcGrip, crKey)) << "the grip's key colour shows";
    // The white dots prove that the grip was drawn; without this an empty corner would pass the
    // check above.
    EXPECT_LT(0, shot.CountColour(rcGrip, RGB(255, 255, 255))) << "the grip's dots are drawn";
}

TEST_F(MainWindowTest, TheChannelBarNamesTheChannelAndShowsItsLeaveIconWhileHovered)
{
    ASSERT_NE(nullptr, OpenMainWindow());
    CMouseOverEffectStatic& bar = Buddy().m_stcCurChannel;
    // With an empty name the bar falls back on the channel's number, until UpdateCurChannelName
    // brings the name.
    Buddy().UpdateChannelInfoText(true, L"", 123456789012ULL);
    EXPECT_EQ(L"123456789012", TextOf(bar));
    EXPECT_TRUE(bar.m_bIconMode);
    Buddy().UpdateCurChannelName(L"夜话");
    EXPECT_EQ(L"夜话", TextOf(bar));

    // Hovered, the bar draws its icon and remembers where.
    ::SendMessageW(bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_TRUE(bar.m_bHovered);
    // The icon's rectangle is set while painting, so the bar has to be painted before m_rcIcon can
    // be read.
    bar.UpdateWindow();
    PumpPending(AfxPreTranslateMessage);
    ASSERT_FALSE(bar.m_rcIcon.IsRectEmpty());
    EXPECT_EQ(14, bar.m_rcIcon.Width());
    // The pointer is sent to the icon's centre and back to (1, 1), which lies outside it, so the
    // highlight must follow in both directions.
    const CPoint inIcon = bar.m_rcIcon.CenterPoint();
    ::SendMessageW(bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(inIcon.x, inIcon.y));
    EXPECT_TRUE(bar.m_bIconHovered);
    ::SendMessageW(bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_FALSE(bar.m_bIconHovered);

    Buddy().UpdateChannelInfoText(false);
    EXPECT_EQ(L"喜欢我，就Vorna我吧！", TextOf(bar));
    EXPECT_FALSE(bar.m_bIconMode);

    // The channel window reaches the bar through the main window's manager.
    GetMainWindowManager().UpdateChannelLine(true, L"夜话", 7);
    EXPECT_EQ(L"夜话", TextOf(bar));
    // The manager's call sets the dialog's own flag as well as the text, and the call with false
    // clears both again.
    EXPECT_TRUE(Buddy().m_bInChannel);
    GetMainWindowManager().UpdateChannelLine(false, nullptr, 0);
    EXPECT_EQ(L"喜欢我，就Vorna我吧！", TextOf(bar));
    EXPECT_FALSE(Buddy().m_bInChannel);

    // With colourizing switched off the colour operations change nothing.
    bar.m_bColorizeEnabled = false;
    // False reports that nothing was changed, and the stored shift stays 0.
    EXPECT_FALSE(bar.SetShiftRGB(10, 10, 10));
    EXPECT_EQ(0, bar.m_colorizeParam.nShiftR);
}

TEST_F(MainWindowTest, TheMainMenuButtonAnimatesOnlyWhileThePointerIsOverIt)
{
    // The manager has to exist before the window opens, because the main menu button hands its
    // frames over while it is being made.
    CAnimationManager animations;
    ASSERT_NE(nullptr, OpenMainWindow());
    CMainMenuEffectButton& button = Buddy().m_btnMainMenu;
    const stAniWnd* pGlint = animations.GetAniWnd(button.GetSafeHwnd());
    ASSERT_NE(nullptr, pGlint);
    EXPECT_EQ(CMainMenuEffectButton::kFrameCount, pGlint->FrameCount());
    EXPECT_FALSE(button.IsEffectRunning());
    ::SendMessageW(button.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(button.IsEffectRunning());
    EXPECT_TRUE(pGlint->bRunning);
    // The glint plays through once for each time the pointer comes on; it does not loop.
    EXPECT_FALSE(pGlint->bLoop);
    EXPECT_TRUE(animations.IsTimerRunning());
    ::SendMessageW(button.GetSafeHwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button.IsEffectRunning());
    EXPECT_FALSE(pGlint->bRunning);
    // No other animation is running, so the manager's shared timer must stop together with this
    // one.
    EXPECT_FALSE(animations.IsTimerRunning());
    // A scheme change of the window recolours the glint's frames anew.
    const CImageList* pBefore = pGlint->m_pBitmapList.get();
    Buddy().SetColorize(0, 200, 0.5f);
    // A new image list takes the place of the old one. pBefore may point to a freed list by now
    // and serves for the comparison alone.
    EXPECT_NE(pBefore, pGlint->m_pBitmapList.get());
    EXPECT_EQ(CMainMenuEffectButton::kFrameCount, pGlint->FrameCount());
}
