/*
 * Replaces the painting and mouse handling of a scroll bar with a skinned version that keeps its
 * own scroll data in m_si. SBM_SETSCROLLINFO fills that data, Geometry turns it into lengths, and
 * both painting and hit testing work from those lengths. Mouse and timer handlers send the usual
 * scroll messages to the parent, which is expected to answer by setting a new position; apart from
 * the tracking position during a drag, the bar does not move itself. The window must exist before
 * SetBitmap, which also sets the bar's thickness.
 */
#include "FreeUI/SkinScrollBar.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <cstdint>

BEGIN_MESSAGE_MAP(CSkinScrollBar, CScrollBar)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {
// Means no part; OnMouseLeave also passes it as the flags of OnMouseMove to mark a call that is
// not a real move.
const UINT kNone = static_cast<UINT>(-1);
// Pixels at each end of the thumb that are copied as they are, while the middle is tiled.
const int kThumbCap = 3;

bool IsArrow(UINT uPart)
{
    return uPart == SB_LINEUP || uPart == SB_LINEDOWN;
}

bool IsTrack(UINT uPart)
{
    return uPart == SB_PAGEUP || uPart == SB_PAGEDOWN;
}

// The skin bitmap selected into a memory DC for as long as it lives.
class CBitmapDC : public CDC {
public:
    CBitmapDC(CDC* pDC, HBITMAP hBitmap)
    {
        CreateCompatibleDC(pDC);
        m_hOld = ::SelectObject(m_hDC, hBitmap);
    }
    // A bitmap can be selected into only one DC at a time, so the skin is released here for the
    // next user. It is not deleted.
    ~CBitmapDC() override { ::SelectObject(m_hDC, m_hOld); }

private:
    HGDIOBJ m_hOld;
};
} // namespace

CSkinScrollBar::CSkinScrollBar()
{
    m_si = {};
    m_si.cbSize = sizeof(m_si);
}

CSkinScrollBar::~CSkinScrollBar()
{
    // Destroyed while this class's handlers are still in force, not later from a base destructor.
    if (m_hWnd)
        DestroyWindow();
}

bool CSkinScrollBar::IsVertical() const
{
    return m_hWnd && (GetStyle() & SBS_VERT);
}

void CSkinScrollBar::SetBitmap(HBITMAP hBmp)
{
    if (!WY_CHECK(m_hWnd, "m_hWnd"))
        return;
    m_hBmp = hBmp;
    BITMAP bm = {};
    // The skin is nine square cells wide, so a bitmap of 144 pixels gives cells and a bar 16
    // thick. A null handle keeps the previous thickness.
    if (hBmp && ::GetObjectW(hBmp, sizeof(bm), &bm))
        m_nWidth = bm.bmWidth / 9;
    CRect rc;
    GetWindowRect(&rc);
    // MoveWindow takes parent coordinates for a child window. Only the thickness changes; the
    // length stays.
    GetParent()->ScreenToClient(&rc);
    if (IsVertical())
        rc.right = rc.left + m_nWidth;
    else
        rc.bottom = rc.top + m_nWidth;
    MoveWindow(&rc, TRUE);
}

// ---------------------------------------------------------------------------
// Geometry: computed along a vertical bar, transposed for a horizontal one.

