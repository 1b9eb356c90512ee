#include "IM/VoiceChannel/Panes/VoiceChannelChatLeftDlg.h"

// The channel window first: its tool bar names a command as the menus do.
#include "IM/Helpers/ChannelContext.h"
#include "IM/Helpers/ImContext.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/SkinMenu.h"
#include "FreeUI/WindowDrag.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/ObscureSearch/ObscureSearchDlg.h"
#include "IM/ShellServices/PromptKinds.h"
#include "IM/Skin/AppResources.h"
#include "IM/Skin/CommonDlgManager.h"
#include "IM/VoiceChannel/Tree/MemberTreeMenuIds.h"
#include "IM/VoiceChannel/Bus/UsableChannelWindow.h"
#include "IM/VoiceChannel/Window/ChannelEventLines.h"
#include "IMBaseLib/RelationManager.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/RelationRequestCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "Voice/VoiceChannel.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <list>

namespace {
const int kSplitterTop = 137;
const int kSplitterBottom = 140;
// Menu positions (1-based) and their icons.
const UINT kModeMenuIcons[][2] = {{1, 447}, {2, 444}, {3, 449}};
const uint8_t kResultChanged = 1;
const uint8_t kResultNoRight = 3;
const uint8_t kQueueJoined = 1;
const uint8_t kQueueFull = 5;

using channel_context::ChannelModel;
using im_context::MyID;

const wchar_t* ModeName(uint8_t byMode)
{
    return byMode == SubChannel::MIC_MANAGERS ? L"主席模式" : (byMode == SubChannel::MIC_QUEUE ? L"麦序模式" : L"自由模式");
}

void Show(CWnd* pWnd, bool bShow)
{
    if (pWnd && pWnd->GetSafeHwnd())
        pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
} // namespace

BEGIN_MESSAGE_MAP(CVoiceChannelChatLeftDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(CChannelManagerModeBar::WM_TAB_RELEASED, OnTabReleased)
    ON_MESSAGE(CChannelManagerList::WM_MENU_TARGET, OnMenuTarget)
    ON_COMMAND_RANGE(ID_CHANNEL_MODE_FREE, ID_CHANNEL_MODE_QUEUE, OnModeCommand)
    ON_COMMAND_RANGE(ID_MEMBER_SECRET_CHAT, ID_MEMBER_SECRET_CHAT, OnManagerMenu)
    ON_COMMAND_RANGE(ID_MEMBER_CONVERSATION, ID_MEMBER_CONVERSATION, OnManagerMenu)
    ON_COMMAND_RANGE(ID_MANAGER_ADD_FRIEND, ID_MANAGER_ADD_FRIEND, OnManagerMenu)
    ON_COMMAND_RANGE(ID_MEMBER_INFO, ID_MEMBER_INFO, OnManagerMenu)
    ON_COMMAND_RANGE(ID_MEMBER_REVOKE_GENERAL, ID_MEMBER_REVOKE_GENERAL, OnManagerMenu)
    ON_COMMAND_RANGE(ID_MEMBER_REVOKE_SUB_MANAGER, ID_MEMBER_REVOKE_SUB_MANAGER, OnManagerMenu)
    ON_COMMAND_RANGE(ID_MEMBER_REVOKE_HALL_MANAGER, ID_MEMBER_REVOKE_HALL_MANAGER, OnManagerMenu)
    ON_COMMAND_RANGE(ID_MANAGER_LOCATE, ID_MANAGER_LOCATE, OnManagerMenu)
    ON_NOTIFY(SPN_SIZED, IDC_LEFT_SPLITTER, OnSplitterMoved)
END_MESSAGE_MAP()

CVoiceChannelChatLeftDlg::CVoiceChannelChatLeftDlg(IChannelMemberTreeHost* pTreeHost, IWYNetworkIO* pNet)
    : CDialog(IDD), m_tree(pTreeHost), m_pNet(pNet)
{
}

CVoiceChannelChatLeftDlg::~CVoiceChannelChatLeftDlg() = default;

BOOL CVoiceChannelChatLeftDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect rc;
    GetClientRect(&rc);
    CreateMemberTree(m_tree, this, CRect(0, kSplitterBottom, rc.right, rc.bottom));
    m_managerList.m_bShowHeader = false;
    m_managerList.SetOwner(this);
    m_managerList.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, rc.right, kSplitterTop), this, IDC_CHANNEL_MANAGER_LIST);
    if (CHeadImageManager* pHeads = CHeadImageManager::GetSingleton())
        m_managerList.m_pImageList = pHeads->GetVoiceMemberIconList();
    if (m_pSpeakers && m_pSpeakers->CreateIn(this))
        Show(m_pSpeakers->Window(), false);
    if (m_pMicPane && m_pMicPane->CreateIn(this))
        Show(m_pMicPane->Window(), false);
    m_splitter.Create(CRect(1, kSplitterTop, rc.right, kSplitterBottom), this, IDC_LEFT_SPLITTER);
    m_splitter.m_nMin = rc.top + kSplitterMargin;
    m_splitter.m_nMax = rc.bottom - kSplitterMargin;
    m_modeBar.Create(CChannelManagerModeBar::IDD, this);
    m_modeBar.ShowWindow(SW_SHOW);
    m_findBar.SetPane(this);
    m_findBar.Create(CChannelFindAndLocMyPosBarDlg::IDD, this);
    m_findBar.ShowWindow(SW_SHOW);
    ApplySkin();
    m_tree.ResetHoverColor();
    m_tree.ResetSelectColor();
    return TRUE;
}

