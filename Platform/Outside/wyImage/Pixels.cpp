#include "Pixels.h"

namespace wyimage {

namespace {
BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return bmi;
}

// A 32-bit DIB section in a memory DC of its own, for one copy.
class CDibDC {
public:
    CDibDC(int width, int height)
    {
        BITMAPINFO bmi = TopDown32(width, height);
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hBitmap = ::CreateDIBSection(m_hDC, &bmi, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
        if (m_hDC && m_hBitmap)
            m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    ~CDibDC()
    {
        if (m_hOld)
            ::SelectObject(m_hDC, m_hOld);
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
        if (m_hDC)
            ::DeleteDC(m_hDC);
    }
    CDibDC(const CDibDC&) = delete;
    CDibDC& operator=(const CDibDC&) = delete;

    bool Ok() const { return m_hOld != nullptr && m_pBits != nullptr; }
    HDC Dc() const { return m_hDC; }
    uint32_t* Bits() const { return static_cast<uint32_t*>(m_pBits); }

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    void* m_pBits = nullptr;
};

// Pictures larger than this are refused rather than allocated.
const int kMaxSide = 16384;
} // namespace

bool ReadBitmap(HBITMAP hBitmap, CPixels& out)
{
    BITMAP bm{};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    if (bm.bmWidth > kMaxSide || bm.bmHeight > kMaxSide)
        return false;
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.bits.assign(static_cast<size_t>(out.width) * out.height, 0);
    BITMAPINFO bmi = TopDown32(out.width, out.height);
    // A memory DC reads the bits as well as the screen's would, without the
    // trip to the display that fetching the screen's DC costs.
    HDC hMemory = ::CreateCompatibleDC(nullptr);
    if (!hMemory)
        return false;
    int n = ::GetDIBits(hMemory, hBitmap, 0, out.height, out.bits.data(), &bmi, DIB_RGB_COLORS);
    ::DeleteDC(hMemory);
    return n == out.height;
}

bool ReadFromDC(HDC hDC, int width, int height, CPixels& out)
{
    if (!hDC || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    CDibDC dib(width, height);
    if (!dib.Ok() || !::BitBlt(dib.Dc(), 0, 0, width, height, hDC, 0, 0, SRCCOPY))
        return false;
    ::GdiFlush();
    out.width = width;
    out.height = height;
    out.bits.assign(dib.Bits(), dib.Bits() + static_cast<size_t>(width) * height);
    return true;
}

bool WriteToDC(HDC hDC, int x, int y, const CPixels& pixels)
{
    if (!hDC || pixels.width <= 0 || pixels.height <= 0)
        return false;
    // Straight from the buffer: a section to blit from would be mapped and
    // unmapped again for every picture.
    BITMAPINFO bmi = TopDown32(pixels.width, pixels.height);
    return ::SetDIBitsToDevice(hDC, x, y, pixels.width, pixels.height, 0, 0, 0, pixels.height, pixels.bits.data(), &bmi,
                               DIB_RGB_COLORS) == pixels.height;
}

SIZE SelectedBitmapSize(HDC hDC)
{
    SIZE size = {0, 0};
    BITMAP bm{};
    HGDIOBJ hBitmap = hDC ? ::GetCurrentObject(hDC, OBJ_BITMAP) : nullptr;
    if (hBitmap && ::GetObjectW(hBitmap, sizeof(bm), &bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight;
    }
    return size;
}

} // namespace wyimage
