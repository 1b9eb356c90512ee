/*
 * Keeps a rectangle as two free corners and, beside them, the eight squares by which it is
 * resized. A new rectangle begins with Start and grows with Stretch; an existing one goes from
 * HitTest to Grab and then Follow, with Spanned giving the ordered result. The squares are stored
 * apart from the corners, so after Grab or Follow they stay where they were until Adjust is
 * called.
 */
#include "Easel/HandleFrame.h"

namespace {

// PtInRect leaves out the right and bottom edges, so a square around x = 10 spans 8 to 12 but is
// hit from 8 to 11.
CRect HandleSquare(int x, int y)
{
    return CRect(x - 2, y - 2, x + 2, y + 2);
}

} // namespace

CHandleFrame::CHandleFrame()
{
    Clear();
}

void CHandleFrame::Clear()
{
    m_ptAnchor = m_ptMoving = CPoint(-1, -1);
    for (CRect& rc : m_rcHandle)
        rc.SetRectEmpty();
}

bool CHandleFrame::IsSet() const
{
    // A single coordinate of -1 in either corner is enough for the frame to count as unset.
    return m_ptAnchor.x != -1 && m_ptAnchor.y != -1 && m_ptMoving.x != -1 && m_ptMoving.y != -1;
}

void CHandleFrame::Start(const CPoint& point)
{
    m_ptAnchor = m_ptMoving = point;
}

CRect CHandleFrame::Spanned() const
{
    CRect rc(m_ptAnchor, m_ptMoving);
    rc.NormalizeRect();
    return rc;
}

void CHandleFrame::Adjust(const CRect& rc)
{
    // The enum starts at 1 and the array at 0, hence the - 1 on each index. For a rectangle 10,20
    // to 110,60 the middles are x = 60 and y = 40.
    int xMiddle = (rc.left + rc.right) / 2, yMiddle = (rc.top + rc.bottom) / 2;
    m_rcHandle[TOP_LEFT - 1] = HandleSquare(rc.left, rc.top);
    m_rcHandle[LEFT_MIDDLE - 1] = HandleSquare(rc.left, yMiddle);
    m_rcHandle[BOTTOM_LEFT - 1] = HandleSquare(rc.left, rc.bottom);
    m_rcHandle[TOP_MIDDLE - 1] = HandleSquare(xMiddle, rc.top);
    m_rcHandle[TOP_RIGHT - 1] = HandleSquare(rc.right, rc.top);
    m_rcHandle[RIGHT_MIDDLE - 1] = HandleSquare(rc.right, yMiddle);
    m_rcHandle[BOTTOM_RIGHT - 1] = HandleSquare(rc.right, rc.bottom);
    m_rcHandle[BOTTOM_MIDDLE - 1] = HandleSquare(xMiddle, rc.bottom);
}

void CHandleFrame::Draw(CDC* pDC) const
{
    CBrush black(RGB(0, 0, 0));
    for (const CRect& rc : m_rcHandle)
        pDC->FillRect(rc, &black);
}

int CHandleFrame::HitTest(const CPoint& point) const
{
    // On a small rectangle the squares overlap and the lowest handle number wins. Cleared squares
    // are empty and hold no point, so they give NONE.
    for (int i = 0; i < HANDLE_COUNT; ++i) {
        if (m_rcHandle[i].PtInRect(point))
            return i + 1;
    }
    return NONE;
}

void CHandleFrame::Grab(int nHandle, const CRect& rc)
{
    // A side handle shares a case with a corner that lies on its side, since Follow later moves
    // one coordinate only. The default serves the right middle, bottom right and bottom middle
    // handles.
    switch (nHandle) {
    case TOP_LEFT:
    case LEFT_MIDDLE:
    case TOP_MIDDLE:
        m_ptAnchor = rc.BottomRight();
        m_ptMoving = rc.TopLeft();
        break;
    case BOTTOM_LEFT:
        m_ptAnchor = CPoint(rc.right, rc.top);
        m_ptMoving = CPoint(rc.left, rc.bottom);
        break;
    case TOP_RIGHT:
        m_ptAnchor = CPoint(rc.left, rc.bottom);
        m_ptMoving = CPoint(rc.right, rc.top);
        break;
    default:
        m_ptAnchor = rc.TopLeft();
        m_ptMoving = rc.BottomRight();
        break;
    }
}

