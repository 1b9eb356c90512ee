/*
 * Gives a page's labels the scheme's white, lets a press on the page drag its parent window and
 * passes colour changes to the page's controls.
 */
#include "IM/Skin/WhitePageDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WindowDrag.h"

BEGIN_MESSAGE_MAP(CWhitePageDlg, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

COLORREF CWhitePageDlg::BackColour()
{
    return CFreeUIHelper::ColorizeColor(RGB(255, 255, 255));
}

void CWhitePageDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    DragWindowWithPointer(::GetParent(m_hWnd));
}

HBRUSH CWhitePageDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const COLORREF crBack = BackColour();
    // The brush is remade on each request to follow the scheme. It is a member because Windows
    // uses the returned handle after this method ends.
    if (m_brBack.GetSafeHandle())
        m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(crBack);
    pDC->SetBkColor(crBack);
    if (pWnd && pWnd->GetDlgCtrlID() == -1)
        pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

void CWhitePageDlg::TakeScheme(const CColourChange& change)
{
    // Without a window there is nothing to recolour.
    if (!GetSafeHwnd())
        return;
    for (IColourTarget* pControl : ColouredControls())
        change.To(*pControl);
    Invalidate();
}
