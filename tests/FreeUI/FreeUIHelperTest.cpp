// Colourize rules and drawing helpers of the skinned control library,
// checked on memory DCs pixel by pixel.
#include "FreeUI/FreeIcon.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/MemDC.h"
#include "FreeUI/WyImageDll.h"

#include "FreeUITestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Binds the image library before each test, since recolouring and greying bitmaps go through
// functions loaded from it.
class FreeUIHelper : public ::testing::Test {
protected:
    void SetUp() override { BindImageLibrary(); }
};

// Nine cells of three by three pixels, each its own colour.
COLORREF Cell(int cx, int cy)
{
    // Red tells the column and green the row, so a wrong probe shows which cell landed there.
    // Cell(1, 1), for example, is RGB(90, 90, 120). All components stay between 20 and 200 for
    // indices 0 to 2.
    return RGB(20 + 70 * cx, 20 + 70 * cy, 200 - 20 * (cx + 3 * cy));
}

COLORREF Source(int x, int y)
{
    return Cell(x / 3, y / 3);
}

// Darker than any component of a cell, so an untouched pixel cannot be mistaken for a drawn one.
const COLORREF kBack = RGB(7, 7, 7);

// Draws the 9 x 9 source into a 64 x 40 canvas by a fill mode and answers
// a probe of the result.
class CCanvas {
public:
    CCanvas() : m_hSource(MakeBitmap(9, 9, Source))
    {
        HDC hScreen = ::GetDC(nullptr);
        // Made from the screen DC because a new memory DC holds a one-pixel monochrome bitmap, and
        // a bitmap compatible with that would have no colours.
        m_target.Attach(::CreateCompatibleBitmap(hScreen, 64, 40));
        ::ReleaseDC(nullptr, hScreen);
        m_dc.CreateCompatibleDC(nullptr);
        // The DC's original bitmap is kept because it has to go back before m_target can be
        // deleted.
        m_pOld = m_dc.SelectObject(&m_target);
        m_dc.FillSolidRect(0, 0, 64, 40, kBack);
        // From here m_source owns the handle and deletes it; m_hSource is only a second name for
        // it.
        m_source.Attach(m_hSource);
    }
    // Runs before the members are destroyed, so m_target is no longer selected when its own
    // destructor deletes it.
    ~CCanvas() { m_dc.SelectObject(m_pOld); }
    BOOL Draw(int nMode, RECT rc) { return CFreeUIHelper::DrawImageInRect(nMode, &m_source, &m_dc, rc); }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }
    CDC& Dc() { return m_dc; }

private:
    HBITMAP m_hSource;
    CBitmap m_source;
    CBitmap m_target;
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
};

struct Probe {
    int x, y;
    COLORREF expected;
};

void ExpectProbes(CCanvas& canvas, const std::vector<Probe>& probes, const char* what)
{
    // Goes through all probes even after a mismatch, so one run shows the whole pattern of a
    // misplaced cell.
    for (const Probe& p : probes)
        EXPECT_EQ(Rgb(p.expected), Rgb(canvas.At(p.x, p.y))) << what << " at " << p.x << "," << p.y;
}

} // namespace

