#pragma once
// The dice activity's requests, each built from the channel model at the
// moment of sending: the main channel, my user id, my sub-channel and my
// nickname. Each sends nothing and answers false without a current channel
// or a member record of mine. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

class IWYNetworkIO;

// One prize kind of a launch as the settings page holds it.
struct stDicePrizeSetting {
    uint32_t dwPoints = 0;
    uint16_t wCount = 0;
    std::wstring name;
};

enum enDiceHistoryKind : uint8_t {
    DICE_HISTORY_ACTIVITIES = 0,
    DICE_HISTORY_WINNERS = 1,
};

bool SendRollDiceLaunchCheck(IWYNetworkIO& net);
// At most the first five kinds travel; none at all sends nothing.
bool SendRollDiceLaunch(IWYNetworkIO& net, uint32_t dwTicket, const std::vector<stDicePrizeSetting>& prizes);
bool SendRollDiceStateQuery(IWYNetworkIO& net, uint32_t dwActivityID);
bool SendRollDiceJoin(IWYNetworkIO& net, uint32_t dwActivityID);
bool SendRollDiceRoll(IWYNetworkIO& net, uint32_t dwActivityID);
bool SendRollDiceStop(IWYNetworkIO& net, uint32_t dwActivityID);
// Kind 0 carries activity id 0 whatever is passed.
bool SendRollDiceHistoryQuery(IWYNetworkIO& net, enDiceHistoryKind nKind, uint32_t dwActivityID);
