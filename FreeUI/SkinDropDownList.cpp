/*
 * Lays out, paints and scrolls a combo box's rows and hands the chosen one back to the combo. The
 * items stay in the combo's m_vecItems; RecalcLayout writes each row's rectangle there and hit
 * testing and painting read it back, so it must run after the items, the row height or the window
 * size change. The scroll position is held twice, as m_nScrollOffset in pixels and m_nFirstVisible
 * in rows: painting picks rows by the second and places them by the first, so the two must move
 * together.
 */
#include "FreeUI/SkinDropDownList.h"

#include "FreeUI/FreeCombobox.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/MemDC.h"

#include "WySystem/Log.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSkinDropDownListBase, CFreeScrollWnd)

BEGIN_MESSAGE_MAP(CSkinDropDownListBase, CFreeScrollWnd)
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CSkinDropDownListBase::CSkinDropDownListBase()
{
    m_bBorder = true;
    CFreeUIHelper::RegisterWindowClass(L"FreeDropList");
}

void CSkinDropDownListBase::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    if (!m_pParent)
        return;
    CFreeScrollWnd::OnActivateApp(bActive, dwThreadID);
    // Only an open list closes; a closed one has nothing to announce.
    if (!bActive && IsWindowVisible())
        m_pParent->HideDropList(false);
}

