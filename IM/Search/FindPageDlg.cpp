#include "IM/Search/FindPageDlg.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Search/FindUserDlg.h"
#include "IMLib/Net/ClientNetService.h"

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

void CFindPageDlg::PaintPage(CDC& dc, COLORREF crLine, std::initializer_list<int> lineYs)
{
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, BackColour());
    CPen pen(PS_SOLID, 1, CFreeUIHelper::ColorizeColor(crLine));
    CPen* pOld = dc.SelectObject(&pen);
    for (int y : lineYs) {
        dc.MoveTo(76, y);
        dc.LineTo(356, y);
    }
    dc.SelectObject(pOld);
}

bool CFindPageDlg::SearchOnEnter(const MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN)
        return false;
    if (CFindUserDlg* pFind = CFindUserDlg::GetInstance())
        pFind->OnFind();
    return true;
}

void CFindPageDlg::SendRequest(const void* pRecord, size_t nLen)
{
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(static_cast<const stNullUserCmd*>(pRecord), static_cast<int>(nLen));
}

void CFindPageDlg::ShowBalloon(CBubbleTipsDlg& balloon, CWnd& target, const wchar_t* pszText, bool bActivate)
{
    balloon.ShowBubbleTips(&target, bActivate);
    balloon.SetWindowText(pszText);
    balloon.Invalidate();
}

void CFindPageDlg::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    if (!GetSafeHwnd())
        return;
    for (CFreeColorizeCopies* pControl : ColouredControls())
        pControl->SetShiftRGB(nShiftR, nShiftG, nShiftB);
    Invalidate();
}

void CFindPageDlg::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (!GetSafeHwnd())
        return;
    for (CFreeColorizeCopies* pControl : ColouredControls())
        pControl->SetColorize(byHue, bySaturation, fAmount);
    Invalidate();
}

void CFindPageDlg::SetBright(int nBright, int nContrast)
{
    if (!GetSafeHwnd())
        return;
    for (CFreeColorizeCopies* pControl : ColouredControls())
        pControl->SetBright(nBright, nContrast);
    Invalidate();
}
