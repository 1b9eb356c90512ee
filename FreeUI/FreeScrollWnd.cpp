/*
 * Draws and runs two scroll bars inside the client area in place of the system's own. Each bar
 * keeps its range, rectangle and press state in its own stScrollBarInfo. WindowProc takes mouse
 * messages that fall outside the view, or that arrive while a bar is held, and hands them to the
 * bar handlers, which send WM_HSCROLL or WM_VSCROLL to this same window. The owner answers through
 * SetScrollInfo or SetScrollPos, and the bars are repainted in OnEraseBkgnd from a bitmap of
 * square cells. Hit testing depends on the rectangles set by RecalcScrollBarRect.
 */
#include "FreeUI/FreeScrollWnd.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(CFreeScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CFreeScrollWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
// Stands for no part of a bar. OnMouseLeave also passes it as the flags of OnMouseMove to mark a
// call that is not a real move.
const UINT kNone = static_cast<UINT>(-1);

bool IsButton(UINT uPart)
{
    return uPart == SB_LINEUP || uPart == SB_LINEDOWN || uPart == SB_BOTTOM;
}

bool IsRepeatPart(UINT uPart)
{
    // The line and page codes are 0 to 3. As the type is unsigned, kNone is far above them and
    // fails the test.
    return uPart <= SB_PAGEDOWN;
}

// nPage x track / range as the bars compute it: unsigned, at least the
// minimum thumb, none on a track too short for one. Never longer than the
// track, so a page larger than the range cannot push the thumb over the
// second arrow.
int ThumbLength(UINT nPage, int nTrack, int nRange)
{
    // This also keeps the clamp below valid, since its lower bound must not exceed the track.
    if (nTrack < CFreeScrollWnd::THUMB_MINSIZE)
        return 0;
    uint32_t nDivisor = nRange == 0 ? 1u : static_cast<uint32_t>(nRange);
    // The product is taken in 64 bits so that a large page cannot overflow it. Page 20 on a track
    // of 172 with range 100 gives 3440 / 100 = 34, before the clamp.
    uint64_t nThumb = static_cast<uint64_t>(nPage) * static_cast<uint32_t>(nTrack) / nDivisor;
    return static_cast<int>(std::clamp<uint64_t>(nThumb, CFreeScrollWnd::THUMB_MINSIZE, static_cast<uint64_t>(nTrack)));
}

} // namespace

CFreeScrollWnd::CFreeScrollWnd() = default;

CFreeScrollWnd::~CFreeScrollWnd()
{
    ReleaseOwnBitmap();
}

void CFreeScrollWnd::ReleaseOwnBitmap()
{
    // Only a bitmap loaded by SetScrollBarImage is deleted here; the shared one that BarBitmap
    // falls back to is left alone.
    if (m_bOwnBitmap && m_hBarBitmap)
        ::DeleteObject(m_hBarBitmap);
    m_hBarBitmap = nullptr;
    m_bOwnBitmap = false;
}

HBITMAP CFreeScrollWnd::BarBitmap() const
{
    return m_hBarBitmap ? m_hBarBitmap : CFreeUIHelper::s_ScrollBar.hCopy;
}

// ---------------------------------------------------------------------------
// Layout and geometry.

void CFreeScrollWnd::GetViewRect(RECT* pRect)
{
    // The view is what remains of the client area beside the visible bars. With a client width of
    // 200, bars of 14 and a border, the right edge is 185, and the last pixel beyond the bar is
    // left for the border.
    GetClientRect(pRect);
    int b = m_bBorder ? 1 : 0;
    if (m_vBar.m_bVisible)
        pRect->right -= m_nBarWidth + b;
    if (m_hBar.m_bVisible)
        pRect->bottom -= m_nBarWidth + b;
}

void CFreeScrollWnd::RecalcScrollBarRect(int cx, int cy)
{
    int b = m_bBorder ? 1 : 0, w = m_nBarWidth;
    // When both bars show, each stops one bar width short, leaving a square corner that
    // OnEraseBkgnd fills. A 200 by 100 client with a border and bars of 14 gives a vertical bar
    // from (185, 1) to (199, 85), length 84.
    int corner = m_vBar.m_bVisible && m_hBar.m_bVisible ? w : 0;
    m_vBar.m_nLength = cy - 2 * b - corner;
    m_vBar.m_rcBar = CRect(cx - w - b, b, cx - b, cy - b - corner);
    m_hBar.m_nLength = cx - 2 * b - corner;
    m_hBar.m_rcBar = CRect(b, cy - w - b, cx - b - corner, cy - b);
}

