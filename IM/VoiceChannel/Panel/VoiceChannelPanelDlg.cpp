/*
 * Hosts the two tabbed channel trees and keeps them in step with the channel cache and the server.
 * List events come in through the IVoicePanelEvents methods, which pass them to a tree after
 * checking that its window exists, so events that come too early or too late do not touch it. The
 * timer and tab changes share the cache's m_bRefreshDue to space out requests for channel
 * information. The free functions at the end reach the panel through its singleton or, for
 * entering and collecting, check the state and then post to the main frame or send a command.
 */
#include "IM/VoiceChannel/Panel/VoiceChannelPanelDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "IM/Managers/MainWindowManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/ShellServices/ShellMessages.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Dice/ChannelDiceCommands.h"
#include "IM/VoiceChannel/Admin/ChannelDisciplineDlgs.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/FieldText.h"

#include <cstring>
#include <new>

namespace {
const UINT kGroupExpanded = 338, kGroupCollapsed = 337;
const int kIconSuccess = 3;

// The mask keeps the low byte of each part, so a configured 300 would count as 44.
COLORREF TreeColor(const wchar_t* pszR, const wchar_t* pszG, const wchar_t* pszB)
{
    return RGB(CCommonDlgManager::GetColorValue(L"WyTreeClr", pszR) & 0xFF,
               CCommonDlgManager::GetColorValue(L"WyTreeClr", pszG) & 0xFF,
               CCommonDlgManager::GetColorValue(L"WyTreeClr", pszB) & 0xFF);
}

// Without a character this is false, and InitTree then chooses the big heads.
bool IsSmallHeadsSetting()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe && pMe->m_displayMode == 1;
}

using channel_context::InfoCache;

// Expands every group when they are collapsed, collapses them when they
// are expanded, and shows the top.
void ToggleAllGroups(wyRichTreeCtrl& tree)
{
    wyRichTreeCtrlItem* pFirst = tree.GetChildItem(RTI_ROOT);
    if (!pFirst)
        return;
    // The first group decides for all: if it is collapsed and the second is open, both end up
    // expanded.
    const bool bExpand = pFirst->m_bCollapsed;
    for (wyRichTreeCtrlItem* p = pFirst; p; p = tree.GetNextItem(p, true))
        tree.Expand(p, bExpand);
    // The layout is brought up to date before scrolling, because expanding or collapsing moves the
    // rows.
    tree.RecalcLayout_Do();
    tree.ScrollToItem(pFirst);
    tree.Invalidate();
}

} // namespace

// -- the pages ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CChannelTreePage, CIMVoiceChildBaseDlg)
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_FREEUI_TAB_RECLICK, OnTabReclick)
END_MESSAGE_MAP()

BOOL CChannelTreePage::OnInitDialog()
{
    // The base call already runs PlaceTree through Layout, when the tree has no window yet.
    // PlaceTree's check lets that pass, and CreateEx then takes its place from TreeRect directly.
    CIMVoiceChildBaseDlg::OnInitDialog();
    PageTree().CreateEx(0, L"FreeRichTree", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, TreeRect(), this, m_nTreeID);
    return TRUE;
}

void CChannelTreePage::PlaceTree()
{
    if (PageTree().GetSafeHwnd())
        PageTree().MoveWindow(TreeRect());
}

void CChannelTreePage::OnSetFocus(CWnd*)
{
    if (PageTree().GetSafeHwnd())
        PageTree().SetFocus();
}

LRESULT CChannelTreePage::OnTabReclick(WPARAM, LPARAM)
{
    ToggleAllGroups(PageTree());
    return 0;
}

BOOL CVoice3DTreeDlg::OnInitDialog()
{
    CChannelTreePage::OnInitDialog();
    // The base call creates the tree's window, so the groups go in after it.
    m_tree.InsertGroups();
    return TRUE;
}

// -- the panel ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CVoiceChannelPanelDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_FREEUI_TAB_ACTIVATED, OnTabActivated)
END_MESSAGE_MAP()

CVoiceChannelPanelDlg::~CVoiceChannelPanelDlg()
{
    // Done in this destructor so that the windows of the pages and their trees are gone before the
    // member objects behind them are destroyed.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CVoiceChannelPanelDlg::Send(const void* pCmd, int nLen)
{
    // m_pNet wins when set; with neither connection the command is dropped without notice. pCmd
    // has to start with a stNullUserCmd, and nLen is the size of the whole command in bytes.
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pCmd), nLen);
}

