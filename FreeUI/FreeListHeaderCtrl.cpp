/*
 * Draws the column header of the flexible list from shared skin bitmaps and follows the mouse over
 * it. The shared handles are borrowed as sources, and drawing uses the recoloured copies made from
 * them. TrackMouse records the hot column that DrawColumn later highlights, so both need the same
 * columns and nXOffset, or the highlight misses the mouse. SetHeaderRect has to come first, since
 * the rectangle starts empty and then contains no point.
 */
#include "FreeUI/FreeListHeaderCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"

#include <cstdlib>

namespace {
// Where each picture's source sits among the shared header skins, which are
// loaded in resource order 230, 228, 226, 231, 229, 227, 224, 225.
const int kSharedSlot[CFreeListHeaderCtrl::PIC_COUNT] = {0, 1, 2, 3, 4, 5, 7, 6};

// Title inset inside its column.
const int kTitleLeft = 6, kTitleTop = 3, kTitleRight = 6, kTitleBottom = 2;
// The sort arrow sits this far left of the column's right end.
const int kArrowFromRight = 16;
const int kArrowHeight = 8;
// A header this narrow or narrower shows no arrow.
const int kArrowMinHeaderWidth = 10;
} // namespace

CFreeListHeaderCtrl::CFreeListHeaderCtrl()
{
    // RecolourColours reads m_colorizeParam, so the record is loaded before it. Virtual calls made
    // here reach this class's versions, not a derived class's.
    LoadColorizeParam();
    RecolourColours();
    AttachSkinBitmaps();
}

CFreeListHeaderCtrl::~CFreeListHeaderCtrl()
{
    // The handles belong to the shared skins; without Detach the CBitmap destructors would delete
    // them.
    for (CBitmap& source : m_bmpSource)
        source.Detach();
}

std::vector<stColorizeCopy> CFreeListHeaderCtrl::ColorizeCopies()
{
    std::vector<stColorizeCopy> pairs;
    for (int i = 0; i < PIC_COUNT; ++i)
        pairs.push_back({&m_bmpSource[i], &m_bmpCopy[i]});
    return pairs;
}

void CFreeListHeaderCtrl::AttachSkinBitmaps()
{
    for (int i = 0; i < PIC_COUNT; ++i) {
        // Letting go of the old handle without deleting it allows repeated calls. PIC_ASCENDING
        // (6) takes shared slot 7, PIC_DESCENDING (7) slot 6.
        m_bmpSource[i].Detach();
        m_bmpSource[i].Attach(CFreeUIHelper::LaterControlSkins().headerBitmaps[kSharedSlot[i]].GetSafeHandle());
    }
    CreateColorizeBitmaps();
    UpdateColorize();
    SIZE size = CFreeUIHelper::GetBitmapSize(&m_bmpSource[PIC_RIGHT]);
    m_nDividerWidth = size.cx;
    m_nHeaderHeight = size.cy;
}

void CFreeListHeaderCtrl::SetHeaderRect(const RECT& rc)
{
    // Uses the height known at this moment, so the rectangle must be set again after
    // AttachSkinBitmaps changes it.
    m_rcHeader = {rc.left, rc.top, rc.right, rc.top + m_nHeaderHeight};
}

void CFreeListHeaderCtrl::Report(HWND hwndList, bool bOnDivider, int nColumn)
{
    ::SendMessageW(hwndList, WM_FREEUI_HEADERDIVIDER, bOnDivider ? 1 : 0, nColumn);
}

bool CFreeListHeaderCtrl::TrackMouse(const std::vector<stCOLUMN>& columns, HWND hwndList, int x, int y, int nXOffset)
{
    bool bInHeader = y >= m_rcHeader.top && y < m_rcHeader.bottom;
    int nLeft = m_rcHeader.left + nXOffset;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        int nRight = nLeft + columns[i].nWidth;
        // Columns the mouse is not in withdraw a standing divider report, at most once per pass;
        // the column that is hit then reports afresh.
        if (!bInHeader || x < nLeft || x >= nRight) {
            if (m_bOverDivider) {
                Report(hwndList, false, -1);
                m_bOverDivider = false;
            }
            nLeft = nRight;
            continue;
        }
        bool bChanged = m_nHotColumn != i;
        m_nHotColumn = i;
        // The right end of the last column is a divider too; the left end
        // of the first is not.
        if (std::abs(x - nRight) <= DIVIDER_REACH) {
            Report(hwndList, true, i);
            m_bOverDivider = true;
        } else if (std::abs(x - nLeft) <= DIVIDER_REACH && i > 0) {
            // With widths 50 and 60 from 0, x = 45 hits column 0 and reports its right end; x = 55
            // hits column 1 but means the same divider, so column 0 is reported again.
            Report(hwndList, true, i - 1);
            m_bOverDivider = true;
        } else {
            Report(hwndList, false, -1);
            m_bOverDivider = false;
        }
        return bChanged;
    }
    if (m_nHotColumn == -1)
        return false;
    m_nHotColumn = -1;
    return true;
}

