#pragma once
// Category 26, the channels' additional information.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_INFO_CMD = 26;
const uint8_t VOICE_INFO_PARA_ANNOUNCEMENT = 1;
const uint8_t VOICE_INFO_PARA_GUILD_MANAGER = 3;
const uint8_t VOICE_INFO_PARA_ASK_GUILD = 4;
const uint8_t VOICE_INFO_PARA_EXTRA_INFO_SET = 5;
const uint8_t VOICE_INFO_PARA_EXTRA_INFO_LIST = 7;
const uint8_t VOICE_INFO_PARA_CHANNEL_POINTS = 8;
} // namespace protocol

#pragma pack(push, 1)

// 26/1: a sub-channel's announcement for the channel export (wLen bytes
// follow).
struct stExportAnnouncementCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wReserved = 0;
    uint16_t wLen = 0;
};
static_assert(sizeof(stExportAnnouncementCmd) == 20, "26/1 has 20 bytes before its text");

// 26/3: the server grants the guild management of a channel.
struct stGuildMgrGrantCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byPower = 0;
    uint32_t dwToken = 0;
};
static_assert(sizeof(stGuildMgrGrantCmd) == 19, "26/3 is 19 bytes");

// 26/5: the result of setting a sub-channel's additional information.
struct stExtraInfoSetCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwManager = 0;  // who set it
    uint32_t dwValue = 0;
    uint8_t bySuccess = 0;
};
static_assert(sizeof(stExtraInfoSetCmd) == 27, "26/5 is 27 bytes");

// 26/7: every sub-channel's additional information; wCount entries follow.
// The request 26/7 is the same head with a count of 0.
struct stExtraInfoListCmd : stNullUserCmd {
    stExtraInfoListCmd() = default;
    explicit stExtraInfoListCmd(uint64_t qwID)
        : stNullUserCmd(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_EXTRA_INFO_LIST), qwChannelID(qwID)
    {
    }
    uint64_t qwChannelID = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stExtraInfoListCmd) == 16, "26/7 has 16 bytes before its entries");

struct stExtraInfoEntry {
    uint16_t wSubChannelID = 0;
    uint16_t wReserved = 0;
    uint32_t dwValue = 0;
};
static_assert(sizeof(stExtraInfoEntry) == 8, "an additional information entry is 8 bytes");

#pragma pack(pop)
