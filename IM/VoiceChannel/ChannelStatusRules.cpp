/*
 * Rules behind the channel's status display and its talk input: they turn delay, volume, rank and
 * key state into icons, texts and yes or no answers. No state is kept between calls.
 * IsTalkInputHeld gets its key and desktop tests from the caller, and only IsInputDesktopUsable
 * asks the system itself.
 */
#include "IM/VoiceChannel/ChannelStatusRules.h"

#include <algorithm>

namespace {
const int32_t kGoodDelayLimit = 499;
const int32_t kSlowDelayLimit = 5000;
const uint32_t kTopPopularityRanks = 100;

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

// 1 to 499 is good and 500 to 5000 slow; 0, negative values and those above 5000 give
// NET_STATE_NONE.
enChannelNetState NetStateOfDelay(int32_t nDelay)
{
    if (nDelay >= 1 && nDelay <= kGoodDelayLimit)
        return NET_STATE_GOOD;
    if (nDelay > kGoodDelayLimit && nDelay <= kSlowDelayLimit)
        return NET_STATE_SLOW;
    return NET_STATE_NONE;
}

UINT NetStateIcon(enChannelNetState state)
{
    switch (state) {
    case NET_STATE_GOOD:
        return 520;
    case NET_STATE_SLOW:
        return 519;
    default:
        return 521;
    }
}

UINT MicButtonIcon(bool bMuted, bool bBoost, int nPercent)
{
    static const UINT kPlain[4] = {515, 661, 662, 663};
    static const UINT kBoosted[4] = {710, 711, 712, 713};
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
    // Integer division rounds down: 90 of 255 gives 35 and so the third icon, while 1 of 255 gives
    // 0 and the icon of a slider at zero.
    return nMax > 0 ? nPos * 100 / nMax : 0;
}

std::wstring ScoreText(bool bLinking, uint32_t dwScore)
{
    if (bLinking)
        return L"正在连接...";
    return L"总积分：" + std::to_wstring(static_cast<int>(dwScore));
}

std::wstring PopularityText(bool bLinking, uint32_t dwRank)
{
    if (bLinking)
        return std::wstring();
    if (dwRank <= kTopPopularityRanks)
        return L"人气排名：" + std::to_wstring(static_cast<int>(dwRank));
    return L"人气排名：一般";
}

int ClampSliderVolume(int nVolume)
{
    return std::max(0, std::min(kVolumeSliderMax, nVolume));
}

bool IsFreeSpeaking(const stTalkInput& input)
{
    return !(input.dwOptionBits & (kTalkWithHotKey | kTalkWithMouse));
}

bool IsTalkInputHeld(const stTalkInput& input, const std::function<bool(int)>& isDown, const std::function<bool()>& desktopUsable)
{
    if (input.dwOptionBits & kTalkWithHotKey) {
        // The low byte is the first key, the high byte the second: 0x4111 asks for 0x11 and 0x41
        // together.
        const int nFirst = input.wHotKey & 0xFF;
        const int nSecond = input.wHotKey >> 8;
        if (nFirst && nSecond)
            return isDown(nFirst) && isDown(nSecond);
        // A single key counts only from the low byte, and the desktop is asked last, when the key
        // is already known to be down.
        return nFirst && !nSecond && isDown(nFirst) && desktopUsable();
    }
    if (input.dwOptionBits & kTalkWithMouse) {
        static const int kButtons[3] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
        return input.byMouseButton < 3 && isDown(kButtons[input.byMouseButton]);
    }
    return false;
}

bool IsInputDesktopUsable()
{
    HDESK hDesktop = ::OpenDesktopW(L"Default", 0, FALSE, DESKTOP_SWITCHDESKTOP);
    if (!hDesktop)
        return true;
    // SwitchDesktop fails while the session is locked, which makes it usable as a test. It is a
    // real switch as well: on success Default is the desktop that receives input.
    const bool bUsable = ::SwitchDesktop(hDesktop) != FALSE;
    ::CloseDesktop(hDesktop);
    return bUsable;
}
