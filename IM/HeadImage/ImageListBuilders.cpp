#include "IM/HeadImage/ImageListBuilders.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"

#include <commctrl.h>

#include <cstring>

namespace {
const COLORREF kOverlayMask = RGB(0, 128, 128);
const COLORREF kBlack = RGB(0, 0, 0);
const int kOverlayMarkSize = 8;
const int kOverlayMarks = 5;

// How a state kind shows: the picture as it is or grey, and the mark drawn
// over it (-1 for none). Adding and loading differ for some kinds.
struct stLook {
    bool bGrey;
    int nMark;
};

struct stStateLooks {
    int nStateKind;
    stLook adding;
    stLook loading;
};

const stStateLooks kStateLooks[] = {
    {1, {true, -1}, {true, -1}},  {2, {false, 4}, {true, -1}},  {3, {false, 3}, {false, 3}},
    {4, {false, 2}, {false, 2}},  {5, {false, 0}, {false, 0}},  {6, {false, -1}, {false, -1}},
    {7, {false, 1}, {false, 1}},  {8, {false, 7}, {false, -1}}, {9, {true, 7}, {false, -1}},
};
const stStateLooks kOtherKinds = {0, {true, -1}, {false, -1}};

const stStateLooks& LooksOf(int nStateKind)
{
    for (const stStateLooks& looks : kStateLooks) {
        if (looks.nStateKind == nStateKind)
            return looks;
    }
    return kOtherKinds;
}

stLook AddingLook(int nStateKind)
{
    return LooksOf(nStateKind).adding;
}

stLook LoadingLook(int nStateKind)
{
    return LooksOf(nStateKind).loading;
}

struct stMarkStrip {
    CImage* pStrip;
    int cx;
    int cy;
    COLORREF crTransparent;
};

// -- pictures decoded once ----------------------------------------------------
// The resource heads are built in the process's own memory: a blit through
// a display DC, a device bitmap or a transparent blit each cost a trip to
// the display, several for every head the lists render.

BYTE* PixelAt(CImage& image, int x, int y)
{
    return static_cast<BYTE*>(image.GetBits()) + y * image.GetPitch() + x * (image.GetBPP() / 8);
}

const BYTE* PixelAt(const CImage& image, int x, int y)
{
    return static_cast<const BYTE*>(image.GetBits()) + y * image.GetPitch() + x * (image.GetBPP() / 8);
}

bool HasDirectPixels(const CImage& image)
{
    return image.IsDIBSection() && (image.GetBPP() == 24 || image.GetBPP() == 32);
}

COLORREF StripPixel(const CImage& strip, int x, int y)
{
    if (!HasDirectPixels(strip))
        return strip.GetPixel(x, y);
    const BYTE* p = PixelAt(strip, x, y);
    return RGB(p[2], p[1], p[0]);
}

// The mark as a transparent blit of the same size draws it: every pixel of
// the mark's cell but the transparent colour, nothing when the cell does not
// lie wholly inside the strip.
void DrawMarkPixels(CImage& work, const stMarkStrip& marks, int nMark)
{
    if (!marks.pStrip || marks.pStrip->IsNull())
        return;
    const CImage& strip = *marks.pStrip;
    const int xFrom = nMark * marks.cx;
    if (xFrom < 0 || xFrom + marks.cx > strip.GetWidth() || marks.cy > strip.GetHeight())
        return;
    const int xTo = work.GetWidth() - marks.cx, yTo = work.GetHeight() - marks.cy;
    for (int y = 0; y < marks.cy; ++y) {
        for (int x = 0; x < marks.cx; ++x) {
            if (xTo + x < 0 || yTo + y < 0)
                continue;
            const COLORREF cr = StripPixel(strip, xFrom + x, y);
            if (cr == marks.crTransparent)
                continue;
            BYTE* p = PixelAt(work, xTo + x, yTo + y);
            p[0] = GetBValue(cr);
            p[1] = GetGValue(cr);
            p[2] = GetRValue(cr);
        }
    }
}

// The work picture takes the source's size, depth and row order (a new
// section only when they differ) and its pixels.
bool CopyPicture(const CImage& source, CImage& work)
{
    const bool bSameRows = (source.GetPitch() < 0) == (work.GetPitch() < 0);
    if (work.IsNull() || work.GetWidth() != source.GetWidth() || work.GetHeight() != source.GetHeight() ||
        work.GetBPP() != source.GetBPP() || !bSameRows) {
        const int nHeight = source.GetPitch() < 0 ? source.GetHeight() : -source.GetHeight();
        if (!work.Create(source.GetWidth(), nHeight, source.GetBPP()))
            return false;
    }
    const size_t nRow = static_cast<size_t>(source.GetWidth()) * (source.GetBPP() / 8);
    for (int y = 0; y < source.GetHeight(); ++y)
        memcpy(PixelAt(work, 0, y), PixelAt(source, 0, y), nRow);
    return true;
}

// The look drawn in the work picture from the decoded source; grey goes
// through the image library, reading the source.
bool DrawLook(const CImage& source, const stLook& look, const stMarkStrip& marks, CImage& work)
{
    if (!HasDirectPixels(source) || !CopyPicture(source, work))
        return false;
    if (look.bGrey) {
        g_wyImageDll.GrayHBITMAP(source, work.GetDC());
        work.ReleaseDC();
        ::GdiFlush();
    }
    if (look.nMark >= 0)
        DrawMarkPixels(work, marks, look.nMark);
    return true;
}

// The look as a bitmap of its own, for the caller.
bool BuildLook(const CImage& source, const stLook& look, const stMarkStrip& marks, CBitmap& result)
{
    CImage work;
    if (!DrawLook(source, look, marks, work))
        return false;
    result.Attach(work.Detach());
    return true;
}

int SquareSize(int nSizeKind)
{
    return nSizeKind == 0 ? 16 : nSizeKind == 1 ? 25 : nSizeKind == 3 ? 100 : 46;
}

bool LoadScaled(const CImage& picture, int nSize, CImage& target)
{
    if (!target.Create(nSize, -nSize, 24))
        return false;
    const HDC hTarget = target.GetDC();
    ::SetStretchBltMode(hTarget, HALFTONE);
    ::SetBrushOrgEx(hTarget, 0, 0, nullptr);
    const BOOL bDrawn = picture.StretchBlt(hTarget, 0, 0, nSize, nSize, 0, 0, picture.GetWidth(), picture.GetHeight(), SRCCOPY);
    target.ReleaseDC();
    ::GdiFlush();
    return bDrawn != FALSE;
}

// The file's picture, once: a bitmap file at its own size or any picture
// scaled into the square of the size kind.
bool LoadFilePicture(const stFileImageParam& param, CImage& source)
{
    if (param.nSourceKind == 0)
        return SUCCEEDED(source.Load(param.pszPath));
    if (param.nSourceKind != 1)
        return false;
    CImage picture;
    return SUCCEEDED(picture.Load(param.pszPath)) && LoadScaled(picture, SquareSize(param.nSizeKind), source);
}

stMarkStrip FileMarks(const stFileImageParam& param, int nMarkWidth)
{
    return {param.pMarks, nMarkWidth, param.nMarkHeight, param.crTransparent};
}

void HandOver(CBitmap& work, CBitmap* pTarget)
{
    pTarget->DeleteObject();
    pTarget->Attach(work.Detach());
}
} // namespace

