#pragma once
// Category 16, the game voice channel: the channels games open for their
// players, whose ids lie above 300,000,000,000.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t GAME_VOICE_CMD = 16;
const uint8_t GAME_VOICE_PARA_NOTICE_8 = 8;
const uint8_t GAME_VOICE_PARA_VOICE_FONT = 11;
const uint8_t GAME_VOICE_PARA_EXIT_CHANNEL = 29;
const uint8_t GAME_VOICE_PARA_CHANNEL_STATE = 35;
const uint8_t GAME_VOICE_PARA_CHANNEL_CREATED = 37;
const uint8_t GAME_VOICE_PARA_CHANNEL_JOINED = 39;

// Game channels have ids above this one.
const uint64_t kGameVoiceChannelFloor = 300000000000ull;
const uint8_t GAME_CHANNEL_ENTER = 1;   // 16/39
} // namespace protocol

#pragma pack(push, 1)

// 16/11: the voice font the game chose.
struct stGameVoiceFontCmd : stNullUserCmd {
    uint8_t byFont = 0;
};
static_assert(sizeof(stGameVoiceFontCmd) == 7, "16/11 is 7 bytes");

// 16/39: enter a game channel (1) or not.
struct stGameChannelJoinedCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byEnter = 0;
};
static_assert(sizeof(stGameChannelJoinedCmd) == 15, "16/39 is 15 bytes");

// 16/37: a game channel was made; kind 4 makes it one of my channels.
struct stGameChannelCreatedCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwReserved1 = 0;
    char szName[41] = {};
    uint32_t dwReserved2 = 0;
    uint8_t byKind = 0;
};
static_assert(sizeof(stGameChannelCreatedCmd) == 64, "16/37 is 64 bytes");

// 16/35: the game voice state 16/34 asks for.
struct stGameVoiceStateCmd : stNullUserCmd {
    uint8_t byState = 0;
};
static_assert(sizeof(stGameVoiceStateCmd) == 7, "16/35 is 7 bytes");

// 16/36: a game asks for a channel of its own.
struct stCreateGameChannelCmd : stNullUserCmd {
    char szName[41] = {};
    uint8_t byFirst = 0;
    char szPassword[33] = {};
    uint8_t bySecond = 0;
    uint8_t byThird = 0;
    uint8_t byFourth = 0;
    uint32_t dwReserved = 0;
    uint16_t wReserved = 0;
};
static_assert(sizeof(stCreateGameChannelCmd) == 90, "16/36 is 90 bytes");

#pragma pack(pop)
