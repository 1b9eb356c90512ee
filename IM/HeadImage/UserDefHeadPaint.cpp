/*
 * Draws the parts that the head windows share straight onto the caller's DC. Bitmaps are loaded
 * for each call, stretched into place by one helper and deleted again, so nothing is cached
 * between paints. The fixed colours go through ColorizeColor before use, and a band blends between
 * two such colours row by row.
 */
#include "IM/HeadImage/UserDefHeadPaint.h"

#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/HeadPictures.h"
#include "IM/Skin/AppResources.h"

namespace {
const COLORREF kBandTop = RGB(185, 243, 255);
const COLORREF kBandBottom = RGB(248, 253, 255);
// The head a missing file shows.
const UINT kPlaceholderID = 189;

int Mix(int a, int b, int nStep, int nSteps)
{
    // Integer steps lead from a at step 0 to b at nSteps: 185 to 248 in 19 steps gives 185 + 630 /
    // 19 = 218 at step 10. A band one row high has nSteps 0 and keeps a, which avoids a division
    // by zero.
    return nSteps <= 0 ? a : a + (b - a) * nStep / nSteps;
}

void StretchBitmap(CDC* pDC, HBITMAP hBitmap, const RECT& rc)
{
    if (!hBitmap)
        return;
    BITMAP info = {};
    ::GetObjectW(hBitmap, sizeof(info), &info);
    CDC src;
    src.CreateCompatibleDC(pDC);
    HGDIOBJ hOld = ::SelectObject(src.GetSafeHdc(), hBitmap);
    const int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    pDC->StretchBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &src, 0, 0, info.bmWidth, info.bmHeight,
                    SRCCOPY);
    // The bitmap must leave the DC before the callers delete it, since GDI does not delete a
    // bitmap that is still selected.
    pDC->SetStretchBltMode(nOldMode);
    ::SelectObject(src.GetSafeHdc(), hOld);
}
} // namespace

void DrawHeadBand(CDC* pDC, const RECT& rc)
{
    const COLORREF crTop = CFreeUIHelper::ColorizeColor(kBandTop);
    const COLORREF crBottom = CFreeUIHelper::ColorizeColor(kBandBottom);
    const int nHeight = rc.bottom - rc.top;
    for (int i = 0; i < nHeight; ++i) {
        const COLORREF cr = RGB(Mix(GetRValue(crTop), GetRValue(crBottom), i, nHeight - 1),
                                Mix(GetGValue(crTop), GetGValue(crBottom), i, nHeight - 1),
                                Mix(GetBValue(crTop), GetBValue(crBottom), i, nHeight - 1));
        pDC->FillSolidRect(rc.left, rc.top + i, rc.right - rc.left, 1, cr);
    }
}

void DrawSmallSystemHead(CDC* pDC, uint32_t nHead, const RECT& rcCell)
{
    // The 46-pixel head lies one id below the 100-pixel one.
    HBITMAP hHead = static_cast<HBITMAP>(
        AfxLoadScreenBitmap(g_AppResources.hCameo, MAKEINTRESOURCEW(SystemHeadBitmap(nHead) - 1)));
    StretchBitmap(pDC, hHead, CRect(rcCell.left + 1, rcCell.top + 1, rcCell.right - 1, rcCell.bottom - 1));
    if (hHead)
        ::DeleteObject(hHead);
}

void DrawHeadFileOrPlaceholder(CDC* pDC, const std::wstring& path, const RECT& rc)
{
    // LoadImageW reads BMP files here, so the path of a JPEG ends at the placeholder too.
    HBITMAP hPicture = path.empty() ? nullptr
                                    : static_cast<HBITMAP>(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!hPicture)
        hPicture = static_cast<HBITMAP>(
            AfxLoadScreenBitmap(g_AppResources.hPanelset, MAKEINTRESOURCEW(kPlaceholderID)));
    StretchBitmap(pDC, hPicture, rc);
    if (hPicture)
        ::DeleteObject(hPicture);
}

void DrawShadowFrame(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom)
{
    if (!pDC)
        return;
    static const COLORREF kShades[] = {0xD9927C, 0xDFA492, 0xE6B8AA, 0xEECFC6, 0xF4E0D9, 0xFDF3EF};
    // Top-left and bottom-right shade of each ring, from the inside out.
    static const int kRings[6][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
    // Shade 0 is the darkest. The bottom-right index lags behind from ring 2 on, so ring 5 pairs
    // shade 5 with the darker shade 3 and the shadow weighs to the lower right. A frame from 50 to
    // 150 gets its outermost ring at 45 to 155.
    for (int i = 0; i < 6; ++i) {
        const CRect rc(nLeft - i, nTop - i, nRight + i, nBottom + i);
        pDC->Draw3dRect(&rc, CFreeUIHelper::ColorizeColor(kShades[kRings[i][0]]),
                        CFreeUIHelper::ColorizeColor(kShades[kRings[i][1]]));
    }
}