void CSkinDropDownListBase::ShowOnTop(CWnd& popup)
{
    // Top-most as the system's own drop lists are: however the owner's place
    // in the window order changes while the list is open, the list stays
    // above it. It never lingers over another program: it closes when the
    // application loses the activation. Showing alone would leave the order
    // as it was (a window with the child bit keeps its place when shown).
    ::SetWindowPos(popup.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

IMPLEMENT_DYNAMIC(CSkinDropDownList, CSkinDropDownListBase)

BEGIN_MESSAGE_MAP(CSkinDropDownList, CSkinDropDownListBase)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {
// DT_VCENTER takes effect only together with DT_SINGLELINE; DT_NOPREFIX keeps an ampersand in an
// item's text from turning into an underline.
const UINT kTextFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS;
}

int CSkinDropDownList::ItemCount() const
{
    return m_pParent ? m_pParent->GetCount() : 0;
}

int CSkinDropDownList::LastFirstRow() const
{
    // Ten items with six visible rows give 4, so rows 4 to 9 fill the last page; a list that fits
    // gives 0.
    return std::max(0, ItemCount() - m_nVisibleRows);
}

int CSkinDropDownList::MaxOffset()
{
    CRect rcView;
    GetViewRect(&rcView);
    // Adding the remainder makes the limit a whole number of rows. Ten rows of 20 in a view of 124
    // leave a remainder of 4, so the limit is 200 + 4 - 124 = 80, four rows, in step with
    // LastFirstRow. RecalcLayout must have set m_nRemainder for the present view.
    return std::max(0, m_nTotalHeight + m_nRemainder - rcView.Height());
}

// ---------------------------------------------------------------------------
// Layout.

void CSkinDropDownList::AutoAdjustWindowPos()
{
    if (!m_pParent)
        return;
    CRect rcCombo;
    m_pParent->GetWindowRect(&rcCombo);
    int n = ItemCount();
    // The extra 4 pixels are the 2-pixel inset above and below the rows: three rows of 20 give 64,
    // and ten items with six visible rows give 124. An empty list gets height 0.
    int nHeight = n ? std::min(n, m_nVisibleRows) * m_nRowHeight + 4 : 0;
    MoveWindow(rcCombo.left - 1, rcCombo.bottom + 1, rcCombo.Width() + 2, nHeight, TRUE);
}

void CSkinDropDownList::RecalcLayout()
{
    if (!m_hWnd)
        return;
    m_nTotalHeight = ItemCount() * m_nRowHeight;
    CRect rcView;
    GetViewRect(&rcView);
    // The bar goes first because showing it can change the view; the rectangle is read again
    // before the rows and the remainder are worked out from it.
    ShowBar(SB_VERT, m_nTotalHeight > rcView.Height());
    GetViewRect(&rcView);
    MoveItems();
    m_nRemainder = m_nRowHeight ? rcView.Height() % m_nRowHeight : 0;
    if (rcView.Height() < m_nTotalHeight) {
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE, 0, m_nTotalHeight + m_nRemainder, static_cast<UINT>(rcView.Height()), 0, 0};
        SetScrollInfo(SB_VERT, &si, TRUE);
    }
    // A list that got shorter can leave the old offset past its end. With offset 80 and a view of
    // 124, going from ten rows of 20 to seven leaves 140 + 4 - 80 = 64, so ScrollToBottom moves to
    // offset 20 and first row 1.
    if (m_nTotalHeight + m_nRemainder - m_nScrollOffset < rcView.Height())
        ScrollToBottom();
}

void CSkinDropDownList::MoveItems()
{
    if (!m_pParent) {
        appAssertReleaseReport("m_pParent", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CRect rcView;
    GetViewRect(&rcView);
    rcView.DeflateRect(2, 2);
    int i = 0;
    for (stComboItem& item : m_pParent->m_vecItems) {
        // Scrolling does not touch these rectangles: with rows of 20, item 3 spans 62 to 82 at any
        // offset, and the readers subtract m_nScrollOffset themselves.
        item.rcItem = CRect(2, 2 + i * m_nRowHeight, rcView.right, 2 + (i + 1) * m_nRowHeight);
        ++i;
    }
}

int CSkinDropDownList::HitTest(int x, int y)
{
    if (!m_pParent)
        return -1;
    CRect rcView;
    GetViewRect(&rcView);
    CPoint pt(x, y);
    if (!rcView.PtInRect(pt))
        return -1;
    const std::vector<stComboItem>& items = m_pParent->m_vecItems;
    for (size_t i = 0; i < items.size(); ++i) {
        CRect rc(items[i].rcItem);
        // At offset 80 item 4 moves from 82..102 to 2..22, so a point at y 10 finds it.
        rc.OffsetRect(0, -m_nScrollOffset);
        if (rc.PtInRect(pt))
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Painting.

CRect CSkinDropDownList::PaintedRow(int nItem)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rc(m_pParent->m_vecItems[nItem].rcItem);
    rc.OffsetRect(0, -m_nScrollOffset);
    rc.right = rcClient.right - 2;
    if (m_nTotalHeight > rcClient.Height())
        rc.right -= m_nBarWidth;
    return rc;
}

// The rows are painted in the erase step, so a caller that wants them redrawn has to invalidate
// with the erase flag set, as OnMouseMove and OnVScroll do.
BOOL CSkinDropDownList::OnEraseBkgnd(CDC* pDC)
{
    if (!m_pParent) {
        appAssertReleaseReport("m_pParent", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return FALSE;
    }
    CRect rc;
    GetClientRect(&rc);
    CMemDC mem(pDC, rc);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    mem.Draw3dRect(&rc, m_pParent->m_crBorder, m_pParent->m_crBorder);
    mem.SetBkMode(TRANSPARENT);
    CFont* pOldFont = mem.SelectObject(g_pDefaultFont);
    int nLast = std::min(ItemCount(), m_nFirstVisible + m_nVisibleRows);
    for (int i = std::max(0, m_nFirstVisible); i < nLast; ++i) {
        CRect rcRow = PaintedRow(i);
        if (i == m_nHotItem) {
            CRgn rgn;
            CFreeUIHelper::GetRectRng(&rcRow, &rgn, 1);
            CBrush brush(m_crHighlight);
            mem.FillRgn(&rgn, &brush);
            mem.SetTextColor(RGB(255, 255, 255));
        } else {
            mem.SetTextColor(RGB(0, 0, 0));
        }
        const CString& text = m_pParent->m_vecItems[i].strText;
        CRect rcText = rcRow;
        rcText.left += 4;
        rcText.right = std::min<LONG>(rcText.left + mem.GetTextExtent(text).cx, rcRow.right);
        mem.DrawText(text, &rcText, kTextFormat);
    }
    if (pOldFont)
        mem.SelectObject(pOldFont);
    CFreeScrollWnd::OnEraseBkgnd(&mem);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The mouse.

void CSkinDropDownList::OnMouseMove(UINT nFlags, CPoint point)
{
    int nHit = HitTest(point.x, point.y);
    if (nHit != -1) {
        // A move within the same row repaints nothing. Leaving the rows keeps m_nHotItem, so the
        // last row pointed at stays highlighted.
        if (nHit != m_nHotItem) {
            m_nHotItem = nHit;
            CRect rcView;
            GetViewRect(&rcView);
            InvalidateRect(&rcView, TRUE);
        }
        if (m_bShowTip)
            ShowItemTip(point);
    } else if (m_Tip.m_hWnd && m_Tip.IsWindowVisible()) {
        m_Tip.ShowWindow(SW_HIDE);
    }
    CFreeScrollWnd::OnMouseMove(nFlags, point);
}

void CSkinDropDownList::ShowItemTip(CPoint)
{
    if (!m_pParent || m_nHotItem < 0 || m_nHotItem >= ItemCount())
        return;
    CRect rcRow = PaintedRow(m_nHotItem);
    const CString& text = m_pParent->m_vecItems[m_nHotItem].strText;
    CSize size;
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(g_pDefaultFont);
        size = dc.GetTextExtent(text);
        if (pOld)
            dc.SelectObject(pOld);
    }
    // The 4 is the painted text's left inset. In a row from 2 to 146, text 140 wide just fits and
    // needs no tip; 141 does.
    if (rcRow.left + 4 + size.cx <= rcRow.right) {
        if (m_Tip.m_hWnd && m_Tip.IsWindowVisible())
            m_Tip.ShowWindow(SW_HIDE);
        return;
    }
    if (!m_Tip.m_hWnd)
        m_Tip.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"FreeDropList", nullptr, WS_POPUP | WS_CHILD, CRect(0, 0, 0, 0), this, 0);
    POINT pt = {0, 0};
    FreeUIInput().GetCursorPos(&pt);
    m_Tip.SetWindowPos(nullptr, pt.x, pt.y + 22, size.cx + 4, size.cy + 6, SWP_NOZORDER | SWP_NOACTIVATE);
    m_Tip.m_strText = text;
    m_Tip.Invalidate(TRUE);
    ShowOnTop(m_Tip);
    SetFocus();
}

void CSkinDropDownList::OnLButtonDown(UINT, CPoint point)
{
    if (!m_pParent) {
        appAssertReleaseReport("m_pParent", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    // Under the mouse capture a press elsewhere on the screen arrives here too, with a point
    // outside the client area; it closes the list without confirming.
    if (!rcClient.PtInRect(point)) {
        m_pParent->HideDropList(false);
        return;
    }
    if (m_Tip.m_hWnd && m_Tip.IsWindowVisible())
        m_Tip.ShowWindow(SW_HIDE);
    CRect rcView;
    GetViewRect(&rcView);
    // A press on the bar or during a bar drag must not choose a row, so the list stays open and
    // the focus goes to the combo.
    if (IsBarBusy() || !rcView.PtInRect(point)) {
        m_pParent->SetFocus();
        return;
    }
    int nHit = HitTest(point.x, point.y);
    if (nHit != -1) {
        m_pParent->m_nCurSel = nHit;
        m_pParent->SetCurSel(nHit);
    }
    // A press below the items confirms the selection there is.
    m_pParent->HideDropList(true);
}

void CSkinDropDownList::AfterBarLButtonUp()
{
    SetCapture();
}

// ---------------------------------------------------------------------------
// Scrolling by whole rows.

void CSkinDropDownList::ScrollToTop()
{
    m_nScrollOffset = 0;
    m_nFirstVisible = 0;
    SetScrollPos(SB_VERT, 0);
}

void CSkinDropDownList::ScrollToBottom()
{
    CRect rcView;
    GetViewRect(&rcView);
    if (rcView.Height() >= m_nTotalHeight) {
        ScrollToTop();
        return;
    }
    m_nScrollOffset = MaxOffset();
    m_nFirstVisible = LastFirstRow();
    SetScrollPos(SB_VERT, m_nScrollOffset);
}

void CSkinDropDownList::ScrollToItem(int nItem)
{
    if (nItem <= 0) {
        ScrollToTop();
        return;
    }
    // These items belong to the last page and cannot stand at the top. With ten items and six
    // visible rows, item 4 goes to the bottom position, while item 3 becomes the first row, at
    // offset 60 for rows of 20.
    if (nItem >= ItemCount() - m_nVisibleRows) {
        ScrollToBottom();
        return;
    }
    m_nFirstVisible = nItem;
    m_nScrollOffset = nItem * m_nRowHeight;
    SetScrollPos(SB_VERT, m_nScrollOffset);
}

void CSkinDropDownList::LineUp(SCROLLINFO*)
{
    // When either value has reached zero both are reset, so the pixel and row positions cannot
    // drift apart at the top. LineDown does the same at the other end.
    if (m_nScrollOffset > 0 && m_nFirstVisible > 0) {
        m_nScrollOffset = std::max(0, m_nScrollOffset - m_nRowHeight);
        --m_nFirstVisible;
        SetScrollPos(SB_VERT, m_nScrollOffset);
        return;
    }
    ScrollToTop();
}

void CSkinDropDownList::LineDown(SCROLLINFO*)
{
    int nMax = MaxOffset();
    if (m_nScrollOffset < nMax && m_nFirstVisible < LastFirstRow()) {
        m_nScrollOffset = std::min(nMax, m_nScrollOffset + m_nRowHeight);
        ++m_nFirstVisible;
        SetScrollPos(SB_VERT, m_nScrollOffset);
        return;
    }
    m_nFirstVisible = LastFirstRow();
    m_nScrollOffset = nMax;
    SetScrollPos(SB_VERT, nMax);
}

void CSkinDropDownList::TrackThumb(const SCROLLINFO& si)
{
    // The 32-bit track position from the bar, not the message's 16 bits.
    int nTrack = si.nTrackPos == -1 ? si.nPos : si.nTrackPos;
    int nDelta = nTrack - si.nPos;
    m_nTrackAccum += nDelta;
    // A row turns after a quarter of its height, and each step takes a full row off the balance:
    // with rows of 20, a drag down from a zero balance steps at 5, 25 and 45 pixels of travel.
    int nQuarter = std::max(1, m_nRowHeight / 4);
    if (nDelta > 0) {
        while (m_nTrackAccum >= nQuarter) {
            LineDown(&m_vBar.m_si);
            m_nTrackAccum -= m_nRowHeight;
            if (m_nFirstVisible >= LastFirstRow()) {
                // At the end the unused movement is dropped; if kept, it would have to be undone
                // before dragging back had an effect.
                m_nTrackAccum = 0;
                break;
            }
        }
    } else if (nDelta < 0) {
        while (m_nTrackAccum <= -nQuarter) {
            LineUp(&m_vBar.m_si);
            m_nTrackAccum += m_nRowHeight;
            if (m_nFirstVisible <= 0) {
                m_nTrackAccum = 0;
                break;
            }
        }
    }
    // The line steps set the bar to a row boundary; this puts it back at the dragged position,
    // while the content stays on whole rows.
    SetScrollPos(SB_VERT, nTrack);
}

void CSkinDropDownList::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    CRect rcView;
    GetViewRect(&rcView);
    SCROLLINFO& si = m_vBar.m_si;
    if (rcView.Height() >= m_nTotalHeight || si.nMax == 0)
        return;
    // A view of 124 gives 120, six rows of 20: the pixel page has to match the m_nVisibleRows that
    // moves the row count below.
    int nPage = rcView.Height() - 4;
    switch (nSBCode) {
    case SB_LINEUP:
        LineUp(&si);
        break;
    case SB_LINEDOWN:
        LineDown(&si);
        break;
    case SB_PAGEUP:
        m_nScrollOffset = std::max(0, m_nScrollOffset - nPage);
        m_nFirstVisible = std::max(0, m_nFirstVisible - m_nVisibleRows);
        SetScrollPos(SB_VERT, m_nScrollOffset);
        break;
    case SB_PAGEDOWN:
        m_nScrollOffset = std::min(MaxOffset(), m_nScrollOffset + nPage);
        m_nFirstVisible = std::min(LastFirstRow(), m_nFirstVisible + m_nVisibleRows);
        SetScrollPos(SB_VERT, m_nScrollOffset);
        break;
    case SB_THUMBTRACK:
        TrackThumb(si);
        break;
    case SB_TOP:
        ScrollToTop();
        break;
    case SB_BOTTOM:
        ScrollToBottom();
        break;
    default:
        break;
    }
    Invalidate(TRUE);
}
