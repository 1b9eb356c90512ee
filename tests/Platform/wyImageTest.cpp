// The image-effect library as the client sees it: bound by name, its
// recolouring checked pixel by pixel against values worked out from the
// documented rules, and its image objects loading, measuring and drawing.
#include "Platform/Outside/wyImage/wyImage.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Members are initialised in the order they are declared, and each pointer below is looked up
// through hModule, so hModule must stay first.
struct CBinding {
    HMODULE hModule = ::LoadLibraryW(L"wyImage.dll");
    template <class T>
    T Get(const char* pszName) const
    {
        // A name the library does not export gives a null pointer here, not an error. The step
        // through void* keeps the compiler from warning about the cast between function types.
        return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
    }
    PFN_ColorizeHBITMAP Colorize = Get<PFN_ColorizeHBITMAP>("ColorizeHBITMAP");
    PFN_BrightHBITMAP Bright = Get<PFN_BrightHBITMAP>("BrightHBITMAP");
    PFN_ShiftRGBHBITMAP Shift = Get<PFN_ShiftRGBHBITMAP>("ShiftRGBHBITMAP");
    PFN_GrayHBITMAP Gray = Get<PFN_GrayHBITMAP>("GrayHBITMAP");
    PFN_GrayBitmap GrayDraw = Get<PFN_GrayBitmap>("GrayBitmap");
    PFN_MixHBITMAP Mix = Get<PFN_MixHBITMAP>("MixHBITMAP");
    PFN_HSLToRGBColor HslToRgb = Get<PFN_HSLToRGBColor>("HSLToRGBColor");
    PFN_RGBToHSLColor RgbToHsl = Get<PFN_RGBToHSLColor>("RGBToHSLColor");
    PFN_EnBmpsToGIF ToGif = Get<PFN_EnBmpsToGIF>("EnBmpsToGIF");
    PFN_CreateImageObj CreateImage = Get<PFN_CreateImageObj>("CreateImageObj");
};

// The library is loaded on the first call and the same binding is handed out after that. It is not
// unloaded, so the function pointers and the image objects made through them stay valid across
// tests.
const CBinding& Lib()
{
    static CBinding s_binding;
    return s_binding;
}

// A screen-compatible bitmap of one row of the given colours.
HBITMAP MakeRow(const std::vector<COLORREF>& colours)
{
    HDC hScreen = ::GetDC(nullptr);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome one, and a
    // bitmap compatible with that would lose the colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, static_cast<int>(colours.size()), 1);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    for (size_t i = 0; i < colours.size(); ++i)
        ::SetPixelV(hDC, static_cast<int>(i), 0, colours[i]);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    // It is no longer selected in any DC and belongs to the caller, who deletes it.
    return hBitmap;
}

// Runs an operation with a fresh target of the source's size selected in
// a DC, and answers the target's pixels.
template <class Fn>
std::vector<COLORREF> IntoTarget(HBITMAP hSource, Fn fn, int nWidth)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hTarget = ::CreateCompatibleBitmap(hScreen, nWidth, 1);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hTarget);
    // The operation gets the target both as the bitmap of the DC and as a handle, for operations
    // such as Bright that are given the bitmap they change. The pixels must be read before the
    // target is deselected and deleted.
    fn(hSource, hDC, hTarget);
    std::vector<COLORREF> out;
    for (int i = 0; i < nWidth; ++i)
        out.push_back(::GetPixel(hDC, i, 0));
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hTarget);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    return out;
}

// Colours are compared as text so that a failure reads as channels: RGB(10, 52, 74) prints as
// 10,52,74 and not as one number.
std::string Rgb(COLORREF c)
{
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
}

} // namespace

