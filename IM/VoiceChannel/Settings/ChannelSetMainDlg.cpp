#include "IM/VoiceChannel/Settings/ChannelSetMainDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Settings/ChannelSetWindowParts.h"
#include "IM/VoiceChannel/Settings/GuildHeadDlg.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceChannel.h"
#include "Voice/VoiceChannelInfoManager.h"
#include "WySystem/Log.h"

#include <cstring>

namespace {
const wchar_t kCaption[] = L"频道设置";
const wchar_t* const kTabTexts[8] = {L"基本信息", L"高级设置", L"频道公告", L"公会贡献",
                                     L"管理员信息", L"成员信息", L"黑名单管理", L"冻结用户管理"};
const UINT kTabColumn = 411, kHeadFrame = 143;
const UINT kChangeHeadNormal = 464, kChangeHeadHover = 466, kChangeHeadDisabled = 465;
const SIZE kDefaultColumn = {130, 340};

uint32_t OwnID()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    return pMe ? pMe->m_id : 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CChannelSetMainDlg, CSkinDialog)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
    ON_MESSAGE(WM_CHANNELSET_PAGE_CHANGED, OnPageChanged)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CChannelSetMainDlg::CChannelSetMainDlg(int nLevel, SendFn send, AskElementFn ask)
    : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton), m_baseSet(send), m_extraSet(send), m_commendSet(send, std::move(ask)),
      m_nPageCount(ChannelSettings::PageCount(nLevel))
{
    AddChannelOwnedWindow(*this);
}

CChannelSetMainDlg::~CChannelSetMainDlg()
{
    RemoveChannelOwnedWindow(*this);
}

void CChannelSetMainDlg::CloseForChannelExit(uint64_t qwChannelID)
{
    if (m_pModel && m_qwChannelID == qwChannelID && GetSafeHwnd())
        DestroyWindow();
}

void CChannelSetMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETMAIN_TAB, m_tab);
    DDX_Control(pDX, IDC_SETMAIN_HEAD, m_btnHead);
}

BOOL CChannelSetMainDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    m_bResizable = false;
    InitTabs();
    CreateButtons();
    m_baseSet.Create(CChannelBaseSetDlg::IDD, this);
    m_baseSet.ShowWindow(SW_SHOW);
    m_pCurPage = &m_baseSet;
    m_extraSet.Create(CChannelExtraSetDlg::IDD, this);
    m_commendSet.Create(CChannelCommendSetDlg::IDD, this);
    SetCaptionText(kCaption);
    SetWindowText(kCaption);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    if (!m_managerPage.GetSafeHwnd())
        m_managerPage.Create(IDD_CHANNEL_MANAGER_INFOR, this);
    LayOut();
    return TRUE;
}

void CChannelSetMainDlg::CreateButtons()
{
    ChannelSetWindow::CreateButtons(*this, m_btnOK, m_btnCancel);
    m_btnChangeHead.CreateFromImage(this, IDC_SETMAIN_CHANGE_HEAD, g_AppResources.hPixbank, kChangeHeadNormal, 0, 0, TRUE);
    LoadSkinImage();
}

// -- tabs and pages -------------------------------------------------------------------------

void CChannelSetMainDlg::InitTabs()
{
    ChannelSetWindow::InitTabs(m_tab, kTabTexts, m_nPageCount, &m_bmpFrame);
}

SIZE CChannelSetMainDlg::TabColumn()
{
    const SIZE size = m_tabColumn.GetSize();
    return size.cx > 0 ? size : kDefaultColumn;
}

CRect CChannelSetMainDlg::PageArea()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nLeft = m_nLeftMargin + TabColumn().cx;
    return CRect(nLeft, m_nTopMargin, rcClient.Width() - m_nRightMargin, rcClient.Height() - m_nBottomMargin);
}

void CChannelSetMainDlg::SwitchToPage(CChannelSetPageDlg& page, UINT nTemplate)
{
    ChannelSetWindow::SwitchToPage(*this, m_pCurPage, page, nTemplate, PageArea());
}

