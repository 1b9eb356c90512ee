#include "IM/VoiceChannel/Settings/SubChannelSetMainDlg.h"

#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Settings/ChannelSetWindowParts.h"
#include "Voice/VoiceChannel.h"

namespace {
const wchar_t kCaption[] = L"子频道信息";
const wchar_t* const kTabTexts[4] = {L"基本信息", L"高级设置", L"频道公告", L"管理员信息"};
const UINT kTabColumn = 411;
} // namespace

BEGIN_MESSAGE_MAP(CSubChannelSetMainDlg, CSkinDialog)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
    ON_MESSAGE(WM_CHANNELSET_PAGE_CHANGED, OnPageChanged)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CSubChannelSetMainDlg::CSubChannelSetMainDlg(bool bWithManagers, SendFn send, AskElementFn ask)
    : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton), m_baseSet(send), m_extraSet(send), m_commendSet(send, std::move(ask)),
      m_bWithManagers(bWithManagers)
{
    AddChannelOwnedWindow(*this);
}

CSubChannelSetMainDlg::~CSubChannelSetMainDlg()
{
    RemoveChannelOwnedWindow(*this);
}

void CSubChannelSetMainDlg::CloseForChannelExit(uint64_t qwChannelID)
{
    if (m_qwChannelID == qwChannelID && GetSafeHwnd())
        DestroyWindow();
}

void CSubChannelSetMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETMAIN_TAB, m_tab);
}

BOOL CSubChannelSetMainDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    m_bResizable = false;
    ChannelSetWindow::CreateButtons(*this, m_btnOK, m_btnCancel);
    LoadSkinImage();
    ChannelSetWindow::InitTabs(m_tab, kTabTexts, m_bWithManagers ? 4 : 3, &m_bmpFrame);
    m_tab.SetBkImage(g_AppResources.hPixbank, kTabColumn);
    m_baseSet.Create(CSubChannelBaseSetDlg::IDD, this);
    m_baseSet.ShowWindow(SW_SHOW);
    m_pCurPage = &m_baseSet;
    m_extraSet.Create(CSubChannelExtraSetDlg::IDD, this);
    m_commendSet.Create(CSubChannelCommendSetDlg::IDD, this);
    SetCaptionText(kCaption);
    SetWindowText(kCaption);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    if (m_bWithManagers)
        m_managerPage.Create(CSubChannelManagerInforDlg::IDD, this);
    LayOut();
    return TRUE;
}

// -- tabs and pages -------------------------------------------------------------------------

CRect CSubChannelSetMainDlg::PageArea() const
{
    return CRect(m_nLeftMargin + TAB_WIDTH, m_nTopMargin, WIDTH - m_nRightMargin, HEIGHT - m_nBottomMargin);
}

void CSubChannelSetMainDlg::SwitchToPage(CChannelSetPageDlg& page, UINT nTemplate)
{
    ChannelSetWindow::SwitchToPage(*this, m_pCurPage, page, nTemplate, PageArea());
}

bool CSubChannelSetMainDlg::SelectTab(int nTab)
{
    if (m_baseSet.GetSafeHwnd() && !m_baseSet.CheckInput())
        return false;
    if (m_extraSet.GetSafeHwnd() && !m_extraSet.CheckInput())
        return false;
    switch (nTab) {
    case TAB_BASE: SwitchToPage(m_baseSet, CSubChannelBaseSetDlg::IDD); break;
    case TAB_EXTRA: SwitchToPage(m_extraSet, CSubChannelExtraSetDlg::IDD); break;
    case TAB_COMMEND: SwitchToPage(m_commendSet, CSubChannelCommendSetDlg::IDD); break;
    case TAB_MANAGERS:
        if (!m_bWithManagers)
            return false;
        SwitchToPage(m_managerPage, CSubChannelManagerInforDlg::IDD);
        break;
    default: return false;
    }
    m_tab.m_nSelectedTab = nTab;
    m_tab.Invalidate();
    return true;
}

LRESULT CSubChannelSetMainDlg::OnTabClicked(WPARAM, LPARAM lParam)
{
    const int nPrevious = m_pCurPage == &m_extraSet     ? TAB_EXTRA
                          : m_pCurPage == &m_commendSet ? TAB_COMMEND
                          : m_pCurPage == &m_managerPage ? TAB_MANAGERS
                                                         : TAB_BASE;
    if (!SelectTab(static_cast<int>(lParam))) {
        m_tab.m_nSelectedTab = nPrevious;
        m_tab.Invalidate();
    }
    return 0;
}

LRESULT CSubChannelSetMainDlg::OnPageChanged(WPARAM, LPARAM)
{
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(TRUE);
    return 0;
}

void CSubChannelSetMainDlg::FocusExtraPage()
{
    if (m_tab.GetTabCount() <= 1)
        return;
    m_tab.m_nSelectedTab = TAB_EXTRA;
    SwitchToPage(m_extraSet, CSubChannelExtraSetDlg::IDD);
    m_tab.Invalidate();
    m_extraSet.m_edtDice.SetFocus();
}

