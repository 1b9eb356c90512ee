#pragma once
// CDrawToolPencil: a freehand stroke through every point the canvas routes
// while the left button is down, in the canvas colour and the pen width.
// The eraser width is kept for the capture's colour bar; nothing draws
// with it.
#include "Easel/DrawTool.h"

#include <vector>

class EASEL_API CDrawToolPencil : public IDrawTool {
public:
    CDrawToolPencil();
    ~CDrawToolPencil() override;

    void SetPenWidth(int nWidth) { m_nPenWidth = nWidth; }
    void SetEraserWidth(int nWidth) { m_nEraserWidth = nWidth; }

    void Render(CDC* pDC, unsigned long colour) override;
    void OnAttach() override;
    void OnDetach() override;
    void OnDrawEnd() override;
    bool OnLeftButtonDown(unsigned int nFlags, const CPoint& point) override;
    bool OnLeftButtonUp(unsigned int nFlags, const CPoint& point) override;
    bool OnMouseMove(unsigned int nFlags, const CPoint& point) override;

    int m_nPenWidth = 3;
    int m_nEraserWidth = 2;
    // Canvas coordinates; the caller sets it (the capture sets its selection).
    CRect m_rcLimit;

protected:
    // Grows m_rect, the box of the stored points (not widened by the pen),
    // for the point just appended.
    void AdjustBoundBox(const CPoint& point);
    void Append(const CPoint& point);

    std::vector<CPoint> m_points;
    bool m_bTracking = false;
};
