/*
 * Provides list tests with shared skins, a four-colour image list and an off-screen canvas to draw
 * on. A test paints into the canvas, copies it out with Pixels, and locates what was drawn with
 * BoundsOf or BoundsOfText.
 */
#include "FlexListTestSupport.h"

#include "FreeUI/FreeUIHelper.h"

#include "FreeUITestSupport.h"
#include "TreeTestSupport.h"

#include <algorithm>
#include <climits>

const COLORREF kImageColours[4] = {RGB(220, 40, 40), RGB(40, 180, 60), RGB(40, 80, 220), RGB(230, 200, 20)};

void LoadListSkins()
{
    static const HCURSOR s_hCursor =
        static_cast<HCURSOR>(::LoadImageW(TestSkins().hPixbank, MAKEINTRESOURCEW(304), IMAGE_CURSOR, 0, 0, 0));
    g_hDefaultHandCursor = s_hCursor;
    // The unsmoothed font: whether the display smooths a default-quality
    // one differs between the window lanes.
    SetUpTreeResources();
}

void FillImageList(CImageList& images)
{
    MakeColourList(images, kImageSize, kImageSize, {kImageColours[0], kImageColours[1], kImageColours[2], kImageColours[3]});
}

CTestCanvas::CTestCanvas(int cx, int cy, COLORREF clrFill)
{
    CClientDC screen(nullptr);
    m_dc.CreateCompatibleDC(&screen);
    m_bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, cx, cy, clrFill);
    // m_pOldFont stays unset when there is no default font, which the destructor relies on.
    if (g_pDefaultFont)
        m_pOldFont = m_dc.SelectObject(g_pDefaultFont);
}

CTestCanvas::~CTestCanvas()
{
    // The original objects go back in first, because GDI does not delete a bitmap that is still
    // selected into a DC.
    if (m_pOldFont)
        m_dc.SelectObject(m_pOldFont);
    m_dc.SelectObject(m_pOldBitmap);
}

CPixelBuffer CTestCanvas::Pixels()
{
    // A bitmap is read while no DC holds it.
    m_dc.SelectObject(m_pOldBitmap);
    CPixelBuffer pixels = CPixelBuffer::FromBitmap(static_cast<HBITMAP>(m_bitmap.GetSafeHandle()));
    m_dc.SelectObject(&m_bitmap);
    return pixels;
}

CRect BoundsOf(const CPixelBuffer& pixels, const std::function<bool(COLORREF)>& keep)
{
    // Starts inside out so the first kept pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 5) gives (3, 5, 4, 6).
    CRect rc(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            if (!keep(pixels.Pixel(x, y)))
                continue;
            rc.left = std::min<int>(rc.left, x);
            rc.top = std::min<int>(rc.top, y);
            rc.right = std::max<int>(rc.right, x + 1);
            rc.bottom = std::max<int>(rc.bottom, y + 1);
        }
    }
    return rc.left == INT_MAX ? CRect(0, 0, 0, 0) : rc;
}

CRect BoundsOfText(const CPixelBuffer& pixels)
{
    // All three channels must be dark, so the image colours do not count as text: each has a
    // channel of 180 or more.
    return BoundsOf(pixels, [](COLORREF c) { return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110; });
}
