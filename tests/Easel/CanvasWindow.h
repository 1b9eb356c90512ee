#pragma once
// A white top-level window at the screen's top-left corner that shows a
// canvas as the capture's overlay does: it paints the canvas and hands it
// its mouse messages in client coordinates.
#include "Easel/Easel.h"
#include "Platform/Afx/Afx.h"

class CCanvasWindow : public CWnd {
public:
    explicit CCanvasWindow(CCanvas& canvas) : m_canvas(canvas) {}
    BOOL CreateShown(int nWidth, int nHeight);
    // The part of the window waiting to be painted; then validates it.
    CRect TakeUpdateRect();
    // Sends a mouse message as the user's pointer would (client coordinates).
    void Mouse(UINT message, CPoint point);

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) { m_canvas.OnLeftButtonDown(nFlags, point); }
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point) { m_canvas.OnLeftButtonUp(nFlags, point); }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point) { m_canvas.OnRightButtonUp(nFlags, point); }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point) { m_canvas.OnMouseMove(nFlags, point); }

    CCanvas& m_canvas;

    DECLARE_MESSAGE_MAP()
};
