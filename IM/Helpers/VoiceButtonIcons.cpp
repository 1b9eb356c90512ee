/*
 * Maps mute, boost and volume to icon numbers. SliderPercent turns a slider position into the
 * percentage that the two icon functions expect.
 */
#include "IM/Helpers/VoiceButtonIcons.h"

namespace {
// Icons by slider percentage: 0, 1 to 34, 35 to 70, 71 and above.
UINT ByPercent(int nPercent, const UINT (&icons)[4])
{
    if (nPercent <= 0)
        return icons[0];
    if (nPercent <= 34)
        return icons[1];
    return nPercent <= 70 ? icons[2] : icons[3];
}
} // namespace

UINT MicButtonIcon(bool bMuted, bool bBoost, int nPercent)
{
    static const UINT kPlain[4] = {515, 661, 662, 663};
    static const UINT kBoosted[4] = {710, 711, 712, 713};
    // Mute wins over the volume, so the percentage is ignored here.
    if (bMuted)
        return bBoost ? 714 : 491;
    return ByPercent(nPercent, bBoost ? kBoosted : kPlain);
}

UINT SpeakerButtonIcon(bool bMuted, int nPercent)
{
    static const UINT kIcons[4] = {546, 664, 665, 666};
    return bMuted ? 492 : ByPercent(nPercent, kIcons);
}

int SliderPercent(int nPos, int nMax)
{
    // The division drops the fraction: 71 of 200 gives 35, the third icon, and 1 of 200 gives 0,
    // the icon for silence. An empty range counts as 0.
    return nMax > 0 ? nPos * 100 / nMax : 0;
}
