#include "IM/VoiceChannel/Settings/ChannelSheetDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/AppResources.h"
#include "IM/VoiceChannel/Settings/ChannelSetPageDlg.h"
#include "IM/VoiceChannel/Settings/ChannelSettingsIds.h"

#include <algorithm>

namespace {
const UINT kColumnPicture = 411, kTabSkin = 414;
const UINT kButtonNormal = 333, kButtonPressed = 334, kButtonHover = 335, kButtonDisabled = 336;
const int kButtonGap = 15, kTabHeight = 20;
} // namespace

BEGIN_MESSAGE_MAP(CChannelSheetDlg, CSkinDialog)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
    ON_MESSAGE(WM_CHANNELSET_PAGE_CHANGED, OnPageChanged)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CChannelSheetDlg::CChannelSheetDlg(UINT nIDTemplate, const stLayout& layout, std::vector<stPage> pages, int nTabs)
    : CSkinDialog(nIDTemplate, nullptr, ExitButton | MinimizeButton), m_layout(layout), m_pages(std::move(pages)),
      m_nTabs(nTabs < 0 ? static_cast<int>(m_pages.size()) : std::min(nTabs, static_cast<int>(m_pages.size())))
{
}

void CChannelSheetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETMAIN_TAB, m_tab);
}

BOOL CChannelSheetDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    m_bResizable = false;
    InitTabs();
    CreateButtons();
    LoadSkinImage();
    if (!m_pages.empty())
        ShowTab(0);
    m_btnOK.EnableWindow(!m_bEditing);
    SetCaptionText(m_layout.pszCaption);
    SetWindowPos(nullptr, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    LayOut();
    return TRUE;
}

void CChannelSheetDlg::CreateButtons()
{
    const struct {
        CFreeUIButton* pButton;
        UINT nID;
        const wchar_t* pszText;
    } kButtons[] = {{&m_btnOK, IDC_SETMAIN_OK, L"确定"}, {&m_btnCancel, IDC_SETMAIN_CANCEL, L"取消"}};
    for (const auto& entry : kButtons) {
        entry.pButton->CreateFromImage(this, entry.nID, g_AppResources.hPixbank, kButtonNormal, 0, 0, FALSE);
        entry.pButton->SetWindowText(entry.pszText);
        entry.pButton->SetTextPos(20, 5);
        entry.pButton->m_pFont = g_pDefaultFont;
    }
}

void CChannelSheetDlg::InitTabs()
{
    m_tab.SetTabCount(TabCount());
    for (int i = 0; i < TabCount(); ++i) {
        m_tab.SetRect(i, CRect(2, kTabHeight * i + 4, m_layout.nTabRight, kTabHeight * i + 24));
        m_tab.SetText(i, m_pages[static_cast<size_t>(i)].pszText);
    }
    m_tab.m_nSelectedTab = 0;
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
}

// -- tabs and pages -------------------------------------------------------------------------

CRect CChannelSheetDlg::PageArea()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    return CRect(m_nLeftMargin + COLUMN_WIDTH, m_nTopMargin, rcClient.Width() - m_nRightMargin, rcClient.Height() - m_nBottomMargin);
}

int CChannelSheetDlg::TabOf(const CWnd* pPage) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].pPage == pPage)
            return static_cast<int>(i);
    return -1;
}

void CChannelSheetDlg::ShowPage(CChannelSetPageDlg& page, UINT nTemplate)
{
    if (!page.GetSafeHwnd())
        page.Create(nTemplate, this);
    if (m_pCurPage != &page) {
        page.MoveWindow(PageArea());
        if (m_pCurPage)
            m_pCurPage->ShowWindow(SW_HIDE);
        page.ShowWindow(SW_SHOW);
        m_pCurPage = &page;
    }
    const int nTab = TabOf(&page);
    if (nTab < 0 || nTab >= TabCount())
        return;
    m_tab.m_nSelectedTab = nTab;
    m_tab.Invalidate();
}

void CChannelSheetDlg::ShowTab(int nTab)
{
    if (nTab < 0 || nTab >= TabCount())
        return;
    const stPage& row = m_pages[static_cast<size_t>(nTab)];
    ShowPage(*row.pPage, row.nTemplate);
}