void CVoiceChannelChatLeftDlg::TakeScheme(const CColourChange& change)
{
    ColourSkinnedChildren(*this, change);
    Invalidate(FALSE);
}

void CVoiceChannelChatLeftDlg::ApplySkin()
{
    if (m_pSearch && m_pSearch->GetSafeHwnd())
        m_pSearch->ApplySkinColor();
    if (m_pMicPane && m_pMicPane->Window())
        m_pMicPane->ApplySkin();
    if (m_modeBar.GetSafeHwnd())
        m_modeBar.LoadSkinImage();
    if (m_findBar.GetSafeHwnd())
        m_findBar.LoadSkinImage();
    m_crTabText = CCommonDlgManager::GetColorRGB(L"TabWndTextClr", L"TabTextClr");
    m_crBorder = CCommonDlgManager::GetColorRGB(L"VoiceChannelUI", L"VoiceLeftBorderColor");
    m_crBack = CCommonDlgManager::GetColorRGB(L"VoiceChannelUI", L"VoiceLeftCtrlBkClr");
    m_modeBar.m_crText = m_crTabText;
    m_findBar.SetButtonTextColour(m_crTabText);
    m_managerList.m_clrBack = m_crBack;
    m_managerList.UpdateColors();
    if (m_pSpeakers)
        m_pSpeakers->SetBackColour(m_crBack);
    if (m_pMicPane)
        m_pMicPane->SetBackColour(m_crBack);
    m_tree.m_clrBack = m_crBack;
    m_splitter.m_crColor = m_crBack;
    RecalcLayout();
}

CRect CVoiceChannelChatLeftDlg::SplitterRect(const CRect& rcSplitter, const CRect& rcClient)
{
    CRect rc = rcSplitter;
    const int nLowest = rcClient.bottom - kSplitterToBottom;
    if (rcClient.Height() >= kSplitterPushHeight && rc.bottom > nLowest)
        rc.OffsetRect(0, nLowest - rc.bottom);
    rc.right = rcClient.right;
    return rc;
}