void CFreeScrollWnd::ShowBar(int nBar, BOOL bShow)
{
    bool bHorz = nBar == SB_HORZ || nBar == SB_BOTH;
    bool bVert = nBar == SB_VERT || nBar == SB_BOTH;
    bool bApplied = false;
    // A bar that is not allowed keeps its state. If the call names only such bars, it ends before
    // the lengths are touched.
    if (bHorz && m_hBar.m_bAllowed) {
        m_hBar.m_bVisible = bShow;
        bApplied = true;
    }
    if (bVert && m_vBar.m_bAllowed) {
        m_vBar.m_bVisible = bShow;
        bApplied = true;
    }
    if ((bHorz || bVert) && !bApplied)
        return;
    CRect rcView;
    GetViewRect(&rcView);
    int b = m_bBorder ? 1 : 0;
    m_vBar.m_nLength = rcView.bottom - 2 * b;
    m_hBar.m_nLength = rcView.right - 2 * b;
}

CRect CFreeScrollWnd::GetPartRect(UINT uPart, SCROLLINFO& si, bool bHorizontal)
{
    const stScrollBarInfo& bar = Bar(bHorizontal);
    // A track position of -1 means that no drag has set one. It is replaced in the caller's
    // structure, which is why si is not const.
    if (si.nTrackPos == -1)
        si.nTrackPos = si.nPos;
    if (uPart == SB_BOTTOM && !bar.m_bEndButton)
        return CRect(0, 0, 0, 0);
    int b = m_bBorder ? 1 : 0, w = m_nBarWidth, L = bar.m_nLength;
    bool E = bar.m_bEndButton;
    int U = L - b;
    // Layout along the bar is arrow, page area, thumb, page area, arrow and the optional end
    // button. Without border or end button, length 200 and width 14 leave a track of 172. For
    // range 0 to 100, page 20 and position 40, a thumb of 34 leaves 138 free, the offset is 40 *
    // 138 / 80 = 69, and the thumb covers 83 to 117.
    int nTrack = std::max(0, L - b - 2 * w - (E ? w : 0));
    int nSpan = si.nMax - static_cast<int>(si.nPage) - si.nMin;
    // A span of 0 means the page covers the range exactly: there is no thumb, and the two page
    // areas meet in the middle of the track.
    int nThumb = nSpan == 0 ? 0 : ThumbLength(si.nPage, nTrack, si.nMax - si.nMin);
    int nFree = nTrack - nThumb;
    // With no room for a track the two arrows share the length by halves, and DrawCell then has to
    // stretch them.
    int nArrow = nTrack == 0 ? U / 2 : w;
    int nOffset = nSpan == 0 ? nFree / 2 : static_cast<int>(static_cast<int64_t>(si.nTrackPos) * nFree / nSpan);
    int nThumbStart = nArrow + nOffset;

    int nStart = 0, nEnd = 0;
    switch (uPart) {
    case SB_LINEUP:
        nEnd = nArrow;
        break;
    case SB_PAGEUP:
        nStart = nArrow;
        nEnd = nThumbStart;
        break;
    case SB_THUMBTRACK:
        nStart = nThumbStart;
        nEnd = nThumbStart + nThumb;
        break;
    case SB_PAGEDOWN:
        nStart = nThumbStart + nThumb;
        nEnd = U - nArrow - (E ? nArrow : 0);
        break;
    case SB_LINEDOWN:
        nStart = E ? U - 2 * nArrow : U - nArrow;
        nEnd = nStart + nArrow;
        break;
    case SB_BOTTOM:
        nStart = U - nArrow;
        nEnd = U;
        break;
    default:
        return CRect(0, 0, 0, 0);
    }
    CRect rcView;
    // Across the bar the position comes from the view, because the bar starts where the view ends.
    GetViewRect(&rcView);
    if (bHorizontal)
        return CRect(nStart + b, rcView.Height(), nEnd + b, rcView.Height() + w);
    return CRect(rcView.Width(), nStart + b, rcView.Width() + w, nEnd + b);
}

UINT CFreeScrollWnd::HitTestBar(POINT pt, const SCROLLINFO& si, bool bHorizontal)
{
    const stScrollBarInfo& bar = Bar(bHorizontal);
    // Only the coordinate along the bar is looked at, so callers first check that the point lies
    // within the bar's rectangle.
    int nPos = bHorizontal ? pt.x : pt.y;
    if (nPos < 0)
        return kNone;
    int b = m_bBorder ? 1 : 0, w = m_nBarWidth, L = bar.m_nLength;
    bool E = bar.m_bEndButton;
    int U = L - b;
    int nTrack = std::max(0, L - b - 2 * w - (E ? w : 0));
    // Hit testing counts range and span one larger than drawing does, as
    // dragging does; the two may differ by a pixel.
    int nThumb = ThumbLength(si.nPage, nTrack, si.nMax - si.nMin + 1);
    int nFree = nTrack - nThumb;
    int nArrow = nTrack == 0 ? U / 2 : w;
    // The tests run from the start of the bar outwards, and each relies on the earlier ones having
    // failed, so their order matters.
    if (nPos < nArrow)
        return SB_LINEUP;
    int nTrackPos = si.nTrackPos == -1 ? si.nPos : si.nTrackPos;
    int nSpan = si.nMax - static_cast<int>(si.nPage) - si.nMin + 1;
    // For the bar worked out in GetPartRect the span here is 81, so the offset is 5520 / 81 = 68
    // and the thumb starts at 82, where drawing has 83.
    int nOffset = nSpan == 0 ? nFree / 2 : static_cast<int>(static_cast<int64_t>(nTrackPos) * nFree / nSpan);
    int nThumbStart = nArrow + nOffset;
    if (nPos < nThumbStart)
        return SB_PAGEUP;
    if (nPos < nThumbStart + nThumb)
        return SB_THUMBTRACK;
    int e = U - nArrow - (E ? nArrow : 0);
    if (nPos < e)
        return SB_PAGEDOWN;
    if (nPos < e + nArrow)
        return SB_LINEDOWN;
    if (E && nPos < U)
        return SB_BOTTOM;
    return kNone;
}

