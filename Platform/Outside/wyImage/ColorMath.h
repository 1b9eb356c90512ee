#pragma once
// The per-colour rules of the library, shared by its bitmap operations.
#include <windows.h>

#include <cstdint>

namespace wyimage {

struct Rgb {
    int r, g, b;
};

DWORD RgbToHsl(Rgb c);
Rgb HslToRgb(DWORD hsl);
inline DWORD PackHsl(int h, int s, int l) { return static_cast<DWORD>((h & 0xFF) | ((s & 0xFF) << 8) | ((l & 0xFF) << 16)); }

// The 256-entry brightness/contrast curve.
void BuildBrightTable(int nBright, int nContrast, uint8_t table[256]);

// Tints one colour (see ColorizeHBITMAP); tables of the 256 tints at each
// lightness make the bitmap form cheap.
class CColorizer {
public:
    CColorizer(BYTE byHue, BYTE bySaturation, float fAmount);
    Rgb Apply(Rgb c) const;

private:
    bool m_bFull;
    int m_nMix;  // 0-256
    Rgb m_tint[256];
};

inline int Grey(Rgb c) { return (306 * c.r + 601 * c.g + 117 * c.b) >> 10; }
// HSL lightness in 0-255: the mean of the largest and smallest channel, rounded.
inline int Lightness(Rgb c)
{
    int mx = c.r > c.g ? (c.r > c.b ? c.r : c.b) : (c.g > c.b ? c.g : c.b);
    int mn = c.r < c.g ? (c.r < c.b ? c.r : c.b) : (c.g < c.b ? c.g : c.b);
    return (mx + mn + 1) / 2;
}

} // namespace wyimage
