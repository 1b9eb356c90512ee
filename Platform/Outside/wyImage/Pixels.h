#pragma once
// Bitmaps as rows of 32-bit pixels (blue, green, red, unused), top row first.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace wyimage {

struct CPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bits;

    uint32_t* Row(int y) { return bits.data() + static_cast<size_t>(y) * width; }
};

// The pixels of a bitmap; false when the handle holds none.
bool ReadBitmap(HBITMAP hBitmap, CPixels& out);
// The pixels at (0, 0) of a DC's selected bitmap, of the given size.
bool ReadFromDC(HDC hDC, int width, int height, CPixels& out);
// Copies the pixels to (x, y) of a DC.
bool WriteToDC(HDC hDC, int x, int y, const CPixels& pixels);
// Size of the bitmap selected in a DC (0 x 0 when none).
SIZE SelectedBitmapSize(HDC hDC);

} // namespace wyimage