void AddImageWithStateOverlays(CImage* pMarks, HMODULE hModule, CDC*, CImageList* pImageList, UINT nResourceID)
{
    CImage source;
    if (!LoadBitmapResource(hModule, nResourceID, source))
        return;
    const stMarkStrip marks = {pMarks, kOverlayMarkSize, kOverlayMarkSize, kBlack};
    for (int nMark = -1; nMark < kOverlayMarks; ++nMark) {
        CBitmap work;
        if (BuildLook(source, {false, nMark}, marks, work))
            pImageList->Add(&work, kOverlayMask);
    }
    CBitmap grey;
    if (BuildLook(source, {true, -1}, marks, grey))
        pImageList->Add(&grey, kOverlayMask);
}

void AddResImageWithState(CImageList* pImageList, int nMarkWidth, CDC*, HMODULE hModule, UINT nResourceID,
                          CImage* pMarks, int nMarkHeight, int nStateKind)
{
    CImage source, work;
    if (LoadBitmapResource(hModule, nResourceID, source))
        AddPictureWithState(pImageList, nMarkWidth, source, pMarks, nMarkHeight, nStateKind, work);
}

void AddPictureWithState(CImageList* pImageList, int nMarkWidth, const CImage& source, CImage* pMarks, int nMarkHeight,
                         int nStateKind, CImage& work)
{
    if (DrawLook(source, AddingLook(nStateKind), {pMarks, nMarkWidth, nMarkHeight, kBlack}, work))
        ImageList_AddMasked(pImageList->GetSafeHandle(), work, CLR_NONE);
}

