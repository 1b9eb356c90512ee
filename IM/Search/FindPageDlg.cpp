#include "IM/Search/FindPageDlg.h"

#include "FreeUI/FreeUIHelper.h"

BEGIN_MESSAGE_MAP(CFindPageDlg, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

COLORREF CFindPageDlg::BackColour()
{
    return CFreeUIHelper::ColorizeColor(RGB(255, 255, 255));
}

void CFindPageDlg::OnCancel()
{
    if (CWnd* pFind = GetParent())
        pFind->PostMessage(WM_CLOSE);
}

void CFindPageDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    CWnd* pFind = GetParent();
    if (!pFind || pFind->IsZoomed())
        return;
    ClientToScreen(&point);
    pFind->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

HBRUSH CFindPageDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const COLORREF crBack = BackColour();
    if (m_brBack.GetSafeHandle())
        m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(crBack);
    pDC->SetBkColor(crBack);
    // Labels without an id stand transparent on the page.
    if (pWnd && pWnd->GetDlgCtrlID() == -1)
        pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}
