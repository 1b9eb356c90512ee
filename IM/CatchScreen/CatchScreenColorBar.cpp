/*
 * Draws a grid of colour, pen-width and eraser-width cells and turns a click on one into a setting
 * of the engine's canvas or pencil tool. The cells are not child windows: ColourCell, PenCell and
 * EraserCell compute their rectangles, and painting and hit testing both use them, so a cell is
 * drawn exactly where it can be clicked. A click goes through HitTest to OnLButtonDown, which
 * passes the value on, remembers the choice and invalidates; OnPaint then draws from the
 * remembered state.
 */
#include "IM/CatchScreen/CatchScreenColorBar.h"

#include "IM/CatchScreen/CatchScreen.h"
#include "IM/CatchScreen/CatchScreenIds.h"

BEGIN_MESSAGE_MAP(CCatchScreenColorBar, CCatchToolWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// Cells of 11 pixels at a pitch of 15 leave gaps of 4 pixels, where a click hits nothing.
const int kCell = 11;
const int kStep = 15;
const COLORREF kCellFrame = RGB(170, 170, 170);
const CRect kSwatch(5, 5, 31, 31);

const COLORREF kColours[CCatchScreenColorBar::COLOUR_CELLS] = {
    RGB(0, 0, 0),       RGB(132, 130, 132), RGB(132, 0, 0), RGB(132, 130, 0),
    RGB(0, 130, 0),     RGB(0, 130, 132),   RGB(0, 0, 132), RGB(132, 0, 132),
    RGB(255, 255, 255), RGB(198, 195, 198), RGB(255, 0, 0), RGB(255, 255, 0),
    RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 0, 255), RGB(255, 0, 255),
};
const int kPenWidths[CCatchScreenColorBar::WIDTH_STEPS] = {1, 3, 7};
const int kEraserWidths[CCatchScreenColorBar::WIDTH_STEPS] = {2, 5, 10};
// How far the bar of each pen width stays from the cell's top and bottom,
// and the eraser's square from its edges.
const int kPenInsets[CCatchScreenColorBar::WIDTH_STEPS] = {5, 3, 2};
const int kEraserInsets[CCatchScreenColorBar::WIDTH_STEPS] = {3, 2, 1};

CRect CellAt(int x, int y)
{
    return CRect(x, y, x + kCell, y + kCell);
}

// A cell framed one pixel wide and filled inside.
void DrawCell(CDC* pDC, const CRect& rc, COLORREF crFrame, COLORREF crFill)
{
    // The frame is what the smaller second fill leaves uncovered, so the order of the two fills
    // matters.
    pDC->FillSolidRect(&rc, crFrame);
    CRect inner = rc;
    inner.DeflateRect(1, 1);
    pDC->FillSolidRect(&inner, crFill);
}

// PtInRect leaves out the right and bottom edges: a cell starting at x = 35 takes 35 to 45.
int HitIn(CRect (*pfnCell)(int), int nCount, const CPoint& point)
{
    for (int i = 0; i < nCount; ++i)
        if (pfnCell(i).PtInRect(point))
            return i;
    return -1;
}
} // namespace

CCatchScreenColorBar::CCatchScreenColorBar(CCatchScreen* pEngine)
    : CCatchToolWnd(IDD_CATCH_COLORBAR, pEngine, "IM/CatchScreenColorBar")
{
}

CRect CCatchScreenColorBar::ColourCell(int nIndex)
{
    // Eight cells to a row: index 10 is column 2, row 1, so its corner is at 35 + 30 = 65, 5 + 15
    // = 20.
    return CellAt(35 + kStep * (nIndex % 8), 5 + kStep * (nIndex / 8));
}

COLORREF CCatchScreenColorBar::CellColour(int nIndex)
{
    // nIndex must be 0 to COLOUR_CELLS - 1; the -1 HitTest gives for a miss must not come here.
    return kColours[nIndex];
}

CRect CCatchScreenColorBar::PenCell(int nIndex)
{
    // The colour cells end at x = 151 and these begin at 159, so a bar narrowed to 204 - 49 = 155
    // cuts between them.
    return CellAt(159 + kStep * nIndex, 5);
}

