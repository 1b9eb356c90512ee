/*
 * Renders head pictures in their state looks, either as new images in a list or as one bitmap for
 * the caller. The picture is loaded into two bitmaps: a source that stays untouched and a working
 * copy that is greyed or marked. A table turns the state kind into a look, and the finished
 * working copy is then added to the list or handed over. A bitmap may be selected into one DC at a
 * time, so drawing selections have to end before the bitmap is passed on. When loading fails, the
 * list or the target is left as it was.
 */
#include "IM/HeadImage/ImageListBuilders.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"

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

// One row of the table: a state kind with its look for the adding functions and its look for the
// loading ones.
struct stStateLooks {
    int nStateKind;
    stLook adding;
    stLook loading;
};

// Kind 2, for example, is added in colour with mark 4 but loaded grey without a mark; kind 9 is
// added grey with mark 7 but loaded plain.
const stStateLooks kStateLooks[] = {
    {1, {true, -1}, {true, -1}},  {2, {false, 4}, {true, -1}},  {3, {false, 3}, {false, 3}},
    {4, {false, 2}, {false, 2}},  {5, {false, 0}, {false, 0}},  {6, {false, -1}, {false, -1}},
    {7, {false, 1}, {false, 1}},  {8, {false, 7}, {false, -1}}, {9, {true, 7}, {false, -1}},
};
// A kind without a row, such as 0 or 10, comes out grey when added and unchanged when loaded.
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

// Borrows the strip without owning it. cx and cy are the size of one mark, not of the whole strip.
struct stMarkStrip {
    CImage* pStrip;
    int cx;
    int cy;
    COLORREF crTransparent;
};

// A memory DC with one bitmap selected while it lives.
class CSelection {
public:
    CSelection(CDC* pCompatible, CBitmap& bitmap)
    {
        m_dc.CreateCompatibleDC(pCompatible);
        m_pOld = m_dc.SelectObject(&bitmap);
    }
    // The old bitmap goes back in before m_dc is destroyed, which frees the selected bitmap for an
    // image list or another DC.
    ~CSelection() { m_dc.SelectObject(m_pOld); }
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;
    CDC& DC() { return m_dc; }

private:
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
};

// Puts the mark flush into the bottom-right corner. Mark 3 of an 8 x 8 strip on a 46 x 46 picture
// is read from x = 24 and drawn at (38, 38).
void DrawMark(CDC& dc, SIZE picture, const stMarkStrip& marks, int nMark)
{
    if (!marks.pStrip || marks.pStrip->IsNull())
        return;
    marks.pStrip->TransparentBlt(dc.GetSafeHdc(), picture.cx - marks.cx, picture.cy - marks.cy, marks.cx, marks.cy,
                                 nMark * marks.cx, 0, marks.cx, marks.cy, marks.crTransparent);
}

// The working copy in the look; the source stays as it is.
void ApplyLook(CDC* pDC, CBitmap& source, CBitmap& work, const stLook& look, const stMarkStrip& marks)
{
    const SIZE size = CFreeUIHelper::GetBitmapSize(&work);
    CSelection selected(pDC, work);
    // Greying comes before the mark. The other way round the grey picture, made from the source,
    // would cover the mark.
    if (look.bGrey)
        g_wyImageDll.GrayHBITMAP(source, selected.DC().GetSafeHdc());
    if (look.nMark >= 0)
        DrawMark(selected.DC(), size, marks, look.nMark);
}