bool CChannelSetMainDlg::SelectTab(int nTab)
{
    if (m_baseSet.GetSafeHwnd() && !m_baseSet.CheckInput())
        return false;
    if (m_extraSet.GetSafeHwnd() && !m_extraSet.CheckInput())
        return false;
    if (nTab < 0 || nTab >= m_nPageCount)
        return false;
    switch (nTab) {
    case TAB_BASE: SwitchToPage(m_baseSet, CChannelBaseSetDlg::IDD); break;
    case TAB_EXTRA: SwitchToPage(m_extraSet, CChannelExtraSetDlg::IDD); break;
    case TAB_COMMEND:
        SwitchToPage(m_commendSet, CChannelCommendSetDlg::IDD);
        m_commendSet.SetFocus();
        break;
    case TAB_GUILD: SwitchToPage(m_guildPage, IDD_GUILD_CONTRIBUTION); break;
    case TAB_MANAGERS: SwitchToPage(m_managerPage, IDD_CHANNEL_MANAGER_INFOR); break;
    case TAB_VIP: SwitchToPage(m_vipPage, IDD_CHANNEL_VIP_INFO); break;
    case TAB_BLACK_LIST: SwitchToPage(m_blackListPage, IDD_CHANNEL_BLACK_LIST); break;
    default: SwitchToPage(m_lockedPage, IDD_LOCKED_ID_MAC_LIST); break;
    }
    m_tab.m_nSelectedTab = nTab;
    m_tab.Invalidate();
    return true;
}

LRESULT CChannelSetMainDlg::OnTabClicked(WPARAM, LPARAM lParam)
{
    const int nPrevious = m_tab.m_nSelectedTab;
    if (!SelectTab(static_cast<int>(lParam))) {
        m_tab.m_nSelectedTab = nPrevious;
        m_tab.Invalidate();
    }
    return 0;
}

LRESULT CChannelSetMainDlg::OnPageChanged(WPARAM, LPARAM)
{
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(TRUE);
    return 0;
}

void CChannelSetMainDlg::FocusExtraPage()
{
    if (m_tab.GetTabCount() <= 1)
        return;
    m_tab.m_nSelectedTab = TAB_EXTRA;
    SwitchToPage(m_extraSet, CChannelExtraSetDlg::IDD);
    m_tab.Invalidate();
    m_extraSet.m_edtDice.SetFocus();
}

void CChannelSetMainDlg::ShowBlackListPage(uint64_t qwChannelID)
{
    if (!m_blackListPage.GetSafeHwnd())
        m_blackListPage.m_qwChannelID = qwChannelID;
    SwitchToPage(m_blackListPage, IDD_CHANNEL_BLACK_LIST);
    if (m_tab.GetTabCount() > TAB_BLACK_LIST) {
        m_tab.m_nSelectedTab = TAB_BLACK_LIST;
        m_tab.Invalidate();
    }
    Invalidate();
}

// -- data ------------------------------------------------------------------------------------

void CChannelSetMainDlg::InitChannelData(CMainVoiceChannel* pModel)
{
    if (!pModel)
        return;
    m_qwChannelID = pModel->GetChannelID();
    m_blackListPage.m_qwChannelID = m_qwChannelID;
    m_lockedPage.m_qwChannelID = m_qwChannelID;
    m_pModel = pModel;
    m_baseSet.InitFromChannel(pModel);
    m_extraSet.InitFromChannel(pModel);
    m_commendSet.InitFromChannel(pModel);
    if (m_nPageCount > 3) {
        m_guildPage.m_qwChannelID = m_qwChannelID;
        m_vipPage.m_qwChannelID = m_qwChannelID;
        m_managerPage.LoadManagerList(pModel);
    }
    UpdateChannelHead();
}

void CChannelSetMainDlg::InitChannelDataFromReply(const uint8_t* pReply, size_t nLen)
{
    if (!pReply || nLen < sizeof(stChannelIDCmd))
        return;
    memcpy(&m_qwChannelID, pReply + 6, sizeof(m_qwChannelID));
    m_blackListPage.m_qwChannelID = m_qwChannelID;
    m_lockedPage.m_qwChannelID = m_qwChannelID;
    m_pModel = nullptr;
    m_baseSet.InitFromReply(pReply, nLen);
    m_commendSet.InitFromReply(pReply, nLen);
    UpdateChannelHead();
}

void CChannelSetMainDlg::SetEditMode(bool bEditing)
{
    m_bEditing = bEditing;
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(!bEditing);
    m_baseSet.SetEditMode(bEditing);
    m_extraSet.SetEditMode(bEditing);
    m_commendSet.SetEditMode(bEditing);
}

