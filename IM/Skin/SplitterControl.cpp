/*
 * Runs a thin bar that the user drags to resize two panes. A press captures the mouse and draws an
 * inverted line on the parent. A move takes that line away, clamps the new point to the allowed
 * range and draws the line there, and the release erases it, moves the bar and notifies the
 * parent. The handlers share m_ptTrack, and since drawing and erasing are the same toggle, the
 * point may change only while no line is on screen.
 */
#include "IM/Skin/SplitterControl.h"

#include "FreeUI/FreeUIHelper.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSplitterControl, CStatic)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
HCURSOR SizeCursor(int nType)
{
    static HCURSOR s_hSizeWE = ::LoadCursorW(nullptr, IDC_SIZEWE);
    static HCURSOR s_hSizeNS = ::LoadCursorW(nullptr, IDC_SIZENS);
    return nType == CSplitterControl::SPS_VERTICAL ? s_hSizeWE : s_hSizeNS;
}
} // namespace

BOOL CSplitterControl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    CRect rc(rect);
    // A square counts as horizontal. A rectangle 10 wide and 200 high becomes vertical, and with
    // thickness 1 its right edge moves to left + 1.
    m_nType = rc.Height() > rc.Width() ? SPS_VERTICAL : SPS_HORIZONTAL;
    if (m_nType == SPS_VERTICAL)
        rc.right = rc.left + m_nThickness;
    else
        rc.bottom = rc.top + m_nThickness;
    // Without SS_NOTIFY a static control is transparent to hit tests and would get no mouse
    // messages.
    if (!CStatic::Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rc, pParentWnd, nID))
        return FALSE;
    SizeCursor(m_nType);
    // Both limits go back to 0 here, so the owner has to set the range after Create; until then a
    // drag is held at 0.
    m_nMin = 0;
    m_nMax = 0;
    return TRUE;
}

void CSplitterControl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    COLORREF cr = CFreeUIHelper::ColorizeColor(m_crColor);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, cr);
    CBrush brush;
    brush.CreateSolidBrush(cr);
    // Rectangle outlines with the pen and fills with the brush, so both carry the bar's colour.
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&rc);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

BOOL CSplitterControl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CStatic::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(SizeCursor(m_nType));
    return TRUE;
}

void CSplitterControl::DrawLine(CDC* pDC, int x, int y)
{
    CRect rc;
    GetWindowRect(&rc);
    GetParent()->ScreenToClient(&rc);
    // With a black pen this mode inverts the pixels below, so drawing the same line again restores
    // them.
    int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // The pair leaves the tracking point itself free: x = 100 draws at 99 and 101.
    for (int nOffset : {-1, 1}) {
        if (m_nType == SPS_VERTICAL) {
            pDC->MoveTo(x + nOffset, rc.top);
            pDC->LineTo(x + nOffset, rc.bottom);
        } else {
            pDC->MoveTo(rc.left, y + nOffset);
            pDC->LineTo(rc.right, y + nOffset);
        }
    }
    pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
}

void CSplitterControl::ToggleTrackLine()
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    CPoint pt = m_ptTrack;
    pParent->ScreenToClient(&pt);
    CClientDC dc(pParent);
    DrawLine(&dc, pt.x, pt.y);
}

void CSplitterControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CStatic::OnLButtonDown(nFlags, point);
    m_bDragging = TRUE;
    SetCapture();
    CRect rc;
    GetWindowRect(&rc);
    // Tracking starts at the bar's centre, not at the pressed pixel, so a click without a move
    // reports 0.
    m_ptTrack = rc.CenterPoint();
    m_nSavePos = Along(m_ptTrack);
    ToggleTrackLine();
}

void CSplitterControl::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd* pParent = GetParent();
    if (m_bDragging && pParent) {
        // Erase first, while m_ptTrack still holds the place where the line was drawn.
        ToggleTrackLine();
        // The limits are in the parent's client coordinates, so the point is converted before
        // clamping: with a range of 50 to 300, 320 becomes 300.
        CPoint pt = point;
        ClientToScreen(&pt);
        pParent->ScreenToClient(&pt);
        // Only the moving axis counts; the range is the owner's.
        if (m_nType == SPS_VERTICAL)
            pt.x = std::min(std::max(pt.x, static_cast<LONG>(m_nMin)), static_cast<LONG>(m_nMax));
        else
            pt.y = std::min(std::max(pt.y, static_cast<LONG>(m_nMin)), static_cast<LONG>(m_nMax));
        pParent->ClientToScreen(&pt);
        m_ptTrack = pt;
        ToggleTrackLine();
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CSplitterControl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd* pParent = GetParent();
    if (m_bDragging) {
        ToggleTrackLine();
        m_bDragging = FALSE;
        if (pParent) {
            CPoint pt = m_ptTrack;
            pParent->ScreenToClient(&pt);
            MoveSplitter(Along(pt));
            stSplitterNotify notify = {};
            notify.hdr.hwndFrom = m_hWnd;
            notify.hdr.idFrom = GetDlgCtrlID();
            notify.hdr.code = SPN_SIZED;
            // Both values are screen positions: from 400 to 460 gives 60, the other way -60. The
            // bar has already moved when the parent hears of it.
            notify.nDelta = Along(m_ptTrack) - m_nSavePos;
            pParent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
        }
    }
    CStatic::OnLButtonUp(nFlags, point);
    ::ReleaseCapture();
}

void CSplitterControl::MoveSplitter(int nPos)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // Shifting the rectangle keeps its size: a bar from 100 to 104 has its centre at 102, so nPos
    // 150 moves it by 48.
    CRect rc;
    GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    if (m_nType == SPS_VERTICAL)
        rc.OffsetRect(nPos - rc.CenterPoint().x, 0);
    else
        rc.OffsetRect(0, nPos - rc.CenterPoint().y);
    MoveWindow(&rc, TRUE);
}
