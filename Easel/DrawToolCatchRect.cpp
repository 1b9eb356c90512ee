/*
 * Runs the selection as a small state machine: a press goes from MODE_NONE to MODE_CREATING or
 * from MODE_SHOWN to MODE_ADJUSTING, moves update the rectangle, and the release returns to
 * MODE_SHOWN. The rectangle lives twice, as m_rect for the canvas and as anchor and moving point
 * in m_frame, and the two must be kept in step. Render draws from m_frame alone.
 */
#include "Easel/DrawToolCatchRect.h"

CDrawToolCatchRect::CDrawToolCatchRect() : m_ptMoveRect(-1, -1), m_ptMovePointer(-1, -1)
{
}

CDrawToolCatchRect::~CDrawToolCatchRect() = default;

void CDrawToolCatchRect::Render(CDC* pDC, unsigned long)
{
    if (!pDC || !m_frame.IsSet())
        return;
    CPen pen(PS_SOLID, 1, m_crRect);
    m_frame.DrawFrame(pDC, &pen);
}

void CDrawToolCatchRect::OnAttach()
{
    m_rect.SetRectEmpty();
    m_nMode = MODE_NONE;
    m_nHandle = CHandleFrame::NONE;
    m_frame.Clear();
    m_nDrawState = DRAW_IDLE;
    m_frame.LoadCursors(IDC_SIZEALL);
}

void CDrawToolCatchRect::OnDetach()
{
    m_nDrawState = DRAW_DONE;
}

void CDrawToolCatchRect::OnDrawEnd()
{
    // The selection stays readable after its frame became a step.
    m_nDrawState = DRAW_IDLE;
    // The next press starts a new selection instead of adjusting this one.
    m_nMode = MODE_NONE;
}

void CDrawToolCatchRect::Create(const CPoint& point)
{
    m_rect = m_frame.Stretch(point, 1, 1);
    m_nDrawState = DRAW_DRAWING;
}

bool CDrawToolCatchRect::OnLeftButtonDown(unsigned int, const CPoint& point)
{
    if (m_nMode == MODE_NONE) {
        m_nMode = MODE_CREATING;
        m_frame.Start(point);
        Create(point);
        return true;
    }
    if (m_nMode != MODE_SHOWN)
        return false;
    // A press on an empty selection only resets the mode; it takes another press to start drawing.
    if (m_rect.IsRectEmpty()) {
        m_nMode = MODE_NONE;
        return true;
    }
    // Handles are tested before the inside, so a press where both match resizes rather than moves.
    int nHandle = m_frame.HitTest(point);
    if (nHandle != CHandleFrame::NONE) {
        m_frame.Grab(nHandle, m_rect);
    } else if (m_rect.PtInRect(point)) {
        nHandle = HOLD_MOVE;
        m_ptMoveRect = m_rect.TopLeft();
        m_ptMovePointer = point;
    } else {
        return false;
    }
    m_nHandle = static_cast<BYTE>(nHandle);
    m_nMode = MODE_ADJUSTING;
    m_nDrawState = DRAW_DRAWING;
    return true;
}

void CDrawToolCatchRect::AdjustCatchRect(const CPoint& point)
{
    if (m_nHandle == HOLD_MOVE) {
        // Measured from where the move began, so rounding or lost events add up to nothing: with
        // the corner at (10,20) and the press at (50,50), a pointer at (60,45) puts the corner at
        // (20,15).
        CPoint topLeft = m_ptMoveRect + (point - m_ptMovePointer);
        m_rect = CRect(topLeft, m_rect.Size());
        m_frame.m_ptAnchor = m_rect.TopLeft();
        m_frame.m_ptMoving = m_rect.BottomRight();
        return;
    }
    m_frame.Follow(m_nHandle, point);
    // Must come between Follow and Spanned, so that m_rect is never taken from coinciding
    // coordinates.
    EnsureRectNotEmpty();
    m_rect = m_frame.Spanned();
}

bool CDrawToolCatchRect::OnMouseMove(unsigned int, const CPoint& point)
{
    switch (m_nMode) {
    case MODE_CREATING:
        Create(point);
        return true;
    case MODE_ADJUSTING:
        AdjustCatchRect(point);
        m_frame.Adjust(m_rect);
        m_nDrawState = DRAW_DRAWING;
        return true;
    case MODE_SHOWN:
        // Hovering marks the tool as drawing but asks for no repaint.
        m_nDrawState = DRAW_DRAWING;
        return false;
    default:
        return false;
    }
}

bool CDrawToolCatchRect::OnLeftButtonUp(unsigned int, const CPoint& point)
{
    // The release point counts as a last move, so the selection ends exactly there.
    if (m_nMode == MODE_CREATING)
        Create(point);
    else if (m_nMode == MODE_ADJUSTING)
        AdjustCatchRect(point);
    else
        return false;
    m_frame.Adjust(m_rect);
    m_nMode = MODE_SHOWN;
    m_nDrawState = DRAW_DRAWING;
    return true;
}

bool CDrawToolCatchRect::OnRightButtonUp(unsigned int, const CPoint& point)
{
    if (m_rect.PtInRect(point))
        return false;
    m_nDrawState = DRAW_DONE;
    return true;
}

bool CDrawToolCatchRect::OnLButtonDBClick(unsigned int, const CPoint& point)
{
    if (!m_rect.PtInRect(point))
        return false;
    m_nDrawState = DRAW_DONE;
    return true;
}

bool CDrawToolCatchRect::OnSetCursor(const CPoint& point)
{
    return m_frame.SetCursorAt(point, m_rect);
}