// Each row draws the 9 x 9 source by one mode and probes inside the cells and just past the edges.
// Right and bottom are exclusive: a rectangle 20 wide leaves column 20 as background.
TEST_F(FreeUIHelper, FillModesPlaceTheCellsWhereTheRulesSay)
{
    struct Case {
        const char* name;
        int mode;
        RECT rect;
        std::vector<Probe> probes;
    };
    // In the tile row, pixel (12, 4) is source pixel (12 - 9, 4) = (3, 4), hence Cell(1, 1), and
    // row 13 wraps to row 4. The nine-grid keeps corners of three pixels and stretches 14 between
    // them, so column 8 shows the middle and column 19 the right. Three slices over 12 pixels
    // leave six for the middle, columns 3 to 8.
    const Case kCases[] = {
        {"tile", 0, {0, 0, 20, 14},
         {{0, 0, Cell(0, 0)}, {8, 8, Cell(2, 2)}, {9, 0, Cell(0, 0)}, {12, 4, Cell(1, 1)}, {19, 0, Cell(0, 0)}, {20, 0, kBack},
          {0, 13, Cell(0, 1)}, {0, 14, kBack}}},
        {"tile smaller than the bitmap", 0, {0, 0, 5, 4}, {{4, 3, Cell(1, 1)}, {5, 0, kBack}, {0, 4, kBack}}},
        {"stretch across, repeat down", 1, {0, 0, 18, 20},
         {{0, 0, Cell(0, 0)}, {17, 8, Cell(2, 2)}, {10, 12, Cell(1, 1)}, {0, 19, Cell(0, 0)}, {0, 20, kBack}}},
        {"stretch down, repeat across", 2, {0, 0, 20, 18},
         {{0, 0, Cell(0, 0)}, {8, 17, Cell(2, 2)}, {12, 10, Cell(1, 1)}, {19, 0, Cell(0, 0)}, {20, 0, kBack}}},
        {"stretch", 3, {0, 0, 18, 18}, {{0, 0, Cell(0, 0)}, {7, 7, Cell(1, 1)}, {17, 17, Cell(2, 2)}, {18, 0, kBack}}},
        {"nine-grid", 4, {0, 0, 20, 20},
         {{0, 0, Cell(0, 0)}, {8, 0, Cell(1, 0)}, {19, 0, Cell(2, 0)}, {0, 8, Cell(0, 1)}, {10, 10, Cell(1, 1)},
          {19, 8, Cell(2, 1)}, {0, 19, Cell(0, 2)}, {8, 19, Cell(1, 2)}, {19, 19, Cell(2, 2)}, {20, 20, kBack}}},
        {"nine-grid narrower than two cells", 4, {0, 0, 6, 6},
         {{1, 1, Cell(0, 0)}, {4, 1, Cell(2, 0)}, {1, 4, Cell(0, 2)}, {4, 4, Cell(2, 2)}, {6, 0, kBack}}},
        {"natural size", 5, {2, 2, 30, 30}, {{2, 2, Cell(0, 0)}, {10, 10, Cell(2, 2)}, {11, 11, kBack}}},
        {"middle third repeated", 6, {0, 0, 10, 9}, {{0, 0, Cell(1, 0)}, {5, 4, Cell(1, 1)}, {9, 8, Cell(1, 2)}, {10, 0, kBack}}},
        {"three slices", 7, {0, 0, 12, 9},
         {{1, 0, Cell(0, 0)}, {4, 4, Cell(1, 1)}, {7, 4, Cell(1, 1)}, {10, 8, Cell(2, 2)}, {12, 0, kBack}}},
        {"three slices narrower than a third", 7, {0, 0, 2, 9}, {{0, 0, Cell(2, 0)}, {1, 8, Cell(2, 2)}, {2, 0, Cell(0, 0)}, {3, 0, kBack}}},
        {"unknown mode draws nothing", 9, {0, 0, 20, 20}, {{0, 0, kBack}, {10, 10, kBack}}},
    };
    for (const Case& c : kCases) {
        // A fresh canvas for each case, so pixels from the case before cannot satisfy a probe.
        CCanvas canvas;
        // The answer is TRUE even for the unknown mode, which draws nothing, so TRUE does not
        // prove that pixels changed.
        EXPECT_TRUE(canvas.Draw(c.mode, c.rect)) << c.name;
        ExpectProbes(canvas, c.probes, c.name);
    }
    CCanvas canvas;
    // A null source is the one case here that answers FALSE.
    EXPECT_FALSE(CFreeUIHelper::DrawImageInRect(0, nullptr, &canvas.Dc(), CRect(0, 0, 5, 5)));
}

TEST_F(FreeUIHelper, TilingStopsAtTheRectangle)
{
    // A button's middle tiles between its caps: the right cap drawn first
    // must survive a middle piece wider than the gap left for it.
    CCanvas canvas;
    CBitmap source;
    source.Attach(MakeBitmap(9, 9, Source));
    // The last two numbers are the exclusive right and bottom edges, not a size. The second tile
    // starts at 2 + 9 = 11 and is cut after two columns, so column 13 stays background.
    CFreeUIHelper::TileImage(&source, &canvas.Dc(), 2, 2, 13, 12);
    ExpectProbes(canvas,
                 {{2, 2, Cell(0, 0)}, {10, 10, Cell(2, 2)}, {11, 11, Cell(0, 0)}, {12, 11, Cell(0, 0)}, {13, 2, kBack},
                  {2, 12, kBack}, {13, 12, kBack}},
                 "tile");
}

