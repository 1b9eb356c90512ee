#pragma once
// The rubber-band shape tools: a press starts a shape at the pointer, moves
// stretch it, and the release (or the pointer reaching the limit band)
// finishes it as one history step.
#include "Easel/DrawTool.h"

class CDrawToolSampleTrackShape : public IDrawTool {
public:
    CDrawToolSampleTrackShape();

    // Nothing while start and end are unset or equal; otherwise the shape
    // with a solid 1-pixel pen in the colour and a hollow brush.
    void Render(CDC* pDC, unsigned long colour) override;
    void OnAttach() override;
    // An unfinished shape is dropped with the tool.
    void OnDetach() override {}
    void OnDrawEnd() override;
    bool OnLeftButtonDown(unsigned int nFlags, const CPoint& point) override;
    bool OnLeftButtonUp(unsigned int nFlags, const CPoint& point) override;
    bool OnMouseMove(unsigned int nFlags, const CPoint& point) override;

    // Canvas coordinates; the caller sets it (the capture sets its selection).
    CRect m_rcLimit;

protected:
    // Start and end are set and apart: there is something to draw.
    bool HasShape() const;
    // Whether the finished drag is worth a history step: an outline needs a
    // box with area; a line needs only two distinct points.
    virtual bool IsLasting() const { return !m_rect.IsRectEmpty(); }
    // Draws the shape from start to end with the pen and brush selected.
    virtual void DrawShape(CDC* pDC, unsigned long colour) = 0;
    CRect Spanned() const;
    void TrackTo(const CPoint& point);

    CPoint m_ptStart;
    CPoint m_ptEnd;
    bool m_bTracking = false;
};

class EASEL_API CDrawToolLine : public CDrawToolSampleTrackShape {
public:
    CDrawToolLine();
    ~CDrawToolLine() override;

protected:
    void DrawShape(CDC* pDC, unsigned long colour) override;
    bool IsLasting() const override { return HasShape(); }
};

class EASEL_API CDrawToolRect : public CDrawToolSampleTrackShape {
public:
    CDrawToolRect();
    ~CDrawToolRect() override;

protected:
    void DrawShape(CDC* pDC, unsigned long colour) override;
};

class EASEL_API CDrawToolRoundRect : public CDrawToolSampleTrackShape {
public:
    CDrawToolRoundRect();
    ~CDrawToolRoundRect() override;

protected:
    void DrawShape(CDC* pDC, unsigned long colour) override;
};

class EASEL_API CDrawToolEllipse : public CDrawToolSampleTrackShape {
public:
    CDrawToolEllipse();
    ~CDrawToolEllipse() override;

protected:
    void DrawShape(CDC* pDC, unsigned long colour) override;
};

// A line with a filled head at its end, 8 pixels long and 6 wide.
class EASEL_API CDrawToolArrow : public CDrawToolSampleTrackShape {
public:
    CDrawToolArrow();
    ~CDrawToolArrow() override;

protected:
    void DrawShape(CDC* pDC, unsigned long colour) override;
    bool IsLasting() const override { return HasShape(); }
    void DrawTriangle(CDC* pDC, unsigned long colour);
};