void CFreeScrollWnd::OnSize(UINT, int cx, int cy)
{
    Default();
    // A minimised window reports a size of 0 by 0; the last layout is kept for when it is
    // restored.
    if (cx && cy)
        RecalcScrollBarRect(cx, cy);
    // The system's own scroll bars are taken off, so that only the drawn ones take up space.
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// State set by the owner.

bool CFreeScrollWnd::IsBarBusy()
{
    // While this holds, WindowProc keeps the mouse messages for the bars even when the cursor is
    // over the view.
    return m_vBar.m_bDragging || m_vBar.m_bPressed || m_hBar.m_bDragging || m_hBar.m_bPressed;
}

bool CFreeScrollWnd::IsScrollAtEnd(int nBar)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return false;
    const SCROLLINFO& si = Bar(nBar == SB_HORZ).m_si;
    // Within 40 units of the last position counts as the end: with nMax 1000 and page 100, that is
    // from 860 on. A page of 0 counts as the end too.
    return si.nPage == 0 || si.nPos + 40 >= si.nMax - static_cast<int>(si.nPage);
}

BOOL CFreeScrollWnd::SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo) {
        appAssertReleaseReport("lpScrollInfo", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return FALSE;
    }
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return FALSE;
    bool bHorizontal = nBar == SB_HORZ;
    stScrollBarInfo& bar = Bar(bHorizontal);
    SCROLLINFO& si = bar.m_si;
    // A position beyond the end is lowered to the end of the range held
    // now, and the owner is told the lowered value.
    auto lowered = [&](int nPos) {
        int nEnd = si.nMax - static_cast<int>(si.nPage);
        if (nPos <= nEnd)
            return nPos;
        // The message is sent, not posted, so the owner's handler has run before the caller stores
        // the lowered value.
        SendScroll(bHorizontal, SB_THUMBPOSITION, nEnd);
        return nEnd;
    };

    // A full update replaces the whole structure, even during a drag. A partial one goes through
    // position, page, range and track position in that order, so a page given together with a
    // range is already in place when the range is handled.
    if (lpScrollInfo->fMask == SIF_ALL) {
        SCROLLINFO in = *lpScrollInfo;
        in.nPos = lowered(in.nPos);
        si = in;
        si.nTrackPos = si.nPos;
        if (bRedraw)
            InvalidateBar(bar);
        return TRUE;
    }
    UINT fMask = lpScrollInfo->fMask;
    if (fMask & SIF_POS) {
        // While the user drags, the thumb decides the position unless the owner commits it. The
        // call ends here, so a page or range passed with the position is not taken either.
        if (bar.m_bDragging && !m_bOwnerCommitsPos)
            return TRUE;
        si.nPos = si.nTrackPos = lowered(lpScrollInfo->nPos);
    }
    if (fMask & SIF_PAGE)
        si.nPage = lpScrollInfo->nPage;
    if (fMask & SIF_RANGE) {
        // Content that grows while the user drags a thumb near the end
        // keeps the view at the end.
        bool bAtEnd = si.nPage == 0 || si.nPos + 40 >= si.nMax - static_cast<int>(si.nPage);
        // With page 100, position 870 and nMax growing from 1000 to 1200, 870 + 40 reaches beyond
        // 900, so the position moves to 1100. The test has to use the old nMax, which is
        // overwritten just after.
        if (bar.m_bDragging && bAtEnd)
            si.nPos = si.nTrackPos = lpScrollInfo->nMax - static_cast<int>(si.nPage);
        si.nMax = lpScrollInfo->nMax;
        si.nMin = lpScrollInfo->nMin;
    }
    if (fMask & SIF_TRACKPOS)
        si.nTrackPos = std::min(lpScrollInfo->nTrackPos, si.nMax - static_cast<int>(si.nPage));
    if (bRedraw)
        InvalidateBar(bar);
    return TRUE;
}

