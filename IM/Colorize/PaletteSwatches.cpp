/*
 * Holds the record access, hit-testing and painting that the swatch pages share. The record
 * functions look up the logged-on character at each call and keep no pointer, so they follow a
 * change of user. A grid turns points into swatch indexes and indexes into cells to invalidate;
 * TrackSwatchHover uses both, and the repaint it causes draws the hovered frame through
 * PaintSwatchPage. Grid and panel are separate values that must describe the same layout.
 */
#include "IM/Colorize/PaletteSwatches.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/Skin/SkinDialog.h"
#include "IMLib/Logon/MainCharacter.h"

namespace {
const COLORREF kFrameOuter = RGB(68, 89, 90);
const COLORREF kFrameMiddle = RGB(178, 209, 221);
const COLORREF kFrameInner = RGB(237, 244, 247);

stSysColorizeSetInfo* Record()
{
    CMainCharacter* pSelf = CMainCharacter::GetSingleton();
    return pSelf ? &pSelf->m_sysSet.colorizeSet : nullptr;
}
} // namespace

int stSwatchGrid::SwatchAt(CPoint pt) const
{
    // Excluding the left and top edges keeps both differences positive for the divisions below.
    if (pt.x <= nLeft || pt.x > nRight || pt.y <= nTop || pt.y > nBottom)
        return -1;
    const int nColumn = (pt.x - nLeft) / nStep;
    const int nRow = (pt.y - nTop) / nStep;
    // The bounds may reach past the last row. With the shading page's grid, (100, 60) gives column
    // 89 / 42 = 2, row 49 / 42 = 1 and index 5, while y = 140 gives row 3 and is refused.
    if (nColumn >= nColumns || nRow >= nRows)
        return -1;
    return nColumn + nColumns * nRow;
}

CRect stSwatchGrid::Cell(int nSwatch) const
{
    // In the shading grid swatch 5 is column 2, row 1, so its cell starts at (90, 48). Cells of 46
    // at a step of 42 overlap, which leaves room for the hover frame.
    const int x = nCellX + nStep * (nSwatch % nColumns);
    const int y = nCellY + nStep * (nSwatch / nColumns);
    return CRect(x, y, x + nCellSize, y + nCellSize);
}

bool IsSchemeUserLoggedOn()
{
    return CSkinDialog::IsSkinned() && Record();
}

void WriteSchemePreset(const stSchemePreset& preset)
{
    stSysColorizeSetInfo* pRecord = Record();
    if (!pRecord)
        return;
    // The record's byFlag holds the hue, byValue the saturation, fValue the amount and dwValue1
    // the brightness.
    pRecord->byFlag = preset.byHue;
    pRecord->byValue = preset.bySaturation;
    pRecord->fValue = preset.fAmount;
    pRecord->dwValue1 = 0;
}

stSchemePreset ReadSchemeRecord()
{
    const stSysColorizeSetInfo* pRecord = Record();
    if (!pRecord)
        return {0, 150, 0.0f};
    return {pRecord->byFlag, pRecord->byValue, pRecord->fValue};
}

int ReadSchemeBrightness()
{
    const stSysColorizeSetInfo* pRecord = Record();
    // The brightness is signed but stored unsigned: -20 is kept as 4294967276 and the cast brings
    // it back.
    return pRecord ? static_cast<int32_t>(pRecord->dwValue1) : 0;
}

void WriteSchemeBrightness(int nBright)
{
    if (stSysColorizeSetInfo* pRecord = Record())
        pRecord->dwValue1 = static_cast<uint32_t>(nBright);
}

void DrawSwatchFrame(CDC* pDC, const CRect& rc)
{
    if (!pDC || !pDC->GetSafeHdc())
        return;
    CRect frame = rc;
    for (COLORREF cr : {kFrameOuter, kFrameMiddle, kFrameInner}) {
        const COLORREF crDrawn = CFreeUIHelper::ColorizeColor(cr);
        pDC->Draw3dRect(&frame, crDrawn, crDrawn);
        frame.DeflateRect(1, 1);
    }
}

void PaintSwatchPage(CDC* pDC, CBitmap& page, const CRect& rcClient, const stSwatchPanel& panel, const stSwatchGrid& grid,
                     CBitmap* pSwatches, int nCount, int nHover)
{
    const COLORREF crBack = CFreeUIHelper::ColorizeColor(kPalettePageBack);
    // Made from pDC, because a new memory DC holds a monochrome bitmap. A bitmap the caller keeps
    // is reused at its first size.
    if (!page.GetSafeHandle())
        page.CreateCompatibleBitmap(pDC, rcClient.Width(), rcClient.Height());
    CDC pageDC;
    pageDC.CreateCompatibleDC(pDC);
    CBitmap* pOldPage = pageDC.SelectObject(&page);
    pageDC.FillSolidRect(0, 0, rcClient.Width(), rcClient.Height(), crBack);

    CDC panelDC;
    panelDC.CreateCompatibleDC(pDC);
    CBitmap bmpPanel;
    bmpPanel.CreateCompatibleBitmap(pDC, panel.cx, panel.cy);
    CBitmap* pOldPanel = panelDC.SelectObject(&bmpPanel);
    panelDC.FillSolidRect(0, 0, panel.cx, panel.cy, crBack);
    CDC src;
    src.CreateCompatibleDC(pDC);
    const int nOldMode = panelDC.SetStretchBltMode(COLORONCOLOR);
    for (int i = 0; i < nCount; ++i) {
        const int x = panel.nFirstX + grid.nStep * (i % grid.nColumns);
        const int y = panel.nFirstY + grid.nStep * (i / grid.nColumns);
        if (i == nHover)
            DrawSwatchFrame(&panelDC, CRect(x - 3, y, x + panel.nSize + 3, y + panel.nSize + 6));
        if (!pSwatches[i].GetSafeHandle())
            continue;
        const SIZE size = CFreeUIHelper::GetBitmapSize(&pSwatches[i]);
        CBitmap* pOld = src.SelectObject(&pSwatches[i]);
        panelDC.StretchBlt(x, y + 3, panel.nSize, panel.nSize, &src, 0, 0, size.cx, size.cy, SRCCOPY);
        src.SelectObject(pOld);
    }
    panelDC.SetStretchBltMode(nOldMode);
    pageDC.BitBlt(panel.x, panel.y, panel.cx, panel.cy, &panelDC, 0, 0, SRCCOPY);
    // Deselected before bmpPanel is destroyed, as a bitmap selected into a DC cannot be deleted.
    panelDC.SelectObject(pOldPanel);

    pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &pageDC, 0, 0, SRCCOPY);
    pageDC.SelectObject(pOldPage);
}

void TrackSwatchHover(CWnd& page, const stSwatchGrid& grid, CPoint pt, int& nHover, int& nLastHover)
{
    // Updated even when the swatch stays the same, so both indexes become equal and a move within
    // one swatch invalidates nothing.
    nLastHover = nHover;
    nHover = grid.SwatchAt(pt);
    if (nHover == nLastHover)
        return;
    for (int nSwatch : {nHover, nLastHover}) {
        if (nSwatch >= 0) {
            const CRect rcCell = grid.Cell(nSwatch);
            page.InvalidateRect(&rcCell, FALSE);
        }
    }
}