CSkinScrollBar::stGeometry CSkinScrollBar::Geometry(bool bSpanRule) const
{
    // With w = 16, L = 200, range 0 to 99, page 20 and position 40, the track is 168, the span 80
    // and the thumb 20 * 168 / 100 = 33, if THUMB_MINSIZE is no larger. That leaves 135 free, an
    // offset of 40 * 135 / 80 = 67 and a thumb start of 83.
    const SCROLLINFO& si = m_si;
    int w = m_nWidth, L = m_nLength;
    // A tracking position other than −1 takes precedence over nPos, so the thumb follows the mouse
    // even if the parent sets positions meanwhile.
    int nTrackPos = si.nTrackPos == -1 ? si.nPos : si.nTrackPos;
    int nTrack = std::max(0, L - 2 * w);
    // At least 1, because the thumb length is divided by it.
    int nRange = std::max(1, si.nMax - si.nMin + 1);
    int nSpan = si.nMax - si.nMin - static_cast<int>(si.nPage) + 1;
    // Multiplied in 64 bits, since a large page times the track length can exceed 32.
    uint64_t nThumb = static_cast<uint64_t>(si.nPage) * static_cast<uint32_t>(nTrack) / static_cast<uint32_t>(nRange);
    // Raised to the minimum first and then cut to the track, so the thumb never outgrows a short
    // track.
    nThumb = std::min<uint64_t>(std::max<uint64_t>(nThumb, THUMB_MINSIZE), static_cast<uint64_t>(nTrack));
    // A page as large as the range (or larger) leaves nothing to scroll.
    if (nTrack < THUMB_MINSIZE || (bSpanRule && nSpan <= 0))
        nThumb = 0;
    stGeometry g;
    g.nThumb = static_cast<int>(nThumb);
    g.nFree = nTrack - g.nThumb;
    // When the two arrows use up the whole bar they share it: a length of 24 gives each 12 instead
    // of 16.
    g.nArrow = nTrack == 0 ? L / 2 : w;
    g.nSpan = nSpan;
    // With nothing to scroll, the free space is split evenly before and after the thumb.
    int nOffset = g.nFree / 2;
    if (nSpan > 0)
        nOffset = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(std::max(0, nTrackPos)) * g.nFree / nSpan, g.nFree));
    g.nThumbStart = g.nArrow + nOffset;
    return g;
}

CRect CSkinScrollBar::AlongAxis(int nStart, int nEnd) const
{
    if (IsVertical())
        return CRect(0, nStart, m_nWidth, nEnd);
    return CRect(nStart, 0, nEnd, m_nWidth);
}

// The five parts follow one another without gaps or overlap, so painting each of them covers the
// bar.
CRect CSkinScrollBar::GetRect(UINT uPart) const
{
    stGeometry g = Geometry(true);
    int L = m_nLength;
    switch (uPart) {
    case SB_LINEUP:
        return AlongAxis(0, g.nArrow);
    case SB_PAGEUP:
        return AlongAxis(g.nArrow, g.nThumbStart);
    case SB_THUMBTRACK:
        return AlongAxis(g.nThumbStart, g.nThumbStart + g.nThumb);
    case SB_PAGEDOWN:
        return AlongAxis(g.nThumbStart + g.nThumb, L - g.nArrow);
    default:
        return AlongAxis(L - g.nArrow, L);
    }
}

// Looks only at the position along the bar. A point before the start is no part, one beyond the
// end counts as the last arrow.
UINT CSkinScrollBar::HitTest(CPoint pt) const
{
    int nPos = IsVertical() ? pt.y : pt.x;
    if (nPos < 0)
        return kNone;
    // Without the span rule, a page covering the whole range still has a thumb here, while GetRect
    // gives it no length.
    stGeometry g = Geometry(false);
    if (nPos < g.nArrow)
        return SB_LINEUP;
    if (nPos < g.nThumbStart)
        return SB_PAGEUP;
    if (nPos < g.nThumbStart + g.nThumb)
        return SB_THUMBTRACK;
    if (nPos < m_nLength - g.nArrow)
        return SB_PAGEDOWN;
    return SB_LINEDOWN;
}

// Columns 0 to 3 are the up arrow, down arrow, thumb and track of a vertical bar, 4 to 7 the same
// for a horizontal one; rows are the states 0 normal, 1 hover and 2 pressed. With w = 16 a pressed
// horizontal thumb is (96, 32)-(112, 48).
CRect CSkinScrollBar::GetSrcRect(UINT uPart, int nState) const
{
    int nColumn = 0;
    if (uPart == SB_LINEDOWN)
        nColumn = 1;
    else if (IsTrack(uPart))
        nColumn = 3;
    else if (uPart == SB_THUMBTRACK)
        nColumn = 2;
    if (!IsVertical())
        nColumn += 4;
    int w = m_nWidth;
    return CRect(nColumn * w, nState * w, (nColumn + 1) * w, (nState + 1) * w);
}

// ---------------------------------------------------------------------------
// Painting.