void CFreeListHeaderCtrl::DrawHeader(CDC* pDC, const std::vector<stCOLUMN>& columns, int nXOffset)
{
    const RECT& rc = m_rcHeader;
    CFreeUIHelper::TileImage(&m_bmpCopy[PIC_BACK], pDC, rc.left, rc.top, rc.right, rc.bottom);
    pDC->SetBkMode(TRANSPARENT);
    COLORREF clrOld = pDC->SetTextColor(m_clrText);
    int x = rc.left + nXOffset;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        int nRight = x + columns[i].nWidth;
        DrawColumn(pDC, columns[i], i, x, nRight);
        x = nRight;
    }
    pDC->SetTextColor(clrOld);
}

void CFreeListHeaderCtrl::DrawColumn(CDC* pDC, const stCOLUMN& column, int nColumn, int x, int nRight)
{
    const RECT& rc = m_rcHeader;
    bool bHot = nColumn == m_nHotColumn;
    if (bHot) {
        // Whole tiles would run into the next column.
        int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(x, rc.top, nRight, rc.bottom);
        CFreeUIHelper::TileImage(&m_bmpCopy[PIC_HOT_BACK], pDC, x, rc.top, nRight, rc.bottom);
        pDC->RestoreDC(nSaved);
    }
    CFreeUIHelper::DrawImage(pDC, &m_bmpCopy[bHot ? PIC_HOT_LEFT : PIC_LEFT], x, rc.top);
    // The hot picture is placed by the normal one's width too, so both must be equally wide to end
    // at nRight.
    CFreeUIHelper::DrawImage(pDC, &m_bmpCopy[bHot ? PIC_HOT_RIGHT : PIC_RIGHT], nRight - m_nDividerWidth, rc.top);

    CRect rcTitle(x + kTitleLeft, rc.top + kTitleTop, nRight - kTitleRight, rc.bottom - kTitleBottom);
    pDC->DrawText(column.strText, &rcTitle, column.uFormat);

    if (nColumn != m_nSortColumn || !m_bShowSortArrow || rc.right - rc.left <= kArrowMinHeaderWidth)
        return;
    CBitmap& arrow = m_bmpCopy[m_bSortAscending ? PIC_ASCENDING : PIC_DESCENDING];
    if (!arrow.GetSafeHandle())
        return;
    // A column ending at 180 in a header 24 high from y 0 puts the arrow at (164, 8).
    POINT pt = {nRight - kArrowFromRight, rc.top + (rc.bottom - rc.top - kArrowHeight) / 2};
    CFreeUIHelper::DrawTransparentImage(&arrow, pDC, pt, m_clrKeyDraw);
}

COLORREF CFreeListHeaderCtrl::GetColorizedColor(COLORREF crColor)
{
    return CFreeUIHelper::ColorizeColor(crColor, m_colorizeParam);
}

bool CFreeListHeaderCtrl::HaveSkins() const
{
    return m_bmpSource[PIC_LEFT].GetSafeHandle() != nullptr;
}

void CFreeListHeaderCtrl::RecolourColours()
{
    // The key must go through the same recolouring as the arrow copies, or it would no longer
    // match their background pixels.
    m_clrKeyDraw = GetColorizedColor(m_clrKey);
}

BOOL CFreeListHeaderCtrl::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    // The base call stands first so that it runs even when missing pictures make the answer FALSE.
    return CFreeColorizeCopies::SetShiftRGB(nShiftR, nShiftG, nShiftB) && HaveSkins();
}

BOOL CFreeListHeaderCtrl::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    return CFreeColorizeCopies::SetColorize(byHue, bySaturation, fAmount) && HaveSkins();
}

BOOL CFreeListHeaderCtrl::SetBright(int nBright, int nContrast)
{
    return CFreeColorizeCopies::SetBright(nBright, nContrast) && HaveSkins();
}

void CFreeListHeaderCtrl::DisableColorize()
{
    // The neutral record goes in first because RecolourColours computes the key from it; the flag
    // is cleared only after everything is rebuilt.
    m_colorizeParam = stCOLORIZEPARAM{};
    CreateColorizeBitmaps();
    UpdateColorize();
    RecolourColours();
    m_bColorizeEnabled = false;
}