int CFreeScrollWnd::SetScrollPos(int nBar, int nPos)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return 0;
    bool bHorizontal = nBar == SB_HORZ;
    stScrollBarInfo& bar = Bar(bHorizontal);
    SCROLLINFO& si = bar.m_si;
    // During a drag the user's thumb wins and -1 tells the caller that nothing was set. Otherwise
    // the previous position is returned.
    if (bar.m_bDragging && !m_bOwnerCommitsPos)
        return -1;
    int nOld = si.nPos;
    int nEnd = si.nMax - static_cast<int>(si.nPage);
    bool bLowered = nPos > nEnd;
    if (bLowered)
        nPos = nEnd;
    // The horizontal bar tells the owner only about a lowered position, before it is stored. The
    // vertical bar reports each accepted position, after storing it. A WM_VSCROLL handler must
    // therefore not answer SB_THUMBPOSITION with another SetScrollPos, which would recurse.
    if (bHorizontal && bLowered)
        SendScroll(true, SB_THUMBPOSITION, nPos);
    si.nPos = si.nTrackPos = nPos;
    InvalidateBar(bar);
    if (!bHorizontal)
        SendScroll(false, SB_THUMBPOSITION, nPos);
    return nOld;
}

void CFreeScrollWnd::SetScrollBarImage(HINSTANCE hModule, UINT nID)
{
    ReleaseOwnBitmap();
    m_hBarBitmap = static_cast<HBITMAP>(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(nID)));
    // Set even if loading failed: the handle is then null, ReleaseOwnBitmap skips it and BarBitmap
    // falls back to the shared bitmap.
    m_bOwnBitmap = true;
    // The width is also the cell size used by CellRect, so the bitmap is read as a grid of 14
    // pixel squares.
    m_nBarWidth = 14;
    if (m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        RecalcScrollBarRect(rc.Width(), rc.Height());
    }
}

void CFreeScrollWnd::ResetScrollBarImage()
{
    ReleaseOwnBitmap();
    m_nBarWidth = 14;
    if (m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        RecalcScrollBarRect(rc.Width(), rc.Height());
    }
}

void CFreeScrollWnd::ScrollToEnd(bool)
{
    // Posted, so the call returns before any scrolling. The position changes only when the owner
    // handles SB_BOTTOM.
    PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

// The bars are painted in OnEraseBkgnd, so the erase flag must be TRUE or the bar would not be
// redrawn.
void CFreeScrollWnd::InvalidateBar(const stScrollBarInfo& bar)
{
    // A null window would invalidate every window of the desktop.
    if (m_hWnd)
        InvalidateRect(&bar.m_rcBar, TRUE);
}

void CFreeScrollWnd::SendScroll(bool bHorizontal, UINT nCode, int nPos, bool bWithHandle)
{
    if (!m_hWnd)
        return;
    // The message carries only the low 16 bits of the position: 70000 arrives as 4464. During a
    // drag the full value is already in the bar's nTrackPos when this is sent.
    SendMessage(bHorizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(nCode, static_cast<WORD>(nPos)),
                bWithHandle ? reinterpret_cast<LPARAM>(m_hWnd) : 0);
}

// ---------------------------------------------------------------------------
// Painting.

CRect CFreeScrollWnd::CellRect(UINT uPart, int nRow, bool bHorizontal) const
{
    // Columns 0 to 4 hold the vertical bar's first arrow, second arrow, thumb, track and end
    // button; columns 5 to 9 hold the same for the horizontal bar. Rows are normal, hot and
    // pressed. The horizontal second arrow when pressed is column 6, row 2, so at width 14 its
    // cell is (84, 28) to (98, 42).
    int nColumn;
    switch (uPart) {
    case SB_LINEUP:
        nColumn = 0;
        break;
    case SB_LINEDOWN:
        nColumn = 1;
        break;
    case SB_THUMBTRACK:
        nColumn = 2;
        break;
    case SB_BOTTOM:
        nColumn = 4;
        break;
    default:
        nColumn = 3;
        break;
    }
    if (bHorizontal)
        nColumn += 5;
    int w = m_nBarWidth;
    return CRect(nColumn * w, nRow * w, (nColumn + 1) * w, (nRow + 1) * w);
}

void CFreeScrollWnd::DrawCell(CDC* pDC, CDC* pSrcDC, const CRect& rcDest, const CRect& rcCell)
{
    if (rcDest.Width() == rcCell.Width() && rcDest.Height() == rcCell.Height())
        pDC->BitBlt(rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), pSrcDC, rcCell.left, rcCell.top, SRCCOPY);
    else
        pDC->StretchBlt(rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), pSrcDC, rcCell.left, rcCell.top, rcCell.Width(),
                        rcCell.Height(), SRCCOPY);
}

void CFreeScrollWnd::DrawBarButton(CDC* pDC, CDC* pSrcDC, UINT uPart, int nRow, SCROLLINFO& si, bool bHorizontal)
{
    DrawCell(pDC, pSrcDC, GetPartRect(uPart, si, bHorizontal), CellRect(uPart, nRow, bHorizontal));
}

