/*
 * Answers questions about the desktop as a whole, by walking the top-level windows from the front
 * and by copying pixels from the screen's DC.
 */
#include "Support/ScreenOrder.h"

bool IsAboveInWindowOrder(HWND hUpper, HWND hLower)
{
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == hLower)
            return false;
        // The walk stops before reaching hLower, so it is checked separately for being a live
        // top-level window.
        if (h == hUpper)
            return ::IsWindow(hLower) && ::GetAncestor(hLower, GA_PARENT) == ::GetDesktopWindow();
    }
    return false;
}

CPixelBuffer CaptureScreen(const RECT& rc)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0)
        return CPixelBuffer();
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
    ::SelectObject(hMem, hOld);
    // Read after the bitmap is deselected, as GetDIBits requires.
    CPixelBuffer out = CPixelBuffer::FromBitmap(hBitmap);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    return out;
}
