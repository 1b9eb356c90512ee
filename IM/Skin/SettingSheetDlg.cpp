/*
 * Runs a sheet of page dialogs beside a tab strip, where the first m_nTabs rows have a tab. A
 * page's window is created when it is first shown and is then only hidden and shown again. A click
 * on the strip goes through SelectTab, which may refuse it, while ShowPage swaps the pages and
 * marks the tab. OK and Cancel lead to Accept and Dismiss, and from there to Close if the sheet
 * may end; the object deletes itself with its window.
 */
#include "IM/Skin/SettingSheetDlg.h"

#include "IM/Skin/AppResources.h"

#include <algorithm>

namespace {
const UINT kButtonNormal = 333, kButtonPressed = 334, kButtonHover = 335, kButtonDisabled = 336;
const int kButtonGap = 15, kTabHeight = 20;
} // namespace

BEGIN_MESSAGE_MAP(CSettingSheetDlg, CSkinDialog)
    ON_MESSAGE(WM_SKINTAB_CLICKED, OnTabClicked)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CSettingSheetDlg::CSettingSheetDlg(UINT nIDTemplate, const stSheetLayout& layout, std::vector<stSheetPage> pages, int nTabs)
    : CSkinDialog(nIDTemplate, nullptr, ExitButton | MinimizeButton), m_layout(layout), m_pages(std::move(pages)),
      m_nTabs(nTabs < 0 ? static_cast<int>(m_pages.size()) : std::min(nTabs, static_cast<int>(m_pages.size())))
{
}

void CSettingSheetDlg::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SHEET_TAB, m_tab);
}

BOOL CSettingSheetDlg::OnInitDialog()
{
    // The base call comes first: through MFC's data exchange it attaches m_tab, without which
    // SetTabCount would only store the count.
    CSkinDialog::OnInitDialog();
    m_bResizable = false;
    SetTabCount(m_nTabs);
    CreatePushButton(m_btnOK, this, IDC_SHEET_OK, L"确定");
    CreatePushButton(m_btnCancel, this, IDC_SHEET_CANCEL, L"取消");
    if (!m_pages.empty())
        ShowTab(0);
    if (m_layout.pszCaption)
        SetCaptionText(m_layout.pszCaption);
    SetWindowPos(nullptr, 0, 0, m_layout.size.cx, m_layout.size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    // Called outright, because SetWindowPos sends no WM_SIZE when the window already has the
    // wanted size.
    LayOut();
    return TRUE;
}

void CSettingSheetDlg::CreatePushButton(CFreeUIButton& button, CWnd* pParent, UINT nID, const wchar_t* pszText)
{
    // For OK and Cancel the position 0, 0 is provisional; LayOut moves them.
    button.CreateFromImage(pParent, nID, g_AppResources.hPixbank, kButtonNormal, 0, 0, FALSE);
    button.SetWindowText(pszText);
    button.SetTextPos(20, 5);
    button.m_pFont = g_pDefaultFont;
    LoadPushButtonStates(button);
}

void CSettingSheetDlg::LoadPushButtonStates(CFreeUIButton& button)
{
    // LoadSkinImage passes both buttons whether or not they have been created, hence the check.
    if (button.GetSafeHwnd())
        button.SetImageID(g_AppResources.hPixbank, kButtonNormal, kButtonHover, kButtonPressed, kButtonDisabled, FALSE);
}

void CSettingSheetDlg::SetTabCount(int nTabs)
{
    // With 5 rows and a count of 3, tabs 0 to 2 exist and the last two pages can be reached only
    // through ShowPage. A negative count means no tabs here, while the constructor takes it as all
    // pages.
    m_nTabs = std::clamp(nTabs, 0, static_cast<int>(m_pages.size()));
    // Before the strip has a window only the count is kept; OnInitDialog calls this again to build
    // the tabs.
    if (!m_tab.GetSafeHwnd())
        return;
    m_tab.SetTabCount(m_nTabs);
    for (int i = 0; i < m_nTabs; ++i) {
        // Tabs are 20 pixels high below a gap of 4, so tab 2 spans y 44 to 64.
        m_tab.SetRect(i, CRect(m_layout.nTabLeft, kTabHeight * i + 4, m_layout.nTabRight, kTabHeight * i + 24));
        m_tab.SetText(i, m_pages[static_cast<size_t>(i)].pszText);
        m_tab.SetSkin(i, g_AppResources.hPixbank, 0, 0, m_layout.nTabPicture);
    }
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
    m_tab.Invalidate();
}

// -- tabs and pages -------------------------------------------------------------------------

int CSettingSheetDlg::ColumnWidth()
{
    // Without a width in the layout the column is as wide as its picture. LoadSkinImage does not
    // load m_column for an InStrip layout, so that kind has to give a width.
    return m_layout.nColumnWidth > 0 ? m_layout.nColumnWidth : m_column.GetSize().cx;
}

CRect CSettingSheetDlg::PageArea()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // A client area of 600 x 400 with margins of 3 left, 30 top, 3 right and 40 bottom and a
    // column of 120 gives (123, 30, 597, 360).
    return CRect(m_nLeftMargin + ColumnWidth(), m_nTopMargin, rcClient.Width() - m_nRightMargin, rcClient.Height() - m_nBottomMargin);
}

