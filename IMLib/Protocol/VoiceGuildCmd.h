#pragma once
// Category 29, the resident guilds of channels.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_GUILD_CMD = 29;
const uint8_t VOICE_GUILD_PARA_ORDER = 5;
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
static_assert(sizeof(stGuildOrderCmd) == 52, "29/5 has 52 bytes before its count");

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
