/*
 * Drives one drawing tool over a stack of snapshots. Mouse events go through Route, which shifts
 * them to canvas coordinates, calls the tool and invalidates the area it touched; the paint that
 * follows reaches Present, which draws the newest snapshot and the tool's work off screen and
 * copies the result to the window. A finished drawing becomes a snapshot only there, so an event
 * alone adds no undo step. InitCanvas must come first, since Present and the event handlers do
 * nothing before it.
 */
#include "Easel/Canvas.h"

#include "Platform/Afx/Wnd.h"

namespace {

// A bitmap of the same size and format as hSource with its pixels.
HBITMAP CopyBitmap(HBITMAP hSource)
{
    DIBSECTION dib;
    // GetObjectW fills a whole DIBSECTION only for a DIB section and returns a smaller size for
    // other bitmaps, so the size tells the two kinds apart. Without the flag a DIB section would
    // be copied to a device-dependent bitmap.
    bool bDib = ::GetObjectW(hSource, sizeof(dib), &dib) == sizeof(dib);
    return static_cast<HBITMAP>(::CopyImage(hSource, IMAGE_BITMAP, 0, 0, bDib ? LR_CREATEDIBSECTION : 0));
}

} // namespace

CCanvas::CCanvas() : m_history(11)
{
}

CCanvas::~CCanvas() = default;

bool CCanvas::InitCanvas(CWnd* pWnd, const CRect& rect, HBITMAP hBackground)
{
    if (!pWnd)
        return false;
    m_pWnd = pWnd;
    m_rcCanvas = rect;
    // Only the history starts over; the current tool, the colour and the lock stay as they were.
    m_history.Clear();
    m_history.Push(CopyBitmap(hBackground));
    m_bReady = true;
    return true;
}

void CCanvas::SelDrawTool(IDrawTool* pTool)
{
    // The old tool must still be current while Present runs, since Present renders it and checks
    // its state. While the canvas is locked this paint does nothing, so work finished in OnDetach
    // is not kept here.
    if (m_pTool) {
        m_pTool->OnDetach();
        if (m_pWnd) {
            CClientDC dc(m_pWnd);
            Present(&dc);
        }
    }
    m_pTool = pTool;
    if (m_pTool)
        m_pTool->OnAttach();
}