void CChannelSetMainDlg::SetViewingFromReply()
{
    SetEditMode(false);
}

void CChannelSetMainDlg::UpdateMemberInfor(uint32_t dwUserID)
{
    if (m_managerPage.GetSafeHwnd())
        m_managerPage.DeleteManager(dwUserID);
    if (m_vipPage.GetSafeHwnd())
        m_vipPage.RemoveMemberRow(dwUserID);
}

void CChannelSetMainDlg::ShowHead(CBitmap& bitmap)
{
    if (!bitmap.GetSafeHandle()) {
        appAssertReleaseReport("bmpHead.GetSafeHandle()", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    m_btnHead.SetImage(bitmap, bitmap, bitmap, bitmap, FALSE);
    m_btnHead.Invalidate();
}

void CChannelSetMainDlg::UpdateChannelHead()
{
    if (!m_btnHead.GetSafeHwnd())
        return;
    CHeadImageManager* pHeads = CHeadImageManager::GetSingleton();
    m_bmpHead.DeleteObject();
    if (m_pModel) {
        VoiceChannelInfo info(static_cast<uint32_t>(m_pModel->GetChannelID()), static_cast<uint32_t>(m_pModel->GetChannelID() >> 32),
                              m_pModel->m_hall.szName);
        info.dwIconNumber = m_pModel->m_dwIconNumber;
        info.byIconKind = m_pModel->m_byIconKind;
        memcpy(info.szIconName, m_pModel->m_szIconName, sizeof(info.szIconName));
        if (pHeads)
            pHeads->LoadChannelHeadBitmap(&info, &m_bmpHead);
        ShowHead(m_bmpHead);
        const ChannelMember* pMe = m_pModel->GetMyMember();
        if (m_pModel->m_dwOwner == OwnID())
            m_btnChangeHead.ShowWindow(m_nPageCount == 3 ? SW_HIDE : SW_SHOW);
        else if (pMe)
            m_btnChangeHead.ShowWindow(pMe->byStaffKind == STAFF_SUPER_ADMIN && !m_pModel->IsViewerRestricted(pMe) ? SW_SHOW : SW_HIDE);
        return;
    }
    m_btnChangeHead.ShowWindow(SW_HIDE);
    const CVoiceChannelInfoManager* pInfos = CVoiceChannelInfoManager::GetSingleton();
    const VoiceChannelInfo* pFound = pInfos ? pInfos->FindChannelInfo(m_qwChannelID) : nullptr;
    const VoiceChannelInfo blank(static_cast<uint32_t>(m_qwChannelID), static_cast<uint32_t>(m_qwChannelID >> 32), nullptr);
    if (pHeads)
        pHeads->LoadChannelHeadBitmap(pFound ? pFound : &blank, &m_bmpHead);
    ShowHead(m_bmpHead);
}

// -- buttons -----------------------------------------------------------------------------------

bool CChannelSetMainDlg::SaveAllPages()
{
    return m_baseSet.SaveResult() && m_extraSet.SaveResult() && m_commendSet.SaveResult();
}

void CChannelSetMainDlg::OnBtnOK()
{
    if (m_bEditing && !SaveAllPages())
        return;
    DestroyWindow();
}

void CChannelSetMainDlg::OnBtnChangeHead()
{
    ShowGuildHeadDlg(m_qwChannelID);
}

BOOL CChannelSetMainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SETMAIN_OK: OnBtnOK(); return TRUE;
    case IDC_SETMAIN_CANCEL: DestroyWindow(); return TRUE;
    case IDC_SETMAIN_CHANGE_HEAD: OnBtnChangeHead(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CChannelSetMainDlg::OnCancel()
{
    DestroyWindow();
}

void CChannelSetMainDlg::OnCloseBtn()
{
    DestroyWindow();
}

void CChannelSetMainDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    delete this;
}

// -- layout, painting and colours ----------------------------------------------------------

void CChannelSetMainDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CChannelSetMainDlg::LayOut()
{
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pCurPage && m_pCurPage->GetSafeHwnd())
        m_pCurPage->MoveWindow(PageArea());
    const SIZE column = TabColumn();
    m_tab.MoveWindow(m_nLeftMargin, m_nTopMargin + 90, column.cx, 340 - m_nBottomMargin - m_nTopMargin);
    ChannelSetWindow::PlaceButtons(rcClient, m_nRightMargin, m_nBottomMargin, m_btnOK, m_btnCancel);
    CRect rcChange;
    m_btnChangeHead.GetWindowRect(&rcChange);
    m_btnChangeHead.MoveWindow(m_nLeftMargin + (column.cx - rcChange.Width()) / 2, m_nTopMargin + 70, rcChange.Width(), rcChange.Height());
    m_btnHead.MoveWindow(m_nLeftMargin + 42, m_nTopMargin + 15, 46, 46);
    Invalidate();
}

void CChannelSetMainDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    ChannelSetWindow::LoadButtonImages(m_btnOK, m_btnCancel);
    if (m_btnChangeHead.GetSafeHwnd())
        m_btnChangeHead.SetImageID(g_AppResources.hPixbank, kChangeHeadNormal, kChangeHeadHover, kChangeHeadNormal, kChangeHeadDisabled,
                                   FALSE);
    m_tabColumn.Load(g_AppResources.hPixbank, kTabColumn);
    m_bmpHeadFrame.DeleteObject();
    m_bmpHeadFrame.Attach(::LoadBitmapW(g_AppResources.hPixbank, MAKEINTRESOURCEW(kHeadFrame)));
}

void CChannelSetMainDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    ChannelSetWindow::LoadTabSkins(m_tab);
    m_commendSet.LoadToolSkin();
    LayOut();
}

void CChannelSetMainDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    const SIZE column = m_tabColumn.GetSize();
    if (column.cx > 0)
        m_tabColumn.Draw(&m_MemDC, CRect(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + column.cx, m_nTopMargin + column.cy));
    if (m_bmpHeadFrame.GetSafeHandle()) {
        CDC dc;
        dc.CreateCompatibleDC(&m_MemDC);
        CBitmap* pOld = dc.SelectObject(&m_bmpHeadFrame);
        const SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpHeadFrame);
        m_MemDC.BitBlt(m_nLeftMargin + 37, m_nTopMargin + 10, size.cx, size.cy, &dc, 0, 0, SRCCOPY);
        dc.SelectObject(pOld);
    }
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel, &m_btnHead, &m_btnChangeHead})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
}

template <class TFn>
void CChannelSetMainDlg::ForEachColoured(TFn fn)
{
    fn(m_tabColumn);
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel, &m_btnChangeHead})
        if (pButton->GetSafeHwnd())
            fn(*pButton);
    if (m_tab.GetSafeHwnd())
        fn(m_tab);
    for (CChannelSetPageDlg* pPage : {static_cast<CChannelSetPageDlg*>(&m_baseSet), static_cast<CChannelSetPageDlg*>(&m_extraSet),
                                      static_cast<CChannelSetPageDlg*>(&m_commendSet), static_cast<CChannelSetPageDlg*>(&m_guildPage)})
        fn(*pPage);
    if (m_nPageCount > 3) {
        fn(m_managerPage);
        fn(m_vipPage);
    }
    for (CChannelSetPageDlg* pPage : {static_cast<CChannelSetPageDlg*>(&m_blackListPage), static_cast<CChannelSetPageDlg*>(&m_lockedPage)})
        if (pPage->GetSafeHwnd())
            fn(*pPage);
    Invalidate();
}

BOOL CChannelSetMainDlg::SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    ForEachColoured([&](auto& target) { target.SetShiftRGB(nShiftR, nShiftG, nShiftB); });
    return TRUE;
}

BOOL CChannelSetMainDlg::SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    ForEachColoured([&](auto& target) { target.SetColorize(byHue, bySaturation, fAmount); });
    return TRUE;
}

BOOL CChannelSetMainDlg::SetChildrenBright(int nBright, int nContrast)
{
    ForEachColoured([&](auto& target) { target.SetBright(nBright, nContrast); });
    return TRUE;
}

int ShowChannelSetMainDlg(int nLevel, CWnd* pParent, bool bFocusExtra)
{
    CChannelSetMainDlg* pDlg = ChannelSetWindow::ShowSingleWindow<CChannelSetMainDlg>(pParent, [&] { return new CChannelSetMainDlg(nLevel); });
    if (!pDlg)
        return 0;
    if (bFocusExtra)
        pDlg->FocusExtraPage();
    return 1;
}
