// Head images in their presence looks, appended to image lists or made
// into bitmaps, from a small system head and from files.
#include "FreeUI/FreeUIHelper.h"
#include "IM/HeadImage/ImageListBuilders.h"
#include "IM/Skin/AppResources.h"
#include "Support/PixelBuffer.h"
#include "Support/TempDir.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const UINT kHeadOne = 700;  // the 16-pixel picture of system head 1
// A mark is half as wide and high as the 16-pixel picture, so it covers the bottom-right quarter,
// from (8, 8) to (15, 15).
const int kMark = 8;
const int kMarks = 8;

// Red and green are never equal for a whole k, so no mark colour is grey, and the eight colours
// differ from each other. Mark 0 is (20, 230, 40), mark 7 is (195, 90, 40).
COLORREF MarkColour(int k)
{
    return RGB(20 + 25 * k, 230 - 20 * k, 40);
}

// Eight 8 x 8 marks side by side, each of its own colour with a black
// (transparent) top-left pixel.
void MakeMarkStrip(CImage& strip)
{
    strip.Create(kMark * kMarks, kMark, 24);
    HDC hDC = strip.GetDC();
    for (int k = 0; k < kMarks; ++k) {
        for (int y = 0; y < kMark; ++y) {
            for (int x = 0; x < kMark; ++x)
                ::SetPixelV(hDC, k * kMark + x, y, x == 0 && y == 0 ? RGB(0, 0, 0) : MarkColour(k));
        }
    }
    // GetDC keeps the bitmap selected into a DC; it has to be released before the strip is drawn
    // from.
    strip.ReleaseDC();
}

// What a picture shows: grey or not (told at a coloured pixel away from
// the corner) and which mark lies in its bottom-right corner (-1: none).
struct stLook {
    bool bGrey;
    int nMark;
    bool operator==(const stLook& o) const { return bGrey == o.bGrey && nMark == o.nMark; }
};

// Lets a failed EXPECT_EQ print the look in words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const stLook& look)
{
    return os << (look.bGrey ? "grey" : "plain") << " mark " << look.nMark;
}

// Holds the marks, the plain source picture and one probe pixel. LookOf reduces a drawn picture to
// a stLook by reading the probe for grey and the corner for the mark, so the tests compare looks
// and not whole pictures.
class HeadImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        MakeMarkStrip(m_marks);
        HBITMAP h = ::LoadBitmapW(g_AppResources.hCameo, MAKEINTRESOURCEW(kHeadOne));
        m_source = CPixelBuffer::FromBitmap(h);
        ::DeleteObject(h);
        ASSERT_EQ(16, m_source.Width());
        // A coloured pixel outside the corner the marks cover.
        for (int x = 0; x < 8 && m_probe.x < 0; ++x) {
            // The search stays in the top-left quarter, which the marks do not touch, and stops at
            // the first hit because m_probe.x is then no longer negative.
            for (int y = 0; y < 8 && m_probe.x < 0; ++y) {
                const COLORREF c = m_source.Pixel(x, y);
                if (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c))
                    m_probe = CPoint(x, y);
            }
        }
        // Without a coloured pixel a plain picture could not be told from a grey one.
        ASSERT_GE(m_probe.x, 0);
    }
    stLook LookOf(const CPixelBuffer& picture, int xOrigin = 0) const
    {
        const COLORREF c = picture.Pixel(xOrigin + m_probe.x, m_probe.y);
        const bool bGrey = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
        // Reads pixel (9, 9), one step in from the mark's first pixel at (8, 8), which is
        // transparent and shows the picture instead.
        const COLORREF corner = picture.Pixel(xOrigin + 16 - kMark + 1, 16 - kMark + 1);
        int nMark = -1;
        for (int k = 0; k < kMarks; ++k) {
            if (corner == MarkColour(k))
                nMark = k;
        }
        // The transparent pixel of a mark shows the picture beneath.
        if (nMark >= 0 && picture.Pixel(xOrigin + 16 - kMark, 16 - kMark) == MarkColour(nMark))
            nMark = -2;
        // A mark of -2 says that the transparent pixel was painted over. It equals no expected
        // look, so the comparison fails.
        return {bGrey, nMark};
    }
    // Image nIndex of a list, from the list's own bitmap.
    static CPixelBuffer ImageOf(CImageList& list, int nIndex)
    {
        // The bitmap handle belongs to the list and holds its images together, so it is not
        // deleted here and the one image is cut out by its rectangle.
        IMAGEINFO info = {};
        list.GetImageInfo(nIndex, &info);
        const CPixelBuffer all = CPixelBuffer::FromBitmap(info.hbmImage);
        CPixelBuffer one(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
        for (int y = 0; y < one.Height(); ++y) {
            for (int x = 0; x < one.Width(); ++x)
                one.At(x, y) = all.At(info.rcImage.left + x, info.rcImage.top + y);
        }
        return one;
    }

    CImage m_marks;
    // The screen's DC, as the callers' windows give theirs.
    CClientDC m_dc{nullptr};
    CPixelBuffer m_source;
    // A negative x means that no probe has been found yet; the search in SetUp depends on this
    // start value.
    CPoint m_probe{-1, -1};
};

