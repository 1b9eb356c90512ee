#pragma once
// Category 122 (0x7A), dice rolls in a channel.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t DICE_CMD = 0x7A;
const uint8_t DICE_PARA_LAUNCH = 0x0C;
const uint8_t DICE_PARA_ACK = 0x11;
} // namespace protocol