void CSkinScrollBar::DrawThumb(CDC* pDC, const CRect& rcDest, CDC* pSrcDC, const CRect& rcCell)
{
    // Empty when there is no thumb, either because nothing can be scrolled or because the track is
    // too short.
    if (rcDest.IsRectEmpty())
        return;
    if (IsVertical()) {
        WY_CHECK(rcDest.Height() >= THUMB_MINSIZE, "pDestRect->bottom-pDestRect->top>=THUMB_MINSIZE");
        int w = rcCell.Width();
        // A thumb of 33 gets 3 pixels of cap at each end and 27 tiled pixels between them.
        pDC->BitBlt(rcDest.left, rcDest.top, w, kThumbCap, pSrcDC, rcCell.left, rcCell.top, SRCCOPY);
        pDC->BitBlt(rcDest.left, rcDest.bottom - kThumbCap, w, kThumbCap, pSrcDC, rcCell.left, rcCell.bottom - kThumbCap, SRCCOPY);
        CFreeUIHelper::TileBlt(pDC, CRect(rcDest.left, rcDest.top + kThumbCap, rcDest.right, rcDest.bottom - kThumbCap), pSrcDC,
                  CRect(rcCell.left, rcCell.top + kThumbCap, rcCell.right, rcCell.bottom - kThumbCap));
        return;
    }
    WY_CHECK(rcDest.Width() >= THUMB_MINSIZE, "pDestRect->right-pDestRect->left>=THUMB_MINSIZE");
    int h = rcCell.Height();
    pDC->BitBlt(rcDest.left, rcDest.top, kThumbCap, h, pSrcDC, rcCell.left, rcCell.top, SRCCOPY);
    pDC->BitBlt(rcDest.right - kThumbCap, rcDest.top, kThumbCap, h, pSrcDC, rcCell.right - kThumbCap, rcCell.top, SRCCOPY);
    CFreeUIHelper::TileBlt(pDC, CRect(rcDest.left + kThumbCap, rcDest.top, rcDest.right - kThumbCap, rcDest.bottom), pSrcDC,
              CRect(rcCell.left + kThumbCap, rcCell.top, rcCell.right - kThumbCap, rcCell.bottom));
}

// Arrows are copied one to one and are stretched only when the bar is too short to give them a
// full cell.
void CSkinScrollBar::DrawPart(CDC* pDC, UINT uPart, int nState)
{
    if (!m_hBmp)
        return;
    CBitmapDC mem(pDC, m_hBmp);
    CRect rcDest = GetRect(uPart), rcCell = GetSrcRect(uPart, nState);
    if (uPart == SB_THUMBTRACK)
        DrawThumb(pDC, rcDest, &mem, rcCell);
    else if (IsTrack(uPart))
        CFreeUIHelper::TileBlt(pDC, rcDest, &mem, rcCell);
    else if (rcDest.Size() == rcCell.Size())
        pDC->BitBlt(rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), &mem, rcCell.left, rcCell.top, SRCCOPY);
    else
        pDC->StretchBlt(rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), &mem, rcCell.left, rcCell.top, rcCell.Width(),
                        rcCell.Height(), SRCCOPY);
}

// Paints plain track over rc, which is how a thumb is wiped from its old place.
void CSkinScrollBar::TileTrack(CDC* pDC, const CRect& rc)
{
    if (!m_hBmp)
        return;
    CBitmapDC mem(pDC, m_hBmp);
    CFreeUIHelper::TileBlt(pDC, rc, &mem, GetSrcRect(SB_PAGEUP, 0));
}

void CSkinScrollBar::DrawTrackAndThumb(CDC* pDC, int nThumbState)
{
    DrawPart(pDC, SB_PAGEUP, 0);
    DrawPart(pDC, SB_THUMBTRACK, nThumbState);
    DrawPart(pDC, SB_PAGEDOWN, 0);
}

void CSkinScrollBar::DrawArrow(UINT uArrow, int nState)
{
    if (!WY_CHECK(IsArrow(uArrow), "uArrow==SB_LINEUP||uArrow==SB_LINEDOWN"))
        return;
    CClientDC dc(this);
    DrawPart(&dc, uArrow, nState);
}

void CSkinScrollBar::OnPaint()
{
    CPaintDC dc(this);
    DrawPart(&dc, SB_LINEUP, 0);
    DrawPart(&dc, SB_LINEDOWN, 0);
    DrawTrackAndThumb(&dc, 0);
}

