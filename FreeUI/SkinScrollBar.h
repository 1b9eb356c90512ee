#pragma once
// A scroll-bar control that paints itself from a skin bitmap and keeps its
// range and position in its own fields: SetScrollInfo / GetScrollInfo with
// SB_CTL (SBM_SETSCROLLINFO, SBM_GETSCROLLINFO) work on them, and the
// system's own bar logic never runs. It tells its parent of every request
// with WM_VSCROLL (SBS_VERT) or WM_HSCROLL, lParam the bar: the part code on
// a press of an arrow or the track and on each repeat, SB_THUMBTRACK while
// the thumb is dragged (only the track position moves), SB_THUMBPOSITION
// on release.
//
// The bitmap holds square cells of the bar's thickness in nine columns:
// up, down, thumb, track (vertical); left, right, thumb, track
// (horizontal); the corner square; rows normal, hot and pressed.
#include "Platform/Afx/Afx.h"

class CSkinScrollBar : public CScrollBar {
public:
    enum { THUMB_MINSIZE = 6, TIMER_REPEAT = 100, TIMER_FIRST_REPEAT = 200 };

    CSkinScrollBar();
    ~CSkinScrollBar() override;

    // Not owned: the caller keeps the bitmap alive. Makes the bar exactly
    // one cell thick, keeping its position and length.
    void SetBitmap(HBITMAP hBmp);
    bool IsVertical() const;
    // The rectangle of a part (an SB_ code) in the bar's client area.
    CRect GetRect(UINT uPart) const;
    // The part under a client point, or -1.
    UINT HitTest(CPoint pt) const;
    // The cell of a part in a state row of the bitmap.
    CRect GetSrcRect(UINT uPart, int nState) const;

    SCROLLINFO m_si;
    HBITMAP m_hBmp = nullptr;
    int m_nWidth = 0;
    int m_nLength = 0;
    BOOL m_bDrag = FALSE;
    POINT m_ptDrag = {0, 0};
    int m_nDragPos = 0;
    UINT m_uClicked = static_cast<UINT>(-1);
    BOOL m_bFastRepeat = FALSE;
    UINT m_uHover = static_cast<UINT>(-1);
    // The cursor left the pressed part: repeats wait for it.
    BOOL m_bPause = FALSE;
    BOOL m_bTrackingLeave = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    struct stGeometry {
        int nArrow, nThumb, nThumbStart, nFree, nSpan;
    };
    stGeometry Geometry(bool bSpanRule) const;
    CRect AlongAxis(int nStart, int nEnd) const;
    void Notify(UINT nCode, int nPos);
    // Straight onto the bar's DC.
    void DrawPart(CDC* pDC, UINT uPart, int nState);
    void DrawArrow(UINT uArrow, int nState);
    void DrawTrackAndThumb(CDC* pDC, int nThumbState);
    void TileTrack(CDC* pDC, const CRect& rc);
    void DrawThumb(CDC* pDC, const CRect& rcDest, CDC* pSrcDC, const CRect& rcCell);
    void RepeatStep();
};
