#include "IM/VoiceChannel/Window/ChannelStatusRules.h"

#include "FreeUI/FreeUIInput.h"

#include <algorithm>

namespace {
const int32_t kGoodDelayLimit = 499;
const int32_t kSlowDelayLimit = 5000;
const uint32_t kTopPopularityRanks = 100;
// From the icon's left: the score label, and the popularity label after
// the score's text.
const int kScoreX = 38;
const int kScorePadding = 20;
const int kPopularityAfterScore = 58;
const int kPopularityPadding = 2;

// A shortened label keeps at least a character and its ellipsis.
const int kShortestLabel = 24;

int WidthInRoom(int nWidth, int nRoom)
{
    if (nRoom >= nWidth)
        return nWidth;
    return nRoom >= kShortestLabel ? nRoom : 0;
}
} // namespace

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

stStatusLabelPlaces PlaceStatusLabels(int nWanted, int nFloor, int nLimit, int nScoreText, int nPopularityText)
{
    const int nPopularityX = nScoreText + kPopularityAfterScore;
    stStatusLabelPlaces places;
    places.x0 = std::max(nFloor, std::min(nWanted, nLimit - (nPopularityX + nPopularityText + kPopularityPadding)));
    places.xScore = places.x0 + kScoreX;
    places.nScoreWidth = WidthInRoom(nScoreText + kScorePadding, nLimit - places.xScore);
    places.xPopularity = places.x0 + nPopularityX;
    places.nPopularityWidth = WidthInRoom(nPopularityText + kPopularityPadding, nLimit - places.xPopularity);
    return places;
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
        const int nFirst = input.wHotKey & 0xFF;
        const int nSecond = input.wHotKey >> 8;
        if (nFirst && nSecond)
            return isDown(nFirst) && isDown(nSecond);
        return nFirst && !nSecond && isDown(nFirst) && desktopUsable();
    }
    if (input.dwOptionBits & kTalkWithMouse) {
        static const int kButtons[3] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
        return input.byMouseButton < 3 && isDown(kButtons[input.byMouseButton]);
    }
    return false;
}

bool IsPushToTalkPressed(const stTalkInput& input)
{
    return IsTalkInputHeld(input, FreeUIKeyDown, [] { return FreeUIInput().IsInputDesktopUsable(); });
}
