/*
 * Runs and paints a scrolling list with columns, in which a row owns one cell object per column.
 * Layout gives rows and cells fixed places in content coordinates and works out the scroll ranges;
 * painting and hit testing then turn those places into window positions with the two scroll
 * offsets and the header height. Changes to rows or widths go through Layout and Repaint, and
 * OnPaint draws everything into a bitmap before copying it to the screen. Mouse handlers ask
 * HitTest what lies under the point, update the selection or a check box, and report to the parent
 * window by WM_NOTIFY. The selection holds plain pointers to rows, so it follows rows through
 * inserts and sorts, but a row must leave it before being destroyed.
 */
#include "FreeUI/FreeFlexListCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/FreeUIMessages.h"

#include "WySystem/Log.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFreeFlexListCtrl, CFreeScrollWnd)

BEGIN_MESSAGE_MAP(CFreeFlexListCtrl, CFreeScrollWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(WM_FREEUI_HEADERDIVIDER, OnHeaderDivider)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
// Cells start this far in from the list's left edge.
const int kFirstCellLeft = 2;
// Pixels per horizontal line step.
const int kHorzLine = 10;

bool ShiftDown()
{
    return FreeUIKeyDown(VK_SHIFT);
}

bool CtrlDown()
{
    return FreeUIKeyDown(VK_CONTROL);
}
} // namespace

// Only the two drawing colours are worked out here. The pen and brush that use them are made on
// first paint, in PaintGridAndStripes and PaintSelection, or by RecolourColours.
CFreeFlexListCtrl::CFreeFlexListCtrl()
{
    LoadColorizeParam();
    m_clrGridDraw = ColorizeColor(m_clrGrid);
    m_clrSelDraw = ColorizeColor(m_clrSel);
}

CFreeFlexListCtrl::~CFreeFlexListCtrl() = default;

// ---------------------------------------------------------------------------
// Columns and rows.

CFreeFlexBaseItem* CFreeFlexListCtrl::CreateItem(UINT nType)
{
    // The caller becomes the owner of the new cell; InsertItem puts it straight into the row's
    // unique_ptr.
    CFreeFlexBaseItem* pItem;
    switch (nType) {
    case CFreeFlexBaseItem::KIND_IMAGE:
        pItem = new CFreeFlexImageItem;
        break;
    case CFreeFlexBaseItem::KIND_TEXT:
        pItem = new CFreeFlexTextItem;
        break;
    case CFreeFlexBaseItem::KIND_IMAGE_TEXT:
        pItem = new CFreeFlexImageTextItem;
        break;
    case CFreeFlexBaseItem::KIND_TEXT_IMAGE:
        pItem = new CFreeFlexTextImageItem;
        break;
    case CFreeFlexBaseItem::KIND_IMAGE_IMAGE_TEXT:
        pItem = new CFreeFlexImageImageTextItem;
        break;
    case CFreeFlexBaseItem::KIND_CHECK_TEXT:
        pItem = new CFreeFlexCheckTextItem;
        break;
    // A column of unknown kind gives an empty cell. Code that walks the cells of a row must
    // therefore test for null, as PlaceRows, HitTest and PaintCells do.
    default:
        return nullptr;
    }
    pItem->m_nType = static_cast<int>(nType);
    return pItem;
}

// A position past the end appends, and the return value is the index really used: with 3 columns,
// position 7 gives 3. Only the column list changes. Rows already present keep the cells they were
// made with, and nothing is laid out here; the next Layout sees the new widths through Placement.
int CFreeFlexListCtrl::InsertColumn(const stCOLUMN* pColumn)
{
    if (!WY_CHECK(pColumn, "pColumn") || pColumn->nPosition < 0)
        return -1;
    int nCount = static_cast<int>(m_vecColumnContent.size());
    if (pColumn->nPosition < nCount) {
        m_vecColumnContent.insert(m_vecColumnContent.begin() + pColumn->nPosition, *pColumn);
        return pColumn->nPosition;
    }
    m_vecColumnContent.push_back(*pColumn);
    return nCount;
}

BOOL CFreeFlexListCtrl::DeleteAllColumns()
{
    // Rows go first because their cells are matched to columns by index, and PlaceRows checks that
    // no row has more cells than there are columns.
    DeleteAllItems();
    m_vecColumnContent.clear();
    Repaint();
    return TRUE;
}

void CFreeFlexListCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 0 || nCol >= static_cast<int>(m_vecColumnContent.size()))
        return;
    m_vecColumnContent[nCol].nWidth = nWidth;
    RecalcLayout();
    Repaint();
}

// Puts pItem into column nCol of a new row and fills the other columns with fresh cells of each
// column's own kind.
int CFreeFlexListCtrl::InsertItem(CFreeFlexBaseItem* pItem, int nRow, int nCol)
{
    // The list owns pItem from here on, even when the call fails: a bad column returns -1 and the
    // unique_ptr deletes the item. A null pItem is reported but still accepted, and leaves an
    // empty cell.
    std::unique_ptr<CFreeFlexBaseItem> item(pItem);
    WY_CHECK(pItem, "pItem");
    if (!WY_CHECK(nCol >= 0 && nCol < static_cast<int>(m_vecColumnContent.size()), "FALSE"))
        return -1;
    auto pRow = std::make_unique<stFLEXROW>();
    for (int j = 0; j < static_cast<int>(m_vecColumnContent.size()); ++j)
        pRow->vecCells.emplace_back(j == nCol ? item.release() : CreateItem(m_vecColumnContent[j].nType));
    // A negative or too large row means append: with 5 rows, both -1 and 9 give index 5.
    int nIndex = nRow < 0 || nRow >= GetItemCount() ? GetItemCount() : nRow;
    m_vecRows.insert(m_vecRows.begin() + nIndex, std::move(pRow));
    // Rows above nIndex have not moved, so layout can start at the new one.
    Layout(nIndex);
    Repaint();
    return GetItemCount() - 1;
}

BOOL CFreeFlexListCtrl::DeleteItem(int nRow)
{
    if (!Row(nRow))
        return FALSE;
    // The selection holds a raw pointer to this row, so it has to be dropped before erase destroys
    // the row; otherwise the next ClearSelVec would write to freed memory.
    RemoveSelCell(nRow);
    m_vecRows.erase(m_vecRows.begin() + nRow);
    Layout(nRow);
    Repaint();
    return TRUE;
}

BOOL CFreeFlexListCtrl::DeleteAllItems()
{
    if (m_hWnd) {
        m_nVOffset = 0;
        SetScrollPos(SB_VERT, 0);
    }
    // Must come before the rows are cleared, since it resets the flag inside each selected row.
    ClearSelVec();
    m_vecRows.clear();
    m_nPlacedRows = 0;
    Repaint();
    return TRUE;
}

