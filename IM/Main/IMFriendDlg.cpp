/*
 * Runs the contact panel, which hosts a friend page, a flock page and a recent-contacts page
 * inside one of two tab windows and keeps their trees current. OnInitDialog creates the pages
 * first and then picks a layout; the tab windows are built on first use and hidden, not destroyed,
 * on a switch. Changes to users arrive as single IDs, are queued, and are drawn in small groups by
 * a timer, with one re-sort asked for when the queue runs dry. Flashing works from three lists of
 * tree items that share one timer and one show/hide phase, so the timer may stop only when the
 * three are empty. CTreeHost carries requests from the trees out to chats, notices and the user
 * card.
 */
#include "IM/Main/IMFriendDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Helpers/RemarkDisplay.h"
#include "IM/Main/AppCommandParser_Relation.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/Main/UserInforTipsDlg.h"
#include "IM/Managers/ChatManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Notice/InfoManageHelper.h"
#include "IM/Notice/SysOnLineMsgDlg.h"
#include "IM/ShellServices/ShellServices.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Config/UserParameter.h"
#include "IMLib/IMInfoNotifyQueue.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/SoundManager.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

BEGIN_MESSAGE_MAP(CIMFriendDlg, CObscureSearchFuncBaseDlg)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_MESSAGE(WM_FREEUI_TABCHANGING, OnTabChanging)
    ON_MESSAGE(WM_FREEUI_TAB_ACTIVATED, OnFreeTabChanged)
    ON_MESSAGE(WM_FREEUI_TAB_DROPDOWN, OnFreeTabDropDown)
END_MESSAGE_MAP()

namespace {
// The private chat window's send-file button and the notice kind of a
// private message.
const UINT kPrivateChatSendFile = 32792;
// Must match the kind under which private messages are queued, because RemoveChatNotices uses it
// with the user ID to pick what to drop.
const uint32_t kPrivateChatNotice = 1;
// The card is 265 pixels wide and stands 263 pixels left of the item.
const int kCardWidth = 265, kCardOffset = 263;
const int kTabImageWidth = 24;
const int kTabImageHeight = 30;
const COLORREF kTabMask = RGB(0, 128, 128);

// Builds a colour from three separately stored settings. The mask keeps each channel within one
// byte, so a stored 256 becomes 0 and -1 becomes 255 instead of spilling into the next channel.
COLORREF ReadColor(const wchar_t* pszSection, const wchar_t* pszR, const wchar_t* pszG, const wchar_t* pszB)
{
    return RGB(CCommonDlgManager::GetColorValue(pszSection, pszR) & 0xFF,
               CCommonDlgManager::GetColorValue(pszSection, pszG) & 0xFF,
               CCommonDlgManager::GetColorValue(pszSection, pszB) & 0xFF);
}

// States 3 to 7 inclusive count as online: 2 and 8 do not. UpdateContactCounter bases the first
// number of the contact tab on this.
bool IsOnlineState(uint16_t wState)
{
    return wState >= 3 && wState <= 7;
}

bool HasEntry(const std::list<CIMFriendDlg::stFlashEntry>& list, uint32_t dwID)
{
    return std::any_of(list.begin(), list.end(), [&](const CIMFriendDlg::stFlashEntry& e) { return e.dwID == dwID; });
}

// Returns a copy of the list, empty when the tree has no root, so callers can loop without a null
// check. The item pointers still belong to the tree and must not be deleted here.
std::list<wyRichTreeCtrlItem*> TopLevel(wyRichTreeCtrl& tree)
{
    return tree.m_hRoot ? tree.m_hRoot->m_lstChildren : std::list<wyRichTreeCtrlItem*>();
}

// Looks one level deep only and stops at the first match. A user who sits in several groups is
// therefore found by calling this once per group.
wyRichTreeCtrlItem* FirstChildWithData(wyRichTreeCtrlItem* pParent, DWORD_PTR dwData)
{
    for (wyRichTreeCtrlItem* pChild : pParent->m_lstChildren)
        if (pChild->m_dwData == dwData)
            return pChild;
    return nullptr;
}

void SetImages(wyRichTreeCtrlItem* pItem, int nSmall, int nBig)
{
    pItem->m_nSmallImage = nSmall;
    pItem->m_nBigImage = nBig;
}

// Routes user updates from the relation code into the panel's batch queue. When the panel or its
// window does not exist the updates are dropped, since there is no item to redraw.
class CPanelRelationWindows : public CRelationWindows {
public:
    void QueueUserListUpdates(const std::vector<uint32_t>& userIDs) override
    {
        CIMFriendDlg* pPanel = CIMFriendDlg::GetSingleton();
        if (!pPanel || !pPanel->GetSafeHwnd())
            return;
        for (uint32_t dwUserID : userIDs)
            pPanel->AddDelayUpdateUser(dwUserID);
    }
};
} // namespace

// The object is created on the first call and lives until the program ends, so callers may keep
// the reference. It holds no panel pointer and looks the panel up on each update.
CRelationWindows& ContactPanelRelationWindows()
{
    static CPanelRelationWindows s_windows;
    return s_windows;
}

// Clamps before the cast, because a negative count such as -1 would otherwise turn into 4294967295
// in the tab text.
void CIMFriendDlg::CTreeHost::SetContactTabCount(int nOnline, int nTotal)
{
    m_panel.SetContactTabCount(static_cast<unsigned>(std::max(0, nOnline)), static_cast<unsigned>(std::max(0, nTotal)));
}