TEST_F(FreeUIHelper, GradientBandsAndSolidFill)
{
    CCanvas canvas;
    // At 64 pixels wide each of the 64 bands is one pixel. Band 32 has red 255 * 32 / 64 = 127
    // after truncation, and band 63 has 251, because the right colour would only be reached at
    // band 64.
    CFreeUIHelper::DrawGradient(&canvas.Dc(), CRect(0, 0, 64, 2), RGB(0, 0, 0), RGB(255, 128, 64));
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(canvas.At(0, 0)));
    EXPECT_EQ(Rgb(RGB(127, 64, 32)), Rgb(canvas.At(32, 1)));
    EXPECT_EQ(Rgb(RGB(251, 126, 63)), Rgb(canvas.At(63, 0))) << "the last band stops short of the right colour";
    // Equal end colours still have to fill the full width, including the last column.
    CFreeUIHelper::DrawGradient(&canvas.Dc(), CRect(0, 10, 10, 12), RGB(9, 9, 9), RGB(9, 9, 9));
    EXPECT_EQ(Rgb(RGB(9, 9, 9)), Rgb(canvas.At(9, 11)));
    // Narrower than 64 pixels: empty bands are skipped, so the first pixel
    // shows the first band that is one pixel wide (band 6), and the strip is covered.
    CFreeUIHelper::DrawGradient(&canvas.Dc(), CRect(0, 20, 10, 21), RGB(0, 0, 0), RGB(255, 255, 255));
    // Over 10 pixels, band 6 runs from 10 * 6 / 64 = 0 to 10 * 7 / 64 = 1, the first that is not
    // empty. Its value is 255 * 6 / 64 = 23.
    EXPECT_EQ(Rgb(RGB(23, 23, 23)), Rgb(canvas.At(0, 20)));
    EXPECT_NE(Rgb(kBack), Rgb(canvas.At(9, 20)));
}

TEST_F(FreeUIHelper, CutCornerRegion)
{
    CRgn rgn;
    CRect rc(0, 0, 20, 20);
    // The caller's own region comes back filled in, so there is no second object to free.
    ASSERT_EQ(&rgn, CFreeUIHelper::GetRectRng(&rc, &rgn, 3));
    struct Case {
        int x, y;
        bool inside;
    };
    // A cut of 3 leaves (1, 1) outside but (3, 1) inside. The middles of the left and right edges
    // stay in the region, so only the corners are lost.
    const Case kCases[] = {{0, 0, false}, {1, 1, false}, {3, 1, true}, {10, 10, true}, {0, 10, true},
                           {19, 10, true}, {19, 0, false}, {19, 19, false}, {0, 19, false}, {16, 16, true}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.inside, rgn.PtInRegion(c.x, c.y) != FALSE) << c.x << "," << c.y;
}

TEST_F(FreeUIHelper, FocusFrameIsDottedJustInside)
{
    CCanvas canvas;
    // White under the frame tells a gap between dots from canvas that was never reached, which is
    // still kBack.
    canvas.Dc().FillSolidRect(0, 0, 10, 10, RGB(255, 255, 255));
    CRect rc(0, 0, 10, 10);
    CFreeUIHelper::DrawFocusRect(&canvas.Dc(), &rc, RGB(0, 0, 255));
    // Every second pixel is set along the part of the top edge that is probed: 0 and 2 are blue
    // and 1 keeps the white.
    EXPECT_EQ(Rgb(RGB(0, 0, 255)), Rgb(canvas.At(0, 0)));
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(canvas.At(1, 0)));
    EXPECT_EQ(Rgb(RGB(0, 0, 255)), Rgb(canvas.At(2, 0)));
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(canvas.At(5, 5)));
    EXPECT_EQ(Rgb(kBack), Rgb(canvas.At(10, 0)));
}

