/*
 * Keeps a tree's scroll offset in pixels and converts it to and from the units of its vertical
 * bar. A change goes through MarkLayout, which records the state and starts the timer; TickLayout
 * later runs LayoutAndFit, which has the derived class lay out its rows, then fits the bar and
 * corrects the offset. PaintView hands the derived class a bitmap to draw on. The timer needs both
 * a window and a period, so changes wait until StartLayoutTimer has been called.
 */
#include "FreeUI/FreeTreeWnd.h"

#include "FreeUI/FreeUIInput.h"

#include "WySystem/Log.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFreeTreeWnd, CFreeScrollWnd)

namespace {
const int kMaxScrollUnits = 30000;
} // namespace

int CFreeTreeWnd::ViewHeight()
{
    CRect rcView;
    GetViewRect(&rcView);
    return rcView.Height();
}

int CFreeTreeWnd::ScrollEnd()
{
    return std::max(0, m_nContentHeight - ViewHeight());
}

void CFreeTreeWnd::SetBar()
{
    // The division drops the remainder: offset 103 at unit 4 puts the bar on 25, while m_nScrollY
    // keeps the exact pixel.
    SetScrollPos(SB_VERT, m_nScrollY / m_nScrollUnit);
}

void CFreeTreeWnd::ScrollToTop()
{
    m_nScrollY = 0;
    SetBar();
}

void CFreeTreeWnd::ScrollToBottom()
{
    if (m_nContentHeight <= ViewHeight())
        return;
    m_nScrollY = ScrollEnd();
    SetBar();
}

bool CFreeTreeWnd::ScrollByCode(UINT nSBCode, UINT nPos, int nLineStep)
{
    int nView = ViewHeight(), nEnd = ScrollEnd();
    switch (nSBCode) {
    case SB_LINEUP:
        if (m_nScrollY > 0) {
            m_nScrollY = std::max(0, m_nScrollY - nLineStep);
            SetBar();
        }
        return true;
    case SB_LINEDOWN:
        if (m_nScrollY < nEnd) {
            m_nScrollY = std::min(nEnd, m_nScrollY + nLineStep);
            SetBar();
        } else {
            SetScrollPos(SB_VERT, m_vBar.m_si.nMax);
        }
        return true;
    case SB_PAGEUP:
        m_nScrollY = std::max(0, m_nScrollY - nView);
        SetBar();
        return true;
    case SB_PAGEDOWN:
        m_nScrollY = std::min(nEnd, m_nScrollY + nView);
        SetBar();
        return true;
    case SB_THUMBTRACK:
        // The last unit can reach past the end, so the product is clamped: at unit 4, with content
        // 100000 and view 400, position 25000 gives 100000 and is cut to 99600.
        m_nScrollY = std::clamp(static_cast<int>(nPos) * m_nScrollUnit, 0, nEnd);
        SetScrollPos(SB_VERT, static_cast<int>(nPos));
        return true;
    case SB_TOP:
        ScrollToTop();
        return true;
    case SB_BOTTOM:
        ScrollToBottom();
        return true;
    default:
        return false;
    }
}

void CFreeTreeWnd::LayoutAndFit()
{
    LayoutRows();
    int nView = ViewHeight();
    bool bWasShown = m_vBar.m_bVisible;
    if (m_nContentHeight > nView)
        ShowBar(SB_VERT, TRUE);
    else if (m_nContentHeight < nView)
        ShowBar(SB_VERT, FALSE);
    if (bWasShown != static_cast<bool>(m_vBar.m_bVisible))
        LayoutRows();
    nView = ViewHeight();
    if (m_nContentHeight <= nView) {
        if (m_nScrollY > 0)
            ScrollToTop();
        return;
    }
    if (m_nScrollUnit < 1)
        m_nScrollUnit = 1;
    // Content of 100000 pixels takes the unit from 1 to 2 (50000 units) and then to 4 (25000),
    // where it stops.
    while (m_nContentHeight / m_nScrollUnit > kMaxScrollUnits)
        m_nScrollUnit *= 2;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = m_nContentHeight / m_nScrollUnit;
    si.nPage = static_cast<UINT>(nView / m_nScrollUnit);
    si.nPos = m_nScrollY / m_nScrollUnit;
    SetScrollInfo(SB_VERT, &si, TRUE);
    // The offset lies past the end once the content shrank or the view grew: with content 500,
    // offset 300 and view 250 it falls back to 250.
    if (m_nContentHeight - m_nScrollY < nView)
        ScrollToBottom();
}

