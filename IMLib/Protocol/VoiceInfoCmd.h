#pragma once
// Category 26, the channels' additional information.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 26 the client receives, one line each
// (IMLib/Protocol/RecordList.h).
#define VOICE_INFO_RECORDS(X) \
    X(1, ANNOUNCEMENT, stExportAnnouncementCmd, 20, RECORD_RECEIVED, "announcement") \
    X(3, GUILD_MANAGER, stGuildMgrGrantCmd, 19, RECORD_RECEIVED, "guild manager") \
    X(5, EXTRA_INFO_SET, stExtraInfoSetCmd, 27, RECORD_RECEIVED, "extra information set") \
    X(7, EXTRA_INFO_LIST, stExtraInfoListCmd, 16, RECORD_BOTH, "extra information list") \
    X(8, CHANNEL_POINTS, stChannelPointsCmd, 14, RECORD_RECEIVED, "channel points")

namespace protocol {
const uint8_t VOICE_INFO_CMD = 26;
#define VOICE_INFO_PARA_CONSTANT(para, NAME, ...) const uint8_t VOICE_INFO_PARA_##NAME = para;
VOICE_INFO_RECORDS(VOICE_INFO_PARA_CONSTANT)
#undef VOICE_INFO_PARA_CONSTANT
const uint8_t VOICE_INFO_PARA_ASK_GUILD = 4;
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

// 26/3: the server grants the guild management of a channel.
struct stGuildMgrGrantCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byPower = 0;
    uint32_t dwToken = 0;
};

// 26/5: the result of setting a sub-channel's additional information.
struct stExtraInfoSetCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwManager = 0;  // who set it
    uint32_t dwValue = 0;
    uint8_t bySuccess = 0;
};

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

struct stExtraInfoEntry {
    uint16_t wSubChannelID = 0;
    uint16_t wReserved = 0;
    uint32_t dwValue = 0;
};
static_assert(sizeof(stExtraInfoEntry) == 8, "an additional information entry is 8 bytes");

// 26/8: the points of a channel asked for before an icon upload; the icon
// chooser reads what follows the channel.
struct stChannelPointsCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
};

#pragma pack(pop)

#define VOICE_INFO_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::VOICE_INFO_CMD, __VA_ARGS__)
VOICE_INFO_RECORDS(VOICE_INFO_RECORD_LAYOUT)
#undef VOICE_INFO_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoiceInfoRecords[] = {VOICE_INFO_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