void CFreeScrollWnd::DrawThumb(CDC* pDC, const CRect& rcDest, CDC* pSrcDC, const CRect& rcCell, bool bHorizontal)
{
    // The rectangle is empty when the range leaves no thumb or the track is too short for one.
    if (rcDest.IsRectEmpty())
        return;
    // Both ends of the thumb are copied unscaled and only the middle is tiled, so the rounded or
    // framed ends keep their shape at any length. A thumb of 40 has two caps of 3 and 34 tiled
    // pixels.
    const int kCap = 3;
    if (bHorizontal) {
        if (rcDest.Width() < THUMB_MINSIZE)
            appAssertReleaseReport("pDestRect->right-pDestRect->left>=THUMB_MINSIZE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        int h = rcCell.Height();
        pDC->BitBlt(rcDest.left, rcDest.top, kCap, h, pSrcDC, rcCell.left, rcCell.top, SRCCOPY);
        pDC->BitBlt(rcDest.right - kCap, rcDest.top, kCap, h, pSrcDC, rcCell.right - kCap, rcCell.top, SRCCOPY);
        CFreeUIHelper::TileBlt(pDC, CRect(rcDest.left + kCap, rcDest.top, rcDest.right - kCap, rcDest.bottom), pSrcDC,
                CRect(rcCell.left + kCap, rcCell.top, rcCell.right - kCap, rcCell.bottom));
        return;
    }
    if (rcDest.Height() < THUMB_MINSIZE)
        appAssertReleaseReport("pDestRect->bottom-pDestRect->top>=THUMB_MINSIZE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    int w = rcCell.Width();
    pDC->BitBlt(rcDest.left, rcDest.top, w, kCap, pSrcDC, rcCell.left, rcCell.top, SRCCOPY);
    pDC->BitBlt(rcDest.left, rcDest.bottom - kCap, w, kCap, pSrcDC, rcCell.left, rcCell.bottom - kCap, SRCCOPY);
    CFreeUIHelper::TileBlt(pDC, CRect(rcDest.left, rcDest.top + kCap, rcDest.right, rcDest.bottom - kCap), pSrcDC,
            CRect(rcCell.left, rcCell.top + kCap, rcCell.right, rcCell.bottom - kCap));
}

void CFreeScrollWnd::DrawBar(CDC* pDC, CDC* pSrcDC, SCROLLINFO& si, bool bHorizontal)
{
    if (m_nBarWidth == 0)
        return;
    const stScrollBarInfo& bar = Bar(bHorizontal);
    for (UINT uPart : {SB_LINEUP, SB_LINEDOWN, SB_BOTTOM}) {
        if (uPart == SB_BOTTOM && !bar.m_bEndButton)
            continue;
        // Only the pressed look is kept here; the hot look of a button is painted directly by
        // BarMouseMove through DrawBtn.
        int nRow = bar.m_bPressed && bar.m_uClicked == uPart ? 2 : 0;
        DrawBarButton(pDC, pSrcDC, uPart, nRow, si, bHorizontal);
    }
    // Dragging sets m_bPressed but leaves m_uClicked at kNone, so that pair also means the thumb
    // is held.
    bool bDragLook = bar.m_bPressed && (bar.m_uClicked == kNone || bar.m_uClicked == SB_THUMBTRACK);
    int nRow = bDragLook ? 2 : bar.m_bThumbHot ? 1 : 0;
    CRect rcCell = CellRect(SB_THUMBTRACK, nRow, bHorizontal);
    DrawThumb(pDC, GetPartRect(SB_THUMBTRACK, si, bHorizontal), pSrcDC, rcCell, bHorizontal);
    CRect rcTrackCell = rcCell;
    // The track cell lies one column to the right of the thumb cell in the same row, so the track
    // changes its look together with the thumb.
    rcTrackCell.OffsetRect(m_nBarWidth, 0);
    CFreeUIHelper::TileBlt(pDC, GetPartRect(SB_PAGEUP, si, bHorizontal), pSrcDC, rcTrackCell);
    CFreeUIHelper::TileBlt(pDC, GetPartRect(SB_PAGEDOWN, si, bHorizontal), pSrcDC, rcTrackCell);
}

BOOL CFreeScrollWnd::OnEraseBkgnd(CDC* pDC)
{
    HBITMAP hBitmap = BarBitmap();
    // Only the bars and their corner are painted here; the view itself is left untouched.
    if (!hBitmap)
        return FALSE;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    HGDIOBJ hOld = ::SelectObject(mem, hBitmap);
    if (m_hBar.m_bVisible)
        DrawBar(pDC, &mem, m_hBar.m_si, true);
    if (m_vBar.m_bVisible)
        DrawBar(pDC, &mem, m_vBar.m_si, false);
    if (m_hBar.m_bVisible && m_vBar.m_bVisible) {
        CRect rcView;
        GetViewRect(&rcView);
        int w = m_nBarWidth;
        // Column 8 of row 0 is the horizontal bar's normal track cell, used here to fill the
        // corner between the bars.
        pDC->BitBlt(rcView.right, rcView.bottom, w, w, &mem, 8 * w, 0, SRCCOPY);
    }
    ::SelectObject(mem, hOld);
    return FALSE;
}

void CFreeScrollWnd::DrawBtn(UINT uArrow, int nState, SCROLLINFO& si, bool bHorizontal)
{
    if (!IsButton(uArrow))
        appAssertReleaseReport("uArrow==SB_LINEUP || uArrow==SB_LINEDOWN || uArrow==SB_BOTTOM", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    HBITMAP hBitmap = BarBitmap();
    if (!hBitmap || !m_hWnd)
        return;
    // Paints straight onto the window without invalidating, so a button changes its look at once
    // and the rest of the bar is not redrawn.
    CClientDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ hOld = ::SelectObject(mem, hBitmap);
    DrawCell(&dc, &mem, GetPartRect(uArrow, si, bHorizontal), CellRect(uArrow, nState, bHorizontal));
    ::SelectObject(mem, hOld);
}

// ---------------------------------------------------------------------------
// The mouse on the bars.

LRESULT CFreeScrollWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        break;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CRect rcView;
    GetViewRect(&rcView);
    // Read before the handlers run, because a release clears the state. The release that ends a
    // press thus still counts as busy and stops here, while the press that starts one goes on to
    // CWnd::WindowProc.
    bool bBusy = IsBarBusy();
    // LOWORD and HIWORD are unsigned, so a coordinate of -5 becomes 65531. That is why a move
    // during a drag is tested for bit 0x8000.
    CPoint pt(LOWORD(lParam), HIWORD(lParam));
    if (!bBusy && rcView.PtInRect(pt))
        return CWnd::WindowProc(message, wParam, lParam);

    switch (message) {
    case WM_MOUSEMOVE:
        // A drag beyond the window's top or left edge: no position to use.
        if (bBusy && (pt.x & 0x8000 || pt.y & 0x8000))
            return 0;
        // When no bar is held, the base call below dispatches the same move to OnMouseMove again;
        // the hovered part is then unchanged and BarMouseMove returns early.
        OnMouseMove(static_cast<UINT>(wParam), pt);
        if (bBusy) {
            AfterBarMouseMove();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        // The button handlers act only while this flag is set. The later dispatch through the
        // message map finds it cleared and does nothing, so a click is handled once.
        m_bBarRouting = true;
        if (message == WM_LBUTTONDOWN)
            OnLButtonDown(static_cast<UINT>(wParam), pt);
        else
            OnLButtonUp(static_cast<UINT>(wParam), pt);
        m_bBarRouting = false;
        if (bBusy) {
            if (message == WM_LBUTTONDOWN)
                AfterBarLButtonDown();
            else
                AfterBarLButtonUp();
            return 0;
        }
        break;
    default:
        // Double clicks and the listed right and middle button messages are swallowed outside the
        // view or while a bar is held.
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CFreeScrollWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // TrackMouseEvent reports one leave and then stops, so it is requested again on the first move
    // after each leave. The call from OnMouseLeave must not request it.
    if (!m_bTrackingLeave && nFlags != kNone) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
        m_bTrackingLeave = ::TrackMouseEvent(&tme);
    }
    if (m_hBar.m_bVisible)
        BarMouseMove(true, point.x, point.y);
    if (m_vBar.m_bVisible)
        BarMouseMove(false, point.x, point.y);
    Default();
}

void CFreeScrollWnd::OnMouseLeave()
{
    m_bTrackingLeave = FALSE;
    POINT pt = FreeUICursorInClient(m_hWnd);
    m_bBarRouting = true;
    // Replays a move at the real cursor position, so that a part left highlighted loses its hot
    // look.
    OnMouseMove(kNone, pt);
    m_bBarRouting = false;
}

void CFreeScrollWnd::BarMouseMove(bool bHorizontal, int x, int y)
{
    stScrollBarInfo& bar = Bar(bHorizontal);
    CPoint pt(x, y);
    if (bar.m_bDragging) {
        DragThumb(bHorizontal, x, y);
        return;
    }
    if (bar.m_uClicked != kNone) {
        // RepeatStep pauses on this flag. A held button is drawn normal while the cursor is off it
        // and pressed again on its return.
        bar.m_bOutside = !GetPartRect(bar.m_uClicked, bar.m_si, bHorizontal).PtInRect(pt);
        if (IsButton(bar.m_uClicked))
            DrawBtn(bar.m_uClicked, bar.m_bOutside ? 0 : 2, bar.m_si, bHorizontal);
        return;
    }
    UINT uPart = ::PtInRect(&bar.m_rcBar, pt) ? HitTestBar(pt, bar.m_si, bHorizontal) : kNone;
    // Nothing is repainted while the cursor stays on the same part.
    if (uPart == bar.m_uHover)
        return;
    if (bar.m_uHover == SB_THUMBTRACK) {
        bar.m_bThumbHot = false;
        InvalidateBar(bar);
    } else if (IsButton(bar.m_uHover)) {
        DrawBtn(bar.m_uHover, 0, bar.m_si, bHorizontal);
    }
    if (uPart == SB_THUMBTRACK) {
        bar.m_bThumbHot = true;
        InvalidateBar(bar);
    } else if (IsButton(uPart)) {
        DrawBtn(uPart, 1, bar.m_si, bHorizontal);
    }
    bar.m_uHover = uPart;
}

void CFreeScrollWnd::DragThumb(bool bHorizontal, int x, int y)
{
    stScrollBarInfo& bar = Bar(bHorizontal);
    SCROLLINFO& si = bar.m_si;
    int nTrack = bar.m_nLength - 2 * m_nBarWidth;
    int nThumb = ThumbLength(si.nPage, nTrack, si.nMax - si.nMin + 1);
    int nFree = nTrack - nThumb;
    int nDelta = bHorizontal ? x - bar.m_ptDragStart.x : y - bar.m_ptDragStart.y;
    int nSpan = si.nMax - static_cast<int>(si.nPage) - si.nMin + 1;
    // The step is measured from where the drag began, not from the last move, so rounding does not
    // add up. With span 81 and 138 free pixels, a move of 69 pixels gives 81 * 69 / 138 = 40.
    int nStep = nFree == 0 ? 0 : static_cast<int>(static_cast<int64_t>(nSpan) * nDelta / nFree);
    int nNew = bar.m_nDragStartPos + nStep;
    if (nNew < si.nMin)
        nNew = si.nMin;
    else if (nNew > nSpan)
        nNew = nSpan;
    // Moves too small to change the position send no message.
    if (nNew == si.nTrackPos)
        return;
    si.nTrackPos = nNew;
    // When the owner commits positions, nPos stays as it is until the owner sets it; only the
    // track position follows the mouse.
    if (!m_bOwnerCommitsPos)
        si.nPos = nNew;
    SendScroll(bHorizontal, SB_THUMBTRACK, nNew);
    InvalidateBar(bar);
}

void CFreeScrollWnd::OnLButtonDown(UINT, CPoint point)
{
    if (!m_bBarRouting)
        return;
    SetFocus();
    if (m_vBar.m_bVisible && ::PtInRect(&m_vBar.m_rcBar, point)) {
        BarLButtonDown(false, point.x, point.y);
        // OnTimer reads this to learn which bar is being held, since both bars share the timers.
        m_vBar.m_bClickedIn = true;
    }
    if (m_hBar.m_bVisible && ::PtInRect(&m_hBar.m_rcBar, point)) {
        BarLButtonDown(true, point.x, point.y);
        m_hBar.m_bClickedIn = true;
    }
    Default();
}

void CFreeScrollWnd::BarLButtonDown(bool bHorizontal, int x, int y)
{
    stScrollBarInfo& bar = Bar(bHorizontal);
    CPoint pt(x, y);
    UINT uPart = HitTestBar(pt, bar.m_si, bHorizontal);
    if (uPart == kNone)
        return;
    // With the capture, the release arrives even if the button is let go outside the window.
    SetCapture();
    bar.m_bPressed = true;
    if (uPart == SB_THUMBTRACK) {
        bar.m_bDragging = true;
        bar.m_ptDragStart = pt;
        bar.m_nDragStartPos = bar.m_si.nPos;
        InvalidateBar(bar);
        return;
    }
    bar.m_uClicked = uPart;
    if (uPart == SB_BOTTOM) {
        // The end button sends a single request without a window handle and starts no timer, so
        // holding it does not repeat.
        SendScroll(bHorizontal, SB_BOTTOM, 0, false);
        bar.m_bOutside = false;
        DrawBtn(SB_BOTTOM, 2, bar.m_si, bHorizontal);
        return;
    }
    // The part codes double as scroll codes, so the part goes out unchanged. The first step is
    // immediate; repetition starts after 500 ms.
    SendScroll(bHorizontal, uPart, 0);
    FreeUIInput().SetTimer(m_hWnd, TIMER_FIRST_REPEAT, 500);
    bar.m_bOutside = false;
    if (IsButton(uPart))
        DrawBtn(uPart, 2, bar.m_si, bHorizontal);
}

void CFreeScrollWnd::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bBarRouting)
        return;
    for (bool bHorizontal : {true, false}) {
        stScrollBarInfo& bar = Bar(bHorizontal);
        if (bar.m_bVisible && bar.m_bPressed) {
            // m_bPressed is cleared only after this call, whereas BarLButtonUp clears m_bDragging
            // itself.
            BarLButtonUp(bHorizontal, point.x, point.y);
            bar.m_bPressed = false;
        }
    }
    m_hBar.m_bClickedIn = m_vBar.m_bClickedIn = false;
    Default();
}

void CFreeScrollWnd::BarLButtonUp(bool bHorizontal, int x, int y)
{
    stScrollBarInfo& bar = Bar(bHorizontal);
    CPoint pt(x, y);
    ::ReleaseCapture();
    if (bar.m_bDragging) {
        // Cleared before the message goes out, because SetScrollPos and partial SetScrollInfo
        // calls refuse a position during a drag, and the owner may answer with one.
        bar.m_bDragging = false;
        SendScroll(bHorizontal, SB_THUMBPOSITION, bar.m_si.nTrackPos);
        // Back to -1, so the thumb follows nPos again.
        bar.m_si.nTrackPos = -1;
        InvalidateBar(bar);
        return;
    }
    if (bar.m_uClicked == kNone)
        return;
    // Just one of the two timers can be running: the slow one until its first tick, the fast one
    // after that.
    if (bar.m_bFastRepeat) {
        FreeUIInput().KillTimer(m_hWnd, TIMER_REPEAT);
        bar.m_bFastRepeat = false;
    } else {
        FreeUIInput().KillTimer(m_hWnd, TIMER_FIRST_REPEAT);
    }
    if (IsButton(bar.m_uClicked) && ::PtInRect(&bar.m_rcBar, pt)) {
        UINT uHit = HitTestBar(pt, bar.m_si, bHorizontal);
        // The button under the cursor becomes hot. If it is not the one that was pressed, the
        // pressed one goes back to normal first.
        if (IsButton(uHit)) {
            if (uHit != bar.m_uClicked)
                DrawBtn(bar.m_uClicked, 0, bar.m_si, bHorizontal);
            DrawBtn(uHit, 1, bar.m_si, bHorizontal);
        } else {
            DrawBtn(bar.m_uClicked, 0, bar.m_si, bHorizontal);
        }
    }
    bar.m_uClicked = kNone;
}

void CFreeScrollWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_REPEAT && nIDEvent != TIMER_FIRST_REPEAT)
        return;
    bool bHorizontal = !m_vBar.m_bClickedIn;
    stScrollBarInfo& bar = Bar(bHorizontal);
    // The slow timer is swapped for the fast one and still makes a step itself, so steps fall at
    // about 0, 500, 600 and 700 ms after the press.
    if (nIDEvent == TIMER_FIRST_REPEAT) {
        bar.m_bFastRepeat = true;
        FreeUIInput().KillTimer(m_hWnd, TIMER_FIRST_REPEAT);
        FreeUIInput().SetTimer(m_hWnd, TIMER_REPEAT, 100);
    }
    RepeatStep(bar, bHorizontal);
}