void CIMFriendDlg::CTreeHost::ShowUserTips(uint32_t dwUserID, const CRect& rcItemScreen)
{
    // A card that is already visible is left alone, even if it shows another user; HideTips has to
    // close it before a new one can open.
    CUserInforTipsDlg* pCard = CUserInforTipsDlg::s_tSingleDialog;
    if (pCard && pCard->GetSafeHwnd() && pCard->IsWindowVisible())
        return;
    CRichFriendTree& tree = m_panel.m_friendPage.m_friendTree;
    // Left of the item, or at its right edge where the screen ends left.
    const int x = rcItemScreen.left < kCardWidth ? rcItemScreen.right : rcItemScreen.left - kCardOffset;
    // The card asks this callback whether the mouse is still over the tree. The lambda holds the
    // tree by reference, so the panel's friend page must outlive the opener.
    stTipsOpener opener;
    opener.isOverOpener = [&tree](POINT pt) {
        CRect rc;
        tree.GetWindowRect(&rc);
        return tree.GetSafeHwnd() && rc.PtInRect(pt);
    };
    CUserInforTipsDlg::ShowUserTips(&tree, dwUserID, 0, CPoint(x, rcItemScreen.top), opener);
}

void CIMFriendDlg::CTreeHost::HideTips()
{
    CUserInforTipsDlg::HideUserTips();
}

void CIMFriendDlg::CTreeHost::OpenPrivateChat(uint32_t dwUserID)
{
    CInfoManageHelper::PopPrivateChatMessage(dwUserID);
}

// Works only on a chat window that is already open: it presses that window's send-file button and
// waits for the handler to return. Without such a window nothing happens, and no chat is created.
void CIMFriendDlg::CTreeHost::SendFileTo(uint32_t dwUserID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    CWnd* pChat = pChats ? ChatWndOf(pChats->FindPrivateChatDlg(dwUserID)) : nullptr;
    if (pChat && pChat->GetSafeHwnd())
        pChat->SendMessage(WM_COMMAND, kPrivateChatSendFile, 0);
}

void CIMFriendDlg::CTreeHost::ShowOnlineNotice(uint32_t dwUserID)
{
    if (!CSysOnLineMsgDlg::AreNoticesSwitchedOff())
        CSysOnLineMsgDlg::PopOnLineMsg(dwUserID);
}

void CIMFriendDlg::CTreeHost::RemoveChatNotices(uint32_t dwUserID)
{
    if (CIMInfoNotifyQueue* pQueue = CIMInfoNotifyQueue::GetSingleton()) {
        // Drains the queue one notice at a time. The loop ends when GetNotify returns false, so it
        // relies on each successful call taking its notice out.
        stIMInfoNotifyItem item;
        while (pQueue->GetNotify(true, kPrivateChatNotice, dwUserID, item)) {
        }
    }
    // Runs even without a queue, and after the removal, so that the tray checks what is left and
    // not the notices just dropped.
    GetShellServices().Tray().TestNotifyQueue();
}

// Closes the chat only while its window is visible; a hidden chat is kept. CloseTempChat makes no
// such distinction and closes a temporary chat whether or not it can be seen.
void CIMFriendDlg::CTreeHost::CloseChat(uint32_t dwUserID, int nFlag)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    CPrivateChatDlg2* pChat = pChats ? pChats->FindPrivateChatDlg(dwUserID) : nullptr;
    if (HasChatWnd(pChat) && pChat->GetChatWnd()->IsWindowVisible())
        pChat->Close(nFlag);
}

void CIMFriendDlg::CTreeHost::CloseTempChat(uint32_t dwUserID)
{
    CChatManager* pChats = CChatManager::GetSingleton();
    CTempChatMainDlg* pChat = pChats ? pChats->FindTempChatDlg(dwUserID) : nullptr;
    if (HasChatWnd(pChat))
        pChat->Close(1);
}

void CIMFriendDlg::CTreeHost::EnterVoiceChannel(uint64_t qwChannelID)
{
    GetVoiceChannelWindows().EnterChannel(qwChannelID, 0);
}

void CIMFriendDlg::CTreeHost::RemarkChanged(uint32_t dwUserID)
{
    ShowChangedRemark(dwUserID);
}

// Display mode 1 means small heads. Before a main character exists the answer is false, which
// selects big heads.
bool CIMFriendDlg::CTreeHost::IsSmallHeads()
{
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    return pMainChar && pMainChar->m_displayMode == 1;
}

CIMFriendDlg::CIMFriendDlg() : CColourTargetWithParts(IDD) {}

CIMFriendDlg::~CIMFriendDlg() = default;