void CVoiceChannelChatLeftDlg::RecalcLayout()
{
    if (!m_modeBar.GetSafeHwnd() || !m_splitter.GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    rc.right -= 1;
    m_modeBar.MoveWindow(0, 0, rc.Width(), m_modeBar.BarHeight());
    const int y = m_modeBar.BarHeight();
    CRect rcSplitter;
    m_splitter.GetWindowRect(&rcSplitter);
    ScreenToClient(&rcSplitter);
    rcSplitter = SplitterRect(rcSplitter, rc);
    m_splitter.m_nMin = rc.top + kSplitterMargin;
    m_splitter.m_nMax = rc.bottom - kSplitterMargin;
    m_splitter.MoveWindow(&rcSplitter);
    const CRect rcUpper(rc.left, y, rc.right - rc.left, rcSplitter.top);
    m_managerList.MoveWindow(&rcUpper);
    if (!m_managerList.m_vecColumnContent.empty())
        m_managerList.SetColumnWidth(0, rcUpper.Width() - CChannelManagerList::kColumnMargin);
    m_managerList.RecalcLayout();
    m_managerList.Invalidate(FALSE);
    if (m_pSpeakers && m_pSpeakers->Window()) {
        m_pSpeakers->Window()->MoveWindow(&rcUpper);
        m_pSpeakers->FitColumn(rcUpper.Width());
    }
    if (m_pMicPane && m_pMicPane->Window()) {
        m_pMicPane->Window()->MoveWindow(&rcUpper);
        m_pMicPane->FitColumns(rcUpper.Width());
    }
    const int nFindHeight = std::max(0, m_findBar.BarHeight());
    if (m_findBar.GetSafeHwnd())
        m_findBar.MoveWindow(0, rcSplitter.bottom, rc.Width(), nFindHeight);
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, rcSplitter.bottom + nFindHeight, rc.Width(), std::max(0, static_cast<int>(rc.bottom - rcSplitter.bottom) - nFindHeight));
}

void CVoiceChannelChatLeftDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (cx && cy && m_modeBar.GetSafeHwnd())
        RecalcLayout();
}

void CVoiceChannelChatLeftDlg::OnSplitterMoved(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    RecalcLayout();
}

BOOL CVoiceChannelChatLeftDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CVoiceChannelChatLeftDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, CFreeUIHelper::ColorizeColor(m_crBack));
    dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), CFreeUIHelper::ColorizeColor(m_crBorder));
}

// Dragging the pane's background moves the window.
void CVoiceChannelChatLeftDlg::OnLButtonDown(UINT, CPoint)
{
    DragWindowWithPointer(::GetParent(m_hWnd));
}

// -- tabs ------------------------------------------------------------------------------

LRESULT CVoiceChannelChatLeftDlg::OnTabReleased(WPARAM wParam, LPARAM)
{
    switch (static_cast<int>(wParam)) {
    case CChannelManagerModeBar::TAB_MANAGERS:
        ShowManagerList();
        break;
    case CChannelManagerModeBar::TAB_SPEAKERS:
        OnSpeakerTab();
        break;
    case CChannelManagerModeBar::TAB_MODE:
        OnClickedMicModeBtn();
        break;
    default:
        break;
    }
    return 0;
}

void CVoiceChannelChatLeftDlg::ShowUpper(int nUpper)
{
    m_nUpper = nUpper;
    Show(&m_managerList, nUpper == UPPER_MANAGERS);
    Show(m_pSpeakers ? m_pSpeakers->Window() : nullptr, nUpper == UPPER_SPEAKERS);
    Show(m_pMicPane ? m_pMicPane->Window() : nullptr, nUpper == UPPER_MIC);
    m_modeBar.SetCurrentTab(nUpper);
}

void CVoiceChannelChatLeftDlg::ShowManagerList()
{
    ShowUpper(UPPER_MANAGERS);
}

void CVoiceChannelChatLeftDlg::ShowSpeakerList()
{
    ShowUpper(UPPER_SPEAKERS);
}

void CVoiceChannelChatLeftDlg::OnSpeakerTab()
{
    ShowSpeakerList();
    if (const uint32_t dwFirst = m_pSpeakers ? m_pSpeakers->FirstSpeaker() : 0)
        m_tree.LocateMember(dwFirst);
}

void CVoiceChannelChatLeftDlg::ShowMicList(bool bRefresh)
{
    if (bRefresh && m_pMicPane && m_pMicPane->Window())
        m_pMicPane->ReloadMicQueue();
    ShowUpper(UPPER_MIC);
}

