#pragma once
// Category 28, the ordinary voice requests: channel information, the
// settings reply and the hourly report while in a channel.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_NORMAL_CMD = 28;
const uint8_t VOICE_NORMAL_PARA_CREATE_MAIN_CHANNEL = 14;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_SETTINGS = 17;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_INFO = 18;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_REPORT = 19;
} // namespace protocol