void CFreeScrollWnd::RepeatStep(stScrollBarInfo& bar, bool bHorizontal)
{
    // The cursor left the pressed part: the timer runs on, so repetition
    // resumes when it comes back.
    if (bar.m_bOutside)
        return;
    if (bar.m_uClicked == kNone || bar.m_uClicked == SB_THUMBTRACK)
        appAssertReleaseReport("bar.m_uClicked!=-1 && bar.m_uClicked!=SB_THUMBTRACK", __PRETTY_FUNCTION__, __FILE__, __LINE__);
    if (!IsRepeatPart(bar.m_uClicked)) {
        appAssertReleaseReport("FALSE", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    const SCROLLINFO& si = bar.m_si;
    switch (bar.m_uClicked) {
    case SB_LINEUP:
        // At the start of the range the timer is stopped, and holding the arrow longer has no
        // effect.
        if (si.nPos == si.nMin)
            FreeUIInput().KillTimer(m_hWnd, TIMER_REPEAT);
        else
            SendScroll(bHorizontal, SB_LINEUP, 0);
        break;
    case SB_LINEDOWN:
        // nMax, not the last position: the owner clamps until the release.
        if (si.nPos == si.nMax)
            FreeUIInput().KillTimer(m_hWnd, TIMER_REPEAT);
        else
            SendScroll(bHorizontal, SB_LINEDOWN, 0);
        break;
    default: {
        // Paging stops for this press once the thumb reaches the cursor.
        POINT pt = FreeUICursorInClient(m_hWnd);
        // GetPartRect may write the track position, so it gets bar.m_si and not the const
        // reference.
        if (GetPartRect(SB_THUMBTRACK, bar.m_si, bHorizontal).PtInRect(pt))
            FreeUIInput().KillTimer(m_hWnd, TIMER_REPEAT);
        else
            SendScroll(bHorizontal, bar.m_uClicked, 0);
        break;
    }
    }
}

BOOL CFreeScrollWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Only the sign counts: a delta of 120 or of 360 gives one line step on the vertical bar.
    SendMessage(WM_VSCROLL, MAKEWPARAM(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
    return static_cast<BOOL>(Default());
}