TEST_F(FreeUIHelper, TwipsAndPoints)
{
    struct Case {
        int twips, points;
    };
    // The results are not simply twips / 20: 195 gives 10 where the division truncates to 9, and
    // 404 gives 19 where it gives 20. The tested values below 165 or above 405 fall back to 10.
    const Case kCases[] = {{164, 10}, {165, 8}, {179, 8}, {180, 9}, {195, 10}, {240, 12}, {404, 19}, {405, 20}, {406, 10}, {0, 10}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.points, CFreeUIHelper::TwipsToPoints(c.twips)) << c.twips;
    HDC hScreen = ::GetDC(nullptr);
    int d = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(nullptr, hScreen);
    // The size goes through whole pixels, so it depends on the screen. At 96 dpi, 10 points are 13
    // pixels, and 13 * 1440 / 96 = 195 twips rather than 200, which the table above turns back
    // into 10 points.
    EXPECT_EQ(MulDiv(10, d, 72) * 1440 / d, CFreeUIHelper::PointsToTwips(10));
}

TEST_F(FreeUIHelper, WindowClassIsRegisteredOnce)
{
    EXPECT_TRUE(CFreeUIHelper::RegisterWindowClass(L"FreeTestClass"));
    // Windows refuses to register a class name twice, so the helper has to treat an existing class
    // as success.
    EXPECT_TRUE(CFreeUIHelper::RegisterWindowClass(L"FreeTestClass"));
    WNDCLASSW wc{};
    ASSERT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), L"FreeTestClass", &wc));
    EXPECT_EQ(static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS), wc.style);
    // The background is a system colour in its integer form, not a real brush handle, so there is
    // nothing to delete.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(5), wc.hbrBackground);
}

TEST_F(FreeUIHelper, MemDCCopiesItselfToTheTarget)
{
    CCanvas canvas;
    {
        // The inner block sets the lifetime: the copy to the target happens when mem is destroyed
        // at its end.
        CMemDC mem(&canvas.Dc(), CRect(0, 0, 10, 10));
        mem.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3));
        mem.SetBkMode(TRANSPARENT);
        mem.TextOut(0, 0, CString(L"好"));
        EXPECT_EQ(Rgb(kBack), Rgb(canvas.At(5, 5))) << "nothing lands on the target before the end";
    }
    EXPECT_EQ(Rgb(RGB(1, 2, 3)), Rgb(canvas.At(9, 9)));
    // Just outside the rectangle given to mem, so the copy must leave it alone.
    EXPECT_EQ(Rgb(kBack), Rgb(canvas.At(10, 10)));
}

TEST_F(FreeUIHelper, FreeIconOwnsItsIcon)
{
    HMODULE hPixbank = ::LoadLibraryW(L"Pixbank.dll");
    ASSERT_NE(nullptr, hPixbank);
    CFreeIcon icon;
    // With nothing loaded there is nothing to destroy, and the answer says so.
    EXPECT_EQ(FALSE, icon.Destroy());
    EXPECT_TRUE(icon.Load(hPixbank, 277));
    EXPECT_NE(nullptr, icon.GetHandle());
    // A failed load does not leave the earlier icon in place; the handle is null afterwards, so a
    // caller cannot go on drawing the old one.
    EXPECT_FALSE(icon.Load(hPixbank, 9999));
    EXPECT_EQ(nullptr, icon.GetHandle());
    ::FreeLibrary(hPixbank);
}

TEST_F(FreeUIHelper, ImageBindingIsAllOrNothingButKeepsWhatItFound)
{
    CWyImageDll partial;
    // One missing function makes the whole load answer FALSE, yet the functions that were found
    // stay bound. Code that uses a single function therefore has to test that pointer rather than
    // the result of Load.
    EXPECT_FALSE(partial.Load(L"wyImagePartial.dll"));
    EXPECT_NE(nullptr, partial.GrayBitmap);
    EXPECT_NE(nullptr, partial.ColorizeHBITMAP);
    EXPECT_NE(nullptr, partial.EnBmpsToGIF);
    EXPECT_EQ(nullptr, partial.CreateImageObj);
    CWyImageDll missing;
    EXPECT_FALSE(missing.Load(L"no-such-library.dll"));
    // When the library itself cannot be opened, the pointers stay null.
    EXPECT_EQ(nullptr, missing.ColorizeHBITMAP);
    CWyImageDll whole;
    EXPECT_TRUE(whole.Load(L"wyImage.dll"));
}

