#pragma once
// CDrawToolText: a text box on the canvas with an edit over it for typing.
// A click or drag opens the box, its eight handles resize it, and a click
// or right-click outside writes the text into the picture as one history
// step (an empty box is dropped). The text is drawn into the picture at
// every paint in the canvas colour, under the edit that shows it and
// broken into the lines the edit shows.
#include "Easel/ColorEdit.h"
#include "Easel/DrawTool.h"
#include "Easel/HandleFrame.h"

class CWnd;

class EASEL_API CDrawToolText : public IDrawTool {
public:
    enum Mode { MODE_NONE = 0, MODE_CREATING = 1, MODE_SHOWN = 2, MODE_ADJUSTING = 3 };
    enum { EDIT_ID = 44444 };

    CDrawToolText();
    ~CDrawToolText() override;
    CDrawToolText(const CDrawToolText&) = delete;
    CDrawToolText& operator=(const CDrawToolText&) = delete;

    // The edit takes the size in points at once, the picture at the next
    // paint.
    void SetFontSize(int nSize);
    // The edit's parent window and the canvas rectangle in its client
    // coordinates; set before the tool is first attached, which makes the
    // edit there.
    void SetWndAndRegion(CWnd* pWnd, const CRect& rcRegion)
    {
        m_pWnd = pWnd;
        m_rcRegion = rcRegion;
    }

    void Render(CDC* pDC, unsigned long colour) override;
    void OnAttach() override;
    // Deselecting drops text that was not yet written into the picture.
    void OnDetach() override;
    void OnDrawEnd() override;
    bool OnLeftButtonDown(unsigned int nFlags, const CPoint& point) override;
    bool OnLeftButtonUp(unsigned int nFlags, const CPoint& point) override;
    bool OnMouseMove(unsigned int nFlags, const CPoint& point) override;
    bool OnRightButtonUp(unsigned int nFlags, const CPoint& point) override;
    bool OnSetCursor(const CPoint& point) override;

    BYTE m_nMode = MODE_NONE;
    int m_nFontSize = 12;

protected:
    // Twice the point size in pixels: the height of a box opened by a click.
    int LineHeight() const { return static_cast<int>(m_nFontSize / 10.0 * 20); }
    // Places the edit 1 pixel inside the box, in the window's coordinates.
    void AdjustEditRect();
    void AdjustCatchRect(const CPoint& point);
    // A moving coordinate that meets the anchor's moves 100 pixels on in x
    // and a line in y.
    void EnsureRectNotEmpty() { m_frame.KeepApart(100, LineHeight()); }
    void CanvasToShowDC(CPoint& point) const { point.Offset(m_rcRegion.left, m_rcRegion.top); }
    // r becomes the square of half side n around the point, as the
    // selection's.
    static void SetRectFromCenter(const CPoint& point, CRect& r, int n) { CHandleFrame::SquareAround(point, r, n); }
    // The box follows the pointer while it is drawn.
    void Create(const CPoint& point);
    // A click or right-click outside: the text goes into the picture, or
    // the box is dropped when there is none.
    void CommitOrDrop();
    void Reset();
    bool HasText() const;
    void ShowEdit();
    // The edit's text in the picture, line for line as the edit shows it.
    void DrawEditLines(CDC* pDC);
    // A new "宋体" font of the size, given to the edit.
    void ApplyFont();

    CHandleFrame m_frame;
    BYTE m_nHandle = CHandleFrame::NONE;
    CColorEdit m_edit;
    CRect m_rcRegion;
    CWnd* m_pWnd = nullptr;
    CFont m_font;
};