int CSettingSheetDlg::TabOf(const CWnd* pPage) const
{
    // The index found can lie past the last tab, so callers compare it with TabCount() before they
    // mark anything.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].pPage == pPage)
            return static_cast<int>(i);
    return -1;
}

void CSettingSheetDlg::ShowPage(CWhitePageDlg& page, UINT nTemplate)
{
    if (!page.GetSafeHwnd())
        page.Create(nTemplate, this);
    if (m_pCurPage != &page) {
        // LayOut moves only the page in front, so a page that was hidden during a resize gets its
        // new size here, before it is shown.
        page.MoveWindow(PageArea());
        if (m_pCurPage)
            m_pCurPage->ShowWindow(SW_HIDE);
        page.ShowWindow(SW_SHOW);
        m_pCurPage = &page;
    }
    // A page without a tab comes to the front but leaves the strip's mark as it was.
    const int nTab = TabOf(&page);
    if (nTab < 0 || nTab >= TabCount())
        return;
    m_tab.m_nSelectedTab = nTab;
    m_tab.Invalidate();
}

void CSettingSheetDlg::ShowTab(int nTab)
{
    if (nTab < 0 || nTab >= TabCount())
        return;
    const stSheetPage& row = m_pages[static_cast<size_t>(nTab)];
    ShowPage(*row.pPage, row.nTemplate);
}

void CSettingSheetDlg::FocusTab(int nTab, CWnd& box)
{
    if (nTab >= TabCount())
        return;
    // The page is shown before the focus moves, because a box on a page not opened before has no
    // window until then.
    ShowTab(nTab);
    box.SetFocus();
}

bool CSettingSheetDlg::SelectTab(int nTab)
{
    if (HoldsWrongEntry() || nTab < 0 || nTab >= TabCount())
        return false;
    // Remembered so that OnTabShown learns whether another page came to the front; choosing the
    // tab already shown passes false.
    const CWnd* pShown = m_pCurPage;
    OpenTab(nTab);
    OnTabShown(nTab, m_pCurPage != pShown);
    return true;
}

LRESULT CSettingSheetDlg::OnTabClicked(WPARAM, LPARAM lParam)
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

// -- buttons -----------------------------------------------------------------------------------

void CSettingSheetDlg::Accept()
{
    // When saving is refused the sheet stays open with its entries.
    if (SaveForOK())
        Close();
}

void CSettingSheetDlg::Dismiss()
{
    // SaveFirst takes the same way as OK, so a refused save keeps the sheet open here too.
    switch (CancelChoice()) {
    case ECancel::Close: Close(); break;
    case ECancel::SaveFirst: Accept(); break;
    case ECancel::Keep: break;
    }
}

void CSettingSheetDlg::Close()
{
    // DestroyWindow ends in PostNcDestroy, which deletes this object, so neither Close nor its
    // callers may touch a member afterwards.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSettingSheetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Both button cases return at once, since the object may already be deleted by then.
    switch (LOWORD(wParam)) {
    case IDC_SHEET_OK: Accept(); return TRUE;
    case IDC_SHEET_CANCEL: Dismiss(); return TRUE;
    default: return CSkinDialog::OnCommand(wParam, lParam);
    }
}