CRect CCatchScreenColorBar::EraserCell(int nIndex)
{
    return CellAt(159 + kStep * nIndex, 20);
}

int CCatchScreenColorBar::PenWidth(int nIndex)
{
    return kPenWidths[nIndex];
}

int CCatchScreenColorBar::EraserWidth(int nIndex)
{
    return kEraserWidths[nIndex];
}

CCatchScreenColorBar::stHit CCatchScreenColorBar::HitTest(const CPoint& point)
{
    if (int n = HitIn(&ColourCell, COLOUR_CELLS, point); n >= 0)
        return {HIT_COLOUR, n};
    if (int n = HitIn(&PenCell, WIDTH_STEPS, point); n >= 0)
        return {HIT_PEN, n};
    if (int n = HitIn(&EraserCell, WIDTH_STEPS, point); n >= 0)
        return {HIT_ERASER, n};
    return {HIT_NONE, -1};
}

BOOL CCatchScreenColorBar::OnInitDialog()
{
    CCatchToolWnd::OnInitDialog();
    for (UINT nID : {IDC_CATCH_MORE_COLORS, IDC_CATCH_COLOR_COMBO})
        if (CWnd* pItem = GetDlgItem(nID))
            pItem->ShowWindow(SW_HIDE);
    SetClientSize(WIDTH, HEIGHT);
    m_crCurrent = RGB(255, 0, 0);
    return TRUE;
}

void CCatchScreenColorBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    DrawPanel(&dc, rc);
    for (int i = 0; i < COLOUR_CELLS; ++i)
        DrawCell(&dc, ColourCell(i), kCellFrame, kColours[i]);
    DrawCell(&dc, kSwatch, kCellFrame, m_crCurrent);
    DrawWidthCells(&dc);
}

void CCatchScreenColorBar::DrawWidthCells(CDC* pDC)
{
    for (int i = 0; i < WIDTH_STEPS; ++i) {
        CRect pen = PenCell(i);
        DrawCell(pDC, pen, i == m_nPenCell ? RGB(0, 0, 0) : kCellFrame, RGB(255, 255, 255));
        // The insets leave bars 1, 5 and 7 pixels high in the 11-pixel cell: they show the order
        // of the widths, not their exact size.
        pDC->FillSolidRect(pen.left + 2, pen.top + kPenInsets[i], pen.Width() - 4, pen.Height() - 2 * kPenInsets[i],
                           RGB(0, 0, 0));
        CRect eraser = EraserCell(i);
        DrawCell(pDC, eraser, i == m_nEraserCell ? RGB(0, 0, 0) : kCellFrame, RGB(255, 255, 255));
        eraser.DeflateRect(kEraserInsets[i], kEraserInsets[i]);
        pDC->FillSolidRect(&eraser, kPanelColor);
    }
}

void CCatchScreenColorBar::OnLButtonDown(UINT, CPoint point)
{
    stHit hit = HitTest(point);
    switch (hit.kind) {
    case HIT_COLOUR:
        m_crCurrent = kColours[hit.nIndex];
        // A new colour changes the swatch alone, while a new width moves the black frame between
        // cells and so repaints the whole bar.
        InvalidateRect(&kSwatch, FALSE);
        if (m_pEngine)
            m_pEngine->Canvas().SetColor(m_crCurrent);
        return;
    case HIT_PEN:
        // Without an engine a width click changes nothing, so the frame never marks a width that
        // the pencil was not given.
        if (!m_pEngine)
            return;
        m_pEngine->PencilTool().SetPenWidth(kPenWidths[hit.nIndex]);
        m_nPenCell = hit.nIndex;
        Invalidate(FALSE);
        return;
    case HIT_ERASER:
        if (!m_pEngine)
            return;
        m_pEngine->PencilTool().SetEraserWidth(kEraserWidths[hit.nIndex]);
        m_nEraserCell = hit.nIndex;
        Invalidate(FALSE);
        return;
    default:
        return;
    }
}
