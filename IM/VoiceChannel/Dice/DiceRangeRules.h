#pragma once
// The value range of the chat bar's dice as its settings dialog saves it:
// both numbers checked, then sent for my sub-channel.
#include <cstdint>
#include <string>

class IWYNetworkIO;

struct stDiceRangeCheck {
    std::wstring message;   // empty: the range may be saved
    bool bClearMin = false; // the edits to empty with the message
    bool bClearMax = false;
    uint32_t nMin = 0;
    uint32_t nMax = 0;
};

stDiceRangeCheck CheckDiceRange(const std::wstring& minText, const std::wstring& maxText);
// Sends nothing and answers false without a current channel or a member
// record of mine.
bool SendDiceRangeSet(IWYNetworkIO& net, uint32_t nMin, uint32_t nMax);
