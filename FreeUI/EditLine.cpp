/*
 * Centres the text of a single-line edit by cutting its client area, during WM_NCCALCSIZE, to the
 * height its current font needs, and answers hit tests for the bands left outside. A new font
 * changes the bands once the frame has been recalculated.
 */
#include "FreeUI/EditLine.h"

namespace {
int LineHeight(HWND hEdit)
{
    HDC hdc = ::GetDC(hEdit);
    if (!hdc)
        return 0;
    HFONT hFont = reinterpret_cast<HFONT>(::SendMessageW(hEdit, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    if (hOld)
        ::SelectObject(hdc, hOld);
    ::ReleaseDC(hEdit, hdc);
    return tm.tmHeight;
}
} // namespace

void FreeUICentreEditLine(HWND hEdit, RECT& rc)
{
    if (::GetWindowLongW(hEdit, GWL_STYLE) & ES_MULTILINE)
        return;
    const int nSpare = (rc.bottom - rc.top) - LineHeight(hEdit);
    if (nSpare <= 0)
        return;
    rc.top += nSpare / 2;
    // Takes the odd pixel, so exactly one line remains: a 24-pixel box with a 15-pixel line spares
    // 9, 4 from the top and 5 here.
    rc.bottom -= nSpare - nSpare / 2;
}

LRESULT FreeUIEditLineHitTest(HWND hEdit, CPoint ptScreen, LRESULT nDefault)
{
    if (::GetWindowLongW(hEdit, GWL_STYLE) & ES_MULTILINE)
        return nDefault;
    RECT rc;
    ::GetWindowRect(hEdit, &rc);
    return ::PtInRect(&rc, ptScreen) ? HTCLIENT : nDefault;
}

void FreeUIRecalcEditLine(HWND hEdit)
{
    ::SetWindowPos(hEdit, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CPoint FreeUIClientOrigin(HWND hWnd)
{
    RECT rcWindow;
    ::GetWindowRect(hWnd, &rcWindow);
    POINT pt = {0, 0};
    ::ClientToScreen(hWnd, &pt);
    return CPoint(pt.x - rcWindow.left, pt.y - rcWindow.top);
}