void AddFileImageToImageList(const stFileImageParam& param, int nMarkWidth)
{
    CImage source;
    CBitmap work;
    if (LoadFilePicture(param, source) && BuildLook(source, AddingLook(param.nStateKind), FileMarks(param, nMarkWidth), work))
        param.pImageList->Add(&work, param.crMask);
}

void LoadFileImageWithState(const stFileImageParam& param, CBitmap* pTarget, int nMarkWidth)
{
    CImage source;
    CBitmap work;
    if (LoadFilePicture(param, source) && BuildLook(source, LoadingLook(param.nStateKind), FileMarks(param, nMarkWidth), work))
        HandOver(work, pTarget);
}

void LoadImageWithState(CBitmap* pTarget, int nMarkWidth, CDC*, HMODULE hModule, UINT nResourceID, int nStateKind,
                        CImage* pMarks, int nMarkHeight)
{
    CImage source;
    CBitmap work;
    if (LoadBitmapResource(hModule, nResourceID, source) &&
        BuildLook(source, LoadingLook(nStateKind), {pMarks, nMarkWidth, nMarkHeight, kBlack}, work))
        HandOver(work, pTarget);
}

bool LoadBitmapResource(HMODULE hModule, UINT nResourceID, CImage& image)
{
    image.Destroy();
    HRSRC hFound = hModule ? ::FindResourceW(hModule, MAKEINTRESOURCEW(nResourceID), MAKEINTRESOURCEW(2)) : nullptr;
    HGLOBAL hData = hFound ? ::LoadResource(hModule, hFound) : nullptr;
    const auto* pInfo = static_cast<const BITMAPINFO*>(hData ? ::LockResource(hData) : nullptr);
    const DWORD nSize = hFound ? ::SizeofResource(hModule, hFound) : 0;
    if (!pInfo || nSize < sizeof(BITMAPINFOHEADER) || pInfo->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
        pInfo->bmiHeader.biSize > nSize)
        return false;
    const BITMAPINFOHEADER& header = pInfo->bmiHeader;
    const bool bDirect = (header.biBitCount == 24 || header.biBitCount == 32) && header.biCompression == BI_RGB;
    const LONG nHeight = header.biHeight;
    const int nRows = nHeight < 0 ? -nHeight : nHeight;
    if (header.biWidth <= 0 || nRows <= 0 || header.biWidth > CImage::kMaxImageSide || nRows > CImage::kMaxImageSide)
        return false;
    // Pictures of other depths become 24-bit ones, the colour table or
    // fields applied by the conversion.
    if (!image.Create(header.biWidth, nHeight, bDirect ? header.biBitCount : 24))
        return false;
    size_t nColours = header.biClrUsed;
    if (!nColours && header.biBitCount <= 8)
        nColours = size_t(1) << header.biBitCount;
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER))
        nColours = 3;
    const size_t nOffset = header.biSize + nColours * sizeof(RGBQUAD);
    const size_t nStride = ((static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    const size_t nBits = header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS ? nStride * nRows : header.biSizeImage;
    if (nOffset > nSize || nBits > nSize - nOffset) {
        image.Destroy();
        return false;
    }
    const BYTE* pBits = reinterpret_cast<const BYTE*>(pInfo) + nOffset;
    const int nLines = ::SetDIBitsToDevice(image.GetDC(), 0, 0, header.biWidth, nRows, 0, 0, 0, nRows, pBits, pInfo, DIB_RGB_COLORS);
    image.ReleaseDC();
    ::GdiFlush();
    if (nLines != nRows) {
        image.Destroy();
        return false;
    }
    return true;
}

void DrawHeadFrame(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom)
{
    if (!pDC)
        return;
    const COLORREF kFrames[] = {RGB(124, 146, 217), RGB(146, 164, 223), RGB(193, 203, 236), RGB(217, 224, 244)};
    for (int k = 0; k < 4; ++k) {
        CRect rc(nLeft - k, nTop - k, nRight + k, nBottom + k);
        CBrush brush(CFreeUIHelper::ColorizeColor(kFrames[k]));
        pDC->FrameRect(&rc, &brush);
    }
}

void AddMaskedBitmap(CImageList* pImageList, HMODULE hModule, UINT nResourceID)
{
    CImage bitmap;
    if (LoadBitmapResource(hModule, nResourceID, bitmap))
        ImageList_AddMasked(pImageList->GetSafeHandle(), bitmap, kOverlayMask);
}