// Reads the colour members and m_groupImages, so OnInitDialog fills both first. It also serves
// m_communicateTree, for which this dialog creates no window.
void CVoiceChannelPanelDlg::InitTree(wyRichTreeCtrl& tree)
{
    tree.SetRootImageList(&m_groupImages);
    tree.SetColors(m_clrOverFill, m_clrOverFrame, m_clrSelFill, m_clrSelFrame);
    tree.m_nViewMode = IsSmallHeadsSetting() ? wyRichTreeCtrl::VIEW_SMALL : wyRichTreeCtrl::VIEW_BIG;
    // InitChannelHeadLists is called ahead of the two getters. Without a manager the tree keeps
    // the image list pointers it had.
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton()) {
        pHeads->InitChannelHeadLists();
        tree.m_pBigImageList = pHeads->GetChannelHeadList46();
        tree.m_pSmallImageList = pHeads->GetChannelHeadList25();
    }
}

// The order matters: colours and group images come before InitTree hands them out, the pages exist
// before they are inserted as tabs, and the voice tree is filled from the cache once everything is
// in place.
BOOL CVoiceChannelPanelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_clrSelFill = TreeColor(L"RichItemSelBkClrR", L"RichItemSelBkClrG", L"RichItemSelBkClrB");
    m_clrSelFrame = TreeColor(L"RichItemSelBorderClrR", L"RichItemSelBorderClrG", L"RichItemSelBorderClrB");
    m_clrOverFill = TreeColor(L"RichItemOverBkClrR", L"RichItemOverBkClrG", L"RichItemOverBkClrB");
    m_clrOverFrame = TreeColor(L"RichItemOverBorderClrR", L"RichItemOverBorderClrG", L"RichItemOverBorderClrB");
    m_groupImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    if (HMODULE hPixbank = g_AppResources.hPixbank) {
        // Added in this order, the expanded picture comes before the collapsed one in the list.
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, kGroupExpanded);
        CFreeUIHelper::AddImageListBitmap(&m_groupImages, hPixbank, kGroupCollapsed);
    }
    // Create runs the page's OnInitDialog before it returns, so each page's tree has its window
    // when InitTree gets it.
    m_voicePage.Create(IDD_VOICE_CHILD, this);
    m_gamePage.Create(IDD_VOICE_CHILD, this);
    m_3dPage.Create(IDD_VOICE_3D_CHILD, this);
    // This page is not given to m_tab, so no tab change would hide it.
    m_3dPage.ShowWindow(SW_HIDE);
    InitTree(m_voicePage.m_tree);
    InitTree(m_gamePage.m_tree);
    InitTree(m_3dPage.m_tree);
    InitTree(m_communicateTree);

    CRect rc;
    GetClientRect(&rc);
    m_tab.Create(L"FreeTab", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc, this, IDC_VOICE_TAB);
    m_tab.m_nContentMode = 1;
    m_tab.m_bShowDropDown = false;
    m_tab.InsertTab(&m_voicePage, L"综 合");
    m_tab.InsertTab(&m_gamePage, L"排 行");
    m_tab.m_nTabHeight = TAB_HEIGHT;
    const HINSTANCE hVeneer = g_AppResources.hVeneer;
    m_tab.LoadHoverTabBitmaps(hVeneer);
    m_tab.LoadNormalTabBitmaps(hVeneer);
    m_tab.LoadActiveTabBitmaps(hVeneer);
    m_tab.LoadSkinBitmaps(hVeneer);
    m_tab.RecalcLayout();
    m_tab.SetActiveTab(TAB_VOICE);

    m_tooltip.Create(this, TTS_ALWAYSTIP);
    m_tooltip.AddTool(&m_voicePage.m_btnGo, L"快速进入");
    m_tooltip.AddTool(&m_gamePage.m_btnGo, L"快速进入");
    m_tooltip.Activate(TRUE);

    m_voicePage.m_tree.RefreshFromCache(false);
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    // The command is a bare header with no data, sent when the character's channel information is
    // still marked as pending.
    if (pMe && pMe->m_bChannelInfoPending) {
        const stNullUserCmd ask(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_ASK_CHANNEL_USER_INFO);
        Send(&ask, sizeof(ask));
    }
    SetTimer(TIMER_REFRESH, REFRESH_MS, nullptr);
    return TRUE;
}

BOOL CVoiceChannelPanelDlg::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CVoiceChannelPanelDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A WM_SIZE can come before OnInitDialog has created the tab.
    if (m_tab.GetSafeHwnd()) {
        m_tab.MoveWindow(0, 0, cx, cy);
        m_tab.RecalcLayout();
    }
}

