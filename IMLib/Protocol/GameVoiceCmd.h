#pragma once
// Category 16, the game voice channel: the channels games open for their
// players, whose ids lie above 300,000,000,000.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 16 the client receives, one line each
// (IMLib/Protocol/RecordList.h); the bare heads are read by the buses.
#define GAME_VOICE_RECORDS(X) \
    X(8, NOTICE_8, stNullUserCmd, 6, RECORD_RECEIVED, "notice") \
    X(11, VOICE_FONT, stGameVoiceFontCmd, 7, RECORD_RECEIVED, "voice font") \
    X(35, CHANNEL_STATE, stNullUserCmd, 6, RECORD_RECEIVED, "game channel state") \
    X(37, CHANNEL_CREATED, stNullUserCmd, 6, RECORD_RECEIVED, "game channel created") \
    X(39, CHANNEL_JOINED, stGameChannelJoinedCmd, 15, RECORD_RECEIVED, "game channel joined")

namespace protocol {
const uint8_t GAME_VOICE_CMD = 16;
#define GAME_VOICE_PARA_CONSTANT(para, NAME, ...) const uint8_t GAME_VOICE_PARA_##NAME = para;
GAME_VOICE_RECORDS(GAME_VOICE_PARA_CONSTANT)
#undef GAME_VOICE_PARA_CONSTANT
// Sent only.
const uint8_t GAME_VOICE_PARA_EXIT_CHANNEL = 29;

// Game channels have ids above this one.
const uint64_t kGameVoiceChannelFloor = 300000000000ull;
const uint8_t GAME_CHANNEL_ENTER = 1;   // 16/39
} // namespace protocol

#pragma pack(push, 1)

// 16/11: the voice font the game chose.
struct stGameVoiceFontCmd : stNullUserCmd {
    uint8_t byFont = 0;
};

// 16/39: enter a game channel (1) or not.
struct stGameChannelJoinedCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byEnter = 0;
};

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

#define GAME_VOICE_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::GAME_VOICE_CMD, __VA_ARGS__)
GAME_VOICE_RECORDS(GAME_VOICE_RECORD_LAYOUT)
#undef GAME_VOICE_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kGameVoiceRecords[] = {GAME_VOICE_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
