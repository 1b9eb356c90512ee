#pragma once
// Category 27, the channels' powers and memberships.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_POWER_CMD = 27;
const uint8_t VOICE_POWER_PARA_VIP_LIST = 2;
} // namespace protocol