TEST_F(FreeUIHelper, ColourRuleTable)
{
    // These two checks have to come before the manager is created, because its presence is what
    // turns recolouring on.
    EXPECT_EQ(Rgb(RGB(10, 52, 74)), Rgb(CFreeUIHelper::ColorizeColor(RGB(10, 52, 74)))) << "without a manager nothing changes";
    EXPECT_EQ(Rgb(RGB(10, 52, 74)), Rgb(CFreeUIHelper::ApplyColorizeTable(10, 52, 74)));

    CTestColorizeManager manager;
    // Amounts of zero or less leave the hue alone, and 2.0 gives the same as 1.0. Full tint is a
    // rule of its own and not the limit of the partial one: 0.999 gives RGB(16, 71, 131) but 1.0
    // gives RGB(27, 122, 223).
    struct Case {
        float amount;
        int bright;
        COLORREF expected;
    };
    // Tint hue 150, saturation 200 on RGB(250, 0, 0); brightness through the table.
    const Case kCases[] = {
        {0.5f, 0, RGB(133, 36, 66)},   {0.999f, 0, RGB(16, 71, 131)}, {1.0f, 0, RGB(27, 122, 223)},
        {2.0f, 0, RGB(27, 122, 223)},  {-1.0f, 0, RGB(250, 0, 0)},    {0.0f, 0, RGB(250, 0, 0)},
        {0.5f, 20, RGB(153, 56, 86)},  {-1.0f, 20, RGB(255, 20, 20)},
    };
    for (const Case& c : kCases) {
        // Starts each case from default parameters, so nothing carries over from the one before.
        manager.m_param = stCOLORIZEPARAM{};
        manager.m_param.byHue = 150;
        manager.m_param.bySaturation = 200;
        manager.m_param.fAmount = c.amount;
        // Brightness is added to each channel after the tint and limited to 255: 133, 36, 66
        // become 153, 56, 86 with 20, and an untinted 250 becomes 255 instead of 270.
        manager.m_param.nBright = c.bright;
        // Brightness is applied through a prepared table, so changed parameters count only once
        // the table is rebuilt.
        manager.UpdateColorizeTable();
        EXPECT_EQ(Rgb(c.expected), Rgb(CFreeUIHelper::ColorizeColor(RGB(250, 0, 0)))) << "amount " << c.amount << " bright " << c.bright;
    }
}

TEST_F(FreeUIHelper, RecolouredBitmapsCarryTheRecolouredKeyColour)
{
    CTestColorizeManager manager;
    manager.m_param.byHue = 40;
    manager.m_param.bySaturation = 255;
    manager.m_param.fAmount = 0.6f;
    manager.m_param.nBright = 12;
    manager.m_param.nContrast = 10;
    manager.UpdateColorizeTable();

    CBitmap source, target;
    // The left half has the key colour and the right half an ordinary one, so both can be followed
    // through the recolouring.
    source.Attach(MakeBitmap(4, 2, [](int x, int) { return x < 2 ? RGB(250, 0, 0) : RGB(30, 140, 200); }));
    EXPECT_TRUE(CFreeUIHelper::ColorizeBitmap(target, source));
    ASSERT_NE(nullptr, target.GetSafeHandle());
    // The bitmap path and the single-colour path must give the same value. Otherwise a transparent
    // draw would look for a key that is no longer in the recoloured bitmap.
    EXPECT_EQ(Rgb(CFreeUIHelper::ColorizeColor(RGB(250, 0, 0))), Rgb(PixelOf(target, 0, 0)));
    EXPECT_EQ(Rgb(CFreeUIHelper::ColorizeColor(RGB(30, 140, 200))), Rgb(PixelOf(target, 3, 1)));
    EXPECT_EQ(Rgb(CFreeUIHelper::ColorizeColor(RGB(250, 0, 0))), Rgb(CFreeUIHelper::GetBitmapKeyColor(target)));
    // Without a bitmap there are no pixels to read, and the plain key comes back, not a recoloured
    // one.
    EXPECT_EQ(Rgb(RGB(250, 0, 0)), Rgb(CFreeUIHelper::GetBitmapKeyColor(nullptr)));

    CBitmap empty;
    EXPECT_TRUE(CFreeUIHelper::ColorizeBitmap(target, empty)) << "an empty source still answers TRUE";
    CBitmap grey;
    // Unlike ColorizeBitmap, greying reports an empty source as a failure.
    EXPECT_FALSE(CFreeUIHelper::GrayBitmap(grey, empty));
    EXPECT_TRUE(CFreeUIHelper::GrayBitmap(grey, source));
    // Red alone with a luminance weight of 0.299 gives 250 * 0.299 = 74.75, cut to 74.
    EXPECT_EQ(Rgb(RGB(74, 74, 74)), Rgb(PixelOf(grey, 0, 0)));
}