void CFreeFlexListCtrl::ResetScrollBars(int nBar)
{
    if (nBar == SB_HORZ) {
        // Lowering the flag matters as much as hiding the bar: Layout shows a bar again whenever
        // its flag is set and the content is too large.
        m_bHScrollAllowed = false;
        ShowBar(SB_HORZ, FALSE);
    } else if (nBar == SB_BOTH) {
        m_bHScrollAllowed = m_bVScrollAllowed = false;
        ShowBar(SB_BOTH, FALSE);
    }
    RecalcLayout();
    Repaint();
}

void CFreeFlexListCtrl::Repaint(BOOL bErase)
{
    // A null window would invalidate the whole desktop.
    if (!m_hWnd)
        return;
    // While the whole window waits for its paint, asking again changes
    // nothing but costs a trip to the window server; filling a list asks
    // several times per row.
    RepaintState need = bErase ? REPAINT_ERASE : REPAINT_PLAIN;
    // This relies on the states rising from none through plain to erase. A plain request is
    // covered by a waiting erase, while an erase request still gets through when only a plain one
    // is waiting. OnPaint sets the state back to none.
    if (m_repaintPending >= need)
        return;
    Invalidate(bErase);
    m_repaintPending = need;
}

void CFreeFlexListCtrl::PostNcDestroy()
{
    // The window may go while a paint is still owed. If the state stayed pending, Repaint would
    // ignore requests for a window created later on the same object.
    m_repaintPending = REPAINT_NONE;
    CFreeScrollWnd::PostNcDestroy();
}

// ---------------------------------------------------------------------------
// Geometry and layout.

int CFreeFlexListCtrl::Pitch() const
{
    // The distance from one row top to the next, for example 22 for height 20 and gap 2. It is
    // kept at 1 or more because Layout, OnSize, HitTest and PaintCells divide by it and the grid
    // loop advances by it.
    return std::max(1, m_nRowHeight + m_nRowGap);
}

int CFreeFlexListCtrl::HeaderHeight() const
{
    return m_bShowHeader ? m_header.m_nHeaderHeight : 0;
}

CRect CFreeFlexListCtrl::RowArea()
{
    CRect rc;
    GetViewRect(&rc);
    // A view shorter than the header gives an empty area instead of an inverted one: with the view
    // from 0 to 15 and a header of 20, the top becomes 15 and the height 0.
    rc.top = std::min<int>(rc.top + HeaderHeight(), rc.bottom);
    return rc;
}

// Returns null for an index out of range, so callers use it as their bounds check.
stFLEXROW* CFreeFlexListCtrl::Row(int nRow) const
{
    if (nRow < 0 || nRow >= GetItemCount())
        return nullptr;
    return m_vecRows[nRow].get();
}

CFreeFlexBaseItem* CFreeFlexListCtrl::Cell(int nRow, int nCol) const
{
    stFLEXROW* pRow = Row(nRow);
    // The limit is the row's own cell count, not the number of columns. A column of -1, as HitTest
    // reports for a miss, is fine and gives null.
    if (!pRow || nCol < 0 || nCol >= static_cast<int>(pRow->vecCells.size()))
        return nullptr;
    return pRow->vecCells[nCol].get();
}

// A linear search by address. The selection stores rows rather than indexes, so an index has to be
// looked up when it is needed; -1 means the row is not in the list.
int CFreeFlexListCtrl::IndexOf(const stFLEXROW* pRow) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_vecRows[i].get() == pRow)
            return i;
    }
    return -1;
}

void CFreeFlexListCtrl::RecalcLayout()
{
    Layout(0);
}

// A snapshot of the sizes that PlaceRows works from. Layout compares it with the one from the last
// run to tell whether rows placed earlier are still right. A size newly used in PlaceRows has to
// be added here too, or old rows would keep outdated places.
CFreeFlexListCtrl::stPlacement CFreeFlexListCtrl::Placement() const
{
    stPlacement placement = {m_nRowHeight, m_nRowGap, m_nCellPad, {}};
    for (const stCOLUMN& column : m_vecColumnContent)
        placement.widths.push_back(column.nWidth);
    return placement;
}

// Places rows in content coordinates, with neither scroll offset nor header. With height 20, gap
// 2, padding 4 and widths 100 and 50, row 1 has its top at 22, its first cell from 2 to 106 and
// its second from 102 to 156. Neighbouring cells thus overlap by the padding.
void CFreeFlexListCtrl::PlaceRows(int nFirstRow)
{
    const int nPitch = Pitch();
    const int nColumns = static_cast<int>(m_vecColumnContent.size());
    for (int i = nFirstRow; i < GetItemCount(); ++i) {
        stFLEXROW& row = *m_vecRows[i];
        row.nTop = i * nPitch;
        int nLeft = kFirstCellLeft;
        for (int j = 0; j < static_cast<int>(row.vecCells.size()); ++j) {
            if (!WY_CHECK(j < nColumns, "j < m_vecColumnContent.size()"))
                break;
            int nWidth = m_vecColumnContent[j].nWidth;
            // An empty cell is reported, but its width still counts, so the cells after it stay
            // under their columns.
            if (CFreeFlexBaseItem* pCell = row.vecCells[j].get())
                pCell->m_rect = {nLeft, row.nTop, nLeft + nWidth + m_nCellPad, row.nTop + m_nRowHeight};
            else
                appAssertReleaseReport("pItem", __PRETTY_FUNCTION__, __FILE__, __LINE__);
            nLeft += nWidth;
        }
    }
}

