#pragma once
// Category 23, the second voice category: announcements, sub-channel modes
// and the channel creation of the mini client.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE2_CMD = 23;
const uint8_t VOICE2_PARA_CREATE_MAIN_CHANNEL = 14;
const uint8_t VOICE2_PARA_SUB_CHANNEL_MODE = 18;
const uint8_t VOICE2_PARA_CHANNEL_COMMENT = 19;
const uint8_t VOICE2_PARA_SUB_CHANNEL_COMMENT = 20;
} // namespace protocol