TEST_F(FreeUIHelper, PairsRecolourFromThePlainBitmapEveryTime)
{
    CTestColorizeManager manager;
    HBITMAP hPlain = MakeBitmap(2, 2, [](int, int) { return RGB(100, 150, 200); });
    HBITMAP hCopy = nullptr;
    // The copy is passed by reference and starts as null; the call creates it.
    EXPECT_TRUE(CFreeUIHelper::ColorizeBitmapPair(hPlain, hCopy));
    ASSERT_NE(nullptr, hCopy);
    EXPECT_EQ(Rgb(RGB(100, 150, 200)), Rgb(PixelOf(hCopy, 1, 1)));
    manager.m_param.nBright = 30;
    manager.UpdateColorizeTable();
    EXPECT_TRUE(CFreeUIHelper::ColorizeBitmapPair(hPlain, hCopy));
    // The second call is the point of the test: working from the copy would add 30 again and give
    // 160 in red, while working from the plain bitmap stays at 130.
    EXPECT_TRUE(CFreeUIHelper::ColorizeBitmapPair(hPlain, hCopy));
    EXPECT_EQ(Rgb(RGB(130, 180, 230)), Rgb(PixelOf(hCopy, 0, 0))) << "repeated changes do not add up";
    EXPECT_EQ(Rgb(RGB(100, 150, 200)), Rgb(PixelOf(hPlain, 0, 0)));
    HBITMAP hNone = nullptr;
    // A null plain bitmap cannot be recoloured, even when a copy is already there.
    EXPECT_FALSE(CFreeUIHelper::ColorizeBitmapPair(hNone, hCopy));
    ::DeleteObject(hPlain);
    ::DeleteObject(hCopy);
}

TEST_F(FreeUIHelper, SettingAPairTwiceDeletesTheFirst)
{
    HBITMAP hFirst = MakeBitmap(2, 2, [](int, int) { return RGB(1, 1, 1); });
    // The pair takes over the handle, so the test never deletes hFirst or hSecond itself.
    CFreeUIHelper::SetScrollBarImage(hFirst);
    HBITMAP hFirstCopy = CFreeUIHelper::s_ScrollBar.hCopy;
    ASSERT_NE(nullptr, hFirstCopy);
    // A different size from the first, so the width of the copy shows which bitmap it was made
    // from.
    HBITMAP hSecond = MakeBitmap(3, 3, [](int, int) { return RGB(2, 2, 2); });
    CFreeUIHelper::SetScrollBarImage(hSecond);
    BITMAP bm;
    // GetObject answers 0 for a handle that no longer names an object, which is how the deletion
    // is seen.
    EXPECT_EQ(0, ::GetObjectW(hFirst, sizeof(bm), &bm)) << "the first plain bitmap is deleted";
    EXPECT_EQ(0, ::GetObjectW(hFirstCopy, sizeof(bm), &bm)) << "and its copy";
    EXPECT_EQ(3, CFreeUIHelper::GetBitmapSize(CFreeUIHelper::s_ScrollBar.hCopy).cx);
    // Null empties the pair and frees the second bitmap, so the static leaves the test without
    // handles.
    CFreeUIHelper::SetScrollBarImage(nullptr);
    EXPECT_EQ(nullptr, CFreeUIHelper::s_ScrollBar.hPlain);
    EXPECT_EQ(nullptr, CFreeUIHelper::s_ScrollBar.hCopy);
}