// Every 300 s, while the main window shows the panel and a refresh is due.
void CVoiceChannelPanelDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_REFRESH)
        return;
    CVoiceChannelInfoManager* pCache = InfoCache();
    if (!pCache)
        return;
    // After a tab change has asked and cleared the flag, the next tick skips the request and sets
    // the flag again; the tick 300 s after that asks.
    if (GetMainWindowManager().IsVoicePanelShown() && pCache->m_bRefreshDue)
        pCache->RequestChannelInfos();
    // Set on each refresh tick that finds a cache, even when the panel is hidden or has just
    // asked, so the next tab change asks at once.
    pCache->m_bRefreshDue = true;
}

LRESULT CVoiceChannelPanelDlg::OnTabActivated(WPARAM, LPARAM lParam)
{
    OnTabChanged(static_cast<int>(lParam));
    return 0;
}

void CVoiceChannelPanelDlg::OnTabChanged(int nTab)
{
    CVoiceChannelInfoManager* pCache = InfoCache();
    // The first switch clears the flag, so five switches between two ticks lead to one request
    // unless other code sets it again.
    if (pCache && pCache->m_bRefreshDue) {
        pCache->RequestChannelInfos();
        pCache->m_bRefreshDue = false;
    }
    // A missing cache counts as not ready, so the game list is asked for then too.
    if (nTab == TAB_GAME && !(pCache && pCache->m_byGameListReady)) {
        const stAskGameChannelsCmd ask;
        Send(&ask, sizeof(ask));
    }
}

// -- forwarding to the trees ------------------------------------------------------------

void CVoiceChannelPanelDlg::CollectChannelReturn(uint64_t qwChannelID, uint8_t byResult)
{
    // The row goes once the result says the favourite was removed; with other results the tree
    // stays as it is. ShowCollectChannelResult is called either way.
    if (byResult == protocol::FAVOURITE_REMOVED && IsVoiceTreeUsable())
        m_voicePage.m_tree.RemoveChannelFromGroup(CVoiceChannelTree::GROUP_FAVOURITES, qwChannelID);
    ShowCollectChannelResult(byResult);
}

// The blocked user's entry ends without a leave request; the manager who
// blocked him is named in the record.
void CVoiceChannelPanelDlg::BlackListUserAddChannelReturn(const stBlackListInfo* pBlackListItem)
{
    if (!pBlackListItem) {
        appAssertReleaseReport("pBlackListItem", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    // Without a usable channel window this step falls away and just the notice is shown.
    if (IChannelWindowEvents* pWindow = UsableChannelWindowEvents()) {
        pWindow->HideEnterWaitBox();
        pWindow->ExitVoiceChannel(false);
    }
    // The name field is a fixed array that may be full with no terminating zero; strnlen stops at
    // its size and keeps the string from reading past it.
    ShowLockedUserNotice(pBlackListItem->dwManagerID,
                         std::string(pBlackListItem->szManagerName, strnlen(pBlackListItem->szManagerName, sizeof(pBlackListItem->szManagerName))));
}

// Differs from RefreshChannelItem in the true passed to the voice tree; the game tree gets the
// same call from both.
void CVoiceChannelPanelDlg::UpdateChannelInTrees(const VoiceChannelInfo& info)
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.UpdateChannelInfo(info, true);
    if (IsGameTreeUsable())
        m_gamePage.m_tree.UpdateChannelItem(info);
}

void CVoiceChannelPanelDlg::RefreshChannelItem(const VoiceChannelInfo& info)
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.UpdateChannelInfo(info, false);
    if (IsGameTreeUsable())
        m_gamePage.m_tree.UpdateChannelItem(info);
}

void CVoiceChannelPanelDlg::UpdateChannelID(uint64_t qwOldID, uint64_t qwNewID)
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.UpdateChannelID(qwOldID, qwNewID);
    if (IsGameTreeUsable())
        m_gamePage.m_tree.UpdateChannelID(qwOldID, qwNewID);
}

void CVoiceChannelPanelDlg::SetChannelIconFile(uint64_t qwChannelID, const char* pszFile)
{
    if (IsGameTreeUsable())
        m_gamePage.m_tree.SetChannelIconFile(qwChannelID, pszFile);
    const CVoiceChannelInfoManager* pCache = InfoCache();
    // The voice tree is given no file name, just the cached record to update from, so a channel
    // the cache does not know leaves that tree unchanged.
    const VoiceChannelInfo* pInfo = pCache ? pCache->FindChannelInfo(qwChannelID) : nullptr;
    if (pInfo && IsVoiceTreeUsable())
        m_voicePage.m_tree.UpdateChannelInfo(*pInfo, true);
}