SubChannel* CVoiceChannelChatLeftDlg::MyRecord()
{
    CMainVoiceChannel* pModel = ChannelModel();
    const ChannelMember* pMe = pModel ? pModel->GetMyMember() : nullptr;
    if (!pMe)
        return nullptr;
    return pMe->wSubChannelID == 0 ? &pModel->m_hall : pModel->FindSubChannel(pMe->wSubChannelID);
}

POINT CVoiceChannelChatLeftDlg::CursorPos() const
{
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    return pt;
}

void CVoiceChannelChatLeftDlg::OnClickedMicModeBtn()
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const ChannelMember* pMe = pModel->GetMyMember();
    if (!pMe)
        return;
    const CRect& rcTab = m_modeBar.m_rcTab[CChannelManagerModeBar::TAB_MODE];
    const CRect rcArrow(rcTab.right - kArrowZoneWidth, rcTab.top, rcTab.right, rcTab.bottom);
    POINT pt = CursorPos();
    m_modeBar.ScreenToClient(&pt);
    if (!rcArrow.PtInRect(pt)) {
        const SubChannel* pRecord = MyRecord();
        if (pRecord && pRecord->byMicMode == SubChannel::MIC_QUEUE)
            ShowMicList(false);
        return;
    }
    if (pModel->IsViewerRestricted(pMe) || (!pModel->IsMemberManager(pMe->dwUserID) && pMe->byStaffKind != STAFF_SUPER_ADMIN))
        return;
    TrackModeMenu();
}

void CVoiceChannelChatLeftDlg::TrackModeMenu()
{
    CSkinMenu menu;
    if (!menu.LoadMenu(IDR_CHANNEL_MODE_MENU))
        return;
    for (const auto& icon : kModeMenuIcons)
        menu.SetItemIcon(static_cast<int>(icon[0]), g_AppResources.hPixbank, icon[1]);
    const CRect& rcTab = m_modeBar.m_rcTab[CChannelManagerModeBar::TAB_MODE];
    CPoint pt(rcTab.left, rcTab.bottom);
    m_modeBar.ClientToScreen(&pt);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, pt.x, pt.y, this);
}

void CVoiceChannelChatLeftDlg::OnModeCommand(UINT nID)
{
    RequestChangeChannelMode(static_cast<uint8_t>(nID - ID_CHANNEL_MODE_FREE + SubChannel::MIC_FREE));
}

// -- the channel mode ------------------------------------------------------------------------

void CVoiceChannelChatLeftDlg::RequestChangeChannelMode(uint8_t byMode)
{
    CMainVoiceChannel* pModel = ChannelModel();
    if (!WY_CHECK(pModel, "pVoiceChannel"))
        return;
    const ChannelMember* pMe = pModel->GetMyMember();
    const SubChannel* pRecord = MyRecord();
    if (!pMe || !pRecord || pRecord->byMicMode == byMode)
        return;
    const stChangeChannelModeCmd cmd(pModel->GetChannelID(), pMe->wSubChannelID, byMode);
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, sizeof(cmd));
}

void CVoiceChannelChatLeftDlg::ChangeChannelModeReturn(uint16_t wSubChannelID, uint8_t byMode, uint8_t byResult, uint32_t dwChanger)
{
    const wyCommonTreeCtrlItem* hMine = m_tree.FindMemberItem(MyID());
    const stMemberTreeItemData* pChannel = hMine ? m_tree.ItemData(hMine->m_hParent) : nullptr;
    if (!pChannel || pChannel->dwID != wSubChannelID)
        return;
    if (byResult == kResultChanged)
        OnChannelModeChange(byMode, dwChanger);
    else if (byResult == kResultNoRight)
        Notice(L"您没有改变当前频道模式的权限！");
    else
        Notice(L"转换频道模式失败！");
}