BOOL CIMFriendDlg::OnInitDialog()
{
    CObscureSearchFuncBaseDlg::OnInitDialog();
    // The colours are read before the tabs are built because InitCurtain copies m_clrTabText into
    // the tab window when it creates it.
    m_clrTabText = ReadColor(L"TabWndTextClr", L"TabTextClrR", L"TabTextClrG", L"TabTextClrB");
    m_clrSelBk = ReadColor(L"WyTreeClr", L"RichItemSelBkClrR", L"RichItemSelBkClrG", L"RichItemSelBkClrB");
    m_clrSelBorder = ReadColor(L"WyTreeClr", L"RichItemSelBorderClrR", L"RichItemSelBorderClrG", L"RichItemSelBorderClrB");
    m_clrOverBk = ReadColor(L"WyTreeClr", L"RichItemOverBkClrR", L"RichItemOverBkClrG", L"RichItemOverBkClrB");
    m_clrOverBorder = ReadColor(L"WyTreeClr", L"RichItemOverBorderClrR", L"RichItemOverBorderClrG", L"RichItemOverBorderClrB");
    // The three page windows must exist before InitTabs, which inserts them into a tab window and
    // then lays them out.
    m_friendPage.Create(CFriendTreeDlg::IDD, this);
    m_flockPage.Create(CFlockTreeDlg::IDD, this);
    m_latestPage.Create(CLatestTreeDlg::IDD, this);
    InitTabs();
    // Has to follow InitTabs: SetContactTabCount writes nothing until the page-tab window exists.
    UpdateContactCounter();
    for (CContactPageDlg* pPage : {static_cast<CContactPageDlg*>(&m_friendPage), static_cast<CContactPageDlg*>(&m_flockPage),
                                   static_cast<CContactPageDlg*>(&m_latestPage)})
        if (pPage->m_tree.GetSafeHwnd())
            pPage->m_tree.SetColors(m_clrOverBk, m_clrOverBorder, m_clrSelBk, m_clrSelBorder);
    // Moves the finished panel under the buddy list window when there is one; otherwise it keeps
    // the parent it was created with.
    if (CIMDlg* pBuddy = GetBuddyListWindow())
        SetParent(pBuddy);
    return TRUE;
}

// Swallows Enter and Escape, which a dialog would otherwise turn into OK and Cancel and so close
// the panel. The keys are stopped for child windows too, since their messages pass through here
// first.
BOOL CIMFriendDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CObscureSearchFuncBaseDlg::PreTranslateMessage(pMsg);
}

// -- layouts --------------------------------------------------------------

void CIMFriendDlg::InitTabs()
{
    // The user's setting selects page tabs only when it equals 1. Any other value, or no main
    // character yet, gives the curtain layout.
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    const bool bPageTabs = pMainChar && pMainChar->m_sysSet.baseSet.byTabContacts == 1;
    if (bPageTabs)
        InitPageTabs();
    else
        InitCurtain();
}

// Asks the tab window of the current layout, since the hidden one keeps an outdated index. The
// curtain's index is raised to 0 if negative, and page 0, the friends, is also the answer before a
// layout is set up.
int CIMFriendDlg::GetActivePage() const
{
    if (m_nLayout == LAYOUT_PAGE_TABS && m_pFreeTab && m_pFreeTab->GetSafeHwnd())
        return m_pFreeTab->m_nActiveTab;
    if (m_nLayout == LAYOUT_CURTAIN && m_pTabWnd && m_pTabWnd->GetSafeHwnd())
        return std::max(0, m_pTabWnd->m_nActiveTab);
    return 0;
}

void CIMFriendDlg::InitPageTabs()
{
    CRect rc;
    GetClientRect(&rc);
    // Built once and reused afterwards. The tab texts and images set here therefore survive a
    // switch to the curtain and back.
    if (!m_pFreeTab) {
        m_pFreeTab = std::make_unique<CFreeTab>();
        m_pFreeTab->CreateEx(0, L"FreeTab", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc, this,
                             IDC_FRIEND_FREETAB);
        // Starts empty and grows by nine, the number of tab images. LoadTabImages must fill it
        // before SetTabImage indexes are of use: tab 0 takes images 0 to 2, tab 1 takes 3 to 5,
        // tab 2 takes 6 to 8.
        m_tabIcons.Create(kTabImageWidth, kTabImageHeight, ILC_COLOR32 | ILC_MASK, 0, 9);
        LoadTabImages();
        m_pFreeTab->InsertTab(&m_friendPage, L"Vorna好友");
        m_pFreeTab->SetTabImage(0, 1, 2, 0);
        m_pFreeTab->SetTabDescption(L"联系人", 0);
        m_pFreeTab->InsertTab(&m_flockPage, L"群");
        m_pFreeTab->SetTabImage(3, 4, 5, 1);
        m_pFreeTab->SetTabDescption(L"群/讨论组", 1);
        m_pFreeTab->InsertTab(&m_latestPage, L"最近联系人");
        m_pFreeTab->SetTabImage(6, 7, 8, 2);
        m_pFreeTab->SetTabDescption(L"最近联系人", 2);
        m_pFreeTab->m_nTabHeight = 30;
        m_pFreeTab->RecalcLayout();
        m_pFreeTab->Invalidate();
    }
    // Carries the open page over from the curtain: if the flock page was open there, nActive is 1
    // and the same page opens here. On first use, without a curtain, the friend page opens.
    int nActive = 0;
    if (m_pTabWnd && m_pTabWnd->GetSafeHwnd()) {
        nActive = std::max(0, m_pTabWnd->m_nActiveTab);
        m_pTabWnd->ShowWindow(SW_HIDE);
    }
    ShowSearchBar(false);
    Invalidate();
    m_nLayout = LAYOUT_PAGE_TABS;
    m_pFreeTab->ShowWindow(SW_SHOW);
    m_pFreeTab->MoveWindow(&rc);
    m_pFreeTab->SetActiveTab(nActive);
    m_pFreeTab->RecalcLayout();
    // In this layout each page shows its own search bar and the panel's bar is hidden. InitCurtain
    // does the reverse, so that one bar at the top serves the three pages.
    for (CContactPageDlg* pPage : {static_cast<CContactPageDlg*>(&m_friendPage), static_cast<CContactPageDlg*>(&m_flockPage),
                                   static_cast<CContactPageDlg*>(&m_latestPage)}) {
        pPage->ShowSearchBar(true);
        pPage->UpdateLayout();
    }
}