void CHandleFrame::Follow(int nHandle, const CPoint& point)
{
    // Dragging LEFT_MIDDLE of 10,20 to 110,60 to the point 30,99 changes x alone, and the
    // rectangle becomes 30,20 to 110,60.
    if (nHandle != TOP_MIDDLE && nHandle != BOTTOM_MIDDLE)
        m_ptMoving.x = point.x;
    if (nHandle != LEFT_MIDDLE && nHandle != RIGHT_MIDDLE)
        m_ptMoving.y = point.y;
}

void CHandleFrame::KeepApart(int dx, int dy)
{
    if (m_ptMoving.x == m_ptAnchor.x)
        m_ptMoving.x += dx;
    if (m_ptMoving.y == m_ptAnchor.y)
        m_ptMoving.y += dy;
}

CRect CHandleFrame::Stretch(const CPoint& point, int dx, int dy)
{
    m_ptMoving = point;
    // This comes before Spanned so that the handles and the returned rectangle both have the
    // corrected corner.
    KeepApart(dx, dy);
    CRect rc = Spanned();
    Adjust(rc);
    return rc;
}

void CHandleFrame::DrawFrame(CDC* pDC, CPen* pPen) const
{
    // The pen belongs to the caller, so the old pen and brush go back into the DC before
    // returning.
    CPen* pOldPen = pDC->SelectObject(pPen);
    HGDIOBJ hOldBrush = pDC->SelectObject(::GetStockObject(HOLLOW_BRUSH));
    pDC->Rectangle(Spanned());
    pDC->SelectObject(hOldBrush);
    pDC->SelectObject(pOldPen);
    Draw(pDC);
}

void CHandleFrame::LoadCursors(LPCWSTR lpszInsideCursor)
{
    // The first entry marks the whole set as loaded, so a later call with another inside cursor
    // changes nothing.
    if (m_hCursor[CURSOR_NS])
        return;
    m_hCursor[CURSOR_NS] = ::LoadCursorW(nullptr, IDC_SIZENS);
    m_hCursor[CURSOR_WE] = ::LoadCursorW(nullptr, IDC_SIZEWE);
    m_hCursor[CURSOR_NESW] = ::LoadCursorW(nullptr, IDC_SIZENESW);
    m_hCursor[CURSOR_NWSE] = ::LoadCursorW(nullptr, IDC_SIZENWSE);
    m_hCursor[CURSOR_INSIDE] = ::LoadCursorW(nullptr, lpszInsideCursor);
}

bool CHandleFrame::SetCursorAt(const CPoint& point, const CRect& rcInside) const
{
    // Opposite handles share a cursor. Handles are tested before the inside because their squares
    // reach into the rectangle. LoadCursors must have run, since a null cursor handle hides the
    // pointer.
    auto over = [&](int a, int b) { return m_rcHandle[a - 1].PtInRect(point) || m_rcHandle[b - 1].PtInRect(point); };
    Cursor cursor;
    if (over(TOP_LEFT, BOTTOM_RIGHT))
        cursor = CURSOR_NWSE;
    else if (over(TOP_RIGHT, BOTTOM_LEFT))
        cursor = CURSOR_NESW;
    else if (over(LEFT_MIDDLE, RIGHT_MIDDLE))
        cursor = CURSOR_WE;
    else if (over(TOP_MIDDLE, BOTTOM_MIDDLE))
        cursor = CURSOR_NS;
    else if (rcInside.PtInRect(point))
        cursor = CURSOR_INSIDE;
    else
        return false;
    ::SetCursor(m_hCursor[cursor]);
    return true;
}