TEST_F(FreeUIHelper, KeyColourFromTheColourReference)
{
    CTestColorizeManager manager;
    manager.m_param.byHue = 90;
    manager.m_param.bySaturation = 180;
    manager.m_param.fAmount = 1.0f;
    COLORREF out = 0;
    // The reference is static and shared with other tests, so it is put aside here and restored at
    // the end.
    stSkinBitmapPair saved = CFreeUIHelper::s_ColorReference;
    CFreeUIHelper::s_ColorReference = stSkinBitmapPair{};
    EXPECT_FALSE(CFreeUIHelper::GetColorizedKeyColor(RGB(250, 0, 0), out)) << "no reference, no answer";

    HMODULE hPixbank = ::LoadLibraryW(L"Pixbank.dll");
    CFreeUIHelper::s_ColorReference.hPlain = ::LoadBitmapW(hPixbank, MAKEINTRESOURCEW(124));
    ASSERT_TRUE(CFreeUIHelper::ColorizeBitmapPair(CFreeUIHelper::s_ColorReference.hPlain, CFreeUIHelper::s_ColorReference.hCopy));
    EXPECT_TRUE(CFreeUIHelper::GetColorizedKeyColor(RGB(250, 0, 0), out));
    // The key worked out by rule and the key sample in the recoloured reference have to be the
    // same colour.
    EXPECT_EQ(Rgb(CFreeUIHelper::ColorizeColor(RGB(250, 0, 0))), Rgb(out));
    EXPECT_EQ(Rgb(out), Rgb(PixelOf(CFreeUIHelper::s_ColorReference.hCopy, 2, 0))) << "the reference's key sample agrees";

    // A 16-bit reference answers white, black and the key from its samples.
    BITMAPINFO bmi{};
    // Three pixels by one at 16 bits. With BI_RGB that means five bits for each channel, so full
    // red is 0x1F shifted left by 10.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 1, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    void* pBits = nullptr;
    HBITMAP h16 = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    const WORD samples[4] = {0x7FFF, 0x0000, 0x001F << 10, 0};
    // Three samples of two bytes are copied. The row itself is padded to eight bytes, so the
    // fourth word is never needed.
    memcpy(pBits, samples, 6);
    ::DeleteObject(CFreeUIHelper::s_ColorReference.hCopy);
    CFreeUIHelper::s_ColorReference.hCopy = h16;
    EXPECT_TRUE(CFreeUIHelper::GetColorizedKeyColor(RGB(255, 255, 255), out));
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(out));
    EXPECT_TRUE(CFreeUIHelper::GetColorizedKeyColor(RGB(0, 0, 0), out));
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(out));
    EXPECT_TRUE(CFreeUIHelper::GetColorizedKeyColor(RGB(250, 0, 0), out));
    // The answer is the sample widened to RGB(255, 0, 0), not the RGB(250, 0, 0) that was asked
    // for: at this depth the colour comes from the bitmap and not from the rule.
    EXPECT_EQ(Rgb(RGB(255, 0, 0)), Rgb(out));
    // A 16-bit reference has samples for white, black and the key only, so another colour gets no
    // answer.
    EXPECT_FALSE(CFreeUIHelper::GetColorizedKeyColor(RGB(1, 2, 3), out));
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(CFreeUIHelper::GetBitmapKeyColor(h16))) << "a 16-bit bitmap's key is its first pixel";

    ::DeleteObject(CFreeUIHelper::s_ColorReference.hPlain);
    ::DeleteObject(h16);
    // Both handles used here are already deleted; putting the saved pair back keeps later tests
    // from using them.
    CFreeUIHelper::s_ColorReference = saved;
    ::FreeLibrary(hPixbank);
}