// Expected looks per state kind when adding and when loading.
struct stStateCase {
    int nStateKind;
    stLook adding;
    stLook loading;
};
// Adding and loading agree for kinds 1 and 3 to 7 and part for the others. Kind 2 is added plain
// with mark 4 but loaded grey without a mark; 8 and 9 lose mark 7 when loaded; 0 and the unlisted
// 12 are added grey but loaded plain.
const stStateCase kStateCases[] = {
    {1, {true, -1}, {true, -1}},   {2, {false, 4}, {true, -1}},   {3, {false, 3}, {false, 3}},
    {4, {false, 2}, {false, 2}},   {5, {false, 0}, {false, 0}},   {6, {false, -1}, {false, -1}},
    {7, {false, 1}, {false, 1}},   {8, {false, 7}, {false, -1}},  {9, {true, 7}, {false, -1}},
    {0, {true, -1}, {false, -1}},  {12, {true, -1}, {false, -1}},
};
} // namespace

TEST_F(HeadImages, ResourceLooksFollowTheStateKind)
{
    for (const stStateCase& c : kStateCases) {
        // A new list for each case, so the image to look at is number 0.
        CImageList list;
        ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
        AddResImageWithState(&list, kMark, &m_dc, g_AppResources.hCameo, kHeadOne, &m_marks, kMark, c.nStateKind);
        ASSERT_EQ(1, list.GetImageCount()) << c.nStateKind;
        EXPECT_EQ(c.adding, LookOf(ImageOf(list, 0))) << "adding, state kind " << c.nStateKind;

        CBitmap target;
        LoadImageWithState(&target, kMark, &m_dc, g_AppResources.hCameo, kHeadOne, c.nStateKind, &m_marks, kMark);
        ASSERT_TRUE(target.GetSafeHandle()) << c.nStateKind;
        EXPECT_EQ(c.loading, LookOf(CPixelBuffer::FromBitmap(target))) << "loading, state kind " << c.nStateKind;
    }
}

TEST_F(HeadImages, OverlayListHoldsSevenLooksOfEachHead)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 62));
    // One call appends seven images: the plain head, the head with marks 0 to 4, and the grey one.
    // Two heads make 14, the second starting at index 7.
    AddImageWithStateOverlays(&m_marks, g_AppResources.hCameo, &m_dc, &list, kHeadOne);
    AddImageWithStateOverlays(&m_marks, g_AppResources.hCameo, &m_dc, &list, kHeadOne + 4);
    ASSERT_EQ(14, list.GetImageCount());
    const stLook kExpected[7] = {{false, -1}, {false, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 4}, {true, -1}};
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(kExpected[s], LookOf(ImageOf(list, s))) << "appearance " << s;
    // The plain image must equal the source in every pixel, which the probe and corner alone would
    // not show.
    EXPECT_EQ(m_source.Pixels(), ImageOf(list, 0).Pixels());
}