TEST(wyImage, ExportsEveryOperationByName)
{
    const CBinding& lib = Lib();
    // Without the module no lookup means anything, so this stops the test. The pointers are only
    // expected, so one run names each missing export.
    ASSERT_NE(nullptr, lib.hModule);
    EXPECT_NE(nullptr, lib.Colorize);
    EXPECT_NE(nullptr, lib.Bright);
    EXPECT_NE(nullptr, lib.Shift);
    EXPECT_NE(nullptr, lib.Gray);
    EXPECT_NE(nullptr, lib.GrayDraw);
    EXPECT_NE(nullptr, lib.Mix);
    EXPECT_NE(nullptr, lib.HslToRgb);
    EXPECT_NE(nullptr, lib.RgbToHsl);
    EXPECT_NE(nullptr, lib.ToGif);
    EXPECT_NE(nullptr, lib.CreateImage);
}

TEST(wyImage, HslConversionTable)
{
    struct Case {
        COLORREF rgb;
        DWORD hsl;
    };
    // The packed value has hue in the low byte, saturation in the next and lightness in the third.
    // RGB(250, 0, 0) has hue 0, full saturation 0xFF and lightness (250 + 0) / 2 = 125, or 0x7D. A
    // full turn of hue is 256 steps, so green lies at 0x55 (85). Greys have hue and saturation 0.
    const Case kCases[] = {
        {RGB(250, 0, 0), 0x7DFF00},     {RGB(0, 255, 0), 0x80FF55},   {RGB(0, 0, 255), 0x80FFAB},
        {RGB(128, 128, 128), 0x800000}, {RGB(10, 52, 74), 0x2AC28F},  {RGB(255, 255, 255), 0xFF0000},
        {RGB(0, 0, 0), 0x000000},       {RGB(200, 150, 100), 0x967915},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.hsl, Lib().RgbToHsl(c.rgb)) << Rgb(c.rgb);
    struct Back {
        DWORD hsl;
        COLORREF rgb;
    };
    // The way back starts from packed values of its own, so a mistake in one direction cannot hide
    // one in the other. 0x4D0000 has no saturation, so its lightness 0x4D, 77, fills all three
    // channels.
    const Back kBack[] = {
        {0x7DFF00, RGB(250, 0, 0)},   {0x40C8AA, RGB(14, 15, 114)}, {0xC89620, RGB(232, 216, 168)},
        {0x4D0000, RGB(77, 77, 77)}, {0x800000, RGB(128, 128, 128)},
    };
    for (const Back& b : kBack)
        EXPECT_EQ(Rgb(b.rgb), Rgb(Lib().HslToRgb(b.hsl))) << std::hex << b.hsl;
}

TEST(wyImage, ColorizeTable)
{
    struct Case {
        BYTE hue, sat;
        float amount;
        std::vector<COLORREF> expected;
    };
    const std::vector<COLORREF> kSource = {RGB(250, 0, 0), RGB(255, 255, 255), RGB(10, 52, 74), RGB(128, 64, 32)};
    // At 1.0 a pixel takes the new hue and saturation and keeps its lightness: for RGB(250, 0, 0)
    // the largest and smallest channels still add up to 250 (223 + 27). 0.999 has a row of its own
    // because the result is not close to that of 1.0: the same pixel becomes 16,71,131. Amounts of
    // 0 and below leave the colours alone, and white stays white throughout.
    const Case kCases[] = {
        {0, 0, 0.0f, kSource},
        {150, 200, 1.0f, {RGB(27, 122, 223), RGB(255, 255, 255), RGB(9, 41, 75), RGB(17, 78, 143)}},
        {150, 200, 0.5f, {RGB(133, 36, 66), RGB(255, 255, 255), RGB(9, 46, 73), RGB(72, 70, 86)}},
        {150, 200, 0.999f, {RGB(16, 71, 131), RGB(255, 255, 255), RGB(9, 40, 73), RGB(17, 76, 140)}},
        {40, 255, 0.25f, {RGB(224, 34, 0), RGB(255, 255, 255), RGB(28, 58, 55), RGB(135, 85, 24)}},
        {150, 200, -1.0f, kSource},
    };
    // One source serves all the cases, so an operation that wrote to it would spoil the rows that
    // follow.
    HBITMAP hSource = MakeRow(kSource);
    for (const Case& c : kCases) {
        std::vector<COLORREF> got = IntoTarget(
            hSource, [&](HBITMAP hSrc, HDC hDC, HBITMAP) { EXPECT_TRUE(Lib().Colorize(hSrc, hDC, c.hue, c.sat, c.amount)); }, 4);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(Rgb(c.expected[i]), Rgb(got[i])) << "hue " << int(c.hue) << " amount " << c.amount << " pixel " << i;
    }
    // The source is read, never written.
    std::vector<COLORREF> after = IntoTarget(
        hSource, [](HBITMAP hSrc, HDC hDC, HBITMAP) { Lib().Colorize(hSrc, hDC, 0, 0, 0.0f); }, 4);
    // Amount 0 copies the source, as the first row of the table shows, so the target's pixel
    // stands for the source's.
    EXPECT_EQ(Rgb(kSource[2]), Rgb(after[2]));
    ::DeleteObject(hSource);
}