void CVoiceChannelPanelDlg::RemoveChannelFromTree(uint64_t qwChannelID, uint32_t dwKind)
{
    // dwKind is used as the tree's group number.
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.RemoveChannelFromGroup(dwKind, qwChannelID);
}

void CVoiceChannelPanelDlg::AddChannelItem(const VoiceChannelInfo& info, uint32_t dwGroup, bool bKeepHistory)
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.AddChannelItem(&info, dwGroup, bKeepHistory);
}

void CVoiceChannelPanelDlg::DeleteGroupItems(uint32_t dwGroup)
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.DeleteGroupItems(dwGroup);
}

void CVoiceChannelPanelDlg::InsertChannelIfMissing(uint32_t dwTag, const VoiceChannelInfo& info)
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.InsertChannelIfMissing(dwTag, &info);
}

void CVoiceChannelPanelDlg::UpdateTaggedChannelItem(uint32_t dwTag, const VoiceChannelInfo& info)
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.UpdateChannelItem(dwTag, &info);
}

void CVoiceChannelPanelDlg::RefreshFromCache()
{
    if (IsVoiceTreeUsable())
        m_voicePage.m_tree.RefreshFromCache(false);
}

bool CVoiceChannelPanelDlg::AddGameItem(const stChannelMemberList& group)
{
    // False also when the tree has no window, as && then skips the insertion. The name is read
    // within its field size and converted from the OEM code page.
    return IsGameTreeUsable() &&
           m_gamePage.m_tree.AddGameItem(group.dwGameID, appFieldToWide(group.szName, sizeof(group.szName), CP_OEMCP).c_str());
}

void CVoiceChannelPanelDlg::AddGameChannelItem(uint64_t qwChannelID, uint32_t dwGameID)
{
    if (IsGameTreeUsable())
        m_gamePage.m_tree.AddChannelItem(qwChannelID, dwGameID);
}

void CVoiceChannelPanelDlg::UpdateGameChannelItem(const VoiceChannelInfo& info)
{
    if (IsGameTreeUsable())
        m_gamePage.m_tree.UpdateChannelItem(info);
}

bool CVoiceChannelPanelDlg::IsPointInActiveTree(CPoint ptScreen)
{
    for (CWnd* pTree : {static_cast<CWnd*>(&m_voicePage.m_tree), static_cast<CWnd*>(&m_gamePage.m_tree)}) {
        CRect rc;
        // IsWindowVisible also looks at the parents, so a tree on a hidden page drops out. The
        // window rectangle is in screen coordinates like ptScreen, and PtInRect leaves out its
        // right and bottom edges.
        if (pTree->GetSafeHwnd() && pTree->IsWindowVisible()) {
            pTree->GetWindowRect(&rc);
            if (rc.PtInRect(ptScreen))
                return true;
        }
    }
    return false;
}

void CVoiceChannelPanelDlg::SetTreeDisplayMode(bool bSmallHeads)
{
    m_voicePage.m_tree.SetSmallHeads(bSmallHeads);
    m_gamePage.m_tree.SetSmallHeads(bSmallHeads);
}

// -- colours ----------------------------------------------------------------------------

void CVoiceChannelPanelDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    // The communication tree is no child of the panel; its copies follow
    // all the same.
    change.To(m_communicateTree);
    ClearClipChildren();
}

// First over the children too, so no stale colour stays between them; then
// clipped again with everything drawn in its new colours.
void CVoiceChannelPanelDlg::ClearClipChildren()
{
    if (!GetSafeHwnd())
        return;
    CWnd* pWindows[] = {this, &m_voicePage, &m_gamePage, &m_3dPage};
    // Without WS_CLIPCHILDREN a parent's painting also covers the area under its children.
    for (CWnd* pWnd : pWindows) {
        if (pWnd->GetSafeHwnd())
            pWnd->ModifyStyle(WS_CLIPCHILDREN, 0);
    }
    // RDW_UPDATENOW paints before the call returns, while clipping is still off. Left out, the
    // painting would wait for later WM_PAINT messages and run with the style already back.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (CWnd* pWnd : pWindows) {
        if (pWnd->GetSafeHwnd())
            pWnd->ModifyStyle(0, WS_CLIPCHILDREN);
    }
}

// -- the free operations ----------------------------------------------------------------------

IVoiceChannelPanel* GetVoiceChannelPanel()
{
    // Returns the pointer as it stands, null included, and creates nothing.
    return CVoiceChannelPanelDlg::GetSingleton();
}

IVoiceChannelPanel* CreateVoiceChannelPanel(CWnd* pParent)
{
    return CVoiceChannelPanelDlg::GetSingleDialog(pParent);
}

