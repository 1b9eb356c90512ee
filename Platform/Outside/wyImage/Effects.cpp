// The recolouring exports: each reads its source as 32-bit pixels, maps
// every pixel and writes the result at (0, 0) of the target DC.
#include "ColorMath.h"
#include "Pixels.h"
#include "wyImage.h"

#include <algorithm>

using namespace wyimage;

namespace {
// Pixels are 0x00RRGGBB; the top byte is dropped here and comes back as 0 from FromRgb.
Rgb ToRgb(uint32_t p)
{
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// Channels must already be 0 to 255, as a larger one would spill into its neighbour.
uint32_t FromRgb(Rgb c)
{
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
}

template <class Fn>
void MapPixels(CPixels& pixels, Fn fn)
{
    for (uint32_t& p : pixels.bits)
        p = FromRgb(fn(ToRgb(p)));
}

template <class Fn>
BOOL MapInto(HBITMAP hSource, HDC hTargetDC, Fn fn)
{
    CPixels pixels;
    // On failure nothing has been written to the target DC yet.
    if (!hTargetDC || !ReadBitmap(hSource, pixels))
        return FALSE;
    MapPixels(pixels, fn);
    return WriteToDC(hTargetDC, 0, 0, pixels);
}
} // namespace

COLORREF HSLToRGBColor(DWORD dwHSL)
{
    Rgb c = HslToRgb(dwHSL);
    // A COLORREF keeps red in its low byte, the reverse of the pixels here, so RGB() is used
    // instead of FromRgb.
    return RGB(c.r, c.g, c.b);
}

DWORD RGBToHSLColor(COLORREF crColor)
{
    return RgbToHsl({GetRValue(crColor), GetGValue(crColor), GetBValue(crColor)});
}

BOOL GrayHBITMAP(HBITMAP hSource, HDC hTargetDC)
{
    return MapInto(hSource, hTargetDC, [](Rgb c) {
        int g = Grey(c);
        return Rgb{g, g, g};
    });
}

BOOL GrayBitmap(HBITMAP hSource, HDC hDC, int x, int y)
{
    CPixels pixels;
    if (!hDC || !ReadBitmap(hSource, pixels))
        return FALSE;
    MapPixels(pixels, [](Rgb c) {
        int g = Grey(c);
        return Rgb{g, g, g};
    });
    return WriteToDC(hDC, x, y, pixels);
}

BOOL MixHBITMAP(HBITMAP hSource, HDC hTargetDC, int nAlpha)
{
    CPixels source, target;
    if (!hTargetDC || !ReadBitmap(hSource, source))
        return FALSE;
    SIZE size = SelectedBitmapSize(hTargetDC);
    // Only the overlap of the source and the bitmap selected in the DC is mixed, which keeps both
    // Row pointers within their rows.
    int w = std::min<int>(source.width, size.cx), h = std::min<int>(source.height, size.cy);
    if (!ReadFromDC(hTargetDC, w, h, target))
        return FALSE;
    int a = std::clamp(nAlpha, 0, 255);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = source.Row(y);
        uint32_t* dst = target.Row(y);
        for (int x = 0; x < w; ++x) {
            Rgb s = ToRgb(src[x]), d = ToRgb(dst[x]);
            // Adding 127 rounds to the nearest value: source 200 over target 100 with a = 128
            // gives (25600 + 12700 + 127) / 255 = 150. An alpha of 255 gives the source exactly, 0
            // the target.
            dst[x] = FromRgb({(s.r * a + d.r * (255 - a) + 127) / 255, (s.g * a + d.g * (255 - a) + 127) / 255,
                              (s.b * a + d.b * (255 - a) + 127) / 255});
        }
    }
    return WriteToDC(hTargetDC, 0, 0, target);
}

BOOL ShiftRGBHBITMAP(HBITMAP hSource, HDC hTargetDC, int nShiftHue, int nShiftSaturation, int nShiftLightness)
{
    return MapInto(hSource, hTargetDC, [=](Rgb c) {
        DWORD hsl = RgbToHsl(c);
        // Hue is a circle, so it wraps: 250 + 10 becomes 4, and 5 - 10 becomes 251. Saturation and
        // lightness stop at their ends instead.
        int h = (static_cast<int>(hsl & 0xFF) + nShiftHue) & 0xFF;
        int s = std::clamp(static_cast<int>((hsl >> 8) & 0xFF) + nShiftSaturation, 0, 255);
        int l = std::clamp(static_cast<int>((hsl >> 16) & 0xFF) + nShiftLightness, 0, 255);
        // Even with zero shifts the colour passes through 8-bit HSL and can change slightly: (255,
        // 0, 0) has lightness 128 and comes back as (255, 1, 1).
        return HslToRgb(PackHsl(h, s, l));
    });
}

BOOL BrightHBITMAP(HBITMAP hTarget, HDC hTargetDC, int nBright, int nContrast)
{
    BITMAP bm{};
    if (!hTarget || !hTargetDC || !::GetObjectW(hTarget, sizeof(bm), &bm))
        return FALSE;
    SIZE size = SelectedBitmapSize(hTargetDC);
    CPixels pixels;
    // The pixels come from the DC; hTarget only supplies a size, which limits the area read and
    // written back.
    if (!ReadFromDC(hTargetDC, std::min<int>(bm.bmWidth, size.cx), std::min<int>(bm.bmHeight, size.cy), pixels))
        return FALSE;
    uint8_t table[256];
    BuildBrightTable(nBright, nContrast, table);
    MapPixels(pixels, [&](Rgb c) { return Rgb{table[c.r], table[c.g], table[c.b]}; });
    return WriteToDC(hTargetDC, 0, 0, pixels);
}

BOOL ColorizeHBITMAP(HBITMAP hSource, HDC hTargetDC, BYTE byHue, BYTE bySaturation, float fAmount)
{
    // No tint at all, as the default scheme has: every pixel keeps its
    // colour, so none is worked out.
    if (!(fAmount > 0))
        return MapInto(hSource, hTargetDC, [](Rgb c) { return c; });
    // Here fAmount is above 0, since the test above also catches NaN. The 256 tints are built once
    // per call, and the lambda may hold a reference because MapInto finishes before colorizer goes
    // away.
    CColorizer colorizer(byHue, bySaturation, fAmount);
    return MapInto(hSource, hTargetDC, [&](Rgb c) { return colorizer.Apply(c); });
}