// Places the rows that need it, decides which bars are shown, sets their ranges and finally pulls
// the offsets back inside the content. The order matters: a visible bar takes room from the other
// direction, and the ranges depend on the room that is left.
void CFreeFlexListCtrl::Layout(int nFirstChanged)
{
    // Rows before the first one that moved keep their places, as long as
    // the sizes they were placed with still hold; a list filled row by row
    // then places each row once.
    m_nPlacedRows = std::min(m_nPlacedRows, nFirstChanged);
    // Without a window only the count of placed rows is lowered. The first layout that has a
    // window then places everything from that row on.
    if (!m_hWnd)
        return;
    stPlacement placement = Placement();
    // Any changed size or column width moves cells in all rows, so the placed ones are thrown away
    // as well.
    if (!(placement == m_placement))
        m_nPlacedRows = 0;
    PlaceRows(m_nPlacedRows);
    m_nPlacedRows = GetItemCount();
    m_placement = std::move(placement);

    CRect rcClient, c;
    GetClientRect(&rcClient);
    // From here c is the room left for rows: the client area less the header, and less each bar as
    // it is found to be needed.
    c = rcClient;
    c.top += HeaderHeight();
    const int nPitch = Pitch();
    m_nContentHeight = GetItemCount() * nPitch;
    m_nContentWidth = 0;
    for (const stCOLUMN& column : m_vecColumnContent)
        m_nContentWidth += column.nWidth;

    const int nBar = m_nBarWidth;
    // The two bars can force each other. With a client width of 500, bars of 17 and content 490
    // wide, the columns fit by themselves, but if the rows need a vertical bar only 483 pixels
    // remain and a horizontal one is needed too.
    if (m_bVScrollAllowed) {
        // Room for the horizontal bar first: it may be what makes the
        // vertical one needed.
        if (m_bHScrollAllowed &&
            (m_nContentWidth > c.Width() || (m_nContentWidth > c.Width() - nBar && m_nContentHeight > c.Height())))
            c.bottom -= nBar;
        bool bShow = m_nContentHeight > c.Height();
        ShowBar(SB_VERT, bShow);
        if (bShow)
            c.right -= nBar;
    }
    if (m_bHScrollAllowed)
        ShowBar(SB_HORZ, m_nContentWidth > c.Width());
    RecalcScrollBarRect(rcClient.Width(), rcClient.Height());

    // Height left over below the last whole row. With a height of 210 and a pitch of 22 this is
    // 12. For 20 rows the largest offset is then 440 + 12 - 210 = 242, exactly 11 rows, so at the
    // end of the list a row still starts at the top edge. The height is held at 0 because the
    // remainder of a negative number would be negative.
    m_nRemainder = std::max(0, c.Height()) % nPitch;
    if (c.Height() < m_nContentHeight) {
        // Doubling until the content fits keeps every bar value within the
        // 16 bits that scroll messages carry, also when many rows arrive
        // before the first layout.
        while (m_nContentHeight / m_nScrollUnit > MAX_SCROLL_UNITS)
            m_nScrollUnit *= 2;
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE};
        // The vertical bar counts in units of m_nScrollUnit pixels while m_nVOffset stays in
        // pixels: with a unit of 4, content 40000 pixels high spans 10000 on the bar. An offset
        // must be divided by the unit before it is handed to this bar.
        si.nMax = m_nContentHeight / m_nScrollUnit + m_nRemainder / m_nScrollUnit;
        si.nPage = c.Height() / m_nScrollUnit;
        SetScrollInfo(SB_VERT, &si, TRUE);
    }
    // Deleting rows or growing the window can leave the offset beyond the end. With content 440,
    // remainder 12, height 210 and offset 264, only 188 pixels would be left to show, so the list
    // moves back to 242.
    if (m_nRemainder + m_nContentHeight - m_nVOffset < c.Height())
        ScrollToEndOfContent();

    if (c.Width() < m_nContentWidth) {
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE};
        si.nMax = m_nContentWidth;
        si.nPage = c.Width();
        SetScrollInfo(SB_HORZ, &si, TRUE);
        // Apart, so that the position is held against the new range.
        si.fMask = SIF_POS;
        si.nPos = m_nHOffset;
        SetScrollInfo(SB_HORZ, &si, TRUE);
    }
    // The same correction sideways: with content 600 wide, a view of 400 and an offset of 250,
    // only 350 pixels remain, so the offset drops to 200. Content narrower than the view goes to
    // 0.
    if (m_nContentWidth - m_nHOffset < c.Width()) {
        CRect rcView;
        GetViewRect(&rcView);
        m_nHOffset = m_nContentWidth > rcView.Width() ? m_nContentWidth - rcView.Width() : 0;
        SetScrollPos(SB_HORZ, m_nHOffset);
    }
}

// The largest offset is a whole number of rows: the last row ends
// m_nRemainder pixels above the bottom.
void CFreeFlexListCtrl::ScrollToEndOfContent()
{
    int nArea = RowArea().Height();
    if (m_nContentHeight > nArea) {
        m_nVOffset = m_nContentHeight + m_nRemainder - nArea;
        SetScrollPos(SB_VERT, m_nVOffset / m_nScrollUnit);
    } else {
        m_nVOffset = 0;
        SetScrollPos(SB_VERT, 0);
    }
}

void CFreeFlexListCtrl::OnSize(UINT nType, int cx, int cy)
{
    CFreeScrollWnd::OnSize(nType, cx, cy);
    m_header.SetHeaderRect(CRect(0, 0, cx, m_header.m_nHeaderHeight));
    m_nRemainder = std::max(0, cy - HeaderHeight()) % Pitch();
    // When the known content fits the new height, the list returns to the top before RecalcLayout
    // settles bars and ranges for the new size.
    if (RowArea().Height() >= m_nContentHeight) {
        m_nVOffset = 0;
        SetScrollPos(SB_VERT, 0);
    }
    RecalcLayout();
    Repaint();
}

// ---------------------------------------------------------------------------
// Scrolling.

void CFreeFlexListCtrl::StepDown(int nMaxOffset)
{
    if (m_nVOffset < nMaxOffset) {
        // The last step is cut short so that the offset never passes nMaxOffset.
        m_nVOffset = std::min(nMaxOffset, m_nVOffset + Pitch());
        SetScrollPos(SB_VERT, m_nVOffset / m_nScrollUnit);
    } else {
        // The content is already at the end. Only the thumb is put at the bar's last position,
        // which is the largest offset in bar units apart from rounding.
        SetScrollPos(SB_VERT, m_vBar.m_si.nMax - static_cast<int>(m_vBar.m_si.nPage));
    }
}

void CFreeFlexListCtrl::StepUp()
{
    if (m_nVOffset <= 0)
        return;
    m_nVOffset = std::max(0, m_nVOffset - Pitch());
    SetScrollPos(SB_VERT, m_nVOffset / m_nScrollUnit);
}

// The content moves in whole rows while the thumb follows the mouse: a
// quarter row of travel makes a row, and the rest of the pitch is owed.
void CFreeFlexListCtrl::ThumbTrack(int nPos, int nMaxOffset)
{
    // With row height 20 and gap 2 the threshold is 5 and the pitch 22. Dragging down by 6 moves
    // one row and leaves 6 - 22 = -16, so the next row comes after another 21 of travel.
    const int nQuarter = m_nRowHeight / 4;
    int nDelta = nPos - m_vBar.m_si.nPos;
    m_nThumbAccum += nDelta;
    if (nDelta > 0) {
        while (m_nThumbAccum >= nQuarter) {
            StepDown(nMaxOffset);
            m_nThumbAccum -= Pitch();
            if (m_nVOffset >= nMaxOffset) {
                // At either end the debt is dropped, so that dragging back starts from zero
                // instead of first working off travel that moved nothing.
                m_nThumbAccum = 0;
                break;
            }
        }
    } else {
        while (m_nThumbAccum <= -nQuarter) {
            StepUp();
            m_nThumbAccum += Pitch();
            if (m_nVOffset <= 0) {
                m_nThumbAccum = 0;
                break;
            }
        }
    }
    // StepDown and StepUp have set the thumb to the row offset. It goes back under the mouse here,
    // and the next nDelta is measured from this position.
    SetScrollPos(SB_VERT, nPos);
}

void CFreeFlexListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int nArea = RowArea().Height();
    const SCROLLINFO& si = m_vBar.m_si;
    // Leaves early when all rows fit or the bar has no range yet.
    if (m_nContentHeight <= nArea || si.nMax == si.nMin)
        return;
    // The same limit that ScrollToEndOfContent uses, so the line, page and thumb moves stop where
    // SB_BOTTOM lands.
    const int nMaxOffset = m_nRemainder + m_nContentHeight - nArea;
    switch (nSBCode) {
    case SB_LINEUP:
        StepUp();
        break;
    case SB_LINEDOWN:
        StepDown(nMaxOffset);
        break;
    case SB_PAGEUP:
        m_nVOffset = std::max(0, m_nVOffset - nArea);
        SetScrollPos(SB_VERT, m_nVOffset / m_nScrollUnit);
        break;
    case SB_PAGEDOWN:
        m_nVOffset = std::min(nMaxOffset, m_nVOffset + nArea);
        SetScrollPos(SB_VERT, m_nVOffset / m_nScrollUnit);
        break;
    case SB_THUMBTRACK:
        ThumbTrack(static_cast<int>(nPos), nMaxOffset);
        break;
    case SB_TOP:
        m_nVOffset = 0;
        SetScrollPos(SB_VERT, 0);
        break;
    case SB_BOTTOM:
        ScrollToEndOfContent();
        break;
    default:
        break;
    }
    Repaint();
}

// Unlike the vertical bar, this one counts in pixels, so offset and bar position are the same
// number and no unit conversion is needed.
void CFreeFlexListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    CRect rcView;
    GetViewRect(&rcView);
    const int nView = rcView.Width();
    const SCROLLINFO& si = m_hBar.m_si;
    if (m_nContentWidth <= nView || si.nMax == si.nMin)
        return;
    const int nMaxOffset = m_nContentWidth - nView;
    switch (nSBCode) {
    case SB_LINELEFT:
        // At an edge the content stays put; only the thumb is set, and the return avoids a
        // needless repaint. The right edge is treated alike.
        if (m_nHOffset <= 0) {
            SetScrollPos(SB_HORZ, 0);
            return;
        }
        m_nHOffset = std::max(0, m_nHOffset - kHorzLine);
        break;
    case SB_LINERIGHT:
        if (m_nHOffset >= nMaxOffset) {
            SetScrollPos(SB_HORZ, si.nMax - static_cast<int>(si.nPage) + 1);
            return;
        }
        m_nHOffset = std::min(nMaxOffset, m_nHOffset + kHorzLine);
        break;
    case SB_PAGELEFT:
        m_nHOffset = std::max(0, m_nHOffset - nView);
        break;
    case SB_PAGERIGHT:
        m_nHOffset = std::min(nMaxOffset, m_nHOffset + nView);
        break;
    case SB_THUMBTRACK:
        // The content follows the thumb pixel by pixel, without the row steps that ThumbTrack
        // makes.
        m_nHOffset = static_cast<int>(nPos);
        break;
    case SB_LEFT:
        m_nHOffset = 0;
        break;
    case SB_RIGHT:
        m_nHOffset = nMaxOffset;
        break;
    default:
        return;
    }
    SetScrollPos(SB_HORZ, m_nHOffset);
    Repaint();
}

// ---------------------------------------------------------------------------
// Cells.

BOOL CFreeFlexListCtrl::SetItemImage(int nRow, int nCol, int nImage, int nSub)
{
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetImage(nImage, nSub);
    Repaint();
    return TRUE;
}

int CFreeFlexListCtrl::GetItemImage(int nRow, int nCol, int nSub) const
{
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    return pCell ? pCell->GetImage(nSub) : -1;
}

BOOL CFreeFlexListCtrl::SetItemText(int nRow, int nCol, LPCTSTR pszText, int nSub)
{
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    if (!pCell)
        return FALSE;
    // Each new text also resets the cell to the list's current text colour, so a colour given to
    // the cell earlier does not survive this call.
    pCell->SetTextColor(m_clrCellText);
    pCell->SetText(pszText, nSub);
    Repaint();
    return TRUE;
}

// Gives an empty string both for a missing cell and for a cell without text.
CString CFreeFlexListCtrl::GetItemText(int nRow, int nCol)
{
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    LPCTSTR pszText = pCell ? pCell->GetText(0) : nullptr;
    return pszText ? CString(pszText) : CString();
}

// Stores the text of the cell's tip, not the text drawn in it. That is why no repaint follows:
// ShowCellTip reads it when the tip comes up.
BOOL CFreeFlexListCtrl::SetItemString(int nRow, int nCol, LPCTSTR pszTip)
{
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->m_strTip = pszTip;
    return TRUE;
}

bool CFreeFlexListCtrl::GetCheck(int nRow, int nCol)
{
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    return pCell && pCell->GetCheck();
}

// Neither repaints nor notifies the parent. OnLButtonUp, which toggles a box on a click, does both
// itself.
void CFreeFlexListCtrl::SetCheck(int nRow, int nCol, bool bCheck)
{
    if (CFreeFlexBaseItem* pCell = Cell(nRow, nCol))
        pCell->SetCheck(bCheck);
}

// Column -1 stands for the row's own value instead of a cell's. A missing row or cell also gives
// -1, so a stored -1 cannot be told apart from a failure.
INT_PTR CFreeFlexListCtrl::GetItemData(int nRow, int nCol)
{
    if (nCol == -1) {
        stFLEXROW* pRow = Row(nRow);
        return pRow ? pRow->nData : -1;
    }
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    return pCell ? pCell->m_dwData : -1;
}

