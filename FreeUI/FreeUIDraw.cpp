/*
 * Paints bitmaps into a device context tiled, stretched, sliced or with a transparent colour, and
 * also makes gradients, dotted frames, cut-corner regions, image lists and font-size conversions.
 * The bitmap functions measure the picture with GetBitmapSize, then hold it in a CSourceDC for the
 * length of the call. DrawImageInRect picks a layout by number and leaves the nine-part one to
 * DrawNineGrid. Results go to the caller's DC, region or image list; nothing here keeps changing
 * data between calls.
 */
#include "FreeUI/FreeUIHelper.h"

#include "WySystem/Log.h"

#include <algorithm>

namespace {
// The bitmap selected into a memory DC compatible with the target, for
// the length of one drawing call.
class CSourceDC {
public:
    CSourceDC(CDC* pTarget, CBitmap* pBitmap)
    {
        m_dc.CreateCompatibleDC(pTarget);
        m_pOld = m_dc.SelectObject(pBitmap);
    }
    // The old bitmap goes back before m_dc is destroyed, which frees the caller's bitmap to be
    // selected elsewhere or deleted.
    ~CSourceDC() { m_dc.SelectObject(m_pOld); }
    CSourceDC(const CSourceDC&) = delete;
    CSourceDC& operator=(const CSourceDC&) = delete;
    CDC* operator->() { return &m_dc; }
    CDC* Get() { return &m_dc; }

private:
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
};

// Cuts the source into nine equal cells; corners are drawn once, the others repeat. A tile is
// drawn only while it ends short of the far edge, and the far cell, aligned to that edge and drawn
// later, covers the rest. With W = 30 and a target from 0 to 35, top tiles start at 10 and 20,
// then the right corner at 25 overwrites the end of the second. Changing the drawing order would
// break this.
void DrawNineGrid(CDC* pDC, CDC* pSrc, int W, int H, const RECT& rc)
{
    int cw = W / 3, ch = H / 3;
    int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // A source under three pixels wide or high gives a zero step, and the loops would not end.
    if (cw <= 0 || ch <= 0)
        return;
    for (int x = l + cw; x + cw < r; x += cw) {
        for (int y = t + ch; y + ch < b; y += ch)
            pDC->BitBlt(x, y, cw, ch, pSrc, cw, ch, SRCCOPY);
    }
    pDC->BitBlt(l, t, cw, ch, pSrc, 0, 0, SRCCOPY);
    for (int x = l + cw; x + cw < r; x += cw)
        pDC->BitBlt(x, t, cw, ch, pSrc, cw, 0, SRCCOPY);
    pDC->BitBlt(r - cw, t, cw, ch, pSrc, 2 * cw, 0, SRCCOPY);
    for (int y = t + ch; y + ch < b; y += ch)
        pDC->BitBlt(l, y, cw, ch, pSrc, 0, ch, SRCCOPY);
    for (int y = t + ch; y + ch < b; y += ch)
        pDC->BitBlt(r - cw, y, cw, ch, pSrc, 2 * cw, ch, SRCCOPY);
    pDC->BitBlt(l, b - ch, cw, ch, pSrc, 0, 2 * ch, SRCCOPY);
    for (int x = l + cw; x + cw < r; x += cw)
        pDC->BitBlt(x, b - ch, cw, ch, pSrc, cw, 2 * ch, SRCCOPY);
    pDC->BitBlt(r - cw, b - ch, cw, ch, pSrc, 2 * cw, 2 * ch, SRCCOPY);
}
} // namespace

SIZE CFreeUIHelper::GetBitmapSize(CBitmap* pBitmap)
{
    return GetBitmapSize(static_cast<HBITMAP>(CGdiObject::GetSafeHandle(pBitmap)));
}

SIZE CFreeUIHelper::GetBitmapSize(HBITMAP hBitmap)
{
    BITMAP bm{};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(bm), &bm))
        return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

void CFreeUIHelper::DrawImage(CDC* pDC, CBitmap* pBitmap, int x, int y)
{
    if (!pDC || !CGdiObject::GetSafeHandle(pBitmap))
        return;
    SIZE size = GetBitmapSize(pBitmap);
    CSourceDC src(pDC, pBitmap);
    pDC->BitBlt(x, y, size.cx, size.cy, src.Get(), 0, 0, SRCCOPY);
}

