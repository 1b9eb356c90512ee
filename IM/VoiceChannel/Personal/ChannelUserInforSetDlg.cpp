#include "IM/VoiceChannel/Personal/ChannelUserInforSetDlg.h"

#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/MsgBox/SysMsgDlg.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Settings/ChannelSetWindowParts.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/GuildRequestCmd.h"

namespace {
const wchar_t kCaption[] = L"设置";
const wchar_t* const kTabTexts[3] = {L"基本设置", L"热键设置", L"所属公会"};
const UINT kTabColumn = 411;
const int kColumnWidth = 130;
} // namespace

BEGIN_MESSAGE_MAP(CChannelUserInforSetDlg, CSkinDialog)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
    ON_MESSAGE(WM_CHANNELSET_PAGE_CHANGED, OnPageChanged)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CChannelUserInforSetDlg::CChannelUserInforSetDlg(IWYNetworkIO* pNet, CChannelUserHotKeySetDlg::HolderFn holder)
    : CSkinDialog(IDD, nullptr, ExitButton | MinimizeButton), m_hotKeyPage(std::move(holder)), m_unionPage(pNet), m_pNet(pNet)
{
}

void CChannelUserInforSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USERSET_TAB, m_tab);
}

BOOL CChannelUserInforSetDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    ChannelSetWindow::InitTabs(m_tab, kTabTexts, 3, &m_bmpFrame, kColumnWidth);
    ChannelSetWindow::CreateButtons(*this, m_btnOK, m_btnCancel);
    LoadSkinImage();
    m_basePage.Create(CChannelUserBaseInforSetDlg::IDD, this);
    m_basePage.ShowWindow(SW_SHOW);
    m_pCurPage = &m_basePage;
    m_btnOK.EnableWindow(FALSE);
    SetCaptionText(kCaption);
    SetWindowText(kCaption);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    LayOut();
    return TRUE;
}

// -- pages -----------------------------------------------------------------------------------

CRect CChannelUserInforSetDlg::PageArea()
{
    const int nLeft = m_nLeftMargin + kColumnWidth;
    return CRect(nLeft, m_nTopMargin, nLeft + 394 - m_nLeftMargin - m_nRightMargin, HEIGHT - m_nBottomMargin);
}

void CChannelUserInforSetDlg::ShowPage(CChannelSetPageDlg& page, UINT nTemplate)
{
    CChannelSetPageDlg* pShown = m_pCurPage;
    ChannelSetWindow::SwitchToPage(*this, m_pCurPage, page, nTemplate, PageArea());
    if (m_pCurPage != pShown)
        page.SetFocus();
}

void CChannelUserInforSetDlg::ShowBasePage()
{
    ShowPage(m_basePage, CChannelUserBaseInforSetDlg::IDD);
    m_tab.m_nSelectedTab = TAB_BASE;
    m_tab.Invalidate();
    Invalidate();
    m_basePage.SetFocus();
}

void CChannelUserInforSetDlg::SendGuildRequest()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe)
        return;
    stGuildOfUserCmd cmd;
    cmd.dwUserID = pMe->m_id;
    if (IWYNetworkIO* pNet = m_pNet ? m_pNet : CClientNetService::GetSingleton())
        pNet->NetSendCommand(&cmd, static_cast<int>(sizeof(cmd)));
}

void CChannelUserInforSetDlg::SelectTab(int nTab)
{
    if (m_basePage.GetSafeHwnd() && !m_basePage.CheckNickName())
        return;
    switch (nTab) {
    case TAB_BASE: ShowPage(m_basePage, CChannelUserBaseInforSetDlg::IDD); break;
    case TAB_HOTKEY: ShowPage(m_hotKeyPage, CChannelUserHotKeySetDlg::IDD); break;
    case TAB_GUILD: {
        ShowPage(m_unionPage, CChannelUnionInfo::IDD);
        const CMainCharacter* pMe = CMainCharacter::GetSingleton();
        if (pMe && m_unionPage.GetSafeHwnd())
            m_unionPage.SetIconSet(pMe->m_info.bySex);
        SendGuildRequest();
        break;
    }
    default: return;
    }
    m_tab.m_nSelectedTab = nTab;
    m_tab.Invalidate();
}

LRESULT CChannelUserInforSetDlg::OnTabClicked(WPARAM, LPARAM lParam)
{
    SelectTab(static_cast<int>(lParam));
    return 0;
}

LRESULT CChannelUserInforSetDlg::OnPageChanged(WPARAM, LPARAM)
{
    // The guild page's changes belong to the settings window; here it
    // shows no nickname.
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(TRUE);
    return 0;
}

// -- buttons -----------------------------------------------------------------------------------

