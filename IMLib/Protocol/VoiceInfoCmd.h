#pragma once
// Category 26, the channels' additional information.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_INFO_CMD = 26;
} // namespace protocol