TEST(wyImage, BrightnessContrastTable)
{
    const std::vector<COLORREF> kSource = {RGB(0, 50, 128), RGB(200, 255, 0)};
    struct Case {
        int bright, contrast;
        int expected[6];
    };
    // Contrast stretches each channel around 128 and brightness is added afterwards, with the
    // result clamped to 0..255. For {10, -20} the channel 200 gives (200 - 128) * 0.8 + 128 =
    // 185.6, plus 10 is 195.6, rounded to 196. For {0, 50} the channel 50 gives -78 * 1.5 + 128 =
    // 11. At contrast -100 everything falls to 128.
    const Case kCases[] = {
        {0, 0, {0, 50, 128, 200, 255, 0}},        {20, 0, {20, 70, 148, 220, 255, 20}},
        {-30, 0, {0, 20, 98, 170, 225, 0}},       {0, 50, {0, 11, 128, 236, 255, 0}},
        {0, -100, {128, 128, 128, 128, 128, 128}}, {10, -20, {36, 76, 138, 196, 240, 36}},
    };
    HBITMAP hSource = MakeRow(kSource);
    for (const Case& c : kCases) {
        std::vector<COLORREF> got = IntoTarget(
            hSource,
            [&](HBITMAP hSrc, HDC hDC, HBITMAP hTarget) {
                // Bright is handed the target itself, so the source's pixels have to be copied
                // there first. That takes a second DC, because hDC already holds the target.
                HDC hSrcDC = ::CreateCompatibleDC(hDC);
                HGDIOBJ hOld = ::SelectObject(hSrcDC, hSrc);
                ::BitBlt(hDC, 0, 0, 2, 1, hSrcDC, 0, 0, SRCCOPY);
                ::SelectObject(hSrcDC, hOld);
                ::DeleteDC(hSrcDC);
                EXPECT_TRUE(Lib().Bright(hTarget, hDC, c.bright, c.contrast));
            },
            2);
        // The two pixels are laid out flat, red, green, blue each, in the order of the expected
        // rows.
        int channels[6] = {GetRValue(got[0]), GetGValue(got[0]), GetBValue(got[0]), GetRValue(got[1]), GetGValue(got[1]), GetBValue(got[1])};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(c.expected[i], channels[i]) << "bright " << c.bright << " contrast " << c.contrast << " channel " << i;
    }
    ::DeleteObject(hSource);
}

