#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Support/GuardWait.h"

// A picture as 32-bit pixels, rows from the top, each 0x00RRGGBB (what a
// 32-bit DIB holds, with the alpha byte left out of every comparison).
class CPixelBuffer {
public:
    CPixelBuffer() = default;
    CPixelBuffer(int cx, int cy, uint32_t dwFill = 0);

    // A copy of a bitmap's pixels; empty when it has none.
    static CPixelBuffer FromBitmap(HBITMAP hBitmap);

    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    bool Empty() const { return m_pixels.empty(); }
    uint32_t& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_cx + x]; }
    uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_cx + x] & 0xFFFFFF; }
    // The pixel as a COLORREF, CLR_INVALID outside the picture.
    COLORREF Pixel(int x, int y) const;
    // How many pixels of the rectangle (clipped to the picture) have that colour.
    int CountColour(const RECT& rc, COLORREF c) const;
    // A screen-compatible bitmap of the picture; the caller deletes it.
    HBITMAP ToBitmap() const;
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

private:
    int m_cx = 0, m_cy = 0;
    std::vector<uint32_t> m_pixels;
};

inline uint32_t PixelOfColour(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The bytes of a one-colour 32-bit bitmap file.
std::string SolidBitmapFile(int cx, int cy, COLORREF colour);

// The window as it draws itself, frame included, from its own DC: what
// covers it on the screen does not matter. Empty when it has no size.
CPixelBuffer CaptureWindow(HWND hWnd);

// Waits out a window's first paints: each Take redraws and captures it, and
// answers true once the window is on the screen and two captures in a row
// agree. A window not shown yet captures the same blank picture every time,
// so it never counts as settled.
class CSettledCapture {
public:
    bool Take(HWND hWnd);
    // Take for a driver that acts on a timer: true once it should go on,
    // when the picture settled or kept changing for a hundred takes while
    // shown. A window that takes its time to show under load is waited for
    // up to the guard, however many takes that needs.
    bool Settle(HWND hWnd);
    const CPixelBuffer& Shot() const { return m_shot; }

private:
    CPixelBuffer m_shot;
    int m_nShownTakes = 0;
    bool m_bTaken = false;
    DWORD m_dwFirstTake = 0;
};
