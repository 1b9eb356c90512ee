/*
 * Computes positions for up to three tool windows around a selection without touching the windows
 * themselves. It adds up the height the visible bars need, compares it with the space below and
 * above the selection, and picks one of three stackings. Results are written into tools, and a
 * window that is not placed keeps its earlier bPlaced and pt.
 */
#include "IM/CatchScreen/CatchToolLayout.h"

#include <algorithm>

namespace {
// The limit is applied last: for a window 10 pixels wider than the client the limit is -10, and so
// is the result.
int ClampLeft(int nLeft, int nLimit)
{
    return std::min(std::max(nLeft, 0), nLimit);
}

void Put(stCatchToolWindow& wnd, int x, int y)
{
    wnd.bPlaced = true;
    wnd.pt = CPoint(x, y);
}
} // namespace

void PlaceCatchTools(const CRect& rcSelection, const CRect& rcClient, stCatchTools& tools)
{
    if (rcSelection.IsRectEmpty())
        return;
    stCatchToolWindow& bar = tools.toolBar;
    stCatchToolWindow& colours = tools.colorBar;
    stCatchToolWindow& picker = tools.fontSize;
    // The picker only ever shows with the colour bar.
    if ((!bar.bVisible && !colours.bVisible) || (picker.bVisible && !colours.bVisible))
        return;
    const CRect& s = rcSelection;
    const int nClientWidth = rcClient.Width();
    const int nBelow = rcClient.bottom - s.bottom;
    const int nAbove = s.top - rcClient.top;
    // The colour bar keeps room for the picker on its right.
    const int nColoursLimit = nClientWidth - colours.size.cx - (picker.bVisible ? picker.size.cx : 0);
    const int nBarLimit = nClientWidth - bar.size.cx;
    // A visible bar counts its height plus a 2 pixel gap: heights 21 and 36 need 23 + 38 = 61.
    int nNeeded = 0;
    if (bar.bVisible)
        nNeeded += bar.size.cy + 2;
    if (colours.bVisible)
        nNeeded += colours.size.cy + 2;

    if (nBelow >= nNeeded) {
        int y = s.bottom + 2;
        if (bar.bVisible) {
            Put(bar, ClampLeft(s.left, nBarLimit), y);
            y += bar.size.cy + 2;
        }
        if (colours.bVisible)
            Put(colours, ClampLeft(s.left, nColoursLimit), y);
    } else if (nAbove < nNeeded) {
        int y = s.top + 2;
        if (bar.bVisible) {
            Put(bar, s.left + 2, y);
            y += bar.size.cy + 2;
        }
        if (colours.bVisible)
            Put(colours, s.left + 2, y);
    } else {
        // Stacks upward with the tool bar nearest the selection: for s.top 200 and heights 21 and
        // 36, the bar goes to 177 and the colour bar to 139.
        int y = s.top;
        if (bar.bVisible) {
            y -= bar.size.cy + 2;
            Put(bar, ClampLeft(s.left, nBarLimit), y);
        }
        if (colours.bVisible)
            Put(colours, ClampLeft(s.left, nColoursLimit), y - colours.size.cy - 2);
    }
    if (colours.bVisible && picker.bVisible)
        Put(picker, colours.pt.x + colours.size.cx, colours.pt.y);
}
