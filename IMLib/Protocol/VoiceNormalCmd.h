#pragma once
// Category 28, the ordinary voice requests: channel information, the
// settings reply and the hourly report while in a channel.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_NORMAL_CMD = 28;
const uint8_t VOICE_NORMAL_PARA_RESIDENT_GUILD = 1;
const uint8_t VOICE_NORMAL_PARA_RECENT_CHANGED = 3;
const uint8_t VOICE_NORMAL_PARA_DICE_ROLL = 4;
const uint8_t VOICE_NORMAL_PARA_DICE_LAUNCHED = 6;
const uint8_t VOICE_NORMAL_PARA_DICE_ACTIVITY = 7;
const uint8_t VOICE_NORMAL_PARA_DICE_ENABLED = 8;
const uint8_t VOICE_NORMAL_PARA_SUB_TYPE = 15;
const uint8_t VOICE_NORMAL_PARA_MIC_QUEUE_TIMED = 20;
const uint8_t VOICE_NORMAL_PARA_CREATE_MAIN_CHANNEL = 14;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_SETTINGS = 17;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_INFO = 18;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_REPORT = 19;
} // namespace protocol

#pragma pack(push, 1)

// 28/3: the recently entered list changed: all of it (byClearAll) or the
// channel named; nothing when byChanged is 0.
struct stRecentChangedCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byClearAll = 0;
    uint8_t byChanged = 0;
};
static_assert(sizeof(stRecentChangedCmd) == 16, "28/3 is 16 bytes");

// 28/4: a dice roll in a sub-channel; the window reads the rest.
struct stDiceRollHeadCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stDiceRollHeadCmd) == 16, "28/4 has 16 bytes before its roll");

// 28/4 whole: the roll, in public (whisper flag 0) or in a whisper (1);
// the window shows it only when its shown flag is 1.
struct stDiceRollCmd : stDiceRollHeadCmd {
    uint32_t dwMin = 0;
    uint32_t dwMax = 0;
    uint32_t dwPoints = 0;
    uint32_t dwSenderID = 0;
    uint8_t byWhisper = 0;
    uint32_t dwReceiverID = 0;
    uint8_t byShown = 0;
};
static_assert(sizeof(stDiceRollCmd) == 38, "28/4 is 38 bytes");

// 28/15: the channel's sub-type.
struct stSubTypeCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwSubType = 0;
};
static_assert(sizeof(stSubTypeCmd) == 18, "28/15 is 18 bytes");

// 28/20: the queue with its turn length; wCount user ids follow.
struct stTimedMicQueueCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwTurnLength = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stTimedMicQueueCmd) == 22, "28/20 has 22 bytes before its ids");

// 28/8: asks for the channel's dice settings.
struct stAskDiceCmd : stNullUserCmd {
    explicit stAskDiceCmd(uint64_t qwID) : stNullUserCmd(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_DICE_ENABLED), qwChannelID(qwID) {}
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
};
static_assert(sizeof(stAskDiceCmd) == 18, "28/8 is 18 bytes");

// 28/7: asks for the dice activity of a sub-channel (0 the hall).
struct stAskDiceActivityCmd : stNullUserCmd {
    explicit stAskDiceActivityCmd(uint64_t qwID)
        : stNullUserCmd(protocol::VOICE_NORMAL_CMD, protocol::VOICE_NORMAL_PARA_DICE_ACTIVITY), qwChannelID(qwID)
    {
    }
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t reserved[11] = {};
};
static_assert(sizeof(stAskDiceActivityCmd) == 27, "28/7 is 27 bytes");

// 28/7 from the server: a dice activity of a sub-channel started (state 1)
// or ended; bit 0 of the flags asks the sub-channel's members to join.
struct stDiceActivityNoticeCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwSubChannelID = 0;
    uint32_t dwActivityID = 0;
    uint8_t byFlags = 0;
    uint8_t reserved[3] = {};
    uint8_t byState = 0;
};
static_assert(sizeof(stDiceActivityNoticeCmd) == 27, "28/7 notice is 27 bytes");

#pragma pack(pop)