void CIMFriendDlg::InitCurtain()
{
    CRect rc;
    GetClientRect(&rc);
    if (!m_pTabWnd) {
        m_pTabWnd = std::make_unique<wyTabWnd>();
        m_pTabWnd->Create(this, IDC_FRIEND_TABWND, rc);
        m_pTabWnd->SetTabImages(g_AppResources.hVeneer, 269, 272, 275, 271, 274, 277, 270, 273, 276);
        m_pTabWnd->m_clrBackground = RGB(255, 255, 255);
        m_pTabWnd->InsertTab(&m_friendPage, L"Vorna好友", 0, 0, true);
        m_pTabWnd->InsertTab(&m_flockPage, L"群", 1, 1, false);
        m_pTabWnd->InsertTab(&m_latestPage, L"最近联系人", 2, 2, false);
        m_pTabWnd->m_nButtonHeight = 20;
        m_pTabWnd->m_clrText = m_clrTabText;
    }
    ShowSearchBar(true);
    int nActive = 0;
    if (m_pFreeTab && m_pFreeTab->GetSafeHwnd()) {
        nActive = m_pFreeTab->m_nActiveTab;
        m_pFreeTab->ShowWindow(SW_HIDE);
    }
    // Set before the window is moved, as OnSize and GetActivePage use it to decide which tab
    // window to work with.
    m_nLayout = LAYOUT_CURTAIN;
    // Leaves room for the shared search bar. With a bar 24 pixels high in a client area of 500,
    // the tab window starts at 24 and is 476 high, the same split OnSize uses.
    rc.top += GetSearchBarHeight();
    m_pTabWnd->ShowWindow(SW_SHOW);
    m_pTabWnd->MoveWindow(&rc);
    m_pTabWnd->SetActiveTab(nActive);
    m_pTabWnd->RecalcLayout(true);
    for (CContactPageDlg* pPage : {static_cast<CContactPageDlg*>(&m_friendPage), static_cast<CContactPageDlg*>(&m_flockPage),
                                   static_cast<CContactPageDlg*>(&m_latestPage)}) {
        pPage->ShowSearchBar(false);
        pPage->UpdateLayout();
    }
}

void CIMFriendDlg::LoadTabImages()
{
    if (!m_pFreeTab)
        return;
    HMODULE hSkin = g_AppResources.hVeneer;
    m_pFreeTab->LoadNormalTabBitmaps(hSkin);
    m_pFreeTab->LoadActiveTabBitmaps(hSkin);
    m_pFreeTab->LoadHoverTabBitmaps(hSkin);
    m_pFreeTab->LoadSkinBitmaps(hSkin);
    // Empties the list first, so that loading again after a skin change replaces the images
    // instead of adding nine more behind them. Index 0 is removed each time because the rest move
    // down.
    while (m_tabIcons.GetImageCount() > 0)
        m_tabIcons.Remove(0);
    // The order of the IDs is what counts, as the position becomes the image index: 397, 396 and
    // 398 become images 0, 1 and 2 of the first tab. Sorting them would swap pictures.
    for (UINT nID : {397u, 396u, 398u, 403u, 402u, 404u, 400u, 399u, 401u}) {
        // Owns the loaded handle and deletes it at the end of each pass; the image list keeps its
        // own copy of the pixels.
        CBitmap bitmap;
        if (HANDLE h = hSkin ? AfxLoadScreenBitmap(hSkin, MAKEINTRESOURCEW(nID)) : nullptr)
            bitmap.Attach(static_cast<HBITMAP>(h));
        if (bitmap.GetSafeHandle())
            m_tabIcons.Add(&bitmap, kTabMask);
    }
    m_pFreeTab->SetImageList(&m_tabIcons);
}

// Only the tab window of the current layout is resized. The hidden one may keep an old size,
// because InitPageTabs and InitCurtain move it to the full area when they show it.
void CIMFriendDlg::OnSize(UINT nType, int cx, int cy)
{
    CObscureSearchFuncBaseDlg::OnSize(nType, cx, cy);
    if (m_nLayout == LAYOUT_CURTAIN && m_pTabWnd && m_pTabWnd->GetSafeHwnd()) {
        const int nTop = GetSearchBarHeight();
        m_pTabWnd->MoveWindow(0, nTop, cx, cy - nTop);
    } else if (m_nLayout == LAYOUT_PAGE_TABS && m_pFreeTab && m_pFreeTab->GetSafeHwnd()) {
        m_pFreeTab->MoveWindow(0, 0, cx, cy);
    }
}

