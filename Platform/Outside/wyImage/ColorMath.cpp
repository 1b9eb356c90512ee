/*
 * Converts colours between RGB and a packed HSL form (hue in the low byte, then saturation, then
 * lightness), builds the brightness/contrast curve and tints colours. CColorizer prepares its
 * tints through HslToRgb once, so Apply only looks up and blends.
 */
#include "ColorMath.h"

#include <algorithm>
#include <cmath>

namespace wyimage {

namespace {
int Round255(double v)
{
    int n = static_cast<int>(std::floor(v * 255.0 + 0.5));
    return std::clamp(n, 0, 255);
}

double HueToChannel(double p, double q, double t)
{
    // Callers pass a hue moved by a third of a turn, so one correction brings t back into 0 to 1.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}
} // namespace

DWORD RgbToHsl(Rgb c)
{
    int nLight = Lightness(c);
    double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2;
    // Greys leave here, before d or mx + mn could divide by zero.
    if (mx == mn)
        return PackHsl(0, 0, nLight);
    double d = mx - mn;
    double s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    if (mx == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    // A hue just below a full turn rounds to 256 and the mask wraps it to 0; pure green gives 2 /
    // 6 * 256, stored as 85.
    int nHue = static_cast<int>(std::floor(h / 6 * 256 + 0.5)) & 0xFF;
    return PackHsl(nHue, Round255(s), nLight);
}

Rgb HslToRgb(DWORD hsl)
{
    double h = (hsl & 0xFF) / 256.0;
    double s = ((hsl >> 8) & 0xFF) / 255.0;
    double l = ((hsl >> 16) & 0xFF) / 255.0;
    if (s == 0) {
        int v = Round255(l);
        return {v, v, v};
    }
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    return {Round255(HueToChannel(p, q, h + 1.0 / 3)), Round255(HueToChannel(p, q, h)), Round255(HueToChannel(p, q, h - 1.0 / 3))};
}

void BuildBrightTable(int nBright, int nContrast, uint8_t table[256])
{
    float a = static_cast<float>(nBright + 128);
    float k = static_cast<float>(nContrast + 100) / 100.0f;
    for (int i = 0; i < 256; ++i) {
        // Contrast pivots on 128: with nBright 0 and nContrast 100, k is 2 and entry 100 becomes
        // 72.
        int v = static_cast<int>(static_cast<float>(i - 128) * k + a + 0.5f);
        table[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}

CColorizer::CColorizer(BYTE byHue, BYTE bySaturation, float fAmount)
{
    float amount = std::clamp(fAmount, 0.0f, 1.0f);
    // clamp lets NaN through, and converting it to int below would be undefined.
    if (std::isnan(fAmount))
        amount = 0.0f;
    m_bFull = amount > 0.999f;
    m_nMix = static_cast<int>(amount * 256);
    for (int l = 0; l < 256; ++l)
        m_tint[l] = HslToRgb(PackHsl(byHue, bySaturation, l));
}

Rgb CColorizer::Apply(Rgb c) const
{
    // A full tint is looked up by HSL lightness, a partial one by weighted grey.
    if (m_bFull)
        return m_tint[Lightness(c)];
    const Rgb& t = m_tint[Grey(c)];
    int b = m_nMix;
    return {(t.r * b + c.r * (256 - b)) >> 8, (t.g * b + c.g * (256 - b)) >> 8, (t.b * b + c.b * (256 - b)) >> 8};
}

} // namespace wyimage
