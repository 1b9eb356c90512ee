/*
 * Cuts the saved window size to the screen, then centres it and derives both rectangles from the
 * same corner.
 */
#include "IM/VoiceChannel/Window/ChannelPlacement.h"

namespace {
const int kWidthMargin = 50;
const int kHeightMargin = 100;
const int kCompactWidth = 250;

int Clamp(int nSaved, int nScreen, int nMargin)
{
    // With a margin of 50 and a saved width of 1000, a screen of 1050 keeps 1000, 1049 gives 999
    // and 40 gives 40.
    if (nScreen >= nSaved + nMargin)
        return nSaved;
    return nScreen <= nMargin ? nScreen : nScreen - nMargin;
}
} // namespace

CSize ClampChannelWindowSize(CSize saved, CSize screen)
{
    return CSize(Clamp(saved.cx, screen.cx, kWidthMargin), Clamp(saved.cy, screen.cy, kHeightMargin));
}

stChannelPlacement PlaceChannelWindow(CSize saved, CSize screen)
{
    stChannelPlacement place;
    place.size = ClampChannelWindowSize(saved, screen);
    const int x = (screen.cx - place.size.cx) / 2;
    const int y = (screen.cy - place.size.cy) / 2;
    place.rcRestored = CRect(x, y, x + place.size.cx, y + place.size.cy);
    place.rcCompact = CRect(x, y, x + kCompactWidth, y + place.size.cy);
    return place;
}
