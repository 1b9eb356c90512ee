#pragma once
// The status row of the channel window as pure rules: the network state
// and its icon from the voice link's delay, the icons of the microphone
// and speaker buttons from their sliders, the score and popularity texts,
// and whether the push-to-talk input is held.
#include "IM/Helpers/VoiceButtonIcons.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

enum enChannelNetState { NET_STATE_UNKNOWN = 0, NET_STATE_GOOD = 1, NET_STATE_SLOW = 2, NET_STATE_NONE = 3 };

// 1 to 499 good, 500 to 5000 slow, anything else no link.
enChannelNetState NetStateOfDelay(int32_t nDelay);
UINT NetStateIcon(enChannelNetState state);

// bLinking: the voice link is not up yet.
std::wstring ScoreText(bool bLinking, uint32_t dwScore);
std::wstring PopularityText(bool bLinking, uint32_t dwRank);

// Where the network icon and the score and popularity labels stand, with
// the labels' widths as they are placed (0 leaves a label out).
struct stStatusLabelPlaces {
    int x0 = 0;
    int xScore = 0;
    int nScoreWidth = 0;
    int xPopularity = 0;
    int nPopularityWidth = 0;
};
// The icon at nWanted, moved left so the labels end by nLimit, but never
// left of nFloor, where the row's sound and karaoke controls end. Without
// room for both whole the popularity label shortens first, then the score
// label; one with no room for a character and its ellipsis is left out.
// The text widths are measured ones.
stStatusLabelPlaces PlaceStatusLabels(int nWanted, int nFloor, int nLimit, int nScoreText, int nPopularityText);

// The volumes of the sliders run from 0 to this.
const int kVolumeSliderMax = 1000;
int ClampSliderVolume(int nVolume);

// The logged-on user's push-to-talk settings.
struct stTalkInput {
    uint32_t dwOptionBits = 0;  // 0x08 with the hot key, 0x80 with a mouse button
    uint16_t wHotKey = 0;       // low byte a key, high byte a second one held with it
    uint8_t byMouseButton = 0;  // 0 left, 1 middle, 2 right
};
const uint32_t kTalkWithHotKey = 0x08;
const uint32_t kTalkWithMouse = 0x80;

// Whether the settings leave the microphone open without a key.
bool IsFreeSpeaking(const stTalkInput& input);
// Whether the user holds his push-to-talk input now. isDown tells of one
// virtual key; desktopUsable whether the input desktop takes keys (a
// single key does not count on a locked workstation).
bool IsTalkInputHeld(const stTalkInput& input, const std::function<bool(int nVirtualKey)>& isDown,
                     const std::function<bool()>& desktopUsable);
// The same of the keys, the buttons and the input desktop now, as the
// controls' input reads them (FreeUI/FreeUIInput.h).
bool IsPushToTalkPressed(const stTalkInput& input);
