#pragma once
// What the rich tree and the common tree do alike as windows: content of a
// height in pixels scrolled by an offset in pixels while the vertical bar
// counts in units, a layout that shows or hides the bar as the content
// needs, a deferred layout tick, and painting the view through one
// off-screen bitmap. The trees lay out and draw their own rows.
#include "FreeUI/FreeScrollWnd.h"

// The layout states: 0 laid out, 1 changed, 2 due at the next tick.
enum { TREE_LAYOUT_DONE = 0, TREE_LAYOUT_CHANGED = 1, TREE_LAYOUT_DUE = 2 };

class CFreeTreeWnd : public CFreeScrollWnd {
    DECLARE_DYNAMIC(CFreeTreeWnd)
public:
    enum { TIMER_LAYOUT = 205 };

    int m_nContentHeight = 0;
    int m_nScrollY = 0;
    // Doubled while the range would pass 30000 units, so positions survive
    // the 16 bits of WM_VSCROLL; never reduced.
    int m_nScrollUnit = 1;
    // Read freely; written only through MarkLayoutChanged and MarkLayoutDue,
    // which keep the layout timer running while a layout is pending.
    int m_nLayoutState = TREE_LAYOUT_DONE;

    // A change to lay out one to two ticks from now.
    void MarkLayoutChanged() { MarkLayout(TREE_LAYOUT_CHANGED); }
    // A layout due at the next tick.
    void MarkLayoutDue() { MarkLayout(TREE_LAYOUT_DUE); }

protected:
    // Sets m_nContentHeight and the rows' rectangles for the view as it is.
    virtual void LayoutRows() = 0;
    // Paints the rows meeting rcUpdate (client coordinates) into the
    // view-sized bitmap behind dc.
    virtual void DrawRows(CDC& dc, const CRect& rcUpdate, const CRect& rcView) = 0;

    int ViewHeight();
    // The largest offset: content less the view, or 0.
    int ScrollEnd();
    // The bar to the offset; the base lowers a position beyond the end and
    // tells the window with SB_THUMBPOSITION.
    void SetBar();
    void ScrollToTop();
    // Only while the content is taller than the view.
    void ScrollToBottom();
    // The scroll codes both trees answer; false for any other code.
    bool ScrollByCode(UINT nSBCode, UINT nPos, int nLineStep);
    // Lays the rows out, once more when the bar came or went (the rows'
    // width changed), sets the bar's range and keeps the offset inside it.
    void LayoutAndFit();
    // One tick of the layout timer: a change waits one tick, so a burst of
    // changes is laid out and painted once. The timer stops once the layout
    // is done and starts again with the next change, so an idle tree never
    // wakes its thread.
    void TickLayout();
    void PaintView(COLORREF clrBack);
    // The tick's period, from WM_CREATE on; a layout pending since before
    // the window existed starts the timer at once.
    void StartLayoutTimer(UINT nElapse);
    void StopLayoutTimer();
    // Sets the state; the timer runs while it is not done.
    void MarkLayout(int nState);

    UINT m_nLayoutTickMs = 0;
    bool m_bLayoutTimer = false;

    static void RemakeBrush(CBrush& brush, COLORREF clr);
    // Destroys the old cursor and loads cursor nID of the module; null
    // (reported) when it cannot be loaded.
    static HCURSOR ReplaceCursor(HCURSOR hOld, HINSTANCE hModule, UINT nID);
};