TEST(wyImage, GreyShiftAndMix)
{
    HBITMAP hSource = MakeRow({RGB(250, 0, 0), RGB(10, 52, 74)});
    std::vector<COLORREF> grey = IntoTarget(hSource, [](HBITMAP s, HDC d, HBITMAP) { Lib().Gray(s, d); }, 2);
    // The usual luma weights fit here with the fraction dropped: 0.299 * 250 = 74.75 gives 74, and
    // for RGB(10, 52, 74) the weighted sum of 41.95 gives 41.
    EXPECT_EQ(Rgb(RGB(74, 74, 74)), Rgb(grey[0]));
    EXPECT_EQ(Rgb(RGB(41, 41, 41)), Rgb(grey[1]));
    // A shift of a third of a turn takes red to green; lightness clamps.
    std::vector<COLORREF> shifted = IntoTarget(hSource, [](HBITMAP s, HDC d, HBITMAP) { Lib().Shift(s, d, 85, 0, 0); }, 2);
    // RGB(250, 0, 0) is 0x7DFF00, and 85 added to its hue makes 0x7DFF55. The expected colour goes
    // through the library's own conversion, which has its own table above.
    EXPECT_EQ(Rgb(Lib().HslToRgb(0x7DFF55)), Rgb(shifted[0]));
    std::vector<COLORREF> white = IntoTarget(hSource, [](HBITMAP s, HDC d, HBITMAP) { Lib().Shift(s, d, 0, 0, 300); }, 2);
    // The second pixel has lightness 42; 42 + 300 is held at 255, which is white. A value wrapped
    // to a byte would be 86.
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(white[1]));
    std::vector<COLORREF> mixed = IntoTarget(
        hSource,
        [](HBITMAP s, HDC d, HBITMAP) {
            // The target is filled with blue first, because Mix blends the source with what the DC
            // already holds.
            RECT rc = {0, 0, 2, 1};
            HBRUSH hbr = ::CreateSolidBrush(RGB(0, 0, 200));
            ::FillRect(d, &rc, hbr);
            ::DeleteObject(hbr);
            Lib().Mix(s, d, 128);
        },
        2);
    // 128 takes about half of each: red is 250 / 2 = 125 from the source, blue is 200 / 2 = 100
    // from the fill.
    EXPECT_EQ(Rgb(RGB(125, 0, 100)), Rgb(mixed[0]));
    ::DeleteObject(hSource);
}

// A null source must be answered with FALSE by each operation that reports success.
TEST(wyImage, EmptySourcesAreRefused)
{
    HDC hDC = ::CreateCompatibleDC(nullptr);
    EXPECT_FALSE(Lib().Colorize(nullptr, hDC, 1, 2, 0.5f));
    EXPECT_FALSE(Lib().Gray(nullptr, hDC));
    EXPECT_FALSE(Lib().Bright(nullptr, hDC, 1, 1));
    ::DeleteDC(hDC);
}

namespace {
// An image object released at scope end.
struct CImage {
    // The object may be null when creation fails, so tests that care check p before using the
    // arrow, which does not check. DrawnPixel only borrows the pointer; the release stays with
    // this struct.
    IWyImageObject* p = Lib().CreateImage();
    ~CImage()
    {
        if (p)
            p->Release();
    }
    IWyImageObject* operator->() const { return p; }
};

// The bitmap belongs to the caller, who deletes it.
HBITMAP Solid(int w, int h, COLORREF c)
{
    std::vector<COLORREF> row(w, c);
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, w, h);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    RECT rc = {0, 0, w, h};
    HBRUSH hbr = ::CreateSolidBrush(c);
    ::FillRect(hDC, &rc, hbr);
    ::DeleteObject(hbr);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    return hBitmap;
}

// The colour the object draws at (x, y) of a white 64 x 64 canvas.
COLORREF DrawnPixel(IWyImageObject* p, int x, int y, bool bNext = false)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hCanvas = ::CreateCompatibleBitmap(hScreen, 64, 64);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hCanvas);
    RECT rc = {0, 0, 64, 64};
    ::FillRect(hDC, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Drawing the next frame changes the object: it paints the current frame and then moves on, so
    // the order of such calls matters to the tests.
    if (bNext)
        p->DrawNextFrame(hDC, nullptr, TRUE);
    else
        p->Draw(hDC, 0, 0, 20, 10);
    // White here means that the object painted nothing at this point, so pictures under test need
    // another colour.
    COLORREF c = ::GetPixel(hDC, x, y);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hCanvas);
    ::DeleteDC(hDC);
    ::ReleaseDC(nullptr, hScreen);
    return c;
}
} // namespace

