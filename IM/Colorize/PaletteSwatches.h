#pragma once
// What the two pages of the colour scheme pop-up share: the presets they
// write into the logged-on user's colourize record, the grid of swatches
// they hit-test and invalidate, the swatch frame and the page colours.
#include "Platform/Afx/Afx.h"

#include <cstdint>

struct stSchemePreset {
    uint8_t byHue;
    uint8_t bySaturation;
    float fAmount;
};

// A grid of swatches in page coordinates. A point is on the swatch of
// column (x - nLeft) / nStep and row (y - nTop) / nStep when nLeft < x <=
// nRight, nTop < y <= nBottom and both lie inside the grid; swatch index =
// column + columns x row. Cell i is the rectangle invalidated around it.
struct stSwatchGrid {
    int nLeft, nTop, nRight, nBottom;
    int nStep;
    int nColumns, nRows;
    int nCellX, nCellY, nCellSize;

    int SwatchAt(CPoint pt) const;
    CRect Cell(int nSwatch) const;
};

const COLORREF kPalettePageBack = RGB(227, 241, 254);

// Whether a user is logged on, so a pick has a record to go to.
bool IsSchemeUserLoggedOn();
// The preset into the record, brightness 0.
void WriteSchemePreset(const stSchemePreset& preset);
// Hue, saturation and amount of the record; the skin's own colours (0,
// 150, 0.0) without a user.
stSchemePreset ReadSchemeRecord();
int ReadSchemeBrightness();
void WriteSchemeBrightness(int nBright);

// Three one-pixel rectangles, each one inside the one before, in the outer,
// middle and inner frame colours; nothing without a device context.
void DrawSwatchFrame(CDC* pDC, const CRect& rc);
// Where a page draws its swatches: a panel of cx x cy placed at (x, y) of
// the page, the first swatch (nSize square) at (nFirstX, nFirstY + 3) of
// the panel and the next ones a grid step apart.
struct stSwatchPanel {
    int x, y, cx, cy;
    int nFirstX, nFirstY, nSize;
};

// One double-buffered paint of a page: the page bitmap (made at the client
// size when it has none) filled with the page colour, the panel with the
// swatches and the hovered one's frame copied onto it, the whole to pDC.
void PaintSwatchPage(CDC* pDC, CBitmap& page, const CRect& rcClient, const stSwatchPanel& panel, const stSwatchGrid& grid,
                     CBitmap* pSwatches, int nCount, int nHover);
// Follows the cursor over the swatches and invalidates, without erasing,
// the cells of the swatch it left and the one it entered.
void TrackSwatchHover(CWnd& page, const stSwatchGrid& grid, CPoint pt, int& nHover, int& nLastHover);