void RefreshVoiceChannelPanel()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    CVoiceChannelPanelDlg* pPanel = CVoiceChannelPanelDlg::GetSingleton();
    // Nothing is refreshed without a character, while its m_state is 1, or when the voice tree has
    // no window.
    if (!pMe || pMe->m_state == 1 || !pPanel || !pPanel->IsVoiceTreeUsable())
        return;
    // Passes true, where the panel's own RefreshFromCache and OnInitDialog pass false.
    pPanel->m_voicePage.m_tree.RefreshFromCache(true);
}

// Prepares the change and leaves the work to two posted messages, so the old channel has not been
// left, nor the new one entered, when this returns.
void EnterVoiceChannel(uint64_t qwChannelID, uint8_t byFlags)
{
    if (im_context::IsOffline())
        return;
    const CMainVoiceChannel* pChannel = CMainVoiceChannel::GetSingleton();
    // Asking for the channel already entered just brings up its window. A game channel with the
    // same id does not count and goes through the full change.
    if (pChannel && pChannel->GetChannelID() == qwChannelID && !pChannel->IsGameChannel()) {
        ShowVoiceChannelChatMainDlg();
        return;
    }
    // Asked before anything is posted, so choosing to stay leaves the wanted id and the current
    // channel untouched.
    if (ConfirmSwitchWithRollDice())
        return;
    const CClientApplication* pClient = CClientApplication::GetSingleton();
    const HWND hFrame = pClient ? pClient->GetMainFrame() : nullptr;
    // Tested before the posts, since PostMessageW with a null window puts the message in the
    // calling thread's queue, addressed to no window.
    if (!hFrame)
        return;
    ::PostMessageW(hFrame, WM_MAINFRAME_LEAVE_CHANNEL, 0, 0);
    // Stored in the shared state, since a 64-bit id does not fit a 32-bit WPARAM. Posted messages
    // keep their order, leave before enter, and the UI thread handles them after this function has
    // returned, so the new id is in place by then. A second call before that replaces it.
    GetShellState().qwWantedChannelID = qwChannelID;
    ::PostMessageW(hFrame, WM_MAINFRAME_ENTER_CHANNEL, byFlags, 0);
}

// The favourites are the user's, kept by the server and the channel cache:
// their answers are told whether or not the voice panel was ever opened.
void ShowCollectChannelResult(uint8_t byResult)
{
    const wchar_t* pszText = nullptr;
    // Applies to each text below except the one for an added favourite, which sets its own icon.
    int nIcon = kIconNotice;
    switch (byResult) {
    case protocol::FAVOURITE_ADDED: pszText = L"收藏频道成功！"; nIcon = kIconSuccess; break;
    case protocol::FAVOURITE_FULL: pszText = L"收藏夹已满，不能收藏频道！"; break;
    case protocol::FAVOURITE_NOT_FOUND: pszText = L"收藏夹中找不到要删除的频道！"; break;
    case protocol::FAVOURITE_ADD_FAILED: pszText = L"添加频道到收藏夹失败！"; break;
    case protocol::FAVOURITE_REMOVE_FAILED: pszText = L"从收藏夹中删除频道失败！"; break;
    default: return;
    }
    SysMsgBox(pszText, nullptr, nIcon, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

void CollectVoiceChannel(stChannelItemInfo item, IWYNetworkIO* pNet)
{
    if (im_context::IsOffline())
        return;
    const CVoiceChannelInfoManager* pCache = InfoCache();
    // Stops a duplicate without asking the server. With no cache the check is skipped and the
    // request goes out.
    if (pCache && pCache->IsChannelInCategory(item.qwChannelID, CVoiceChannelInfoManager::CATEGORY_FAVOURITES)) {
        SysMsgBox(L"您已经收藏过此频道！", nullptr, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
        return;
    }
    // An id of 0 ends here without a message.
    if (item.qwChannelID == 0)
        return;
    // The command carries just the id of the item. Nothing is added to the cache or the tree here.
    const stFindChannelIDCmd cmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_COLLECT, item.qwChannelID);
    if (IWYNetworkIO* pTo = pNet ? pNet : CClientNetService::GetSingleton())
        pTo->NetSendCommand(&cmd, static_cast<int>(sizeof(cmd)));
}

bool ConfirmSwitchWithRollDice()
{
    // The flag tells the shared function which case it is: true for switching, false for exiting.
    return ConfirmLeaveWithRollDice(true);
}

bool ConfirmExitWithRollDice()
{
    return ConfirmLeaveWithRollDice(false);
}
