#pragma once
// Category 28, the ordinary voice requests: channel information, the
// settings reply and the hourly report while in a channel.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 28 the client receives, one line each
// (IMLib/Protocol/RecordList.h). The bare heads are read further on, by
// the bus or the windows.
#define VOICE_NORMAL_RECORDS(X) \
    X(1, RESIDENT_GUILD, stNullUserCmd, 6, RECORD_RECEIVED, "resident guild") \
    X(3, RECENT_CHANGED, stRecentChangedCmd, 16, RECORD_RECEIVED, "recent channels changed") \
    X(4, DICE_ROLL, stDiceRollHeadCmd, 16, RECORD_RECEIVED, "dice roll") \
    X(6, DICE_LAUNCHED, stNullUserCmd, 6, RECORD_RECEIVED, "dice launched") \
    X(7, DICE_ACTIVITY, stNullUserCmd, 6, RECORD_BOTH, "dice activity") \
    X(8, DICE_ENABLED, stNullUserCmd, 6, RECORD_BOTH, "dice enabled") \
    X(14, CREATE_MAIN_CHANNEL, stNullUserCmd, 6, RECORD_RECEIVED, "channel created") \
    X(15, SUB_TYPE, stSubTypeCmd, 18, RECORD_RECEIVED, "sub-type") \
    X(17, CHANNEL_SETTINGS, stNullUserCmd, 6, RECORD_RECEIVED, "channel settings") \
    X(18, CHANNEL_INFO, stNullUserCmd, 6, RECORD_RECEIVED, "channel information") \
    X(20, MIC_QUEUE_TIMED, stTimedMicQueueCmd, 22, RECORD_RECEIVED, "timed queue")

namespace protocol {
const uint8_t VOICE_NORMAL_CMD = 28;
#define VOICE_NORMAL_PARA_CONSTANT(para, NAME, ...) const uint8_t VOICE_NORMAL_PARA_##NAME = para;
VOICE_NORMAL_RECORDS(VOICE_NORMAL_PARA_CONSTANT)
#undef VOICE_NORMAL_PARA_CONSTANT
// Sent only.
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

// 28/4: a dice roll in a sub-channel; the window reads the rest.
struct stDiceRollHeadCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
};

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

// 28/20: the queue with its turn length; wCount user ids follow.
struct stTimedMicQueueCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwTurnLength = 0;
    uint16_t wCount = 0;
};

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

#define VOICE_NORMAL_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::VOICE_NORMAL_CMD, __VA_ARGS__)
VOICE_NORMAL_RECORDS(VOICE_NORMAL_RECORD_LAYOUT)
#undef VOICE_NORMAL_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoiceNormalRecords[] = {VOICE_NORMAL_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
