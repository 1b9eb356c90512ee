#pragma once
// Category 29, the resident guilds of channels.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_GUILD_CMD = 29;
} // namespace protocol
