#pragma once
// CDrawToolCatchRect: the selection of a screen capture. A press and drag
// draws it; afterwards its eight handles resize it and a drag inside moves
// it. The capture reads m_rect as the selection and m_nMode to know whether
// the user is still drawing or adjusting it. The frame becomes a history
// step only when the tool is deselected, on a double-click inside or on a
// right-click outside.
#include "Easel/DrawTool.h"
#include "Easel/HandleFrame.h"

class EASEL_API CDrawToolCatchRect : public IDrawTool {
public:
    enum Mode { MODE_NONE = 0, MODE_CREATING = 1, MODE_SHOWN = 2, MODE_ADJUSTING = 3 };
    // What an adjustment holds besides the handles of CHandleFrame.
    enum { HOLD_MOVE = 9 };

    CDrawToolCatchRect();
    ~CDrawToolCatchRect() override;

    // The frame colour; the capture sets black at every start.
    void SetRectColor(unsigned long colour) { m_crRect = colour; }
    // True while the selection is being drawn or adjusted.
    bool IsChange() const { return m_nMode == MODE_CREATING || m_nMode == MODE_ADJUSTING; }

    void Render(CDC* pDC, unsigned long colour) override;
    void OnAttach() override;
    void OnDetach() override;
    void OnDrawEnd() override;
    bool OnLeftButtonDown(unsigned int nFlags, const CPoint& point) override;
    bool OnLeftButtonUp(unsigned int nFlags, const CPoint& point) override;
    bool OnMouseMove(unsigned int nFlags, const CPoint& point) override;
    bool OnRightButtonUp(unsigned int nFlags, const CPoint& point) override;
    bool OnLButtonDBClick(unsigned int nFlags, const CPoint& point) override;
    bool OnSetCursor(const CPoint& point) override;

    BYTE m_nMode = MODE_NONE;

protected:
    // Applies the pointer to the held handle, or moves the whole selection
    // by the pointer's offset from where the move began (unclamped).
    void AdjustCatchRect(const CPoint& point);
    // A moving coordinate that meets the anchor's grows by one pixel.
    void EnsureRectNotEmpty() { m_frame.KeepApart(1, 1); }
    // r becomes the square of half side n around the point.
    static void SetRectFromCenter(const CPoint& point, CRect& r, int n) { CHandleFrame::SquareAround(point, r, n); }
    // The selection follows the pointer while it is drawn.
    void Create(const CPoint& point);

    CHandleFrame m_frame;
    // Where a move began: the selection's top-left corner and the pointer.
    CPoint m_ptMoveRect;
    CPoint m_ptMovePointer;
    BYTE m_nHandle = CHandleFrame::NONE;
    COLORREF m_crRect = RGB(0, 0, 0);
};