BOOL CFreeFlexListCtrl::SetItemData(int nRow, INT_PTR nData, int nCol)
{
    if (nCol == -1) {
        stFLEXROW* pRow = Row(nRow);
        if (!pRow)
            return FALSE;
        pRow->nData = nData;
        return TRUE;
    }
    CFreeFlexBaseItem* pCell = Cell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->m_dwData = nData;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Selection.

void CFreeFlexListCtrl::MarkSelected(stFLEXROW* pRow)
{
    // The flag and the list must change together: bSelected is true while the row is in m_vecSel.
    // Callers make sure the row is not in the list yet, or it would appear twice.
    pRow->bSelected = true;
    m_vecSel.push_back(pRow);
}

BOOL CFreeFlexListCtrl::SetCurSel(int nRow)
{
    if (!Row(nRow))
        return FALSE;
    // Clearing first makes the result independent of the keyboard. With nothing selected, the
    // Shift and Ctrl branches of PushSelCell also just mark this one row. The right button
    // handlers use the same order.
    ClearSelVec();
    PushSelCell(nRow);
    Repaint();
    return TRUE;
}

// Applies a click to the selection. Plain clicks replace it, Ctrl adds the row, and Shift takes
// the range from the anchor, which is the last entry of m_vecSel. Without multiple selection the
// keys are ignored.
void CFreeFlexListCtrl::PushSelCell(int nRow)
{
    stFLEXROW* pRow = Row(nRow);
    if (!WY_CHECK(pRow, "FALSE"))
        return;
    bool bShift = m_bMultiSel && ShiftDown();
    bool bCtrl = m_bMultiSel && CtrlDown();
    if (bShift) {
        if (m_vecSel.empty()) {
            MarkSelected(pRow);
            return;
        }
        SelectRange(std::max(0, IndexOf(m_vecSel.back())), nRow, bCtrl);
        return;
    }
    if (bCtrl) {
        // Ctrl only adds: a row that is already selected stays selected and keeps its place in the
        // list.
        if (!pRow->bSelected)
            MarkSelected(pRow);
        return;
    }
    ClearSelVec();
    MarkSelected(pRow);
}

// The anchor goes last again, so it anchors the next Shift click too.
void CFreeFlexListCtrl::SelectRange(int nAnchor, int nRow, bool bKeep)
{
    // With anchor 5 and a click on row 2 the list becomes 2, 3, 4, 5. A further Shift click on row
    // 8 finds 5 at the back again and gives 6, 7, 8, 5.
    stFLEXROW* pAnchor = m_vecRows[nAnchor].get();
    if (bKeep) {
        // The anchor is taken out so that the final MarkSelected can append it without listing it
        // twice.
        m_vecSel.erase(std::remove(m_vecSel.begin(), m_vecSel.end(), pAnchor), m_vecSel.end());
        pAnchor->bSelected = false;
    } else {
        ClearSelVec();
    }
    for (int i = std::min(nAnchor, nRow); i <= std::max(nAnchor, nRow); ++i) {
        stFLEXROW* pRow = m_vecRows[i].get();
        // Rows selected before are still marked when bKeep is set, and are passed over here to
        // avoid double entries.
        if (i != nAnchor && !pRow->bSelected)
            MarkSelected(pRow);
    }
    MarkSelected(pAnchor);
}

void CFreeFlexListCtrl::RemoveSelCell(int nRow)
{
    stFLEXROW* pRow = Row(nRow);
    if (!WY_CHECK(pRow, "FALSE"))
        return;
    auto it = std::find(m_vecSel.begin(), m_vecSel.end(), pRow);
    if (it == m_vecSel.end())
        return;
    pRow->bSelected = false;
    m_vecSel.erase(it);
}

void CFreeFlexListCtrl::ClearSelVec()
{
    for (stFLEXROW* pRow : m_vecSel)
        pRow->bSelected = false;
    m_vecSel.clear();
}

// A position is simply a pointer to a selected row. The walk follows the order in which rows were
// selected, not their order in the list.
CFreeFlexListCtrl::POSITION CFreeFlexListCtrl::GetFirstSelectedItemPosition() const
{
    return m_vecSel.empty() ? nullptr : m_vecSel.front();
}

// Returns the row at pos and moves pos on, to null after the last one. Pointers are only compared
// here, so a row that was deselected meanwhile still gives its index but ends the walk.
int CFreeFlexListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    if (!pos)
        return -1;
    int nRow = IndexOf(pos);
    auto it = std::find(m_vecSel.begin(), m_vecSel.end(), pos);
    pos = it == m_vecSel.end() || it + 1 == m_vecSel.end() ? nullptr : *(it + 1);
    return nRow;
}

// ---------------------------------------------------------------------------
// Hit testing.

int CFreeFlexListCtrl::HitTest(stFLEXHITTEST* pHit)
{
    if (!WY_CHECK(pHit, "pHitTest"))
        return -1;
    CRect rcArea = RowArea();
    // A point outside the row area returns before the output fields are written. Callers therefore
    // fill them with HIT_NONE and -1 beforehand.
    if (!rcArea.PtInRect(pHit->pt))
        return -1;
    int x = pHit->pt.x + m_nHOffset;
    int y = pHit->pt.y - rcArea.top + m_nVOffset;
    int nIndex = y / Pitch();
    // The gap below a row belongs to no row. With pitch 22 and height 20, y = 43 gives index 1,
    // but 43 - 22 = 21 lies past the row's 20 pixels, so the result is -1.
    int nRow = nIndex < GetItemCount() && y - nIndex * Pitch() < m_nRowHeight ? nIndex : -1;
    pHit->nRow = nRow;
    pHit->nColumn = -1;
    pHit->nHitKind = CFreeFlexBaseItem::HIT_NONE;
    if (nRow < 0)
        return -1;
    // Texts answer in the window's default font: no font is selected here.
    CClientDC dc(this);
    const stFLEXROW& row = *m_vecRows[nRow];
    // The first cell that answers wins, which settles the overlap between neighbours in favour of
    // the left one. A row can be hit without any cell; the row is then returned with column -1.
    for (int j = 0; j < static_cast<int>(row.vecCells.size()); ++j) {
        if (!row.vecCells[j])
            continue;
        int nKind = row.vecCells[j]->HitTest(&dc, x, y);
        if (nKind) {
            pHit->nColumn = j;
            pHit->nHitKind = nKind;
            break;
        }
    }
    return nRow;
}

int CFreeFlexListCtrl::ItemFromPoint(CPoint pt)
{
    stFLEXHITTEST hit = {pt, 0, -1, -1};
    return HitTest(&hit);
}

// The top is counted from the start of the row area: row 3 at pitch 22 with an offset of 44 gives
// 66 - 44 = 22. The width is the sum of the cell widths, padding included, and a missing row gives
// an empty rectangle.
void CFreeFlexListCtrl::GetItemRect(int nRow, RECT* pRect)
{
    stFLEXROW* pRow = Row(nRow);
    if (!pRow) {
        ::SetRectEmpty(pRect);
        return;
    }
    int nRight = 0;
    for (const std::unique_ptr<CFreeFlexBaseItem>& pCell : pRow->vecCells) {
        if (pCell)
            nRight += pCell->m_rect.right - pCell->m_rect.left;
    }
    int nTop = pRow->nTop - m_nVOffset;
    *pRect = {0, nTop, nRight, nTop + m_nRowHeight};
}

// ---------------------------------------------------------------------------
// Sorting.

int CFreeFlexListCtrl::CompareRows(const stFLEXROW& a, const stFLEXROW& b, PFNFLEXCOMPARE pfnCompare, void* pData, int nColumn) const
{
    // The callback gets two cells if both rows have the column, and the two rows otherwise. It
    // must match the nColumn given to SortItems, and has to cope with null for empty cells.
    if (nColumn >= 0 && nColumn < static_cast<int>(a.vecCells.size()) && nColumn < static_cast<int>(b.vecCells.size()))
        return pfnCompare(a.vecCells[nColumn].get(), b.vecCells[nColumn].get(), pData);
    return pfnCompare(const_cast<stFLEXROW*>(&a), const_cast<stFLEXROW*>(&b), pData);
}