TEST_F(FreeUIHelper, DefaultControlSkinsFromTheImageLibrary)
{
    HMODULE hPixbank = ::LoadLibraryW(L"Pixbank.dll");
    ASSERT_NE(nullptr, hPixbank);
    CFreeUIHelper::LoadDefaultControlSkins(hPixbank);
    stDefaultControlSkins& s = g_DefaultControlSkins;
    // Compares addresses, so it proves one shared set and not two sets with equal contents.
    EXPECT_EQ(&s, &CFreeUIHelper::LaterControlSkins()) << "the later pictures load into the same set";
    // Slots 0 of the combo set and 2 of the check set stay empty after loading, so code that walks
    // these arrays has to allow for bitmaps without a handle.
    EXPECT_EQ(nullptr, s.comboBitmaps[0].GetSafeHandle());
    EXPECT_NE(nullptr, s.comboBitmaps[1].GetSafeHandle());
    EXPECT_EQ(nullptr, s.checkBitmaps[2].GetSafeHandle());
    EXPECT_EQ(15, CFreeUIHelper::GetBitmapSize(&s.checkBitmaps[4]).cx);
    EXPECT_EQ(7, s.checkFillModes[0]);
    EXPECT_EQ(1, s.radioFillModes[4]);
    EXPECT_NE(nullptr, s.hCheckIcon);
    EXPECT_NE(nullptr, s.hRadioIcon);
    EXPECT_EQ(9, CFreeUIHelper::GetBitmapSize(&s.headerBitmaps[6]).cx) << "descending arrow";
    EXPECT_EQ(180, CFreeUIHelper::GetBitmapSize(&s.calendarBitmaps[0]).cx) << "calendar background first";
    for (int i = 0; i < 18; ++i)
        EXPECT_NE(nullptr, s.sliderBitmaps[i].GetSafeHandle()) << "slider " << i;
    // Equal red, green and blue at one pixel mark slot 4 as a greyed copy.
    COLORREF grey = PixelOf(s.sliderBitmaps[4], 1, 2);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey)) << "grey copies are grey";
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    // The raw handles are noted before the release, because the wrappers are null afterwards and
    // could not show whether the GDI objects were really deleted.
    HGDIOBJ headers[8];
    for (int i = 0; i < 8; ++i)
        headers[i] = s.headerBitmaps[i].GetSafeHandle();
    CFreeUIHelper::ReleaseSkinObjects();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(nullptr, s.headerBitmaps[i].GetSafeHandle()) << "header " << i;
        EXPECT_EQ(0, ::GetObjectType(headers[i])) << "header " << i << " freed";
    }
    // Releasing again has to cope with slots that are already empty.
    CFreeUIHelper::ReleaseSkinObjects();
    EXPECT_EQ(nullptr, s.checkBitmaps[0].GetSafeHandle());
    EXPECT_EQ(nullptr, s.sliderBitmaps[0].GetSafeHandle());
    // Slot 3 is a grey copy, which the release leaves alone, unlike slot 0 beside it.
    EXPECT_NE(nullptr, s.sliderBitmaps[3].GetSafeHandle()) << "grey copies go with the process";
    ::FreeLibrary(hPixbank);
}

TEST_F(FreeUIHelper, TransparentDrawingLeavesTheKeyOut)
{
    HBITMAP hPlain = MakeBitmap(4, 4, [](int x, int) { return x < 2 ? RGB(250, 0, 0) : RGB(0, 90, 0); });
    HBITMAP hCopy = nullptr;
    ASSERT_TRUE(CFreeUIHelper::ColorizeBitmapPair(hPlain, hCopy));
    CCanvas canvas;
    COLORREF key = CFreeUIHelper::GetBitmapKeyColor(hCopy);
    // No manager exists in this test, so the copy keeps its colours and its key is the plain one.
    EXPECT_EQ(Rgb(RGB(250, 0, 0)), Rgb(key));
    // Drawn at (1, 1), the two key columns fall on canvas columns 1 and 2 and stay background,
    // while columns 3 and 4 turn green.
    CFreeUIHelper::DrawTransparentImage(CBitmap::FromHandle(hCopy), &canvas.Dc(), CPoint(1, 1), key);
    EXPECT_EQ(Rgb(kBack), Rgb(canvas.At(1, 1)));
    EXPECT_EQ(Rgb(RGB(0, 90, 0)), Rgb(canvas.At(4, 4)));
    CBitmap plain;
    // The wrapper now owns hPlain and deletes it, which leaves only hCopy to be deleted by hand.
    plain.Attach(hPlain);
    CFreeUIHelper::DrawTransparentImage(&plain, &canvas.Dc(), CPoint(10, 10), RGB(250, 0, 0));
    EXPECT_EQ(Rgb(kBack), Rgb(canvas.At(10, 10)));
    ::DeleteObject(hCopy);
}
