#include "Easel/DrawToolShapes.h"

#include <cmath>

namespace {

const CPoint kUnset(-1, -1);

bool IsSet(const CPoint& point)
{
    return point.x != -1 && point.y != -1;
}

CRect Spanned(const CPoint& a, const CPoint& b)
{
    CRect rc(a, b);
    rc.NormalizeRect();
    return rc;
}

// Selects a solid 1-pixel pen in the colour and, for outlines, a hollow
// brush; puts the DC's own back when it goes.
class COutlinePen {
public:
    COutlinePen(CDC* pDC, unsigned long colour) : m_pDC(pDC), m_pen(PS_SOLID, 1, colour)
    {
        m_pOldPen = m_pDC->SelectObject(&m_pen);
        m_hOldBrush = m_pDC->SelectObject(::GetStockObject(HOLLOW_BRUSH));
    }
    ~COutlinePen()
    {
        m_pDC->SelectObject(m_hOldBrush);
        m_pDC->SelectObject(m_pOldPen);
    }
    COutlinePen(const COutlinePen&) = delete;
    COutlinePen& operator=(const COutlinePen&) = delete;

private:
    CDC* m_pDC;
    CPen m_pen;
    CPen* m_pOldPen;
    HGDIOBJ m_hOldBrush;
};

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

void CDrawToolSampleTrackShape::TrackTo(const CPoint& point)
{
    m_ptEnd = point;
    m_rect = Spanned(m_ptStart, m_ptEnd);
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
    TrackTo(point);
    m_nDrawState = IsLasting() ? DRAW_DONE : DRAW_IDLE;
    m_bTracking = false;
    return true;
}

CDrawToolLine::CDrawToolLine() = default;
CDrawToolLine::~CDrawToolLine() = default;

void CDrawToolLine::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC || !HasShape())
        return;
    COutlinePen pen(pDC, colour);
    pDC->MoveTo(m_ptStart);
    pDC->LineTo(m_ptEnd);
}

CDrawToolRect::CDrawToolRect() = default;
CDrawToolRect::~CDrawToolRect() = default;

void CDrawToolRect::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC || !HasShape())
        return;
    COutlinePen pen(pDC, colour);
    pDC->Rectangle(Spanned(m_ptStart, m_ptEnd));
}

CDrawToolRoundRect::CDrawToolRoundRect() = default;
CDrawToolRoundRect::~CDrawToolRoundRect() = default;

void CDrawToolRoundRect::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC || !HasShape())
        return;
    COutlinePen pen(pDC, colour);
    CRect rc = Spanned(m_ptStart, m_ptEnd);
    pDC->RoundRect(rc, CPoint(rc.Width() / 2, rc.Height() / 3));
}

CDrawToolEllipse::CDrawToolEllipse() = default;
CDrawToolEllipse::~CDrawToolEllipse() = default;

void CDrawToolEllipse::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC || !HasShape())
        return;
    COutlinePen pen(pDC, colour);
    pDC->Ellipse(Spanned(m_ptStart, m_ptEnd));
}

CDrawToolArrow::CDrawToolArrow() = default;
CDrawToolArrow::~CDrawToolArrow() = default;

void CDrawToolArrow::Render(CDC* pDC, unsigned long colour)
{
    if (!pDC || !HasShape())
        return;
    {
        COutlinePen pen(pDC, colour);
        pDC->MoveTo(m_ptStart);
        pDC->LineTo(m_ptEnd);
    }
    DrawTriangle(pDC, colour);
}

void CDrawToolArrow::DrawTriangle(CDC* pDC, unsigned long colour)
{
    double dx = m_ptEnd.x - m_ptStart.x, dy = m_ptEnd.y - m_ptStart.y;
    double length = std::sqrt(dx * dx + dy * dy);
    double ux = dx / length, uy = dy / length;
    double nx = -uy, ny = ux;
    double baseX = m_ptEnd.x - 8 * ux, baseY = m_ptEnd.y - 8 * uy;
    POINT corners[3] = {
        m_ptEnd,
        {static_cast<LONG>(baseX + 3 * nx), static_cast<LONG>(baseY + 3 * ny)},
        {static_cast<LONG>(baseX - 3 * nx), static_cast<LONG>(baseY - 3 * ny)},
    };
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(corners, 3);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}