TEST(wyImageObject, AnimatedGifRoundTrip)
{
    CTempDir dir;
    HBITMAP frames[2] = {Solid(20, 10, RGB(200, 10, 10)), Solid(20, 10, RGB(10, 10, 200))};
    const int delays[2] = {5, 30};
    std::wstring path = dir.File(L"anim.gif");
    // The file is complete when this returns, so the bitmaps can be deleted before it is loaded.
    ASSERT_TRUE(Lib().ToGif(frames, 2, delays, path.c_str()));
    ::DeleteObject(frames[0]);
    ::DeleteObject(frames[1]);

    CImage image;
    ASSERT_NE(nullptr, image.p);
    EXPECT_TRUE(image->IsEmpty());
    // LoadFile takes a narrow path, converted here to the OEM code page. The length -1 makes the
    // conversion include the closing zero.
    char oemPath[MAX_PATH];
    ::WideCharToMultiByte(CP_OEMCP, 0, path.c_str(), -1, oemPath, MAX_PATH, nullptr, nullptr);
    // The answer tells a GIF from another picture, not success from failure: a PNG loads and
    // answers 0. Whether anything was loaded is for IsEmpty to say.
    EXPECT_NE(0, image->LoadFile(oemPath, 1)) << "a GIF answers non-zero";
    ASSERT_FALSE(image->IsEmpty());
    SIZE size{};
    image->GetSize(&size);
    EXPECT_EQ(20, size.cx);
    EXPECT_EQ(10, size.cy);
    EXPECT_EQ(2u, image->GetFrameCount());
    // The delay is that of the current frame, so it reads 5 now and 30 once the object has moved
    // on.
    EXPECT_EQ(5u, image->GetFrameDelay());

    // The first frame is red, which shows that drawing comes before the step to the next one.
    EXPECT_EQ(Rgb(RGB(200, 10, 10)), Rgb(DrawnPixel(image.p, 5, 5, true)));
    EXPECT_EQ(30u, image->GetFrameDelay()) << "drawing the next frame advanced it";
    EXPECT_EQ(Rgb(RGB(10, 10, 200)), Rgb(DrawnPixel(image.p, 5, 5)));
    image->Rewind();
    // The object stood on the blue second frame; only Rewind brings the red one back.
    EXPECT_EQ(Rgb(RGB(200, 10, 10)), Rgb(DrawnPixel(image.p, 5, 5)));
    // The picture is drawn 20 wide at the left edge, so x = 30 is still canvas.
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(DrawnPixel(image.p, 30, 5))) << "nothing drawn outside the picture";

    // Saved as GIF, the loaded bytes come back unchanged.
    std::wstring copy = dir.File(L"copy.gif");
    char oemCopy[MAX_PATH];
    ::WideCharToMultiByte(CP_OEMCP, 0, copy.c_str(), -1, oemCopy, MAX_PATH, nullptr, nullptr);
    EXPECT_TRUE(image->SaveToFile(oemCopy, 2));
    // Comparing the files byte by byte is stricter than comparing pixels, since encoding the
    // frames anew could change the bytes and keep the picture.
    EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(copy));

    image->Unload();
    EXPECT_TRUE(image->IsEmpty());
    EXPECT_EQ(0u, image->GetFrameCount());
}