LRESULT CIMFriendDlg::OnTabChanging(WPARAM, LPARAM lParam)
{
    // The order must match the order in which the pages were inserted, since lParam is used as an
    // index into this array.
    CContactPageDlg* pPages[3] = {&m_friendPage, &m_flockPage, &m_latestPage};
    if (lParam >= 0 && lParam < 3 && pPages[lParam]->m_tree.GetSafeHwnd()) {
        // The friend and recent trees also have their effective layout invalidated; the flock
        // page, index 1, is only repainted.
        if (lParam != 1)
            pPages[lParam]->m_tree.InvalidateEffective();
        pPages[lParam]->m_tree.Invalidate();
    }
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    CSoundManager* pSound = CSoundManager::GetSingleton();
    // The sound plays only if the own state is not 1, the curtain sound is switched on and the
    // switch that silences all sounds is off.
    if (pMainChar && pSound && pMainChar->m_state != 1 && pMainChar->m_sysSet.voiceSet.byCurtain &&
        !pMainChar->m_sysSet.voiceSetExtra.byAllSoundsOff)
        pSound->PlaySoundFile(pMainChar->m_sysSet.voiceSet.szSoundPath[6], "curtains_change.wav", false);
    return 0;
}

LRESULT CIMFriendDlg::OnFreeTabChanged(WPARAM, LPARAM)
{
    return 0;
}

// The drop-down menu belongs to the friend tree, so a click while another page is active does
// nothing.
LRESULT CIMFriendDlg::OnFreeTabDropDown(WPARAM, LPARAM)
{
    CRichFriendTree& tree = m_friendPage.m_friendTree;
    if (GetActivePage() != 0 || !tree.GetSafeHwnd())
        return 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    tree.ShowOptionsMenu(pt);
    return 0;
}

// -- counters -------------------------------------------------------------

void CIMFriendDlg::SetContactTabCount(unsigned nOnline, unsigned nTotal)
{
    if (!m_pFreeTab || !m_pFreeTab->GetSafeHwnd())
        return;
    wchar_t szText[64];
    swprintf(szText, 64, L"联系人(%u/%u)", nOnline, nTotal);
    m_pFreeTab->SetTabDescption(szText, 0);
}

void CIMFriendDlg::SetGroupTabCount(unsigned nFlocks, unsigned nDiscussions)
{
    if (!m_pFreeTab || !m_pFreeTab->GetSafeHwnd())
        return;
    wchar_t szText[64];
    swprintf(szText, 64, L"群/讨论组(%u/%u)", nFlocks, nDiscussions);
    m_pFreeTab->SetTabDescption(szText, 1);
}

void CIMFriendDlg::UpdateContactCounter()
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    unsigned nOnline = 0, nTotal = 0;
    for (const auto& group : pRelation->GetFriendGroups()) {
        // Group 3 is left out of both numbers. With 10 members in other groups, 4 of them online,
        // and 5 in group 3, the tab shows 4/10.
        if (group.first == 3)
            continue;
        for (const auto& member : group.second.GetUsers()) {
            ++nTotal;
            // A member without a user object still adds to the total but cannot count as online.
            if (member.second && IsOnlineState(member.second->m_state))
                ++nOnline;
        }
    }
    SetContactTabCount(nOnline, nTotal);
}

// -- re-sort and batches ----------------------------------------------------

void CIMFriendDlg::DelayUpdateTrees()
{
    if (m_bResortNow) {
        m_bResortNow = false;
        ResortTrees();
        return;
    }
    if (m_bResortPending)
        return;
    m_bResortPending = true;
    SetTimer(TIMER_RESORT, kResortMs, nullptr);
}

void CIMFriendDlg::ResortTrees()
{
    if (m_friendPage.m_friendTree.GetSafeHwnd())
        m_friendPage.m_friendTree.ResortAllGroups();
}

// The friend tree is updated as a whole, while the recent list only needs a repaint.
void CIMFriendDlg::OwnStateChanged()
{
    if (m_friendPage.m_friendTree.GetSafeHwnd())
        m_friendPage.m_friendTree.UpdateTree();
    if (m_latestPage.m_tree.GetSafeHwnd())
        m_latestPage.m_tree.Invalidate();
}

void CIMFriendDlg::RefreshAllFriendItems()
{
    if (m_friendPage.m_friendTree.GetSafeHwnd())
        m_friendPage.m_friendTree.RefreshAllItems();
}

// Queues the user and starts the batch timer if it is idle. Duplicates are not filtered, so an ID
// added twice is refreshed twice. The flag keeps a steady flow of additions from restarting the
// timer and putting off its tick.
void CIMFriendDlg::AddDelayUpdateUser(uint32_t dwUserID)
{
    m_batchQueue.push_back(dwUserID);
    if (m_bBatchTimerRunning)
        return;
    m_bBatchTimerRunning = true;
    SetTimer(TIMER_BATCH, kBatchMs, nullptr);
}

// Only times the end of a hold: the tick clears m_bBatchHold. Setting that flag, which makes
// OnBatchTick skip its work, is up to the caller.
void CIMFriendDlg::StartBatchHoldTimer()
{
    SetTimer(TIMER_BATCH_HOLD, kBatchHoldMs, nullptr);
}

void CIMFriendDlg::RefreshUserItems(uint32_t dwUserID)
{
    if (m_friendPage.m_friendTree.GetSafeHwnd())
        m_friendPage.m_friendTree.RefreshUserItem(dwUserID, false);
}

