/*
 * Shares one drag between all shapes: the base class tracks start and end points, keeps their box
 * in m_rect and prepares pen and brush, while each subclass only supplies DrawShape. The release
 * asks IsLasting whether the result becomes a step. After the snapshot OnDrawEnd unsets both
 * points, so Render draws nothing until the next press.
 */
#include "Easel/DrawToolShapes.h"

#include <cmath>

namespace {

const CPoint kUnset(-1, -1);

bool IsSet(const CPoint& point)
{
    return point.x != -1 && point.y != -1;
}

} // namespace

CDrawToolSampleTrackShape::CDrawToolSampleTrackShape() : m_ptStart(kUnset), m_ptEnd(kUnset)
{
}

bool CDrawToolSampleTrackShape::HasShape() const
{
    return IsSet(m_ptStart) && IsSet(m_ptEnd) && m_ptStart != m_ptEnd;
}

void CDrawToolSampleTrackShape::OnAttach()
{
    m_rect.SetRectEmpty();
    m_ptStart = m_ptEnd = kUnset;
    m_bTracking = false;
}

void CDrawToolSampleTrackShape::OnDrawEnd()
{
    m_bTracking = false;
    m_nDrawState = DRAW_IDLE;
    m_rect.SetRectEmpty();
    m_ptStart = m_ptEnd = kUnset;
}

bool CDrawToolSampleTrackShape::OnLeftButtonDown(unsigned int, const CPoint& point)
{
    m_bTracking = true;
    m_ptStart = m_ptEnd = point;
    m_rect = CRect(point, point);
    m_nDrawState = DRAW_DRAWING;
    return true;
}

CRect CDrawToolSampleTrackShape::Spanned() const
{
    // The points may be in any order: a drag from (50,40) to (10,60) gives (10,40,50,60). The
    // members themselves stay unsorted, as the line and the arrow need the direction.
    CRect rc(m_ptStart, m_ptEnd);
    rc.NormalizeRect();
    return rc;
}

void CDrawToolSampleTrackShape::TrackTo(const CPoint& point)
{
    m_ptEnd = point;
    m_rect = Spanned();
}

void CDrawToolSampleTrackShape::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC || !HasShape())
        return;
    CPen pen(PS_SOLID, 1, colour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // The hollow brush leaves the picture visible inside outlines.
    HGDIOBJ hOldBrush = pDC->SelectObject(::GetStockObject(HOLLOW_BRUSH));
    DrawShape(pDC, colour);
    pDC->SelectObject(hOldBrush);
    // Both old objects go back before the local pen is destroyed.
    pDC->SelectObject(pOldPen);
}

bool CDrawToolSampleTrackShape::OnMouseMove(unsigned int, const CPoint& point)
{
    if (!m_bTracking)
        return false;
    TrackTo(point);
    // The shape is kept at the next paint, which ends the drag.
    m_nDrawState = IsInLimitBand(m_rcLimit, point) ? DRAW_DONE : DRAW_DRAWING;
    return true;
}

bool CDrawToolSampleTrackShape::OnLeftButtonUp(unsigned int, const CPoint& point)
{
    if (!m_bTracking) {
        m_nDrawState = DRAW_IDLE;
        return false;
    }
    // Comes before IsLasting, which reads the end point and box set here.
    TrackTo(point);
    // A level drag from (10,20) to (60,20) has a box without height, so a rectangle is dropped
    // while a line or an arrow is kept.
    m_nDrawState = IsLasting() ? DRAW_DONE : DRAW_IDLE;
    m_bTracking = false;
    return true;
}

CDrawToolLine::CDrawToolLine() = default;
CDrawToolLine::~CDrawToolLine() = default;

void CDrawToolLine::DrawShape(CDC* pDC, unsigned long)
{
    pDC->MoveTo(m_ptStart);
    pDC->LineTo(m_ptEnd);
}

CDrawToolRect::CDrawToolRect() = default;
CDrawToolRect::~CDrawToolRect() = default;

void CDrawToolRect::DrawShape(CDC* pDC, unsigned long)
{
    pDC->Rectangle(Spanned());
}

CDrawToolRoundRect::CDrawToolRoundRect() = default;
CDrawToolRoundRect::~CDrawToolRoundRect() = default;

void CDrawToolRoundRect::DrawShape(CDC* pDC, unsigned long)
{
    CRect rc = Spanned();
    // The corner ellipse scales with the box: 90 by 60 gets corners 45 wide and 20 high.
    pDC->RoundRect(rc, CPoint(rc.Width() / 2, rc.Height() / 3));
}

CDrawToolEllipse::CDrawToolEllipse() = default;
CDrawToolEllipse::~CDrawToolEllipse() = default;

void CDrawToolEllipse::DrawShape(CDC* pDC, unsigned long)
{
    pDC->Ellipse(Spanned());
}

CDrawToolArrow::CDrawToolArrow() = default;
CDrawToolArrow::~CDrawToolArrow() = default;

void CDrawToolArrow::DrawShape(CDC* pDC, unsigned long colour)
{
    pDC->MoveTo(m_ptStart);
    pDC->LineTo(m_ptEnd);
    DrawTriangle(pDC, colour);
}

void CDrawToolArrow::DrawTriangle(CDC* pDC, unsigned long colour)
{
    double dx = m_ptEnd.x - m_ptStart.x, dy = m_ptEnd.y - m_ptStart.y;
    // Not zero, since Render calls DrawShape only when start and end differ.
    double length = std::sqrt(dx * dx + dy * dy);
    double ux = dx / length, uy = dy / length;
    double nx = -uy, ny = ux;
    // The base centre lies 8 pixels back along the shaft and the corners 3 pixels to either side
    // of it. An arrow from (0,0) to (20,0) has its base at (12,0) and corners at (12,3) and
    // (12,-3).
    double baseX = m_ptEnd.x - 8 * ux, baseY = m_ptEnd.y - 8 * uy;
    POINT corners[3] = {
        m_ptEnd,
        {static_cast<LONG>(baseX + 3 * nx), static_cast<LONG>(baseY + 3 * ny)},
        {static_cast<LONG>(baseX - 3 * nx), static_cast<LONG>(baseY - 3 * ny)},
    };
    // The head is filled as well as outlined in the colour.
    CBrush brush(colour);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(corners, 3);
    // Puts back the hollow brush Render selected, before the local one is destroyed.
    pDC->SelectObject(pOldBrush);
}