void CChannelUserInforSetDlg::OnBtnOK()
{
    const CMainCharacter* pMe = CMainCharacter::GetSingleton();
    if (!pMe || pMe->m_state == IMSTATE_OFFLINE) {
        SysMsgBox(L"您目前处于离线状态，请上线后再次尝试。", this, 4, L"Vorna提示", 0);
        DestroyWindow();
        return;
    }
    if (m_basePage.GetSafeHwnd() && !m_basePage.SaveResult())
        return;
    if (m_hotKeyPage.GetSafeHwnd() && !m_hotKeyPage.SaveResult())
        return;
    m_btnOK.EnableWindow(FALSE);
    DestroyWindow();
}

BOOL CChannelUserInforSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_USERSET_OK: OnBtnOK(); return TRUE;
    case IDC_USERSET_CANCEL: OnCancel(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CChannelUserInforSetDlg::OnCancel()
{
    m_hotKeyPage.RestoreStoredHotKeys();
    DestroyWindow();
}

void CChannelUserInforSetDlg::OnCloseBtn()
{
    OnCancel();
}

void CChannelUserInforSetDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    delete this;
}

// -- layout, painting and colours ----------------------------------------------------------

void CChannelUserInforSetDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CChannelUserInforSetDlg::LayOut()
{
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pCurPage && m_pCurPage->GetSafeHwnd())
        m_pCurPage->MoveWindow(PageArea());
    m_tab.MoveWindow(m_nLeftMargin, m_nTopMargin, kColumnWidth, HEIGHT - m_nTopMargin - m_nBottomMargin);
    ChannelSetWindow::PlaceButtons(rcClient, m_nRightMargin, m_nBottomMargin, m_btnOK, m_btnCancel);
    Invalidate();
}

void CChannelUserInforSetDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    ChannelSetWindow::LoadButtonImages(m_btnOK, m_btnCancel);
    m_tabColumn.Load(g_AppResources.hPixbank, kTabColumn);
}

void CChannelUserInforSetDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    ChannelSetWindow::LoadTabSkins(m_tab);
    LayOut();
}

void CChannelUserInforSetDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    const SIZE column = m_tabColumn.GetSize();
    if (column.cx > 0)
        m_tabColumn.Draw(&m_MemDC, CRect(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + kColumnWidth, HEIGHT - m_nBottomMargin));
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
}

template <class TFn>
void CChannelUserInforSetDlg::ForEachColoured(TFn fn)
{
    fn(m_tabColumn);
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            fn(*pButton);
    if (m_tab.GetSafeHwnd())
        fn(m_tab);
    if (m_basePage.GetSafeHwnd())
        fn(m_basePage);
    if (m_hotKeyPage.GetSafeHwnd())
        fn(m_hotKeyPage);
    if (m_unionPage.GetSafeHwnd())
        fn(m_unionPage);
    Invalidate();
}

BOOL CChannelUserInforSetDlg::SetChildrenShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    ForEachColoured([&](auto& target) { target.SetShiftRGB(nShiftR, nShiftG, nShiftB); });
    return TRUE;
}

BOOL CChannelUserInforSetDlg::SetChildrenColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    ForEachColoured([&](auto& target) { target.SetColorize(byHue, bySaturation, fAmount); });
    return TRUE;
}

BOOL CChannelUserInforSetDlg::SetChildrenBright(int nBright, int nContrast)
{
    ForEachColoured([&](auto& target) { target.SetBright(nBright, nContrast); });
    return TRUE;
}

// -- the window as the other areas reach it ------------------------------------------------

void ShowChannelUserInforSetDlg()
{
    ChannelSetWindow::ShowSingleWindow<CChannelUserInforSetDlg>(CWnd::GetDesktopWindow(), [] { return new CChannelUserInforSetDlg; });
}

void ShowChannelUserBasePage()
{
    ShowChannelUserInforSetDlg();
    if (CChannelUserInforSetDlg* pDlg = CChannelUserInforSetDlg::GetSingleton())
        if (pDlg->GetSafeHwnd())
            pDlg->ShowBasePage();
}

void ReloadChannelUserSettings()
{
    CChannelUserInforSetDlg* pDlg = CChannelUserInforSetDlg::GetSingleton();
    if (!pDlg || !pDlg->GetSafeHwnd())
        return;
    pDlg->m_basePage.LoadSettings();
    pDlg->m_hotKeyPage.LoadHotKeys();
}

IChannelUnionPage* ChannelUserUnionPage()
{
    CChannelUserInforSetDlg* pDlg = CChannelUserInforSetDlg::GetSingleton();
    return pDlg && pDlg->m_unionPage.GetSafeHwnd() ? &pDlg->m_unionPage : nullptr;
}