// The callback returns a negative number when its first argument comes first, and must order items
// consistently, as std::stable_sort requires. Only the owning pointers move, so selected rows stay
// selected in their new places.
BOOL CFreeFlexListCtrl::SortItems(PFNFLEXCOMPARE pfnCompare, void* pData, int nColumn)
{
    if (!WY_CHECK(pfnCompare, "pfnCompare") || m_vecRows.size() < 2)
        return TRUE;
    // Rows that compare equal keep their order, so a sort by one column
    // keeps the order of the sort before it.
    std::stable_sort(m_vecRows.begin(), m_vecRows.end(),
                     [&](const std::unique_ptr<stFLEXROW>& a, const std::unique_ptr<stFLEXROW>& b) {
                         return CompareRows(*a, *b, pfnCompare, pData, nColumn) < 0;
                     });
    Layout(0);
    Repaint();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Colour scheme.

void CFreeFlexListCtrl::RecolourColours()
{
    m_clrGridDraw = ColorizeColor(m_clrGrid);
    m_clrSelDraw = ColorizeColor(m_clrSel);
    // The old pen and brush have to be deleted first, because an MFC GDI object must not be
    // attached to a new handle while it still holds one.
    m_penGrid.DeleteObject();
    m_penGrid.CreatePen(PS_SOLID, 1, m_clrGridDraw);
    m_brSel.DeleteObject();
    m_brSel.CreateSolidBrush(m_clrSelDraw);
}

// Passes the shift on to the header only after the list's own copy has accepted it, so that both
// keep the same colours. SetColorize and SetBright follow the same pattern.
BOOL CFreeFlexListCtrl::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    if (!CFreeColorizeCopies::SetShiftRGB(nShiftR, nShiftG, nShiftB))
        return FALSE;
    m_header.SetShiftRGB(nShiftR, nShiftG, nShiftB);
    return TRUE;
}

BOOL CFreeFlexListCtrl::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    if (!CFreeColorizeCopies::SetColorize(byHue, bySaturation, fAmount))
        return FALSE;
    m_header.SetColorize(byHue, bySaturation, fAmount);
    return TRUE;
}

BOOL CFreeFlexListCtrl::SetBright(int nBright, int nContrast)
{
    if (!CFreeColorizeCopies::SetBright(nBright, nContrast))
        return FALSE;
    m_header.SetBright(nBright, nContrast);
    return TRUE;
}

// Turns colouring off for the list and its header and works out the drawing colours anew. It does
// not ask for a repaint.
void CFreeFlexListCtrl::UpdateColors()
{
    m_bColorizeEnabled = false;
    RecolourColours();
    m_header.DisableColorize();
}

// ---------------------------------------------------------------------------
// Painting.

void CFreeFlexListCtrl::PaintBackground(CDC& dc, const CRect& rcView)
{
    if (!m_bmpParentBack.GetSafeHandle()) {
        COLORREF clr = m_bColorizeEnabled ? CFreeUIHelper::ColorizeColor(m_clrBack) : m_clrBack;
        dc.FillSolidRect(&rcView, clr);
        return;
    }
    CRect rcList, rcParent;
    GetWindowRect(&rcList);
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->GetWindowRect(&rcParent);
    else
        rcParent = rcList;
    CDC src;
    src.CreateCompatibleDC(&dc);
    CBitmap* pOld = src.SelectObject(&m_bmpParentBack);
    // Copies the piece of the parent's picture that lies under the list, which makes the list look
    // transparent. With the parent at screen x 200 and the list at 300, the source starts 100
    // pixels in. Without a parent both rectangles are equal and the shift is 0.
    dc.BitBlt(rcView.left, rcView.top, rcView.Width(), rcView.Height(), &src, rcList.left - rcParent.left + rcView.left,
              rcList.top - rcParent.top + rcView.top, SRCCOPY);
    // The member bitmap must be released from this context, since a bitmap can be selected into
    // only one device context at a time.
    src.SelectObject(pOld);
}

// Grid and stripes are fixed to the view; they do not scroll.
void CFreeFlexListCtrl::PaintGridAndStripes(CDC& dc, const CRect& rcView)
{
    const int nHeader = HeaderHeight(), nPitch = Pitch();
    const int nWidth = rcView.Width(), nHeight = rcView.Height();
    if (m_bGridLines) {
        if (!m_penGrid.GetSafeHandle())
            m_penGrid.CreatePen(PS_SOLID, 1, m_clrGridDraw);
        CPen* pOld = dc.SelectObject(&m_penGrid);
        // Lines run just below each row: header 24, height 20 and pitch 22 put them at 44, 66, 88
        // and so on.
        for (int y = nHeader + m_nRowHeight; y <= nHeight; y += nPitch) {
            dc.MoveTo(0, y);
            dc.LineTo(nWidth, y);
        }
        int x = 0;
        for (const stCOLUMN& column : m_vecColumnContent) {
            x += column.nWidth;
            dc.MoveTo(x, 0);
            dc.LineTo(x, nHeight);
        }
        dc.SelectObject(pOld);
    }
    if (!m_bAlternateRows)
        return;
    // Here k counts places in the view, not rows, so the top stripe keeps its colour whichever row
    // is scrolled there.
    for (int k = 0, nTop = nHeader; nTop < nHeight; ++k, nTop += nPitch)
        dc.FillSolidRect(CRect(0, nTop, nWidth, nTop + m_nRowHeight), ColorizeColor(k % 2 ? m_clrRowOdd : m_clrRowEven));
}

void CFreeFlexListCtrl::PaintSelection(CDC& dc, const CRect& rcView)
{
    if (!m_brSel.GetSafeHandle())
        m_brSel.CreateSolidBrush(m_clrSelDraw);
    const int nHeader = HeaderHeight();
    for (const stFLEXROW* pRow : m_vecSel) {
        if (pRow->vecCells.empty())
            break;
        // Row tops are content positions, so the offset is taken off and the header height added
        // to get the window position.
        int nTop = pRow->nTop - m_nVOffset + nHeader;
        // The selection is not sorted by position, so a row out of view is skipped and the loop
        // goes on.
        if (nTop + m_nRowHeight <= nHeader || nTop >= rcView.Height())
            continue;
        CRect rc(kFirstCellLeft, nTop, rcView.Width(), nTop + m_nRowHeight);
        CRgn rgn;
        CFreeUIHelper::GetRectRng(&rc, &rgn, 1);
        dc.FillRgn(&rgn, &m_brSel);
    }
}