void CFreeTreeWnd::TickLayout()
{
    if (m_nLayoutState == TREE_LAYOUT_CHANGED) {
        m_nLayoutState = TREE_LAYOUT_DUE;
        return;
    }
    if (m_nLayoutState != TREE_LAYOUT_DUE) {
        StopLayoutTimer();
        return;
    }
    // Marked done before the layout runs, so a change marked by LayoutRows stays pending and
    // starts the timer again instead of being overwritten.
    MarkLayout(TREE_LAYOUT_DONE);
    LayoutAndFit();
    CWnd::Invalidate(TRUE);
}

void CFreeTreeWnd::PaintView(COLORREF clrBack)
{
    CRect rcUpdate;
    // Read before CPaintDC, whose BeginPaint empties the update region. The CPaintDC in turn comes
    // before the empty check, so an early return still validates the window.
    GetUpdateRect(&rcUpdate, TRUE);
    CPaintDC dc(this);
    CRect rcView;
    GetViewRect(&rcView);
    if (rcView.IsRectEmpty())
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    // Sized to right and bottom, not width and height, because the rows are drawn at client
    // coordinates.
    bmp.CreateCompatibleBitmap(&dc, rcView.right, rcView.bottom);
    CBitmap* pOld = mem.SelectObject(&bmp);
    mem.FillSolidRect(&rcView, clrBack);
    DrawRows(mem, rcUpdate, rcView);
    dc.BitBlt(rcView.left, rcView.top, rcView.Width(), rcView.Height(), &mem, rcView.left, rcView.top, SRCCOPY);
    mem.SelectObject(pOld);
}

void CFreeTreeWnd::StartLayoutTimer(UINT nElapse)
{
    m_nLayoutTickMs = nElapse;
    MarkLayout(m_nLayoutState);
}

void CFreeTreeWnd::StopLayoutTimer()
{
    if (!m_bLayoutTimer)
        return;
    m_bLayoutTimer = false;
    if (m_hWnd)
        FreeUIInput().KillTimer(m_hWnd, TIMER_LAYOUT);
}

void CFreeTreeWnd::MarkLayout(int nState)
{
    m_nLayoutState = nState;
    if (nState == TREE_LAYOUT_DONE) {
        StopLayoutTimer();
        return;
    }
    if (m_bLayoutTimer || !m_hWnd || m_nLayoutTickMs == 0)
        return;
    m_bLayoutTimer = true;
    FreeUIInput().SetTimer(m_hWnd, TIMER_LAYOUT, m_nLayoutTickMs);
}

void CFreeTreeWnd::RemakeBrush(CBrush& brush, COLORREF clr)
{
    brush.DeleteObject();
    brush.CreateSolidBrush(clr);
}

HCURSOR CFreeTreeWnd::ReplaceCursor(HCURSOR hOld, HINSTANCE hModule, UINT nID)
{
    // The caller must own hOld, which is dead afterwards. The new cursor is loaded without
    // LR_SHARED, so it is again the caller's to destroy.
    if (hOld)
        ::DestroyCursor(hOld);
    auto hCursor = static_cast<HCURSOR>(::LoadImageW(hModule, MAKEINTRESOURCEW(nID), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    WY_CHECK(hCursor, "m_hDraggingCursor");
    return hCursor;
}
