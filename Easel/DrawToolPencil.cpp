/*
 * Collects the pointer's path in m_points between press and release and redraws the whole stroke
 * from it at each paint. Append stores a point and widens m_rect to match. Reaching DRAW_DONE
 * stops the tracking but keeps the points, because the paint that takes the snapshot still needs
 * them; OnDrawEnd then empties the list.
 */
#include "Easel/DrawToolPencil.h"

#include <algorithm>

CDrawToolPencil::CDrawToolPencil() = default;
CDrawToolPencil::~CDrawToolPencil() = default;

void CDrawToolPencil::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC || m_points.size() < 2)
        return;
    CPen pen(PS_SOLID, m_nPenWidth, colour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(m_points.front());
    for (const CPoint& point : m_points)
        pDC->LineTo(point);
    // The local pen must be out of the DC before it is destroyed.
    pDC->SelectObject(pOldPen);
}

void CDrawToolPencil::OnAttach()
{
    m_points.clear();
    m_nDrawState = DRAW_IDLE;
    m_bTracking = false;
}

void CDrawToolPencil::OnDetach()
{
}

void CDrawToolPencil::OnDrawEnd()
{
    m_bTracking = false;
    m_nDrawState = DRAW_IDLE;
    m_points.clear();
}

void CDrawToolPencil::AdjustBoundBox(const CPoint& point)
{
    // A lone point has no box, so the press repaints nothing.
    if (m_points.size() < 2)
        return;
    if (m_points.size() == 2) {
        m_rect = CRect(m_points[0], m_points[1]);
        m_rect.NormalizeRect();
        // Two equal points at (5,5) would give an empty box; this makes it (5,5,6,6).
        if (m_points[0] == m_points[1])
            m_rect.InflateRect(0, 0, 1, 1);
        return;
    }
    if (m_rect.PtInRect(point))
        return;
    // Box (10,10,20,20) with a point at (25,5) becomes (10,5,25,20).
    m_rect = CRect(std::min(m_rect.left, point.x), std::min(m_rect.top, point.y), std::max(m_rect.right, point.x),
                   std::max(m_rect.bottom, point.y));
}

void CDrawToolPencil::Append(const CPoint& point)
{
    // Stored first, because AdjustBoundBox goes by the number of points including this one.
    m_points.push_back(point);
    AdjustBoundBox(point);
}

bool CDrawToolPencil::OnLeftButtonDown(unsigned int, const CPoint& point)
{
    m_bTracking = true;
    m_points.clear();
    m_rect.SetRectEmpty();
    Append(point);
    m_nDrawState = DRAW_DRAWING;
    return true;
}

bool CDrawToolPencil::OnMouseMove(unsigned int, const CPoint& point)
{
    if (!m_bTracking)
        return false;
    Append(point);
    m_nDrawState = IsInLimitBand(m_rcLimit, point) ? DRAW_DONE : DRAW_DRAWING;
    // Once the band ends the stroke, further moves and the release are ignored until a new press.
    m_bTracking = m_nDrawState == DRAW_DRAWING;
    return true;
}

bool CDrawToolPencil::OnLeftButtonUp(unsigned int, const CPoint& point)
{
    if (!m_bTracking)
        return false;
    Append(point);
    m_bTracking = false;
    m_nDrawState = DRAW_DONE;
    return true;
}
