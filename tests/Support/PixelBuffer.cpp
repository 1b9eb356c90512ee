/*
 * Carries pixels between GDI objects and a plain vector, and compares successive window captures
 * to tell when drawing has settled. GDI is asked for 32-bit rows from the top, so its memory has
 * the same layout as the vector and can be copied in one go. A capture or conversion that fails
 * gives an empty buffer, which the settling code never takes for a finished picture.
 */
#include "Support/PixelBuffer.h"

#include <algorithm>

namespace {
BITMAPINFO TopDown32(int cx, int cy)
{
    BITMAPINFO bmi{};
    // The negative height asks for the top row first; a positive one would turn the picture upside
    // down.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return bmi;
}
} // namespace

CPixelBuffer::CPixelBuffer(int cx, int cy, uint32_t dwFill)
    : m_cx(cx), m_cy(cy), m_pixels(static_cast<size_t>(cx) * cy, dwFill)
{
}

CPixelBuffer CPixelBuffer::FromBitmap(HBITMAP hBitmap)
{
    BITMAP bm{};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return CPixelBuffer();
    CPixelBuffer out(bm.bmWidth, bm.bmHeight);
    BITMAPINFO bmi = TopDown32(bm.bmWidth, bm.bmHeight);
    HDC hScreen = ::GetDC(nullptr);
    const int nRows = ::GetDIBits(hScreen, hBitmap, 0, bm.bmHeight, out.m_pixels.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hScreen);
    // GetDIBits returns the number of rows copied; fewer than the full height counts as failure.
    return nRows == bm.bmHeight ? out : CPixelBuffer();
}

COLORREF CPixelBuffer::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return CLR_INVALID;
    const uint32_t p = At(x, y);
    // A COLORREF keeps red in the low byte, the reverse of the stored pixel: 0xFF8000 becomes
    // 0x000080FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int CPixelBuffer::CountColour(const RECT& rc, COLORREF c) const
{
    // Converted once to the pixel layout, so the loop compares plain integers; the const At drops
    // the top byte first.
    const uint32_t wanted = PixelOfColour(c);
    int n = 0;
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, m_cy); ++y) {
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, m_cx); ++x)
            n += At(x, y) == wanted;
    }
    return n;
}

HBITMAP CPixelBuffer::ToBitmap() const
{
    BITMAPINFO bmi = TopDown32(m_cx, m_cy);
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, m_cx, m_cy);
    ::SetDIBits(hScreen, hBitmap, 0, m_cy, m_pixels.data(), &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hScreen);
    return hBitmap;
}

std::string SolidBitmapFile(int cx, int cy, COLORREF colour)
{
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // 32-bit rows need no padding: a 2 by 3 picture takes 54 bytes of headers and 24 of pixels, 78
    // in all.
    file.bfSize = file.bfOffBits + static_cast<DWORD>(cx) * static_cast<DWORD>(cy) * 4;
    BITMAPINFOHEADER info = {sizeof(info), cx, cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    // The file stores blue first, then green, red and an unused byte.
    const char pixel[4] = {static_cast<char>(GetBValue(colour)), static_cast<char>(GetGValue(colour)),
                           static_cast<char>(GetRValue(colour)), 0};
    for (int i = 0; i < cx * cy; ++i)
        bytes.append(pixel, 4);
    return bytes;
}

CPixelBuffer CaptureWindow(HWND hWnd)
{
    RECT rc;
    if (!::GetWindowRect(hWnd, &rc) || rc.right <= rc.left || rc.bottom <= rc.top)
        return CPixelBuffer();
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    CPixelBuffer out(cx, cy);
    BITMAPINFO bmi = TopDown32(cx, cy);
    void* pBits = nullptr;
    // This DC's origin is the window's outer corner, not the client area's, so copying from 0, 0
    // includes the frame.
    HDC hWindowDC = ::GetWindowDC(hWnd);
    HBITMAP hSection = ::CreateDIBSection(hWindowDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hSection) {
        ::ReleaseDC(hWnd, hWindowDC);
        return CPixelBuffer();
    }
    HDC hMem = ::CreateCompatibleDC(hWindowDC);
    HGDIOBJ hOld = ::SelectObject(hMem, hSection);
    ::BitBlt(hMem, 0, 0, cx, cy, hWindowDC, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may batch the blit; the flush before this makes sure the section's memory holds the
    // picture before it is read directly.
    const uint32_t* pSource = static_cast<const uint32_t*>(pBits);
    std::copy(pSource, pSource + static_cast<size_t>(cx) * cy, &out.At(0, 0));
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hSection);
    ::ReleaseDC(hWnd, hWindowDC);
    return out;
}

bool CSettledCapture::Take(HWND hWnd)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CPixelBuffer shot = CaptureWindow(hWnd);
    const bool bVisible = ::IsWindowVisible(hWnd) != FALSE;
    // The first take compares with an empty shot and so cannot settle.
    const bool bSettled = bVisible && !shot.Empty() && shot.Pixels() == m_shot.Pixels();
    // A hidden window clears the shot, so after it shows, two fresh captures must agree.
    m_shot = bVisible ? std::move(shot) : CPixelBuffer();
    return bSettled;
}

bool CSettledCapture::Settle(HWND hWnd)
{
    // The first take's time as the clock gave it: marked a tick ahead, the
    // clock still on that tick read as a wait of 49 days, and the driver
    // acted on a window not shown yet.
    if (!m_bTaken)
        m_dwFirstTake = ::GetTickCount();
    m_bTaken = true;
    if (Take(hWnd))
        return true;
    // A kept shot means the window was visible in this take. The count adds up over all unsettled
    // shown takes and is not reset when the window hides.
    if (!m_shot.Empty())
        return ++m_nShownTakes >= 100;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    return ::GetTickCount() - m_dwFirstTake >= kGuardWaitMs;
}
