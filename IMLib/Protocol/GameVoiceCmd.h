#pragma once
// Category 16, the game voice channel: the channels games open for their
// players, whose ids lie above 300,000,000,000.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t GAME_VOICE_CMD = 16;
const uint8_t GAME_VOICE_PARA_EXIT_CHANNEL = 29;
const uint8_t GAME_VOICE_PARA_CHANNEL_STATE = 35;
const uint8_t GAME_VOICE_PARA_CHANNEL_CREATED = 37;
const uint8_t GAME_VOICE_PARA_CHANNEL_JOINED = 39;

// Game channels have ids above this one.
const uint64_t kGameVoiceChannelFloor = 300000000000ull;
} // namespace protocol
