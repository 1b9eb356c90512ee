#pragma once
// The base of every window of the library that scrolls its own content. It
// never shows the system's scroll bars: it keeps one vertical and one
// horizontal bar itself, paints them from one skin bitmap on WM_ERASEBKGND,
// takes the mouse messages that fall on them and tells the derived window
// of every scroll request with ordinary WM_VSCROLL / WM_HSCROLL messages to
// its own window. The derived window owns the content: it sets range, page
// and position with SetScrollInfo / SetScrollPos and paints the view
// rectangle (GetViewRect). The positions in those messages are 16-bit
// copies; handlers read the 32-bit values from m_vBar.m_si / m_hBar.m_si.
//
// Timer ids 200 (first repeat, 500 ms) and 100 (repeat, 100 ms) belong to
// the base; a derived window with timers of its own passes those two on to
// CFreeScrollWnd::OnTimer.
#include "Platform/Afx/Afx.h"

// The state of one bar.
struct stScrollBarInfo {
    RECT m_rcBar = {0, 0, 0, 0};      // client coordinates
    SCROLLINFO m_si = {};              // nTrackPos -1: not tracking
    BOOL m_bVisible = FALSE;
    int m_nLength = 0;                 // along the bar's axis
    int m_nDragStartPos = 0;
    POINT m_ptDragStart = {0, 0};
    UINT m_uClicked = static_cast<UINT>(-1);  // the pressed part (SB_ code)
    UINT m_uHover = static_cast<UINT>(-1);    // the part under the cursor
    bool m_bEndButton = false;         // a third button, to the end (SB_BOTTOM)
    bool m_bDragging = false;
    bool m_bClickedIn = false;         // the last press fell inside this bar
    bool m_bFastRepeat = false;
    bool m_bOutside = false;           // the cursor left the pressed part
    bool m_bPressed = false;
    bool m_bThumbHot = false;
    bool m_bAllowed = true;

    stScrollBarInfo() { m_si.nTrackPos = -1; }
};

class CFreeScrollWnd : public CWnd {
    DECLARE_DYNAMIC(CFreeScrollWnd)
public:
    enum { TIMER_REPEAT = 100, TIMER_FIRST_REPEAT = 200, THUMB_MINSIZE = 9 };

    CFreeScrollWnd();
    ~CFreeScrollWnd() override;

    // SB_HORZ or SB_VERT; FALSE for another bar. See the .cpp for how
    // positions beyond the range end are lowered and announced.
    BOOL SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw);
    // The previous position; -1 when refused during a drag, 0 for a bad bar.
    int SetScrollPos(int nBar, int nPos);
    // Whether content appended at the end should be followed.
    bool IsScrollAtEnd(int nBar);
    // SB_HORZ, SB_VERT or SB_BOTH; neither repaints nor moves the bars.
    void ShowBar(int nBar, BOOL bShow);
    bool IsBarBusy();
    void SetScrollBarImage(HINSTANCE hModule, UINT nID);
    void ResetScrollBarImage();
    void RecalcScrollBarRect(int cx, int cy);

    // The rectangle of one part (an SB_ code) in client coordinates. Sets
    // si.nTrackPos to si.nPos when it is -1.
    CRect GetPartRect(UINT uPart, SCROLLINFO& si, bool bHorizontal);
    // The part under a client point, or -1.
    UINT HitTestBar(POINT pt, const SCROLLINFO& si, bool bHorizontal);

    // The client area less the visible bars.
    virtual void GetViewRect(RECT* pRect);
    // Posts WM_VSCROLL SB_BOTTOM to itself.
    virtual void ScrollToEnd(bool bForce);
    // Called after a bar took a message while it was busy.
    virtual void AfterBarLButtonDown() {}
    virtual void AfterBarLButtonUp() {}
    virtual void AfterBarMouseMove() {}

    bool m_bBorder = false;
    stScrollBarInfo m_vBar;
    stScrollBarInfo m_hBar;
    // Null: the shared default scroll-bar bitmap (its recoloured copy).
    HBITMAP m_hBarBitmap = nullptr;
    int m_nBarWidth = 14;
    BOOL m_bTrackingLeave = FALSE;
    bool m_bOwnBitmap = false;
    bool m_bBarRouting = false;
    // While false the base moves nPos itself during a thumb drag and
    // refuses outside position changes of the dragged bar.
    bool m_bOwnerCommitsPos = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseLeave();
    // The library's wheel handler, for derived windows to map with
    // ON_WM_MOUSEWHEEL: one line up or down per wheel message, whatever
    // its delta.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

    void DrawBar(CDC* pDC, CDC* pSrcDC, SCROLLINFO& si, bool bHorizontal);

private:
    stScrollBarInfo& Bar(bool bHorizontal) { return bHorizontal ? m_hBar : m_vBar; }
    HBITMAP BarBitmap() const;
    CRect CellRect(UINT uPart, int nRow, bool bHorizontal) const;
    void DrawCell(CDC* pDC, CDC* pSrcDC, const CRect& rcDest, const CRect& rcCell);
    void DrawBarButton(CDC* pDC, CDC* pSrcDC, UINT uPart, int nRow, SCROLLINFO& si, bool bHorizontal);
    void DrawThumb(CDC* pDC, const CRect& rcDest, CDC* pSrcDC, const CRect& rcCell, bool bHorizontal);
    void DrawBtn(UINT uArrow, int nState, SCROLLINFO& si, bool bHorizontal);
    void InvalidateBar(const stScrollBarInfo& bar);
    void SendScroll(bool bHorizontal, UINT nCode, int nPos, bool bWithHandle = true);
    void BarMouseMove(bool bHorizontal, int x, int y);
    void DragThumb(bool bHorizontal, int x, int y);
    void BarLButtonDown(bool bHorizontal, int x, int y);
    void BarLButtonUp(bool bHorizontal, int x, int y);
    void RepeatStep(stScrollBarInfo& bar, bool bHorizontal);
    void ReleaseOwnBitmap();
};
