#pragma once
// Category 29, the resident guilds of channels.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 29 the client receives (IMLib/Protocol/RecordList.h).
#define VOICE_GUILD_RECORDS(X) X(5, ORDER, stGuildOrderCmd, 52, RECORD_RECEIVED, "guild order")

namespace protocol {
const uint8_t VOICE_GUILD_CMD = 29;
#define VOICE_GUILD_PARA_CONSTANT(para, NAME, ...) const uint8_t VOICE_GUILD_PARA_##NAME = para;
VOICE_GUILD_RECORDS(VOICE_GUILD_PARA_CONSTANT)
#undef VOICE_GUILD_PARA_CONSTANT
const uint8_t GUILD_ORDER_SAVED = 1;
} // namespace protocol

#pragma pack(push, 1)

// 29/5: the guild's sub-channel order (result 1: wCount entries follow from
// byte 58).
struct stGuildOrderCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t reserved[37] = {};
    uint8_t byResult = 0;
};

struct stGuildOrderCount {
    uint16_t wCount = 0;
    uint32_t dwReserved = 0;
};
static_assert(sizeof(stGuildOrderCount) == 6, "29/5's count takes 6 bytes");

struct stGuildOrderEntry {
    uint16_t wSubChannelID = 0;
    char szName[41] = {};
    uint16_t wOrder = 0;
};
static_assert(sizeof(stGuildOrderEntry) == 45, "a guild order entry is 45 bytes");

#pragma pack(pop)

#define VOICE_GUILD_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::VOICE_GUILD_CMD, __VA_ARGS__)
VOICE_GUILD_RECORDS(VOICE_GUILD_RECORD_LAYOUT)
#undef VOICE_GUILD_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoiceGuildRecords[] = {VOICE_GUILD_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