void CSkinScrollBar::OnSize(UINT, int cx, int cy)
{
    Default();
    // Geometry depends on this length, so it must follow every change of size.
    m_nLength = IsVertical() ? cy : cx;
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Swallowed, so the system scroll bar does not start its own handling on a double click.
    case WM_LBUTTONDBLCLK:
        return 1;
    // Stored here and not passed on. Just the fields named in the mask change, and other messages
    // such as SBM_SETPOS go to the base class without touching m_si.
    case SBM_SETSCROLLINFO: {
        const auto* p = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!p)
            return 0;
        if (p->fMask & SIF_PAGE)
            m_si.nPage = p->nPage;
        if (p->fMask & SIF_POS)
            m_si.nPos = p->nPos;
        if (p->fMask & SIF_RANGE) {
            m_si.nMin = p->nMin;
            m_si.nMax = p->nMax;
        }
        if (wParam) {
            CClientDC dc(this);
            DrawTrackAndThumb(&dc, 0);
        }
        return 1;
    }
    case SBM_GETSCROLLINFO: {
        auto* p = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!p)
            return 0;
        if (p->fMask & SIF_PAGE)
            p->nPage = m_si.nPage;
        if (p->fMask & SIF_POS)
            p->nPos = m_si.nPos;
        if (p->fMask & SIF_TRACKPOS)
            p->nTrackPos = m_si.nTrackPos;
        if (p->fMask & SIF_RANGE) {
            p->nMin = m_si.nMin;
            p->nMax = m_si.nMax;
        }
        return 1;
    }
    default:
        return CScrollBar::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// The mouse.

void CSkinScrollBar::Notify(UINT nCode, int nPos)
{
    // SBS_VERT is 1 and WM_VSCROLL follows WM_HSCROLL directly, so adding the style bit picks the
    // right message.
    UINT nMsg = WM_HSCROLL + (GetStyle() & SBS_VERT);
    // The message holds only 16 bits of the position: 70000 arrives as 4464. A parent with a
    // larger range can read nTrackPos through SBM_GETSCROLLINFO while the call lasts.
    GetParent()->SendMessage(nMsg, MAKEWPARAM(nCode, static_cast<WORD>(nPos)), reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point)
{
    UINT uPart = HitTest(point);
    if (uPart == kNone)
        return;
    // Keeps moves and the release coming when the pointer leaves the bar.
    SetCapture();
    if (uPart == SB_THUMBTRACK) {
        m_bDrag = TRUE;
        m_ptDrag = point;
        // m_nDragPos stays fixed as the start of the drag, while nTrackPos moves with the mouse.
        m_si.nTrackPos = m_nDragPos = m_si.nPos;
        return;
    }
    m_uClicked = uPart;
    // The first step happens at once; holding the button repeats it after 500 ms and then every
    // 100 ms.
    Notify(uPart, 0);
    FreeUIInput().SetTimer(m_hWnd, TIMER_FIRST_REPEAT, 500);
    m_bPause = FALSE;
    if (IsArrow(uPart))
        DrawArrow(uPart, 2);
}

void CSkinScrollBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // Not armed again for the call from OnMouseLeave, when the pointer has just gone.
    if (!m_bTrackingLeave && nFlags != kNone) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
        m_bTrackingLeave = ::TrackMouseEvent(&tme);
    }
    if (m_bDrag) {
        stGeometry g = Geometry(true);
        int nDelta = IsVertical() ? point.y - m_ptDrag.y : point.x - m_ptDrag.x;
        int nSpan = m_si.nMax - m_si.nMin - static_cast<int>(m_si.nPage) + 1;
        // With a span of 80 and 135 free pixels, 27 pixels of movement are 80 * 27 / 135 = 16
        // positions. The distance is taken from the point of the press, so rounding does not add
        // up over many moves.
        int nStep = g.nFree == 0 ? 0 : static_cast<int>(static_cast<int64_t>(nSpan) * nDelta / g.nFree);
        int nNew = m_nDragPos + nStep;
        if (nNew < m_si.nMin)
            nNew = m_si.nMin;
        else if (nNew > nSpan)
            nNew = nSpan;
        // Moves too small to reach another position cause neither painting nor messages.
        if (nNew == m_si.nTrackPos)
            return;
        CClientDC dc(this);
        // Has to be read before nTrackPos changes, because GetRect derives the thumb from it.
        CRect rcOld = GetRect(SB_THUMBTRACK);
        m_si.nTrackPos = nNew;
        // The old thumb becomes track, and the new one is drawn pressed.
        TileTrack(&dc, rcOld);
        DrawPart(&dc, SB_THUMBTRACK, 2);
        Notify(SB_THUMBTRACK, m_si.nTrackPos);
        return;
    }
    if (m_uClicked != kNone) {
        // Leaving the pressed part only pauses the repeat; the timer runs on, and coming back
        // resumes the steps.
        m_bPause = !GetRect(m_uClicked).PtInRect(point);
        if (IsArrow(m_uClicked))
            DrawArrow(m_uClicked, m_bPause ? 0 : 2);
        return;
    }
    UINT uHit = nFlags == kNone ? kNone : HitTest(point);
    // Paints only when the part under the pointer changes. The track has no hover look, so only
    // thumb and arrows are redrawn.
    if (uHit == m_uHover)
        return;
    CClientDC dc(this);
    if (m_uHover == SB_THUMBTRACK || IsArrow(m_uHover))
        DrawPart(&dc, m_uHover, 0);
    if (uHit == SB_THUMBTRACK || IsArrow(uHit))
        DrawPart(&dc, uHit, 1);
    m_uHover = uHit;
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point)
{
    ::ReleaseCapture();
    if (m_bDrag) {
        m_bDrag = FALSE;
        // Sent while nTrackPos still holds the final position, so the parent can store it as nPos
        // before the thumb falls back to that.
        Notify(SB_THUMBPOSITION, m_si.nTrackPos);
        CClientDC dc(this);
        // If the parent settled on another position, the thumb is about to jump there, so its
        // present place is wiped first.
        if (m_si.nTrackPos != m_si.nPos)
            TileTrack(&dc, GetRect(SB_THUMBTRACK));
        m_si.nTrackPos = -1;
        DrawTrackAndThumb(&dc, GetRect(SB_THUMBTRACK).PtInRect(point) ? 1 : 0);
        return;
    }
    if (m_uClicked == kNone)
        return;
    // Only one of the two timers is running: the fast one once the first delay has passed,
    // otherwise the first.
    if (m_bFastRepeat) {
        FreeUIInput().KillTimer(m_hWnd, TIMER_REPEAT);
        m_bFastRepeat = FALSE;
    } else {
        FreeUIInput().KillTimer(m_hWnd, TIMER_FIRST_REPEAT);
    }
    if (IsArrow(m_uClicked))
        DrawArrow(m_uClicked, 0);
    m_uClicked = kNone;
}