TEST_F(HeadImages, FilePicturesLoadAsBitmapsOrScaledIntoSquares)
{
    CTempDir dir;
    // A bitmap file of head 1, and a 100 x 100 picture of fine stripes.
    CImage head;
    head.LoadFromResource(g_AppResources.hCameo, kHeadOne);
    const std::wstring bmp = dir.File(L"head.bmp");
    ASSERT_EQ(S_OK, head.Save(bmp.c_str()));
    CImage stripes;
    stripes.Create(100, 100, 24);
    HDC hDC = stripes.GetDC();
    for (int y = 0; y < 100; ++y) {
        // One white column in three. Reduced from 100 to 16 or 46 pixels, a target pixel covers
        // more than two columns and so mixes white with black when blended.
        for (int x = 0; x < 100; ++x)
            ::SetPixelV(hDC, x, y, x % 3 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    stripes.ReleaseDC();
    const std::wstring png = dir.File(L"stripes.png");
    ASSERT_EQ(S_OK, stripes.Save(png.c_str()));

    stFileImageParam param;
    param.pDC = &m_dc;
    param.pMarks = &m_marks;
    param.nMarkHeight = kMark;
    param.pszPath = bmp.c_str();
    // The file path gives the same looks as the resources: kind 7 adds mark 1, and kind 2 further
    // down loads grey without a mark.
    param.nStateKind = 7;
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    param.pImageList = &list;
    AddFileImageToImageList(param, kMark);
    ASSERT_EQ(1, list.GetImageCount());
    EXPECT_EQ((stLook{false, 1}), LookOf(ImageOf(list, 0)));

    param.nStateKind = 2;
    CBitmap loaded;
    LoadFileImageWithState(param, &loaded, kMark);
    EXPECT_EQ((stLook{true, -1}), LookOf(CPixelBuffer::FromBitmap(loaded)));

    // Scaled with halftone: the stripes blend into greys between black and white.
    param.pszPath = png.c_str();
    param.nSourceKind = 1;
    // Kind 6 leaves the picture plain and unmarked, so no mark colour gets into the pixel count.
    param.nStateKind = 6;
    for (int nSizeKind : {0, 1, 2, 9}) {
        param.nSizeKind = nSizeKind;
        CBitmap scaled;
        LoadFileImageWithState(param, &scaled, kMark);
        const CPixelBuffer pixels = CPixelBuffer::FromBitmap(scaled);
        // Size kind 9 is not known and falls to the largest square, 46, as kind 2 does.
        const int nExpected = nSizeKind == 0 ? 16 : nSizeKind == 1 ? 25 : 46;
        EXPECT_EQ(nExpected, pixels.Width()) << nSizeKind;
        EXPECT_EQ(nExpected, pixels.Height()) << nSizeKind;
        int nBetween = 0;
        // One colour byte is enough, since black, white and their blends have equal channels. The
        // count must exceed one row's worth of pixels.
        for (uint32_t p : pixels.Pixels())
            nBetween += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF;
        // Wine samples an exact 4 : 1 reduction without blending.
        if (nExpected != 25) {
            EXPECT_LT(pixels.Width(), nBetween) << nSizeKind;
        }
    }
}

TEST_F(HeadImages, UnreadablePicturesAddNothing)
{
    CTempDir dir;
    const std::wstring broken = dir.File(L"broken.png");
    WriteWholeFile(broken, "not a picture");
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    stFileImageParam param;
    param.pDC = &m_dc;
    param.pImageList = &list;
    param.pszPath = broken.c_str();
    // Every source kind has to fail in the same quiet way: no image in the list and no handle in
    // the bitmap. The bitmap is declared inside the loop so that no handle carries over.
    for (int nSourceKind : {0, 1, 2}) {
        param.nSourceKind = nSourceKind;
        AddFileImageToImageList(param, kMark);
        CBitmap target;
        LoadFileImageWithState(param, &target, kMark);
        EXPECT_EQ(nullptr, target.GetSafeHandle()) << nSourceKind;
    }
    EXPECT_EQ(0, list.GetImageCount());
}