void CFreeUIHelper::TileImage(CBitmap* pBitmap, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom)
{
    if (!pDC || !CGdiObject::GetSafeHandle(pBitmap))
        return;
    SIZE size = GetBitmapSize(pBitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    CSourceDC src(pDC, pBitmap);
    // The last row and column are cut at the rectangle: what lies beyond
    // (a button's right cap, say) stays as it was drawn.
    for (int y = nTop; y < nBottom; y += size.cy) {
        for (int x = nLeft; x < nRight; x += size.cx)
            pDC->BitBlt(x, y, std::min<int>(size.cx, nRight - x), std::min<int>(size.cy, nBottom - y), src.Get(), 0, 0, SRCCOPY);
    }
}

void CFreeUIHelper::StretchImage(CBitmap* pBitmap, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom)
{
    if (!pDC || !CGdiObject::GetSafeHandle(pBitmap))
        return;
    SIZE size = GetBitmapSize(pBitmap);
    CSourceDC src(pDC, pBitmap);
    pDC->StretchBlt(nLeft, nTop, nRight - nLeft, nBottom - nTop, src.Get(), 0, 0, size.cx, size.cy, SRCCOPY);
}

// Pixels equal to crTransparent are left out. The match is exact, so a recoloured bitmap needs its
// recoloured key, not FREEUI_KEY_COLOR.
void CFreeUIHelper::DrawTransparentImage(CBitmap* pBitmap, CDC* pDC, POINT pt, COLORREF crTransparent)
{
    if (!pBitmap || !pBitmap->GetSafeHandle() || !pDC || !pDC->GetSafeHdc()) {
        appAssertReleaseReport("pBitmap && pDC", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    SIZE size = GetBitmapSize(pBitmap);
    CSourceDC src(pDC, pBitmap);
    src->SetStretchBltMode(COLORONCOLOR);
    pDC->TransparentBlt(pt.x, pt.y, size.cx, size.cy, src.Get(), 0, 0, size.cx, size.cy, crTransparent);
}

BOOL CFreeUIHelper::DrawImageInRect(int nFillMode, CBitmap* pBitmap, CDC* pDC, const RECT& rect)
{
    if (!pDC || !pBitmap)
        return FALSE;
    SIZE size = GetBitmapSize(pBitmap);
    int W = size.cx, H = size.cy;
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // This mode stays set on the caller's DC after the return. It drops surplus rows and columns
    // instead of blending them.
    pDC->SetStretchBltMode(COLORONCOLOR);
    CSourceDC src(pDC, pBitmap);
    CDC* s = src.Get();
    if (W <= 0 || H <= 0)
        return TRUE;
    switch (nFillMode) {
    case 0:
        for (int y = t;; y += H) {
            // The last row takes what is left, even a full one: with H = 10, a height of 25 gives
            // rows of 10, 10 and 5, and a height of 20 gives two of 10.
            bool bLast = b - y <= H;
            int h = bLast ? b - y : H;
            int x = l;
            for (; r - x > W; x += W)
                pDC->BitBlt(x, y, W, h, s, 0, 0, SRCCOPY);
            pDC->BitBlt(x, y, r - x, h, s, 0, 0, SRCCOPY);
            if (bLast)
                break;
        }
        break;
    case 1: {
        int y = t;
        for (; b - y >= H; y += H)
            pDC->StretchBlt(l, y, r - l, H, s, 0, 0, W, H, SRCCOPY);
        // The remainder is cut from the top of the picture rather than squeezed, so the pattern
        // keeps its scale. Mode 2 does the same with its last column.
        if (b - y > 0)
            pDC->StretchBlt(l, y, r - l, b - y, s, 0, 0, W, b - y, SRCCOPY);
        break;
    }
    case 2: {
        int x = l;
        for (; r - x >= W; x += W)
            pDC->StretchBlt(x, t, W, b - t, s, 0, 0, W, H, SRCCOPY);
        if (r - x > 0)
            pDC->StretchBlt(x, t, r - x, b - t, s, 0, 0, r - x, H, SRCCOPY);
        break;
    }
    case 3:
        pDC->StretchBlt(l, t, r - l, b - t, s, 0, 0, W, H, SRCCOPY);
        break;
    case 4:
        DrawNineGrid(pDC, s, W, H, rect);
        break;
    case 5:
        // The right and bottom of the rectangle do not clip this mode; a larger picture runs past
        // them.
        pDC->BitBlt(l, t, W, H, s, 0, 0, SRCCOPY);
        break;
    case 6: {
        int a = W / 3;
        for (int x = l; x + a < r; x += a)
            pDC->StretchBlt(x, t, a, b - t, s, a, 0, a, H, SRCCOPY);
        // The closing slice is aligned to the right edge and overlaps the tile before it when the
        // width is not a multiple of a.
        pDC->StretchBlt(r - a, t, a, b - t, s, a, 0, a, H, SRCCOPY);
        break;
    }
    case 7: {
        int a = W / 3;
        pDC->StretchBlt(l, t, a, b - t, s, 0, 0, a, H, SRCCOPY);
        for (int x = l + a; x + a < r; x += a)
            pDC->StretchBlt(x, t, a, b - t, s, a, 0, a, H, SRCCOPY);
        pDC->StretchBlt(r - a, t, a, b - t, s, 2 * a, 0, a, H, SRCCOPY);
        break;
    }
    default:
        break;
    }
    return TRUE;
}

void CFreeUIHelper::TileBlt(CDC* pDC, const RECT& rcDest, CDC* pSrcDC, const RECT& rcSrc)
{
    const int w = rcSrc.right - rcSrc.left, h = rcSrc.bottom - rcSrc.top;
    if (w <= 0 || h <= 0)
        return;
    for (int y = rcDest.top; y < rcDest.bottom; y += h) {
        for (int x = rcDest.left; x < rcDest.right; x += w)
            pDC->BitBlt(x, y, std::min<int>(w, rcDest.right - x), std::min<int>(h, rcDest.bottom - y), pSrcDC, rcSrc.left, rcSrc.top, SRCCOPY);
    }
}

void CFreeUIHelper::DrawGradient(CDC* pDC, const RECT& rect, COLORREF crLeft, COLORREF crRight)
{
    if (crLeft == crRight) {
        CBrush brush(crLeft);
        pDC->FillRect(&rect, &brush);
        return;
    }
    int width = rect.right - rect.left;
    for (int i = 0; i < 64; ++i) {
        // Both edges come from the whole width, so rounding does not add up and neighbouring bands
        // meet: 100 pixels give 0 to 1, 1 to 3, 3 to 4. Under 64 pixels some bands are empty and
        // skipped.
        int x0 = rect.left + (width * i >> 6);
        int x1 = rect.left + (width * (i + 1) >> 6);
        if (x1 <= x0)
            continue;
        // The weights add up to 64, which the shift divides out. The last band has i = 63 and
        // stops just short of crRight: from 0 to 255 it reaches 251.
        COLORREF c = RGB((GetRValue(crLeft) * (64 - i) + GetRValue(crRight) * i) >> 6,
                         (GetGValue(crLeft) * (64 - i) + GetGValue(crRight) * i) >> 6,
                         (GetBValue(crLeft) * (64 - i) + GetBValue(crRight) * i) >> 6);
        CBrush brush(c);
        RECT band = {x0, rect.top, x1, rect.bottom};
        pDC->FillRect(&band, &brush);
    }
}

CRgn* CFreeUIHelper::GetRectRng(const RECT* pRect, CRgn* pRgn, int n)
{
    if (!pRect || !pRgn) {
        appAssertReleaseReport("pRect && pRgn", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return pRgn;
    }
    int l = pRect->left, t = pRect->top, r = pRect->right, b = pRect->bottom;
    // For a rectangle 0, 0, 100, 50 and n = 3, the top edge runs from 3 to 97 and the bottom edge
    // from 96 back to 4.
    const POINT pts[8] = {{l, t + n}, {l + n, t}, {r - n, t}, {r, t + n}, {r, b - n - 1}, {r - n - 1, b}, {l + n + 1, b}, {l, b - n - 1}};
    pRgn->CreatePolygonRgn(pts, 8, ALTERNATE);
    return pRgn;
}

BOOL CFreeUIHelper::RegisterWindowClass(LPCWSTR lpszClassName)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (!hInst) {
        appAssertReleaseReport("hInst", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return FALSE;
    }
    WNDCLASSW wc{};
    // A class already registered under this name counts as success, so the call can be repeated.
    if (::GetClassInfoW(hInst, lpszClassName, &wc))
        return TRUE;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    wc.lpszClassName = lpszClassName;
    // A failed registration throws; FALSE comes back only when there is no instance handle.
    if (!::RegisterClassW(&wc))
        AfxThrowResourceException();
    return TRUE;
}

void CFreeUIHelper::DrawFocusRect(CDC* pDC, const RECT* pRect, COLORREF crColor)
{
    if (!pDC || !pDC->GetSafeHdc() || !pRect) {
        appAssertReleaseReport("pDC && pRect", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    LOGBRUSH lb = {BS_SOLID, crColor, 0};
    CPen pen;
    pen.CreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(pRect->left, pRect->top);
    // The right and bottom of a rectangle lie just outside it, so the frame runs along right - 1
    // and bottom - 1.
    pDC->LineTo(pRect->right - 1, pRect->top);
    pDC->LineTo(pRect->right - 1, pRect->bottom - 1);
    pDC->LineTo(pRect->left, pRect->bottom - 1);
    pDC->LineTo(pRect->left, pRect->top);
    pDC->SelectObject(pOld);
}

void CFreeUIHelper::AddImageListBitmap(CImageList* pImageList, HMODULE hModule, UINT nBitmapID)
{
    HBITMAP hBitmap = static_cast<HBITMAP>(
        ::LoadImageW(hModule, MAKEINTRESOURCEW(nBitmapID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
    if (!hBitmap)
        return;
    CBitmap bitmap;
    // From here bitmap owns the handle and deletes it on return; the image list keeps its own copy
    // of the pixels.
    bitmap.Attach(hBitmap);
    pImageList->Add(&bitmap, FREEUI_KEY_COLOR);
}

void CFreeUIHelper::AddImageListIcon(HMODULE hModule, CImageList* pImageList, UINT nIconID)
{
    HICON hIcon = static_cast<HICON>(::LoadImageW(hModule, MAKEINTRESOURCEW(nIconID), IMAGE_ICON, 0, 0, 0));
    if (!hIcon)
        return;
    pImageList->Add(hIcon);
    ::DestroyIcon(hIcon);
}

// Rebuilds pDest from pSource image by image: draw over black, recolour, add with a mask colour.
// It returns TRUE on every path, and a source without a handle leaves pDest as it was.
BOOL CFreeUIHelper::GetColorizeImageList(CDC* pDC, CImageList* pSource, CImageList* pDest)
{
    if (!pSource || !pDest) {
        appAssertReleaseReport("pSource && pDest", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return TRUE;
    }
    if (!pSource->GetSafeHandle())
        return TRUE;
    IMAGEINFO info{};
    pSource->GetImageInfo(0, &info);
    int w = abs(info.rcImage.right - info.rcImage.left), h = abs(info.rcImage.bottom - info.rcImage.top);
    int nCount = pSource->GetImageCount();
    pDest->DeleteImageList();
    pDest->Create(w, h, ILC_COLOR32 | ILC_MASK, 0, nCount);
    // The black background is recoloured together with the image, so the mask must be black as
    // recoloured, not plain black.
    COLORREF crMask = ColorizeColor(RGB(0, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        CBitmap image;
        image.CreateCompatibleBitmap(pDC, w, h);
        {
            CDC dc;
            dc.CreateCompatibleDC(pDC);
            CBitmap* pOld = dc.SelectObject(&image);
            dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
            pSource->Draw(&dc, i, CPoint(0, 0), ILD_TRANSPARENT);
            dc.SelectObject(pOld);
        }
        CBitmap recoloured;
        ColorizeBitmap(recoloured, image);
        pDest->Add(&recoloured, crMask);
    }
    return TRUE;
}

int CFreeUIHelper::PointsToTwips(int nPoints)
{
    HDC hScreen = ::GetDC(nullptr);
    if (!hScreen)
        return 195;
    int d = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    if (d <= 0)
        return 195;
    // Rounds to whole pixels first, then converts. At 96 dots per inch 10 points become 13 pixels
    // and so 195 twips, the same value the failure paths above return.
    return MulDiv(nPoints, d, 72) * 1440 / d;
}

int CFreeUIHelper::TwipsToPoints(int nTwips)
{
    struct Band {
        int from, to, points;
    };
    // Each band starts at what PointsToTwips gives for its size at 96 dots per inch, such as 180
    // for 9 points. Values outside 165 to 405 fall through to 10.
    static const Band kBands[] = {{165, 179, 8},  {180, 194, 9},  {195, 224, 10}, {225, 239, 11}, {240, 254, 12},
                                  {255, 284, 13}, {285, 299, 14}, {300, 314, 15}, {315, 344, 16}, {345, 359, 17},
                                  {360, 374, 18}, {375, 404, 19}, {405, 405, 20}};
    for (const Band& band : kBands) {
        if (nTwips >= band.from && nTwips <= band.to)
            return band.points;
    }
    return 10;
}
