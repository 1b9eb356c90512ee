/*
 * Lays out the result dialogs' label and buttons, passes button clicks to the derived dialog's
 * handlers and paints the framed background. The background is drawn into a bitmap that the dialog
 * keeps, because the text buttons hold a pointer to it as what lies behind them. The derived
 * dialog places its list in kListRect and sets the page label and the previous and next buttons
 * through the helpers here.
 */
#include "IM/Search/FindResultPageDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Search/FindIds.h"

#include <cwchar>

namespace {
const int kButtonY = 221, kButtonHeight = 15;

const struct {
    UINT nID;
    int x, cx;
} kButtons[] = {
    {IDC_FINDRESULT_SEEINFO, 218, 60},
    {IDC_FINDRESULT_ALL, 283, 30},
    {IDC_FINDRESULT_PREV, 322, 30},
    {IDC_FINDRESULT_NEXT, 360, 30},
};
} // namespace

const RECT CFindResultPageDlg::kListRect = {17, 14, 391, 213};

BEGIN_MESSAGE_MAP(CFindResultPageDlg, CFindPageDlg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFindResultPageDlg::CFindResultPageDlg(UINT nIDTemplate, UINT nPageLabelID, COLORREF crFrame)
    : CFindPageDlg(nIDTemplate), m_nPageLabelID(nPageLabelID), m_crFrame(crFrame)
{
}

CFindResultPageDlg::~CFindResultPageDlg() = default;

void CFindResultPageDlg::DoDataExchange(CDataExchange* pDX)
{
    CFindPageDlg::DoDataExchange(pDX);
    DDX_Control(pDX, m_nPageLabelID, m_stcPage);
    DDX_Control(pDX, IDC_FINDRESULT_SEEINFO, m_btnSeeInfo);
    DDX_Control(pDX, IDC_FINDRESULT_ALL, m_btnAll);
    DDX_Control(pDX, IDC_FINDRESULT_PREV, m_btnPrev);
    DDX_Control(pDX, IDC_FINDRESULT_NEXT, m_btnNext);
}

BOOL CFindResultPageDlg::OnInitDialog()
{
    CFindPageDlg::OnInitDialog();
    m_stcPage.SetFont(g_pDefaultFont);
    m_stcPage.MoveWindow(16, kButtonY, 130, kButtonHeight);
    for (const auto& button : kButtons)
        if (CWnd* pButton = GetDlgItem(button.nID))
            pButton->MoveWindow(button.x, kButtonY, button.cx, kButtonHeight);
    // The buttons keep the address of the CBitmap object, not its handle, so OnPaint can replace
    // the bitmap inside it without telling them. The object has to live as long as they use it.
    for (CTextButton* pButton : {&m_btnSeeInfo, &m_btnAll, &m_btnPrev, &m_btnNext})
        pButton->m_pParentBkBitmap = &m_bmpBack;
    return TRUE;
}

void CFindResultPageDlg::SetPageLabel(unsigned nPage)
{
    if (!m_stcPage.GetSafeHwnd())
        return;
    wchar_t sz[32];
    // Pages count from 0 inside and from 1 on the screen, so page 0 reads "当前第1页".
    swprintf(sz, 32, L"当前第%u页", nPage + 1);
    m_stcPage.SetWindowText(sz);
}

void CFindResultPageDlg::EnablePageButtons(bool bPrev, bool bNext)
{
    if (m_btnPrev.GetSafeHwnd())
        m_btnPrev.EnableWindow(bPrev);
    if (m_btnNext.GetSafeHwnd())
        m_btnNext.EnableWindow(bNext);
}

BOOL CFindResultPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FINDRESULT_SEEINFO: OnSeeInfo(); return TRUE;
        case IDC_FINDRESULT_ALL: OnShowAll(); return TRUE;
        case IDC_FINDRESULT_PREV: OnPrePage(); return TRUE;
        case IDC_FINDRESULT_NEXT: OnNextPage(); return TRUE;
        default: break;
        }
    }
    return CFindPageDlg::OnCommand(wParam, lParam);
}

void CFindResultPageDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    // The bitmap is made at the first paint and again only when the client size has changed;
    // otherwise it is drawn over.
    if (!m_bmpBack.GetSafeHandle() || rc.Size() != CFreeUIHelper::GetBitmapSize(&m_bmpBack)) {
        // The old handle has to go first, since a CBitmap that still owns one can't take another.
        if (m_bmpBack.GetSafeHandle())
            m_bmpBack.DeleteObject();
        m_bmpBack.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    }
    CBitmap* pOld = mem.SelectObject(&m_bmpBack);
    mem.FillSolidRect(&rc, BackColour());
    // One pixel outside the list gives (16, 13)-(392, 214), so the list window doesn't cover the
    // frame.
    CRect rcFrame(kListRect);
    rcFrame.InflateRect(1, 1);
    CBrush frame(CFreeUIHelper::ColorizeColor(m_crFrame));
    mem.FrameRect(&rcFrame, &frame);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it is released here for whoever
    // draws from it next.
    mem.SelectObject(pOld);
}
