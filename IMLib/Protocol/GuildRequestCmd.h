#pragma once
// The two requests for a user's guild: his guild information (13/147) and
// his guild membership (28/1). The settings window asks them for the own
// user, the information window for the user it shows; the replies fill the
// guild page.
#include "IMLib/Protocol/NullUserCmd.h"

#include <cstdint>

namespace protocol {
const uint8_t GUILD_INFO_CMD = 13;
const uint8_t GUILD_INFO_PARA = 147;
const uint8_t GUILD_MEMBER_CMD = 28;
const uint8_t GUILD_MEMBER_PARA = 1;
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
#pragma pack(pop)
