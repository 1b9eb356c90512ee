#pragma once
// What the list and header tests share: the shared skins, the default font
// and the sizing cursor as the shell loads them, an image list of plain
// colour squares, and ways to find what a picture shows.
#include "Platform/Afx/Afx.h"
#include "Support/PixelBuffer.h"

#include <functional>

// The test skins (TestSkins), g_hDefaultHandCursor and the trees' unsmoothed
// application font.
void LoadListSkins();

// Image i of FillImageList is a 16 x 16 square of kImageColours[i].
const int kImageSize = 16;
extern const COLORREF kImageColours[4];
void FillImageList(CImageList& images);

// A 32-bit white picture of that size with g_pDefaultFont selected; draws
// go to DC() and Pixels() reads them back.
class CTestCanvas {
public:
    CTestCanvas(int cx, int cy, COLORREF clrFill = RGB(255, 255, 255));
    ~CTestCanvas();
    CTestCanvas(const CTestCanvas&) = delete;
    CTestCanvas& operator=(const CTestCanvas&) = delete;

    CDC& DC() { return m_dc; }
    CPixelBuffer Pixels();

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CFont* m_pOldFont = nullptr;
};

// The smallest rectangle holding every pixel that passes keep; empty when none does.
CRect BoundsOf(const CPixelBuffer& pixels, const std::function<bool(COLORREF)>& keep);
inline CRect BoundsOfColour(const CPixelBuffer& pixels, COLORREF c)
{
    return BoundsOf(pixels, [c](COLORREF p) { return p == c; });
}
// Text pixels: dark in every channel.
CRect BoundsOfText(const CPixelBuffer& pixels);