void CIMFriendDlg::OnBatchTick()
{
    // The timer keeps running during a hold, so the queue stays as it is and work resumes on the
    // first tick after the hold ends.
    if (m_bBatchHold)
        return;
    // Takes at most kBatchSize users per tick, in order of arrival, so that a long list does not
    // block the window's message loop.
    for (int i = 0; i < kBatchSize && !m_batchQueue.empty(); ++i) {
        const uint32_t dwUserID = m_batchQueue.front();
        m_batchQueue.pop_front();
        RefreshUserItems(dwUserID);
    }
    if (!m_batchQueue.empty())
        return;
    // Reached only with an empty queue. Clearing the flag lets the next AddDelayUpdateUser start
    // the timer again, and the re-sort is requested once per run instead of once per user.
    m_bBatchTimerRunning = false;
    KillTimer(TIMER_BATCH);
    DelayUpdateTrees();
}

void CIMFriendDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_FLASH:
        OnHideAndShowHead();
        return;
    case TIMER_BATCH:
        OnBatchTick();
        return;
    case TIMER_BATCH_HOLD:
        m_bBatchHold = false;
        KillTimer(TIMER_BATCH_HOLD);
        return;
    case TIMER_RESORT:
        ResortTrees();
        // Lets the next request through without a wait, as DelayUpdateTrees checks this flag
        // first. Both flags change together, so no request is taken for a pending one after the
        // timer is gone.
        m_bResortNow = true;
        m_bResortPending = false;
        KillTimer(TIMER_RESORT);
        return;
    default:
        CObscureSearchFuncBaseDlg::OnTimer(nIDEvent);
    }
}

// -- flashing -----------------------------------------------------------------

void CIMFriendDlg::RepaintItem(wyRichTreeCtrl& tree, wyRichTreeCtrlItem* pItem)
{
    if (!tree.GetSafeHwnd())
        return;
    CRect rc;
    tree.GetActualClient(pItem, rc);
    tree.InvalidateRect(&rc, FALSE);
}

// Called after each removal. The friend, discussion and flock lists share TIMER_FLASH, so stopping
// it while one still has entries would freeze those items in their current phase.
void CIMFriendDlg::KillFlashTimerWhenIdle()
{
    if (m_friendFlash.empty() && m_discussFlash.empty() && m_flockFlash.empty() && GetSafeHwnd())
        KillTimer(TIMER_FLASH);
}

void CIMFriendDlg::FriendFlashNode_Add(uint32_t dwUserID)
{
    CSafeLock lock(&m_flashLock);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Besides avoiding duplicates, the HasEntry test protects the saved images: adding a user
    // again in the hidden phase would store -1 as the image to restore.
    if (!pRelation || !pRelation->GetUser(dwUserID) || HasEntry(m_friendFlash, dwUserID))
        return;
    wyRichTreeCtrl& tree = m_friendPage.m_tree;
    if (tree.GetSafeHwnd())
        for (wyRichTreeCtrlItem* pGroup : TopLevel(tree))
            if (wyRichTreeCtrlItem* pItem = FirstChildWithData(pGroup, dwUserID))
                m_friendFlash.push_back({pItem, dwUserID, pItem->m_nSmallImage, pItem->m_nBigImage});
    if (GetSafeHwnd())
        SetTimer(TIMER_FLASH, kFlashMs, nullptr);
}

// Rewrites the captions from the tree's own data, because the hidden phase has replaced them with
// empty text and no copy is kept.
void CIMFriendDlg::RestoreGroupCaptions()
{
    CRichFriendTree& tree = m_friendPage.m_friendTree;
    if (!tree.GetSafeHwnd())
        return;
    tree.UpdateGroupCaptions();
    for (wyRichTreeCtrlItem* pGroup : TopLevel(tree))
        RepaintItem(tree, pGroup);
}

void CIMFriendDlg::RestoreFriendEntry(const stFlashEntry& entry)
{
    SetImages(entry.pItem, entry.nSmallImage, entry.nBigImage);
    RepaintItem(m_friendPage.m_tree, entry.pItem);
}

// Stops flashing for the user in each group. The images are put back before an entry is erased,
// since the entry holds the only copy of them and the removal may fall in the hidden phase.
void CIMFriendDlg::FriendFlashNode_Remove(uint32_t dwUserID)
{
    CSafeLock lock(&m_flashLock);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !pRelation->GetUser(dwUserID))
        return;
    bool bRemoved = false;
    for (auto it = m_friendFlash.begin(); it != m_friendFlash.end();) {
        if (it->dwID != dwUserID) {
            ++it;
            continue;
        }
        RestoreFriendEntry(*it);
        it = m_friendFlash.erase(it);
        bRemoved = true;
    }
    if (bRemoved)
        RestoreGroupCaptions();
    KillFlashTimerWhenIdle();
}

// Stops flashing for a single item and returns true if the same user still flashes in another
// group. With entries in two groups the first call returns true and the second false; an item that
// was not flashing also gives false.
bool CIMFriendDlg::FriendFlashNode_Remove(wyRichTreeCtrlItem* pItem)
{
    CSafeLock lock(&m_flashLock);
    auto it = std::find_if(m_friendFlash.begin(), m_friendFlash.end(), [&](const stFlashEntry& e) { return e.pItem == pItem; });
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (it == m_friendFlash.end() || !pRelation || !pRelation->GetUser(it->dwID))
        return false;
    // Copied before the erase, which makes the iterator unusable, because the return value still
    // needs the ID.
    const uint32_t dwUserID = it->dwID;
    RestoreFriendEntry(*it);
    m_friendFlash.erase(it);
    RestoreGroupCaptions();
    KillFlashTimerWhenIdle();
    return HasEntry(m_friendFlash, dwUserID);
}