TEST(wyImageObject, StillPictureAndDib)
{
    CTempDir dir;
    HBITMAP hBitmap = Solid(8, 4, RGB(0, 120, 60));
    CImage gifImage;
    std::wstring path = dir.File(L"still.gif");
    // A single bitmap passes as an array of one, and delays may be null.
    ASSERT_TRUE(Lib().ToGif(&hBitmap, 1, nullptr, path.c_str()));
    std::string oem(path.begin(), path.end());
    ASSERT_NE(0, gifImage->LoadFile(oem.c_str(), 1));
    std::wstring png = dir.File(L"still.png");
    ASSERT_TRUE(gifImage->SaveToFile(std::string(png.begin(), png.end()).c_str(), 3));

    CImage pngImage;
    EXPECT_EQ(0, pngImage->LoadFile(std::string(png.begin(), png.end()).c_str(), 1)) << "not a GIF";
    EXPECT_FALSE(pngImage->IsEmpty());
    // A still picture counts as one frame with a delay of 0, so a caller can tell it from an
    // animation by the count.
    EXPECT_EQ(1u, pngImage->GetFrameCount());
    EXPECT_EQ(0u, pngImage->GetFrameDelay());
    EXPECT_EQ(Rgb(RGB(0, 120, 60)), Rgb(DrawnPixel(pngImage.p, 3, 3)));

    // A packed DIB as the clipboard holds it.
    BITMAPINFOHEADER bih = {sizeof(bih), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // As DWORDs these pixels are 0x00RRGGBB, so all four are red. At 32 bits a row needs no
    // padding and BI_RGB has no colour table, so they follow the header directly.
    const DWORD pixels[4] = {0x00FF0000, 0x00FF0000, 0x00FF0000, 0x00FF0000};
    HGLOBAL hDIB = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(bih) + sizeof(pixels));
    BYTE* p = static_cast<BYTE*>(::GlobalLock(hDIB));
    memcpy(p, &bih, sizeof(bih));
    memcpy(p + sizeof(bih), pixels, sizeof(pixels));
    ::GlobalUnlock(hDIB);
    CImage dibImage;
    // The handle stays with the test, which frees it below.
    EXPECT_TRUE(dibImage->LoadDIB(hDIB));
    SIZE size{};
    dibImage->GetSize(&size);
    EXPECT_EQ(2, size.cx);
    ::GlobalFree(hDIB);
    ::DeleteObject(hBitmap);
}

TEST(wyImageObject, BrokenAndOversizedPicturesLeaveItEmpty)
{
    CTempDir dir;
    std::wstring junk = dir.File(L"junk.gif");
    // The signature is right and the rest is not, so the loader has to look past the first six
    // bytes.
    WriteWholeFile(junk, "GIF89a this is not a picture");
    CImage image;
    EXPECT_EQ(0, image->LoadFile(std::string(junk.begin(), junk.end()).c_str(), 1));
    EXPECT_TRUE(image->IsEmpty());
    EXPECT_FALSE(image->Draw(nullptr, 0, 0, 1, 1));

    // A valid GIF header that claims 60000 x 60000 pixels.
    std::string huge("GIF89a\x60\xEA\x60\xEA\x00\x00\x00", 13);
    // Both pieces give their lengths, 13 and 16, because they contain zero bytes that would
    // otherwise end the string. 60000 x 60000 is 3.6 billion pixels, 14.4 billion bytes at four
    // bytes each, which does not fit in 32 bits.
    huge += std::string("\x2C\x00\x00\x00\x00\x60\xEA\x60\xEA\x00\x02\x02\x44\x01\x00\x3B", 16);
    std::wstring big = dir.File(L"big.gif");
    WriteWholeFile(big, huge);
    // The same object is used again after the failed load, so a failure must leave it fit for
    // another try.
    EXPECT_EQ(0, image->LoadFile(std::string(big.begin(), big.end()).c_str(), 1));
    EXPECT_TRUE(image->IsEmpty());
    EXPECT_EQ(0, image->LoadFile("no such file.gif", 1));
}