// Only the rows that reach into the visible band are visited.
void CFreeFlexListCtrl::PaintCells(CDC& dc, const CRect& rcView)
{
    CRect rcArea = RowArea();
    const int nBandTop = m_nVOffset, nBandBottom = m_nVOffset + rcArea.Height();
    // Added to a cell's rectangle, this gives its window position: a top of 440 with the area
    // starting at 24 and an offset of 242 is drawn at 222.
    CPoint ptOffset(rcView.left - m_nHOffset, rcArea.top - m_nVOffset);
    // Starts one row before the first that can be visible: offset 242 at pitch 22 gives 11 - 1 =
    // 10. The rectangle test below drops a spare row, and the loop can stop at the first row under
    // the band because the tops rise with the index.
    for (int i = std::max(0, m_nVOffset / Pitch() - 1); i < GetItemCount(); ++i) {
        stFLEXROW& row = *m_vecRows[i];
        if (row.nTop >= nBandBottom)
            break;
        COLORREF clrOld = dc.SetTextColor(row.bSelected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        for (const std::unique_ptr<CFreeFlexBaseItem>& pCell : row.vecCells) {
            if (!pCell || (pCell->DrawsImages() && !m_pImageList))
                continue;
            if (pCell->m_rect.bottom > nBandTop && pCell->m_rect.top < nBandBottom)
                pCell->DrawItem(m_pImageList, dc, ptOffset, this);
        }
        if (row.bSelected)
            dc.SetTextColor(clrOld);
    }
}

void CFreeFlexListCtrl::OnPaint()
{
    // Cleared before drawing, so that a Repaint asked for while painting invalidates again instead
    // of being taken as already pending.
    m_repaintPending = REPAINT_NONE;
    // Must be constructed even when there is nothing to draw: it validates the window, and without
    // it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect rcClient, rcView;
    GetClientRect(&rcClient);
    GetViewRect(&rcView);
    if (rcView.IsRectEmpty())
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // The bitmap covers the whole client area although only the view is copied, so that drawing
    // can use window coordinates unchanged.
    bitmap.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);

    // Later layers cover earlier ones: background, grid and stripes, selection, cells. The header
    // comes last, so it hides any part of a cell that reaches under it.
    PaintBackground(mem, rcView);
    mem.SetBkMode(TRANSPARENT);
    CFont* pOldFont = g_pDefaultFont ? mem.SelectObject(g_pDefaultFont) : nullptr;
    PaintGridAndStripes(mem, rcView);
    if (m_bDrawSelection && !m_vecRows.empty())
        PaintSelection(mem, rcView);
    PaintCells(mem, rcView);
    if (m_bShowHeader)
        m_header.DrawHeader(&mem, m_vecColumnContent, -m_nHOffset);

    dc.BitBlt(rcView.left, rcView.top, rcView.Width(), rcView.Height(), &mem, rcView.left, rcView.top, SRCCOPY);
    if (pOldFont)
        mem.SelectObject(pOldFont);
    // The bitmap is destroyed before the memory context, and GDI cannot delete a bitmap that is
    // still selected, so the old one has to go back in first.
    mem.SelectObject(pOldBitmap);
}

// ---------------------------------------------------------------------------
// Mouse.

NMLISTVIEW CFreeFlexListCtrl::Record(UINT nCode, int nRow, int nColumn, CPoint point) const
{
    NMLISTVIEW record{};
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    record.hdr.code = nCode;
    record.iItem = nRow;
    record.iSubItem = nColumn;
    record.ptAction = point;
    return record;
}

// SendMessage returns only after the parent has handled the notification, so the record may live
// on the caller's stack.
void CFreeFlexListCtrl::Notify(WPARAM wParam, NMLISTVIEW& record)
{
    if (HWND hParent = ::GetParent(m_hWnd))
        ::SendMessageW(hParent, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(&record));
}

// Windows sends WM_MOUSELEAVE once per request, so tracking has to be asked for again after each
// leave.
void CFreeFlexListCtrl::ArmMouseLeave()
{
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    m_bTrackingLeave = ::TrackMouseEvent(&tme);
}

void CFreeFlexListCtrl::ClearHotColumn()
{
    if (m_header.m_nHotColumn == -1)
        return;
    m_header.m_nHotColumn = -1;
    Repaint(FALSE);
}

void CFreeFlexListCtrl::OnLButtonDown(UINT, CPoint)
{
    SetFocus();
    // OnHeaderDivider has stored the column whose divider is under the mouse; -1 means there is
    // none and the press starts no drag.
    if (m_nSizingColumn != -1) {
        m_bSizing = true;
        ::SetCursor(g_hDefaultHandCursor);
    }
    // With the capture set, moves and the release still arrive when the mouse leaves the window
    // during a drag.
    SetCapture();
}

void CFreeFlexListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bSizing && m_bShowHeader) {
        ArmMouseLeave();
        if (m_nSizingColumn < 0 || m_nSizingColumn >= static_cast<int>(m_vecColumnContent.size()))
            return;
        // The column's left edge in the window is the sum of the widths before it less the offset.
        // With widths 100 and 80, an offset of 30 and the mouse at 170, column 1 starts at 70 and
        // becomes 100 wide. A width never falls below 1.
        int nLeft = -m_nHOffset;
        for (int j = 0; j < m_nSizingColumn; ++j)
            nLeft += m_vecColumnContent[j].nWidth;
        m_vecColumnContent[m_nSizingColumn].nWidth = std::max(1, static_cast<int>(point.x) - nLeft);
        RecalcLayout();
        Repaint(FALSE);
        return;
    }
    CRect rcView;
    GetViewRect(&rcView);
    bool bInView = rcView.PtInRect(point) != FALSE;
    if (m_bShowHeader && !bInView) {
        ClearHotColumn();
        return;
    }
    if (bInView && m_bCellTips)
        UpdateCellTip(point);
    if (m_bShowHeader && m_header.TrackMouse(m_vecColumnContent, m_hWnd, point.x, point.y, -m_nHOffset)) {
        ArmMouseLeave();
        Repaint(FALSE);
    }
    CFreeScrollWnd::OnMouseMove(nFlags, point);
}

// Deals with the release in order: a check box is toggled and ends the matter, a row is selected,
// a divider drag is finished, and only then can it count as a click on the hot header column.
void CFreeFlexListCtrl::OnLButtonUp(UINT, CPoint point)
{
    ::ReleaseCapture();
    stFLEXHITTEST hit = {point, CFreeFlexBaseItem::HIT_NONE, -1, -1};
    int nRow = HitTest(&hit);
    // A drag of a divider ends on its release, wherever that falls.
    CFreeFlexBaseItem* pCell = m_bSizing ? nullptr : Cell(nRow, hit.nColumn);
    if (pCell && hit.nHitKind == CFreeFlexBaseItem::HIT_CHECK) {
        // Toggled before the parent is told, so that GetCheck already gives the new state inside
        // its handler.
        pCell->SetCheck(!pCell->GetCheck());
        NMLISTVIEW record = Record(static_cast<UINT>(FREEUI_LVN_CHECKCHANGED), nRow, hit.nColumn, point);
        Notify(static_cast<WPARAM>(GetDlgCtrlID()), record);
        Repaint();
        return;
    }
    if (nRow >= 0 && m_bClickSelects)
        PushSelCell(nRow);
    if (m_bSizing) {
        m_bSizing = false;
        Repaint();
        return;
    }
    CRect rcView;
    GetViewRect(&rcView);
    if (!rcView.PtInRect(point))
        return;
    int nHot = m_header.m_nHotColumn;
    if (nHot != -1) {
        // The sort column is set before the parent hears of the click. The rows are not sorted
        // here; that is left to whoever handles the notification.
        m_header.m_nSortColumn = nHot;
        NMLISTVIEW record = Record(static_cast<UINT>(LVN_COLUMNCLICK), -1, nHot, point);
        Notify(static_cast<WPARAM>(GetDlgCtrlID()), record);
    }
    Repaint();
}