// Section bitmaps stay in the process: a device bitmap would cost a trip
// to the display for every head the lists render.
HBITMAP LoadSection(HMODULE hModule, UINT nResourceID)
{
    // Zero width and height without LR_DEFAULTSIZE keep the resource's own size.
    return static_cast<HBITMAP>(::LoadImageW(hModule, MAKEINTRESOURCEW(nResourceID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

bool LoadResourcePair(HMODULE hModule, UINT nResourceID, CBitmap& source, CBitmap& work)
{
    source.Attach(LoadSection(hModule, nResourceID));
    work.Attach(LoadSection(hModule, nResourceID));
    return source.GetSafeHandle() && work.GetSafeHandle();
}

int SquareSize(int nSizeKind)
{
    return nSizeKind == 0 ? 16 : nSizeKind == 1 ? 25 : nSizeKind == 3 ? 100 : 46;
}

bool LoadScaled(CDC* pDC, const CImage& picture, int nSize, CBitmap& target)
{
    // The bitmap takes its colour format from pDC, so that has to be a colour DC. A fresh memory
    // DC, still holding its one-pixel monochrome bitmap, would give a black-and-white head.
    if (!target.CreateCompatibleBitmap(pDC, nSize, nSize))
        return false;
    CSelection selected(pDC, target);
    // HALFTONE averages the source pixels when shrinking; Windows wants the brush origin set again
    // after this mode is chosen.
    selected.DC().SetStretchBltMode(HALFTONE);
    ::SetBrushOrgEx(selected.DC().GetSafeHdc(), 0, 0, nullptr);
    // The whole picture is stretched into the square without keeping its proportions: 200 x 100
    // pixels become 46 x 46.
    return picture.StretchBlt(selected.DC().GetSafeHdc(), 0, 0, nSize, nSize, 0, 0, picture.GetWidth(),
                              picture.GetHeight(), SRCCOPY) != FALSE;
}

bool LoadFilePair(const stFileImageParam& param, CBitmap& source, CBitmap& work)
{
    if (param.nSourceKind == 0) {
        const UINT kFlags = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
        source.Attach(::LoadImageW(nullptr, param.pszPath, IMAGE_BITMAP, 0, 0, kFlags));
        work.Attach(::LoadImageW(nullptr, param.pszPath, IMAGE_BITMAP, 0, 0, kFlags));
        return source.GetSafeHandle() && work.GetSafeHandle();
    }
    if (param.nSourceKind != 1)
        return false;
    // The file is decoded once and scaled twice, so that source and working copy start out
    // identical.
    CImage picture;
    if (FAILED(picture.Load(param.pszPath)))
        return false;
    const int nSize = SquareSize(param.nSizeKind);
    return LoadScaled(param.pDC, picture, nSize, source) && LoadScaled(param.pDC, picture, nSize, work);
}

stMarkStrip FileMarks(const stFileImageParam& param, int nMarkWidth)
{
    return {param.pMarks, nMarkWidth, param.nMarkHeight, param.crTransparent};
}

// The target's former bitmap is deleted first, as attaching over it would leak it. Detach then
// takes the new one from work, whose destructor would otherwise delete it.
void HandOver(CBitmap& work, CBitmap* pTarget)
{
    pTarget->DeleteObject();
    pTarget->Attach(work.Detach());
}
} // namespace

void AddImageWithStateOverlays(CImage* pMarks, HMODULE hModule, CDC* pDC, CImageList* pImageList, UINT nResourceID)
{
    CBitmap source, work;
    if (!LoadResourcePair(hModule, nResourceID, source, work))
        return;
    const stMarkStrip marks = {pMarks, kOverlayMarkSize, kOverlayMarkSize, kBlack};
    const SIZE size = CFreeUIHelper::GetBitmapSize(&work);
    // The order of the Add calls fixes the positions, counted from the list's former end: 0 is the
    // plain picture, 1 to 5 carry marks 0 to 4, and 6 is grey.
    pImageList->Add(&work, kOverlayMask);
    for (int k = 0; k < kOverlayMarks; ++k) {
        {
            CSelection from(pDC, source);
            CSelection to(pDC, work);
            // Each round starts again from the source; otherwise an earlier mark would show
            // wherever the next one is transparent.
            to.DC().BitBlt(0, 0, size.cx, size.cy, &from.DC(), 0, 0, SRCCOPY);
            DrawMark(to.DC(), size, marks, k);
        }
        pImageList->Add(&work, kOverlayMask);
    }
    {
        // The inner block ends this selection before the Add below, which needs the bitmap out of
        // any DC.
        CSelection to(pDC, work);
        g_wyImageDll.GrayHBITMAP(source, to.DC().GetSafeHdc());
    }
    pImageList->Add(&work, kOverlayMask);
}

void AddResImageWithState(CImageList* pImageList, int nMarkWidth, CDC* pDC, HMODULE hModule, UINT nResourceID,
                          CImage* pMarks, int nMarkHeight, int nStateKind)
{
    CBitmap source, work;
    if (!LoadResourcePair(hModule, nResourceID, source, work))
        return;
    ApplyLook(pDC, source, work, AddingLook(nStateKind), {pMarks, nMarkWidth, nMarkHeight, kBlack});
    pImageList->Add(&work, CLR_NONE);
}

void AddFileImageToImageList(const stFileImageParam& param, int nMarkWidth)
{
    CBitmap source, work;
    if (!LoadFilePair(param, source, work))
        return;
    ApplyLook(param.pDC, source, work, AddingLook(param.nStateKind), FileMarks(param, nMarkWidth));
    param.pImageList->Add(&work, param.crMask);
}

void LoadFileImageWithState(const stFileImageParam& param, CBitmap* pTarget, int nMarkWidth)
{
    CBitmap source, work;
    if (!LoadFilePair(param, source, work))
        return;
    ApplyLook(param.pDC, source, work, LoadingLook(param.nStateKind), FileMarks(param, nMarkWidth));
    HandOver(work, pTarget);
}

void LoadImageWithState(CBitmap* pTarget, int nMarkWidth, CDC* pDC, HMODULE hModule, UINT nResourceID, int nStateKind,
                        CImage* pMarks, int nMarkHeight)
{
    CBitmap source, work;
    if (!LoadResourcePair(hModule, nResourceID, source, work))
        return;
    ApplyLook(pDC, source, work, LoadingLook(nStateKind), {pMarks, nMarkWidth, nMarkHeight, kBlack});
    HandOver(work, pTarget);
}

void DrawHeadFrame(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom)
{
    if (!pDC)
        return;
    const COLORREF kFrames[] = {RGB(124, 146, 217), RGB(146, 164, 223), RGB(193, 203, 236), RGB(217, 224, 244)};
    for (int k = 0; k < 4; ++k) {
        // The rectangle grows by one pixel on all sides per round: (10, 10, 20, 20) ends as (7, 7,
        // 23, 23) with the lightest colour.
        CRect rc(nLeft - k, nTop - k, nRight + k, nBottom + k);
        CBrush brush(CFreeUIHelper::ColorizeColor(kFrames[k]));
        pDC->FrameRect(&rc, &brush);
    }
}

void AddMaskedBitmap(CImageList* pImageList, HMODULE hModule, UINT nResourceID)
{
    // With a null module LoadBitmapW would look among the system's predefined bitmaps instead.
    if (!hModule)
        return;
    CBitmap bitmap;
    bitmap.Attach(::LoadBitmapW(hModule, MAKEINTRESOURCEW(nResourceID)));
    // The image list copies the pixels, so the local bitmap can be freed on return.
    if (bitmap.GetSafeHandle())
        pImageList->Add(&bitmap, kOverlayMask);
}
