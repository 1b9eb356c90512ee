#pragma once
// IDrawTool: what the canvas asks of a drawing tool. The canvas hands it
// mouse events in canvas coordinates (origin at the canvas rectangle's
// top-left corner), lets it render over the current picture, and turns the
// picture into a history step when the tool reports itself done.
#include "Easel/EaselDef.h"

class IDrawTool {
public:
    enum DrawState { DRAW_IDLE = 1, DRAW_DRAWING = 2, DRAW_DONE = 3 };

    virtual ~IDrawTool() = default;

    // What the tool has drawn, in canvas coordinates: the area the canvas
    // repaints around an event. The selection and text tools keep their
    // selection and text box here.
    CRect m_rect;
    // DRAW_DONE makes the canvas take a snapshot at its next paint and then
    // call OnDrawEnd.
    int m_nDrawState = DRAW_IDLE;

    // Draws with the canvas colour into the canvas-sized memory DC.
    virtual void Render(CDC* pDC, unsigned long colour) = 0;
    virtual void OnAttach() = 0;
    virtual void OnDetach() = 0;
    virtual void OnDrawEnd() = 0;

    // Each answers true when the tool's drawing changed and the canvas must
    // repaint.
    virtual bool OnLeftButtonDown(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnLeftButtonUp(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnRightButtonDown(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnRightButtonUp(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnMiddleButtonDown(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnMiddleButtonUp(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnMouseMove(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnLButtonDBClick(unsigned int nFlags, const CPoint& point) { return false; }
    virtual bool OnRButtonDBClick(unsigned int nFlags, const CPoint& point) { return false; }
    // True when the tool has set the cursor.
    virtual bool OnSetCursor(const CPoint& point) { return false; }
};

// True inside the limit rectangle's border band of 3 pixels: a drag that
// reaches it ends there.
inline bool IsInLimitBand(const CRect& rcLimit, const CPoint& point)
{
    CRect rcInner = rcLimit;
    rcInner.DeflateRect(3, 3);
    return rcLimit.PtInRect(point) && !rcInner.PtInRect(point);
}