void CIMFriendDlg::DiscussFlashNode_Add(uint32_t dwGroupID)
{
    wyRichTreeCtrlItem* pRoot = m_flockPage.m_hDiscussRoot;
    if (HasEntry(m_discussFlash, dwGroupID) || !pRoot)
        return;
    wyRichTreeCtrlItem* pItem = FirstChildWithData(pRoot, dwGroupID);
    if (!pItem)
        return;
    // The image fields are unused for discussions: the shown image is 0 for each of them, so there
    // is nothing to save.
    m_discussFlash.push_back({pItem, dwGroupID, 0, 0});
    if (GetSafeHwnd())
        SetTimer(TIMER_FLASH, kFlashMs, nullptr);
}

// Rebuilds the root caption from the current number of discussion groups, for example 讨论组 [5], so
// a change in number during flashing is picked up as well.
void CIMFriendDlg::RestoreDiscussCaption()
{
    wyRichTreeCtrlItem* pRoot = m_flockPage.m_hDiscussRoot;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRoot || !pRelation)
        return;
    wchar_t szCaption[64];
    swprintf(szCaption, 64, L"讨论组 [%u]", static_cast<unsigned>(pRelation->GetDiscussGroups().size()));
    m_flockPage.m_tree.SetItemText(pRoot, szCaption);
    RepaintItem(m_flockPage.m_tree, pRoot);
}

void CIMFriendDlg::DiscussFlashNode_Remove(uint32_t dwGroupID)
{
    auto it = std::find_if(m_discussFlash.begin(), m_discussFlash.end(), [&](const stFlashEntry& e) { return e.dwID == dwGroupID; });
    if (it == m_discussFlash.end())
        return;
    SetImages(it->pItem, 0, 0);
    RepaintItem(m_flockPage.m_tree, it->pItem);
    m_discussFlash.erase(it);
    // The root caption blinks as long as one discussion flashes, so it is restored only with the
    // last entry. Otherwise it could stay blank if the last tick had hidden it.
    if (m_discussFlash.empty())
        RestoreDiscussCaption();
    KillFlashTimerWhenIdle();
}

void CIMFriendDlg::FlockFlashNode_Add(uint32_t dwFlockID)
{
    if (HasEntry(m_flockFlash, dwFlockID) || !m_flockPage.m_tree.GetSafeHwnd())
        return;
    for (wyRichTreeCtrlItem* pItem : TopLevel(m_flockPage.m_tree)) {
        // The discussion root is a top-level item beside the flocks, so it is skipped even if its
        // data happens to equal the flock ID.
        if (pItem->m_dwData != dwFlockID || pItem == m_flockPage.m_hDiscussRoot)
            continue;
        m_flockFlash.push_back({pItem, dwFlockID, 0, 0});
        if (GetSafeHwnd())
            SetTimer(TIMER_FLASH, kFlashMs, nullptr);
        return;
    }
}

void CIMFriendDlg::SetFlockImage(const stFlashEntry& entry, bool bShow)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    CFlock* pFlock = pRelation ? pRelation->GetFlock(entry.dwID) : nullptr;
    if (!pFlock)
        return;
    // -1 hides the image. When shown, bit 0 of m_msgSetting selects it: settings 1 and 3 give
    // image 1, settings 0 and 2 give image 2. Reading it on each tick means a changed setting
    // shows while the flock flashes.
    const int nImage = !bShow ? -1 : (pFlock->m_msgSetting & 1) ? 1 : 2;
    SetImages(entry.pItem, nImage, nImage);
    RepaintItem(m_flockPage.m_tree, entry.pItem);
}

void CIMFriendDlg::FlockFlashNode_Remove(uint32_t dwFlockID)
{
    auto it = std::find_if(m_flockFlash.begin(), m_flockFlash.end(), [&](const stFlashEntry& e) { return e.dwID == dwFlockID; });
    if (it == m_flockFlash.end())
        return;
    SetFlockImage(*it, true);
    m_flockFlash.erase(it);
    KillFlashTimerWhenIdle();
}

// Performs one flash step: draws the entries in the phase held by m_byFlashShow, then flips the
// phase for the next tick. The lock is held throughout, as the friend entries are read here and
// changed in the add and remove methods.
void CIMFriendDlg::OnHideAndShowHead()
{
    CSafeLock lock(&m_flashLock);
    if (m_friendFlash.empty() && m_discussFlash.empty() && m_flockFlash.empty()) {
        KillTimer(TIMER_FLASH);
        return;
    }
    const bool bShow = m_byFlashShow != 0;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    wyRichTreeCtrl& friends = m_friendPage.m_tree;
    // Collects the parent groups without repeats, so a group with three flashing friends has its
    // caption blanked and repainted once.
    std::set<wyRichTreeCtrlItem*> groups;
    for (const stFlashEntry& entry : m_friendFlash) {
        if (!pRelation || !pRelation->GetUser(entry.dwID))
            continue;
        if (bShow)
            SetImages(entry.pItem, entry.nSmallImage, entry.nBigImage);
        else
            SetImages(entry.pItem, -1, -1);
        RepaintItem(friends, entry.pItem);
        // Only groups with a flashing friend are collected, so other captions are not blanked.
        groups.insert(entry.pItem->m_hParent);
    }
    if (bShow) {
        if (!groups.empty())
            RestoreGroupCaptions();
    } else {
        for (wyRichTreeCtrlItem* pGroup : groups) {
            friends.SetItemText(pGroup, L"");
            RepaintItem(friends, pGroup);
        }
    }
    if (!m_discussFlash.empty()) {
        if (bShow) {
            RestoreDiscussCaption();
        } else if (m_flockPage.m_hDiscussRoot) {
            m_flockPage.m_tree.SetItemText(m_flockPage.m_hDiscussRoot, L"");
            RepaintItem(m_flockPage.m_tree, m_flockPage.m_hDiscussRoot);
        }
        for (const stFlashEntry& entry : m_discussFlash) {
            SetImages(entry.pItem, bShow ? 0 : -1, bShow ? 0 : -1);
            RepaintItem(m_flockPage.m_tree, entry.pItem);
        }
    }
    for (const stFlashEntry& entry : m_flockFlash)
        SetFlockImage(entry, bShow);
    m_byFlashShow = bShow ? 0 : 1;
}