void CSettingSheetDlg::PostNcDestroy()
{
    // The sheet must have been made with new. The base handler runs while the object still exists,
    // and the deletion has to be the last step.
    CSkinDialog::PostNcDestroy();
    delete this;
}

// -- layout, painting and colours ----------------------------------------------------------

void CSettingSheetDlg::OnSize(UINT nType, int cx, int cy)
{
    CSkinDialog::OnSize(nType, cx, cy);
    LayOut();
}

void CSettingSheetDlg::LayOut()
{
    // Cancel is created last in OnInitDialog, so once it has a window the strip and OK exist too;
    // an earlier WM_SIZE does nothing here.
    if (!m_btnCancel.GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_pCurPage && m_pCurPage->GetSafeHwnd())
        m_pCurPage->MoveWindow(PageArea());
    const int nStripTop = m_nTopMargin + m_layout.nStripTop;
    // The strip starts nStripTop below the top of the page area and ends level with its bottom.
    m_tab.MoveWindow(m_nLeftMargin, nStripTop, ColumnWidth(), rcClient.Height() - m_nBottomMargin - nStripTop);
    // Cancel and OK in the middle of the bottom band, right-aligned.
    CRect rcButton;
    m_btnCancel.GetWindowRect(&rcButton);
    // For that 600 x 400 client area and buttons of 70 x 24, y is 360 + (40 - 24) / 2 = 368,
    // Cancel starts at x 512 and OK at 427.
    const int y = rcClient.Height() - m_nBottomMargin + (m_nBottomMargin - rcButton.Height()) / 2;
    const int xCancel = rcClient.Width() - m_nRightMargin - kButtonGap - rcButton.Width();
    m_btnCancel.MoveWindow(xCancel, y, rcButton.Width(), rcButton.Height());
    m_btnOK.MoveWindow(xCancel - kButtonGap - rcButton.Width(), y, rcButton.Width(), rcButton.Height());
    LayOutOwnParts();
    Invalidate();
}

void CSettingSheetDlg::LoadSkinImage()
{
    CSkinDialog::LoadSkinImage();
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        LoadPushButtonStates(*pButton);
    // Goes by the strip's own count, because m_nTabs is already set before the strip has any tabs.
    for (int i = 0; i < m_tab.GetTabCount(); ++i)
        m_tab.SetSkin(i, g_AppResources.hPixbank, 0, 0, m_layout.nTabPicture);
    if (m_layout.column == EColumn::InStrip)
        m_tab.SetBkImage(g_AppResources.hPixbank, m_layout.nColumnPicture);
    else
        m_column.Load(g_AppResources.hPixbank, m_layout.nColumnPicture);
}

void CSettingSheetDlg::ReloadSkin()
{
    CSkinDialog::ReloadSkin();
    // Positions depend on the margins and possibly on the column picture's width, so they are
    // worked out again after the reload.
    LayOut();
}

void CSettingSheetDlg::OnDrawClient()
{
    CSkinDialog::OnDrawClient();
    // The column reaches from the top margin to the bottom of the page area, leaving the button
    // band free.
    if (m_layout.column == EColumn::OnWindow && m_column.GetSize().cx > 0)
        m_column.Draw(&m_MemDC, CRect(m_nLeftMargin, m_nTopMargin, m_nLeftMargin + ColumnWidth(), PageArea().bottom));
    const HBITMAP hFrame = static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle());
    // The frame bitmap's handle is passed on at each draw, so the buttons do not go on using one
    // from an earlier drawing.
    for (CFreeUIButton* pButton : {&m_btnOK, &m_btnCancel})
        if (pButton->GetSafeHwnd())
            pButton->SetBackBitmap(hFrame);
    m_tab.m_pParentBkBitmap = &m_bmpFrame;
}

void CSettingSheetDlg::ColourChildren(const CColourChange& change)
{
    CSkinDialog::ColourChildren(change);
    if (m_layout.column == EColumn::OnWindow)
        change.To(m_column);
    // Goes through all rows, so hidden pages and pages without a tab get the change as well.
    for (const stSheetPage& row : m_pages)
        change.To(*row.pPage);
    Invalidate();
}