void CCanvas::DrawPreHistory(CDC* pDC)
{
    HBITMAP hNewest = m_history.Newest();
    if (!hNewest)
        return;
    BITMAP bm;
    ::GetObjectW(hNewest, sizeof(bm), &bm);
    CDC snapshotDC;
    snapshotDC.CreateCompatibleDC(pDC);
    HGDIOBJ hOld = snapshotDC.SelectObject(hNewest);
    pDC->SetStretchBltMode(COLORONCOLOR);
    // Scales the snapshot to the canvas: an 800x600 background on a 400x300 canvas is halved.
    // Snapshots pushed by Present already have the canvas size and copy one to one while the
    // rectangle is unchanged.
    pDC->StretchBlt(0, 0, m_rcCanvas.Width(), m_rcCanvas.Height(), &snapshotDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    snapshotDC.SelectObject(hOld);
}

void CCanvas::Present(CDC* pDC)
{
    if (m_rcCanvas.IsRectEmpty() || !m_bReady || !pDC || m_bLocked)
        return;
    int nWidth = m_rcCanvas.Width(), nHeight = m_rcCanvas.Height();
    CDC memDC;
    CBitmap picture;
    // The bitmap is made from pDC because a new memory DC holds a monochrome one, and a bitmap
    // compatible with that would lose the colours.
    if (!memDC.CreateCompatibleDC(pDC) || !picture.CreateCompatibleBitmap(pDC, nWidth, nHeight))
        return;
    CBitmap* pOld = memDC.SelectObject(&picture);
    DrawPreHistory(&memDC);
    if (m_pTool)
        m_pTool->Render(&memDC, m_crColor);
    pDC->BitBlt(m_rcCanvas.left, m_rcCanvas.top, nWidth, nHeight, &memDC, 0, 0, SRCCOPY);
    // The picture must be out of the DC before the history takes it, as GDI selects a bitmap into
    // only one DC at a time.
    memDC.SelectObject(pOld);
    if (m_pTool && m_pTool->m_nDrawState == IDrawTool::DRAW_DONE) {
        // Detach gives up the handle, so picture's destructor does not delete the new snapshot.
        // The push comes before OnDrawEnd, which has to move the tool out of DRAW_DONE, or the
        // next Present would push another step.
        m_history.Push(static_cast<HBITMAP>(picture.Detach()));
        m_pTool->OnDrawEnd();
    }
}

void CCanvas::InvalidateCanvas()
{
    // No background erase is asked for, since Present covers the whole canvas; this avoids
    // flicker.
    m_pWnd->InvalidateRect(m_rcCanvas, FALSE);
}

bool CCanvas::UnDo()
{
    if (!m_history.UnDo())
        return false;
    InvalidateCanvas();
    return true;
}

bool CCanvas::CanUnDo() const
{
    return m_history.CanUnDo();
}

bool CCanvas::ReDo()
{
    if (!m_history.ReDo())
        return false;
    InvalidateCanvas();
    return true;
}

bool CCanvas::Accepts(const CPoint& point) const
{
    return m_bReady && m_pTool && m_rcCanvas.PtInRect(point);
}

void CCanvas::GetDirtyRect(CRect& r) const
{
    if (!m_pTool) {
        r.SetRectEmpty();
        return;
    }
    // The tool's rectangle is in canvas coordinates. With the canvas at (10,20), a tool rectangle
    // (0,0)-(30,40) becomes (10,20)-(40,60), then (5,15)-(45,65) with the margin.
    CPoint ptTopLeft = m_pTool->m_rect.TopLeft(), ptBottomRight = m_pTool->m_rect.BottomRight();
    CanvasToShowDC(ptTopLeft);
    CanvasToShowDC(ptBottomRight);
    r.SetRect(ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y);
    r.InflateRect(5, 5);
}

void CCanvas::Route(ToolHandler handler, unsigned int nFlags, CPoint point)
{
    if (!Accepts(point))
        return;
    ShowDCToCanvas(point);
    CRect rcBefore;
    // Taken before the handler runs, because the tool may move or shrink its rectangle; the union
    // with the later one also wipes what it drew at the old place. A handler that returns false
    // causes no repaint.
    GetDirtyRect(rcBefore);
    if (!(m_pTool->*handler)(nFlags, point))
        return;
    CRect rcAfter, rcDirty;
    GetDirtyRect(rcAfter);
    rcDirty.UnionRect(rcBefore, rcAfter);
    m_pWnd->InvalidateRect(rcDirty, FALSE);
}

void CCanvas::OnLeftButtonDown(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnLeftButtonDown, nFlags, point);
}

void CCanvas::OnLeftButtonUp(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnLeftButtonUp, nFlags, point);
}

void CCanvas::OnRightButtonDown(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnRightButtonDown, nFlags, point);
}

void CCanvas::OnRightButtonUp(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnRightButtonUp, nFlags, point);
}

void CCanvas::OnMiddleButtonDown(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnMiddleButtonDown, nFlags, point);
}

void CCanvas::OnMiddleButtonUp(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnMiddleButtonUp, nFlags, point);
}

void CCanvas::OnMouseMove(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnMouseMove, nFlags, point);
}

void CCanvas::OnLButtonDBClick(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnLButtonDBClick, nFlags, point);
}

void CCanvas::OnRButtonDBClick(unsigned int nFlags, CPoint point)
{
    Route(&IDrawTool::OnRButtonDBClick, nFlags, point);
}

bool CCanvas::OnSetCursor(CPoint point)
{
    if (!Accepts(point))
        return false;
    ShowDCToCanvas(point);
    return m_pTool->OnSetCursor(point);
}