// -- data ------------------------------------------------------------------------------------

void CSubChannelSetMainDlg::SetEditMode(bool bEditing)
{
    m_bEditing = bEditing;
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(!bEditing);
    m_baseSet.SetEditMode(bEditing);
    m_extraSet.SetEditMode(bEditing);
    m_commendSet.SetEditMode(bEditing);
}

void CSubChannelSetMainDlg::InitChannelData(const SubChannel* pRecord)
{
    if (!pRecord)
        return;
    m_record = *pRecord;
    const CMainVoiceChannel* pModel = CMainVoiceChannel::GetSingleton();
    m_qwChannelID = pModel ? pModel->GetChannelID() : pRecord->qwChannelID;
    m_baseSet.InitData(&m_record);
    m_extraSet.InitData(&m_record);
    m_commendSet.InitData(&m_record);
    m_managerPage.LoadManagerList(&m_record);
}

// -- buttons -----------------------------------------------------------------------------------

bool CSubChannelSetMainDlg::SaveAllPages()
{
    return m_baseSet.SaveResult() && m_extraSet.SaveResult() && m_commendSet.SaveResult();
}

void CSubChannelSetMainDlg::OnBtnOK()
{
    if (m_bEditing && !SaveAllPages())
        return;
    DestroyWindow();
}

BOOL CSubChannelSetMainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SETMAIN_OK: OnBtnOK(); return TRUE;
    case IDC_SETMAIN_CANCEL: DestroyWindow(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CSubChannelSetMainDlg::OnCancel()
{
    DestroyWindow();
}

void CSubChannelSetMainDlg::OnCloseBtn()
{
    DestroyWindow();
}

void CSubChannelSetMainDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    delete this;
}

// -- layout, painting and colours ----------------------------------------------------------

void CSubChannelSetMainDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CSubChannelSetMainDlg::LayOut()
{
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pCurPage && m_pCurPage->GetSafeHwnd())
        m_pCurPage->MoveWindow(PageArea());
    m_tab.MoveWindow(m_nLeftMargin, m_nTopMargin, TAB_WIDTH, HEIGHT - m_nTopMargin - m_nBottomMargin);
    ChannelSetWindow::PlaceButtons(rcClient, m_nRightMargin, m_nBottomMargin, m_btnOK, m_btnCancel);
    Invalidate();
}

void CSubChannelSetMainDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    ChannelSetWindow::LoadButtonImages(m_btnOK, m_btnCancel);
    ChannelSetWindow::LoadTabSkins(m_tab);
    if (m_commendSet.GetSafeHwnd())
        m_commendSet.LoadToolSkin();
}

void CSubChannelSetMainDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    m_tab.SetBkImage(g_AppResources.hPixbank, kTabColumn);
    LayOut();
}

void CSubChannelSetMainDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
}

template <class TFn>
void CSubChannelSetMainDlg::ForEachColoured(TFn fn)
{
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            fn(*pButton);
    if (m_tab.GetSafeHwnd())
        fn(m_tab);
    for (CChannelSetPageDlg* pPage : {static_cast<CChannelSetPageDlg*>(&m_baseSet), static_cast<CChannelSetPageDlg*>(&m_extraSet),
                                      static_cast<CChannelSetPageDlg*>(&m_commendSet), static_cast<CChannelSetPageDlg*>(&m_managerPage)})
        if (pPage->GetSafeHwnd())
            fn(*pPage);
    Invalidate();
}

BOOL CSubChannelSetMainDlg::SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    ForEachColoured([&](auto& target) { target.SetShiftRGB(nShiftR, nShiftG, nShiftB); });
    return TRUE;
}

BOOL CSubChannelSetMainDlg::SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    ForEachColoured([&](auto& target) { target.SetColorize(byHue, bySaturation, fAmount); });
    return TRUE;
}

BOOL CSubChannelSetMainDlg::SetChildrenBright(int nBright, int nContrast)
{
    ForEachColoured([&](auto& target) { target.SetBright(nBright, nContrast); });
    return TRUE;
}

int ShowSubChannelSetMainDlg(bool bWithManagers, CWnd* pParent, bool bOpenExtra)
{
    CSubChannelSetMainDlg* pDlg = ChannelSetWindow::ShowSingleWindow<CSubChannelSetMainDlg>(pParent, [&] { return new CSubChannelSetMainDlg(bWithManagers); });
    if (!pDlg)
        return 0;
    if (bOpenExtra)
        pDlg->FocusExtraPage();
    return 1;
}

void OpenSubChannelSetMainDlg(const SubChannel& room, bool bWithManagers, bool bEditing, bool bOpenExtra)
{
    ShowSubChannelSetMainDlg(bWithManagers, CWnd::GetDesktopWindow(), bOpenExtra);
    CSubChannelSetMainDlg* pDlg = CSubChannelSetMainDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd())
        return;
    pDlg->SetEditMode(bEditing);
    pDlg->InitChannelData(&room);
}