void CSkinScrollBar::OnMouseLeave()
{
    // The system ends tracking with this message, so the next move has to request it again.
    m_bTrackingLeave = FALSE;
    OnMouseMove(kNone, CPoint(-1, -1));
}

void CSkinScrollBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_FIRST_REPEAT) {
        m_bFastRepeat = TRUE;
        FreeUIInput().KillTimer(m_hWnd, TIMER_FIRST_REPEAT);
        // Started before the step, so that RepeatStep can stop it straight away when the end is
        // already reached.
        FreeUIInput().SetTimer(m_hWnd, TIMER_REPEAT, 100);
        RepeatStep();
    } else if (nIDEvent == TIMER_REPEAT) {
        RepeatStep();
    }
}

// Sends one more step for the held part, or ends the repeat. Arrows stop at the ends of the range,
// paging stops once the thumb lies under the pointer. m_uClicked stays set until the button is
// released.
void CSkinScrollBar::RepeatStep()
{
    if (m_bPause)
        return;
    if (!WY_CHECK(m_uClicked != kNone && m_uClicked != SB_THUMBTRACK, "m_uClicked!=-1 && m_uClicked!=SB_THUMBTRACK") ||
        !WY_CHECK(m_uClicked <= SB_PAGEDOWN, "FALSE"))
        return;
    bool bStop;
    if (m_uClicked == SB_LINEUP)
        bStop = m_si.nPos == m_si.nMin;
    else if (m_uClicked == SB_LINEDOWN)
        bStop = m_si.nPos == m_si.nMax;
    else
        bStop = GetRect(SB_THUMBTRACK).PtInRect(FreeUICursorInClient(m_hWnd)) != FALSE;
    if (bStop)
        FreeUIInput().KillTimer(m_hWnd, TIMER_REPEAT);
    else
        Notify(m_uClicked, 0);
}
