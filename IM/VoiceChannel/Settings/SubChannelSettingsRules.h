#pragma once
// The rules of a sub-channel's base page that need no window: its checks
// in their order and the request 13/56 its save builds. UI thread only.
#include "IM/VoiceChannel/Settings/ChannelSettingsRules.h"

#include <cstdint>
#include <string>

namespace SubChannelSettings {
// What the base page holds, as the user left it.
struct stBasePage {
    std::wstring name;
    std::wstring memberLimit;
    std::wstring micTime;
    bool bInterval = false;
    std::wstring interval;
    bool bPassword = false;
    std::wstring password;
    bool bNoPublicText = false;
    bool bNoVisitorText = false;
    bool bNoTickets = false;
};

// The name, the text interval (only with its box checked), the member
// limit (only for levels 2 and 3; any other level's goes unchecked) and
// the microphone-queue time, in this order.
ChannelSettings::stRefusal CheckBasePage(const stBasePage& page, uint8_t byLevel);

// 13/56 from the page: the name passed through the sensitive-phrase
// filter, 8-bit text in the system code page; the member limit's number
// cut to 16 bits; a new password only when the box holds something other
// than the placeholder.
SubChannelBaseSetCmd BuildBaseSetCmd(const stBasePage& page, uint64_t qwChannelID, uint16_t wSubChannelID);
} // namespace SubChannelSettings
