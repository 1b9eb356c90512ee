#pragma once
// The two requests for a user's guild: his guild information (13/147) and
// his guild membership (28/1). The settings window asks them for the own
// user, the information window for the user it shows; the replies fill the
// guild page: 28/1 comes back in its own layout with the user's channel
// nickname in its text. Also the guild list answer (13/148) and leaving a guild.
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstdint>

namespace protocol {
const uint8_t GUILD_INFO_CMD = 13;
const uint8_t GUILD_INFO_PARA = 147;
const uint8_t GUILD_MEMBER_CMD = 28;
const uint8_t GUILD_MEMBER_PARA = 1;
const uint8_t GUILD_LIST_PARA = 148;
const uint8_t GUILD_LEAVE_PARA = 151;
} // namespace protocol

#pragma pack(push, 1)
struct stGuildOfUserCmd : stNullUserCmd {
    stGuildOfUserCmd() : stNullUserCmd(protocol::GUILD_INFO_CMD, protocol::GUILD_INFO_PARA) {}
    uint64_t qwZero = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stGuildOfUserCmd) == 18, "13/147 is 18 bytes");

struct stGuildCardCmd : stNullUserCmd {
    stGuildCardCmd() : stNullUserCmd(protocol::GUILD_MEMBER_CMD, protocol::GUILD_MEMBER_PARA) {}
    uint64_t qwZero = 0;
    uint32_t dwUserID = 0;
    char szText[33] = {};
};
static_assert(sizeof(stGuildCardCmd) == 51, "28/1 is 51 bytes");

// 13/148: the guilds of a user, his resident guild first (0 none); the
// count's entries follow the head.
struct stGuildListHead : stNullUserCmd {
    stGuildListHead() : stNullUserCmd(protocol::GUILD_INFO_CMD, protocol::GUILD_LIST_PARA) {}
    uint64_t qwZero = 0;
    uint32_t dwUserID = 0;
    uint64_t qwResidentGuild = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stGuildListHead) == 28, "13/148 has a 28-byte head");

struct stGuildListEntry {
    uint64_t qwChannelID = 0;
    char szName[41] = {};
    uint8_t byRole = 0;
};
static_assert(sizeof(stGuildListEntry) == 50, "a guild of 13/148 is 50 bytes");

// 13/151: the user leaves the guild of the channel.
struct stLeaveGuildCmd : stNullUserCmd {
    stLeaveGuildCmd() : stNullUserCmd(protocol::GUILD_INFO_CMD, protocol::GUILD_LEAVE_PARA) {}
    uint64_t qwChannelID = 0;
};
static_assert(sizeof(stLeaveGuildCmd) == 14, "13/151 is 14 bytes");
#pragma pack(pop)
