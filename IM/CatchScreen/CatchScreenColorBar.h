#pragma once
// CCatchScreenColorBar: the capture's colour bar: a swatch of the drawing
// colour, sixteen colour cells and, for the pencil, a row of pen widths
// and a row of eraser widths at its right end (the engine narrows the bar
// by WIDTH_CELLS to hide them for the other tools).
#include "IM/CatchScreen/CatchToolWnd.h"

class CCatchScreenColorBar : public CCatchToolWnd {
public:
    enum { WIDTH = 204, HEIGHT = 36, WIDTH_CELLS = 49, COLOUR_CELLS = 16, WIDTH_STEPS = 3 };
    enum HitKind { HIT_NONE, HIT_COLOUR, HIT_PEN, HIT_ERASER };
    struct stHit {
        HitKind kind;
        int nIndex;
    };

    explicit CCatchScreenColorBar(CCatchScreen* pEngine);

    BOOL OnInitDialog() override;

    // The cell under a client point, tested colours first, then pen and
    // eraser widths.
    static stHit HitTest(const CPoint& point);
    static CRect ColourCell(int nIndex);
    static COLORREF CellColour(int nIndex);
    static CRect PenCell(int nIndex);
    static CRect EraserCell(int nIndex);
    static int PenWidth(int nIndex);
    static int EraserWidth(int nIndex);

    COLORREF GetCurrentColor() const { return m_crCurrent; }
    int GetPenCell() const { return m_nPenCell; }
    int GetEraserCell() const { return m_nEraserCell; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void DrawWidthCells(CDC* pDC);

    COLORREF m_crCurrent = RGB(255, 0, 0);
    int m_nPenCell = 1;
    int m_nEraserCell = 0;
};
