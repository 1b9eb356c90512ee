#pragma once
// What a control paints, caught on a screen-compatible bitmap.
#include "Platform/Afx/Afx.h"
#include "Support/PixelBuffer.h"

// draw(CDC*) paints on a cx x cy bitmap that starts filled with crFill.
template <class Fn>
CPixelBuffer PaintWith(int cx, int cy, Fn draw, COLORREF crFill = RGB(0, 255, 0))
{
    CClientDC screen(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, cx, cy, crFill);
    draw(&dc);
    dc.SelectObject(pOld);
    return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

// The same over a window's client size.
template <class Fn>
CPixelBuffer PaintClient(CWnd& wnd, Fn draw)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    return PaintWith(rc.Width(), rc.Height(), draw);
}