void CVoiceChannelChatLeftDlg::OnChannelModeChange(uint8_t byMode, uint32_t dwChanger)
{
    if (!GetSafeHwnd())
        return;
    if (byMode == SubChannel::MIC_QUEUE) {
        m_modeBar.SetModeText(ModeName(byMode));
        m_modeBar.SetCurrentTab(CChannelManagerModeBar::TAB_MODE);
        ShowMicList(true);
    } else {
        const bool bKnown = byMode == SubChannel::MIC_FREE || byMode == SubChannel::MIC_MANAGERS;
        if (bKnown && m_pMicPane && m_pMicPane->Window())
            m_pMicPane->ClearMicQueue();
        ResetMicState();
        m_modeBar.SetModeText(ModeName(byMode));
        if (m_nUpper == UPPER_MIC)
            ShowManagerList();
    }
    WriteModeLine(byMode, dwChanger);
}

void CVoiceChannelChatLeftDlg::WriteModeLine(uint8_t byMode, uint32_t dwChanger)
{
    if (IChannelWindowEvents* pWindow = UsableChannelWindowEvents())
        pWindow->EventLines().ShowChannelModeTips(byMode, dwChanger);
}

void CVoiceChannelChatLeftDlg::ResetMicState()
{
    if (!WY_CHECK(ChannelModel(), "pVoiceChannel"))
        return;
    SubChannel* pRecord = MyRecord();
    if (!pRecord)
        return;
    pRecord->byGrabMicAllowed = 1;
    pRecord->byControlledMic = 0;
    pRecord->micQueue.clear();
    if (m_pMicPane && m_pMicPane->Window())
        m_pMicPane->StopMicTimer();
}

void CVoiceChannelChatLeftDlg::AddMicQueueReturn(uint32_t dwUserID, uint8_t byResult)
{
    if (byResult == kQueueJoined) {
        if (m_pMicPane && m_pMicPane->Window())
            m_pMicPane->AddMicItem(dwUserID, dwUserID == MyID());
    } else if (byResult == kQueueFull) {
        Notice(L"当前麦序列表人数已满，请稍后再试。");
    } else {
        Notice(L"进入麦序列表失败！");
    }
}

void CVoiceChannelChatLeftDlg::Notice(const std::wstring& text)
{
    SysMsgBox(text, this, kIconNotice, kPromptCaption, CSysMsgDlg::BUTTONS_OK);
}

// -- members ------------------------------------------------------------------------------

void CVoiceChannelChatLeftDlg::DeleteManager(uint32_t dwUserID)
{
    m_managerList.DeleteManager(dwUserID);
}

void CVoiceChannelChatLeftDlg::LocateMember(uint32_t dwUserID)
{
    m_tree.LocateMember(dwUserID);
}

void CVoiceChannelChatLeftDlg::LocateMyself()
{
    LocateMember(MyID());
}

LRESULT CVoiceChannelChatLeftDlg::OnMenuTarget(WPARAM wParam, LPARAM)
{
    m_dwMenuTarget = static_cast<uint32_t>(wParam);
    return 0;
}

void CVoiceChannelChatLeftDlg::OnManagerMenu(UINT nID)
{
    OnManagerCommand(nID);
}

void CVoiceChannelChatLeftDlg::OnManagerCommand(UINT nID)
{
    const uint32_t dwTarget = m_dwMenuTarget;
    switch (nID) {
    case ID_MEMBER_SECRET_CHAT:
        m_tree.BeginChannelSecretChat(dwTarget);
        break;
    case ID_MEMBER_CONVERSATION:
        m_tree.BeginConversation(dwTarget);
        break;
    case ID_MANAGER_ADD_FRIEND:
        AddFriend(dwTarget);
        break;
    case ID_MEMBER_INFO:
        if (dwTarget != 0)
            m_tree.ShowMemberInfo(dwTarget);
        break;
    case ID_MEMBER_REVOKE_GENERAL:
    case ID_MEMBER_REVOKE_SUB_MANAGER:
    case ID_MEMBER_REVOKE_HALL_MANAGER:
        m_tree.DelChannelMemberPower(dwTarget);
        break;
    case ID_MANAGER_LOCATE:
        m_tree.LocateMember(dwTarget);
        break;
    default:
        break;
    }
}

