/*
 * Gives settings pages their common painting, window dragging, change tracking and colouring.
 * PlaceControls and PaintPage are for derived pages to call, while the three scheme setters reach
 * the skinned controls through the virtual ColouredControls. The flock is looked up by m_dwFlockID
 * at each use instead of being held as a pointer, so IsManager answers false while that id finds
 * no flock.
 */
#include "IM/Flock/FlockSetPageDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Helpers/FlockCmdHelper.h"
#include "IMBaseLib/Flock.h"
#include "IMLib/Logon/MainCharacter.h"

namespace {
const COLORREF kSeparator = RGB(200, 233, 242);
} // namespace

BEGIN_MESSAGE_MAP(CFlockSetPageDlg, CDialog)
    ON_MESSAGE(WM_FREEUI_VALUECHANGED, OnValueChanged)
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

COLORREF CFlockSetPageDlg::BackColour()
{
    return CFreeUIHelper::ColorizeColor(RGB(255, 255, 255));
}

CFlock* CFlockSetPageDlg::Flock() const
{
    return CFlockCmdHelper::FindFlock(m_dwFlockID);
}

uint32_t CFlockSetPageDlg::OwnID()
{
    const CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? pSelf->m_id : 0;
}

bool CFlockSetPageDlg::IsManager() const
{
    const CFlock* pFlock = Flock();
    const uint32_t dwOwnID = OwnID();
    return pFlock && (pFlock->IsCreator(dwOwnID) || pFlock->IsAdmin(dwOwnID));
}

void CFlockSetPageDlg::PlaceControls(std::initializer_list<stPlace> places, std::initializer_list<UINT> labels)
{
    // Ids without a control on the page are skipped, here and for the labels.
    for (const stPlace& place : places)
        if (CWnd* pItem = GetDlgItem(place.nID))
            pItem->MoveWindow(place.x, place.y, place.cx, place.cy);
    for (UINT nID : labels)
        if (CWnd* pLabel = GetDlgItem(nID))
            pLabel->SetFont(g_pDefaultFont);
}

void CFlockSetPageDlg::PaintPage(CDC& dc, std::initializer_list<CRect> lines)
{
    CRect rc;
    GetClientRect(&rc);
    // The background goes first because it covers the whole client area, lines included.
    dc.FillSolidRect(&rc, BackColour());
    const COLORREF crLine = CFreeUIHelper::ColorizeColor(kSeparator);
    for (const CRect& line : lines)
        dc.FillSolidRect(&line, crLine);
}

LRESULT CFlockSetPageDlg::OnValueChanged(WPARAM, LPARAM)
{
    m_bModified = true;
    return 0;
}

void CFlockSetPageDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    CWnd* pWindow = GetParent();
    if (!pWindow || pWindow->IsZoomed())
        return;
    // WM_NCLBUTTONDOWN carries screen coordinates, whereas point arrives relative to this page.
    // The faked caption press makes Windows run its own move loop on the parent.
    ClientToScreen(&point);
    pWindow->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

HBRUSH CFlockSetPageDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const COLORREF crBack = BackColour();
    // The old brush must go before CreateSolidBrush can attach a new one. The member keeps
    // ownership, since the control paints with the returned handle after this handler ends.
    if (m_brBack.GetSafeHandle())
        m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(crBack);
    pDC->SetBkColor(crBack);
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

void CFlockSetPageDlg::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    // A scheme set before the window exists is not remembered, so it has to be passed again after
    // creation.
    if (!GetSafeHwnd())
        return;
    for (CFreeColorizeCopies* pControl : ColouredControls())
        pControl->SetShiftRGB(nShiftR, nShiftG, nShiftB);
    Invalidate();
}

void CFlockSetPageDlg::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (!GetSafeHwnd())
        return;
    for (CFreeColorizeCopies* pControl : ColouredControls())
        pControl->SetColorize(byHue, bySaturation, fAmount);
    Invalidate();
}

void CFlockSetPageDlg::SetBright(int nBright, int nContrast)
{
    if (!GetSafeHwnd())
        return;
    for (CFreeColorizeCopies* pControl : ColouredControls())
        pControl->SetBright(nBright, nContrast);
    Invalidate();
}