// -- the rest -------------------------------------------------------------------

void CIMFriendDlg::RefreshLatestTree()
{
    if (m_latestPage.m_latestTree.GetSafeHwnd())
        m_latestPage.m_latestTree.UpdateTree();
}

// Switches between 1 and 0; any value other than 1 becomes 1. The new value is stored first and
// then passed to the trees that exist, so the setting changes even without them.
void CIMFriendDlg::ToggleConciseInfo()
{
    CUserParameter* pParam = CUserParameter::GetSingleton();
    if (!pParam)
        return;
    pParam->m_nClassicsMode = pParam->m_nClassicsMode == 1 ? 0 : 1;
    const bool bClassic = pParam->m_nClassicsMode == 1;
    if (m_friendPage.m_friendTree.GetSafeHwnd())
        m_friendPage.m_friendTree.SetClassicMode(bClassic);
    if (m_latestPage.m_tree.GetSafeHwnd()) {
        m_latestPage.m_tree.m_bShowDescription = bClassic;
        m_latestPage.m_tree.InvalidateEffective();
    }
}

void CIMFriendDlg::SetTreeShowMode(bool bSmallHeads)
{
    if (m_friendPage.m_friendTree.GetSafeHwnd())
        m_friendPage.m_friendTree.SetSmallHeads(bSmallHeads);
    const int nMode = bSmallHeads ? wyRichTreeCtrl::VIEW_SMALL : wyRichTreeCtrl::VIEW_BIG;
    for (CContactPageDlg* pPage : {static_cast<CContactPageDlg*>(&m_latestPage), static_cast<CContactPageDlg*>(&m_flockPage)}) {
        // A tree already in the wanted mode is skipped, which saves a new layout. The friend tree
        // above gets the call regardless.
        if (!pPage->m_tree.GetSafeHwnd() || pPage->m_tree.m_nViewMode == nMode)
            continue;
        pPage->m_tree.m_nViewMode = nMode;
        pPage->m_tree.InvalidateEffective();
    }
}

void CIMFriendDlg::HideSearchResults()
{
    for (CObscureSearchFuncBaseDlg* pBar : {static_cast<CObscureSearchFuncBaseDlg*>(this),
                                            static_cast<CObscureSearchFuncBaseDlg*>(&m_friendPage),
                                            static_cast<CObscureSearchFuncBaseDlg*>(&m_flockPage),
                                            static_cast<CObscureSearchFuncBaseDlg*>(&m_latestPage)})
        if (pBar->GetSafeHwnd())
            pBar->CObscureSearchFuncBaseDlg::HideSearchResults();
}

// Sets no text itself: it only repaints the matching items, which then draw from current data.
void CIMFriendDlg::UpdateFlockText(uint32_t dwFlockID)
{
    if (!m_flockPage.m_tree.GetSafeHwnd())
        return;
    for (wyRichTreeCtrlItem* pItem : TopLevel(m_flockPage.m_tree))
        if (pItem->m_dwData == dwFlockID && pItem != m_flockPage.m_hDiscussRoot)
            RepaintItem(m_flockPage.m_tree, pItem);
}

void CIMFriendDlg::SaveExpandStates()
{
    if (m_friendPage.m_friendTree.GetSafeHwnd())
        m_friendPage.m_friendTree.SaveGroupExpandState();
}

// Passes the change to each part that has a window and skips the rest. The tab windows are created
// on demand, so one of them may be missing. The panel is redrawn last, with its children, once the
// parts have their new colours.
void CIMFriendDlg::ColourParts(const CColourChange& change)
{
    for (CContactPageDlg* pPage : {static_cast<CContactPageDlg*>(&m_friendPage), static_cast<CContactPageDlg*>(&m_flockPage),
                                   static_cast<CContactPageDlg*>(&m_latestPage)}) {
        if (!pPage->m_tree.GetSafeHwnd())
            continue;
        change.ToEach(*pPage, pPage->m_tree);
    }
    if (m_pTabWnd && m_pTabWnd->GetSafeHwnd()) {
        change.To(*m_pTabWnd);
        m_pTabWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
    }
    if (m_pFreeTab && m_pFreeTab->GetSafeHwnd()) {
        change.To(*m_pFreeTab);
        m_pFreeTab->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
    }
    if (!GetSafeHwnd())
        return;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}