void CChannelSheetDlg::FocusTab(int nTab, CWnd& box)
{
    if (nTab >= TabCount())
        return;
    ShowTab(nTab);
    box.SetFocus();
}

bool CChannelSheetDlg::SelectTab(int nTab)
{
    if (HoldsWrongEntry() || nTab < 0 || nTab >= TabCount())
        return false;
    const CWnd* pShown = m_pCurPage;
    ShowTab(nTab);
    OnTabShown(nTab, m_pCurPage != pShown);
    return true;
}

LRESULT CChannelSheetDlg::OnTabClicked(WPARAM, LPARAM lParam)
{
    // The strip has already marked the clicked tab; a refusal marks the
    // page still in front again.
    const int nShown = TabOf(m_pCurPage);
    if (!SelectTab(static_cast<int>(lParam)) && nShown >= 0 && nShown < TabCount()) {
        m_tab.m_nSelectedTab = nShown;
        m_tab.Invalidate();
    }
    return 0;
}

LRESULT CChannelSheetDlg::OnPageChanged(WPARAM, LPARAM)
{
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(TRUE);
    return 0;
}

// -- buttons -----------------------------------------------------------------------------------

void CChannelSheetDlg::OnBtnOK()
{
    if (m_bEditing && !SaveOnOK())
        return;
    DestroyWindow();
}

BOOL CChannelSheetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SETMAIN_OK: OnBtnOK(); return TRUE;
    case IDC_SETMAIN_CANCEL: OnCancel(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CChannelSheetDlg::OnCancel()
{
    OnDismiss();
    DestroyWindow();
}

void CChannelSheetDlg::OnCloseBtn()
{
    OnCancel();
}

void CChannelSheetDlg::PostNcDestroy()
{
    CSkinDialog::PostNcDestroy();
    delete this;
}

// -- layout, painting and colours ----------------------------------------------------------

void CChannelSheetDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CChannelSheetDlg::LayOut()
{
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pCurPage && m_pCurPage->GetSafeHwnd())
        m_pCurPage->MoveWindow(PageArea());
    const int nStripTop = m_nTopMargin + m_layout.nStripTop;
    m_tab.MoveWindow(m_nLeftMargin, nStripTop, COLUMN_WIDTH, HEIGHT - m_nBottomMargin - nStripTop);
    // Cancel and OK in the middle of the bottom band, right-aligned.
    CRect rcButton;
    m_btnCancel.GetWindowRect(&rcButton);
    const int y = rcClient.Height() - m_nBottomMargin + (m_nBottomMargin - rcButton.Height()) / 2;
    const int xCancel = rcClient.Width() - m_nRightMargin - kButtonGap - rcButton.Width();
    m_btnCancel.MoveWindow(xCancel, y, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(xCancel - kButtonGap - rcButton.Width(), y, rcButton.Width(), rcButton.Height());
    LayOutOwnParts();
    Invalidate();
}

void CChannelSheetDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            pButton->SetImageID(g_AppResources.hPixbank, kButtonNormal, kButtonHover, kButtonPressed, kButtonDisabled, FALSE);
    for (int i = 0; i < m_tab.GetTabCount(); ++i)
        m_tab.SetSkin(i, g_AppResources.hPixbank, 0, 0, kTabSkin);
    if (m_layout.column == EColumn::InStrip)
        m_tab.SetBkImage(g_AppResources.hPixbank, kColumnPicture);
    else
        m_column.Load(g_AppResources.hPixbank, kColumnPicture);
    for (const stPage& row : m_pages)
        if (row.pPage->GetSafeHwnd())
            row.pPage->LoadSkin();
}

void CChannelSheetDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    LayOut();
}

void CChannelSheetDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    if (m_layout.column == EColumn::OnWindow && m_column.GetSize().cx > 0)
        m_column.Draw(&m_MemDC, CRect(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + COLUMN_WIDTH, HEIGHT - m_nBottomMargin));
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
}

void CChannelSheetDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    if (m_layout.column == EColumn::OnWindow)
        change.To(m_column);
    for (const stPage& row : m_pages)
        change.To(*row.pPage);
    Invalidate();
}