void CFreeFlexListCtrl::OnRButtonDown(UINT, CPoint point)
{
    stFLEXHITTEST hit = {point, CFreeFlexBaseItem::HIT_NONE, -1, -1};
    int nRow = HitTest(&hit);
    if (nRow >= 0) {
        ClearSelVec();
        PushSelCell(nRow);
    }
    if (!RowArea().PtInRect(point))
        return;
    // A click below the last row or in a gap is reported too, with row -1. The hit kind travels in
    // lParam, and wParam is 0 here, so the parent should take the sender from the record's header.
    if (::GetParent(m_hWnd)) {
        NMLISTVIEW record = Record(static_cast<UINT>(NM_RCLICK), nRow, hit.nColumn, point);
        record.lParam = hit.nHitKind;
        Notify(0, record);
        Repaint();
    }
    Default();
}

void CFreeFlexListCtrl::OnRButtonUp(UINT, CPoint point)
{
    int nRow = ItemFromPoint(point);
    if (nRow >= 0) {
        ClearSelVec();
        PushSelCell(nRow);
    }
    // Default processing of this message is what produces WM_CONTEXTMENU, so the row under the
    // mouse is selected first and a menu handler finds it in the selection.
    Default();
    Repaint();
}

void CFreeFlexListCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    // Double clicks on the header are not reported; those on empty space below the rows are, with
    // row -1.
    if (!RowArea().PtInRect(point))
        return;
    if (::GetParent(m_hWnd)) {
        stFLEXHITTEST hit = {point, CFreeFlexBaseItem::HIT_NONE, -1, -1};
        int nRow = HitTest(&hit);
        NMLISTVIEW record = Record(static_cast<UINT>(NM_DBLCLK), nRow, hit.nColumn, point);
        record.lParam = hit.nHitKind;
        Notify(0, record);
    }
    Default();
}

void CFreeFlexListCtrl::OnMouseLeave()
{
    ClearHotColumn();
    // Stops a tip that is still waiting, which would otherwise come up after the mouse has gone.
    FreeUIInput().KillTimer(m_hWnd, TIMER_CELL_TIP);
    HideCellTip();
    m_bSizing = false;
    m_nSizingColumn = -1;
    CFreeScrollWnd::OnMouseLeave();
}

BOOL CFreeFlexListCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_bShowHeader && m_bSizing && m_nSizingColumn != -1) {
        ::SetCursor(g_hDefaultHandCursor);
        // TRUE ends the processing of this message. Default handling would put the normal cursor
        // back in the middle of a drag.
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

LRESULT CFreeFlexListCtrl::OnHeaderDivider(WPARAM wParam, LPARAM lParam)
{
    // Without the sizing cursor columns cannot be resized.
    if (!m_bShowHeader || !g_hDefaultHandCursor)
        return 0;
    // Kept for OnLButtonDown and OnMouseMove, which use it as the column to resize.
    m_nSizingColumn = static_cast<int>(lParam);
    ::SetCursor(wParam == 1 ? g_hDefaultHandCursor : ::LoadCursorW(nullptr, IDC_ARROW));
    return 0;
}

// Keys get no default processing: the list has no keyboard navigation.
void CFreeFlexListCtrl::OnKeyDown(UINT, UINT, UINT) {}

// ---------------------------------------------------------------------------
// Cell tip.

void CFreeFlexListCtrl::HideCellTip()
{
    if (m_tip.m_hWnd && m_tip.IsWindowVisible())
        m_tip.ShowWindow(SW_HIDE);
}

void CFreeFlexListCtrl::UpdateCellTip(CPoint point)
{
    stFLEXHITTEST hit = {point, CFreeFlexBaseItem::HIT_NONE, -1, -1};
    int nRow = HitTest(&hit);
    // Only hits above HIT_CELL bring up a tip; merely being inside a cell is not enough.
    if (nRow < 0 || hit.nHitKind <= CFreeFlexBaseItem::HIT_CELL) {
        FreeUIInput().KillTimer(m_hWnd, TIMER_CELL_TIP);
        HideCellTip();
        return;
    }
    CFreeFlexBaseItem* pCell = Cell(nRow, hit.nColumn);
    if (!pCell)
        return;
    if (pCell->m_strTip.IsEmpty()) {
        FreeUIInput().KillTimer(m_hWnd, TIMER_CELL_TIP);
        HideCellTip();
        return;
    }
    // The tip for this very cell is already showing, so it just follows the mouse. Otherwise each
    // move sets the timer again, and OnTimer later shows the tip for the place remembered in
    // m_tipPending.
    if (m_tip.m_hWnd && m_tip.IsWindowVisible() && m_tipPending.nRow == nRow && m_tipPending.nColumn == hit.nColumn) {
        m_tip.MoveToCursor();
        return;
    }
    FreeUIInput().SetTimer(m_hWnd, TIMER_CELL_TIP, CELL_TIP_DELAY);
    m_tipPending = hit;
}

void CFreeFlexListCtrl::ShowCellTip()
{
    const stFLEXHITTEST& pending = m_tipPending;
    // Rows may have been deleted while the timer ran, so the remembered place is checked again
    // before use.
    if (!Row(pending.nRow) || pending.nHitKind <= CFreeFlexBaseItem::HIT_CELL)
        return;
    CFreeFlexBaseItem* pCell = Cell(pending.nRow, pending.nColumn);
    if (!pCell)
        return;
    if (pCell->m_strTip.IsEmpty()) {
        HideCellTip();
        return;
    }
    // Making the tip takes the foreground; the focus goes back where it was.
    HWND hFocus = ::GetFocus();
    if (!m_tip.m_hWnd)
        m_tip.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"FreeTip", L"", WS_POPUP | WS_CHILD, CRect(0, 0, 0, 0), this, 0);
    m_tip.m_strText = pCell->m_strTip;
    m_tip.ShowTip();
    m_tip.ShowWindow(SW_SHOWNOACTIVATE);
    m_tip.Invalidate();
    m_tip.UpdateWindow();
    if (hFocus)
        ::SetFocus(hFocus);
}

void CFreeFlexListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    CFreeScrollWnd::OnTimer(nIDEvent);
    if (nIDEvent != TIMER_CELL_TIP)
        return;
    // Windows timers repeat, and the tip needs just one tick.
    FreeUIInput().KillTimer(m_hWnd, TIMER_CELL_TIP);
    ShowCellTip();
}