void CVoiceChannelChatLeftDlg::AddFriend(uint32_t dwUserID)
{
    CRelationManager* pRelations = CRelationManager::GetSingleton();
    if (pRelations && pRelations->GetFriend(dwUserID)) {
        Notice(L"对方已经是您的好友，不需要再添加。");
        return;
    }
    if (dwUserID == MyID()) {
        Notice(L"不能添加自己为好友。");
        return;
    }
    stAddRequestRelationUserCmd cmd;
    cmd.dwUserID = dwUserID;
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, sizeof(cmd));
}

// -- the member search --------------------------------------------------------------------

CRect CVoiceChannelChatLeftDlg::TreeBelow(int nTop) const
{
    CRect rc;
    GetClientRect(&rc);
    return CRect(1, nTop, rc.right - 1, rc.bottom - 1);
}

void CVoiceChannelChatLeftDlg::OpenFindResult()
{
    m_bSearchOpen = true;
    if (!m_pSearch)
        m_pSearch = std::make_unique<CObscureSearchDlg>(this);
    if (!m_pSearch->GetSafeHwnd() && !m_pSearch->Create(CObscureSearchDlg::IDD, this))
        return;
    m_pSearch->m_nMode = CObscureSearchDlg::MODE_VOICE;
    CRect rcFind, rcPane, rcSearch;
    m_findBar.GetWindowRect(&rcFind);
    GetWindowRect(&rcPane);
    m_pSearch->GetWindowRect(&rcSearch);
    m_pSearch->MoveWindow(rcPane.left, rcFind.bottom, rcPane.Width(), rcSearch.Height());
    m_pSearch->ShowWindow(SW_SHOW);
    m_pSearch->SetFocus();
    m_pSearch->m_result.m_nSelected = -1;
    m_pSearch->ApplySkinColor();
    m_pSearch->DoSearch();
    CRect rcBelow(0, rcFind.bottom + rcSearch.Height(), 0, 0);
    ScreenToClient(&rcBelow);
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(TreeBelow(rcBelow.top));
}

void CVoiceChannelChatLeftDlg::CloseFindResult()
{
    m_bSearchOpen = false;
    if (m_pSearch && m_pSearch->GetSafeHwnd() && m_pSearch->IsWindowVisible())
        m_pSearch->HideAndRestoreFocus();
    if (!m_findBar.GetSafeHwnd() || !m_tree.GetSafeHwnd())
        return;
    CRect rcFind;
    m_findBar.GetWindowRect(&rcFind);
    ScreenToClient(&rcFind);
    m_tree.MoveWindow(TreeBelow(rcFind.bottom));
}

void CVoiceChannelChatLeftDlg::ToggleFindResult()
{
    if (m_pSearch && m_pSearch->GetSafeHwnd() && m_pSearch->IsWindowVisible())
        CloseFindResult();
    else if (!m_bSearchOpen)
        OpenFindResult();
}

void CVoiceChannelChatLeftDlg::ToggleExpandAll()
{
    m_bAllExpanded = !m_bAllExpanded;
    if (wyCommonTreeCtrlItem* hHall = m_tree.HallItem()) {
        std::list<wyCommonTreeCtrlItem*> top = {hHall};
        m_tree.ExpandChildren(top, m_bAllExpanded);
    }
    if (!m_tree.GetSafeHwnd())
        return;
    m_tree.RecalcLayout_Do();
    if (!m_bAllExpanded)
        m_tree.ClampScrollPos();
    m_tree.Invalidate();
}

void CVoiceChannelChatLeftDlg::OnObscureSearchEnded()
{
    CloseFindResult();
}

void CVoiceChannelChatLeftDlg::GoToMember(uint32_t dwUserID, bool)
{
    CloseFindResult();
    LocateMember(dwUserID);
}

bool CVoiceChannelChatLeftDlg::IsOverFindBar(POINT ptScreen)
{
    return m_findBar.IsPointOnFindButton(ptScreen.x, ptScreen.y);
}

void CVoiceChannelChatLeftDlg::EnterSubChannel(uint16_t wSubChannelID)
{
    m_tree.EnterChannelByChannelID(wSubChannelID);
}
