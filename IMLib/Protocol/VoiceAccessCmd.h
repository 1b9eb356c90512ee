#pragma once
// Category 25, the voice access: entering a channel and the entry's replies.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_ACCESS_CMD = 25;
const uint8_t VOICE_ACCESS_PARA_ENTER = 1;
const uint8_t VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN = 3;
const uint8_t VOICE_ACCESS_PARA_ENTER_REPLY = 4;
const uint8_t VOICE_ACCESS_PARA_BASE_DATA = 5;
const uint8_t VOICE_ACCESS_PARA_SUB_CHANNELS = 6;
const uint8_t VOICE_ACCESS_PARA_MEMBERS = 8;
const uint8_t VOICE_ACCESS_PARA_COMPLETE = 9;
const uint8_t VOICE_ACCESS_PARA_ASK_INFO = 10;
const uint8_t VOICE_ACCESS_PARA_MEMBERS_CLEARED = 11;
const uint8_t VOICE_ACCESS_PARA_RESTORED = 12;
const uint8_t VOICE_ACCESS_PARA_POWERS = 13;
const uint8_t VOICE_ACCESS_PARA_ENGINE_VALUE = 14;
const uint8_t VOICE_ACCESS_PARA_BATCH_ENTERED = 15;
const uint8_t VOICE_ACCESS_PARA_BATCH_LEFT = 16;
const uint8_t VOICE_ACCESS_PARA_BATCH_QUEUE_JOINED = 17;
const uint8_t VOICE_ACCESS_PARA_BATCH_QUEUE_LEFT = 18;
const uint8_t VOICE_ACCESS_PARA_BATCH_TEXT = 19;

const uint8_t ENTER_RESULT_ENTERED = 1;     // 25/4
} // namespace protocol

#pragma pack(push, 1)

// 25/1: enter a channel.
struct stEnterChannelCmd : stNullUserCmd {
    stEnterChannelCmd() : stNullUserCmd(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER) {}
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wReserved = 0;
};
static_assert(sizeof(stEnterChannelCmd) == 20, "25/1 is 20 bytes");

// 25/3: enter a channel, invisibly (1) or not (0), for users who may.
struct stEnterChannelHiddenCmd : stEnterChannelCmd {
    stEnterChannelHiddenCmd() { para = protocol::VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN; }
    uint8_t byInvisible = 0;
};
static_assert(sizeof(stEnterChannelHiddenCmd) == 21, "25/3 is 21 bytes");

// 25/4: the answer to an entry request (result 1: entered).
struct stEnterReplyCmd : stNullUserCmd {
    stEnterReplyCmd() : stNullUserCmd(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER_REPLY) {}
    uint64_t qwChannelID = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stEnterReplyCmd) == 15, "25/4 is 15 bytes");

// 25/5: the channel's base data; the hall's announcement of wAnnouncementLen
// bytes follows.
struct stChannelBaseDataCmd : stNullUserCmd {
    stChannelBaseDataCmd() : stNullUserCmd(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_BASE_DATA) {}
    uint64_t qwChannelID = 0;
    uint32_t dwOwner = 0;
    uint32_t dwCreated = 0;
    uint32_t dwScore = 0;
    uint32_t dwPopularityRank = 0;
    uint32_t dwRank = 0;
    uint16_t wTextInterval = 0;
    uint16_t wMemberLimit = 0;
    uint8_t byPassword = 0;
    uint8_t byMicMode = 0;
    uint8_t byMembersOnly = 0;
    uint8_t byTextPermission = 0;
    uint8_t byFindMode = 0;
    uint8_t byChannelType = 0;
    uint8_t byNetLine = 0;
    uint8_t byVoiceMode = 0;
    uint8_t byVoiceFlag = 0;
    uint8_t byGrabMicAllowed = 0;
    uint8_t byTicketSwitch = 0;
    uint8_t byControlledMic = 0;
    uint8_t byIconKind = 0;
    uint16_t wIconNumber = 0;
    uint16_t wReceptionSubChannel = 0;
    uint32_t dwMicTime = 0;
    uint32_t dwMicHolder = 0;
    uint16_t wFaceLimit = 0;
    uint16_t wLengthLimit = 0;
    uint8_t byLengthFlag = 0;
    char szName[41] = {};
    char szIconName[65] = {};
    uint16_t wAnnouncementLen = 0;
};
static_assert(sizeof(stChannelBaseDataCmd) == 176, "25/5 has 176 bytes before its announcement");

// A counted list of 25: wCount entries follow (25/6, 25/8, 25/15 to 25/19).
struct stAccessListCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stAccessListCmd) == 16, "a list of 25 has 16 bytes before its entries");

// An entry of 25/6, one sub-channel.
struct stSubChannelEntry {
    uint16_t wParentID = 0;
    uint16_t wID = 0;
    uint16_t wMemberLimit = 0;
    uint16_t wTextInterval = 0;
    uint32_t dwCreated = 0;
    uint32_t dwMicTime = 0;
    uint8_t byPassword = 0;
    uint8_t byMicMode = 0;
    uint8_t byTextPermission = 0;
    uint8_t byGrabMicAllowed = 0;
    uint8_t byControlledMic = 0;
    uint8_t byTicketSwitch = 0;
    uint32_t dwMicHolder = 0;
    uint32_t dwItemColour = 0;
    uint16_t wOrder = 0;
    uint16_t wFaceLimit = 0;
    uint16_t wLengthLimit = 0;
    uint8_t byLengthFlag = 0;
    char szName[41] = {};
};
static_assert(sizeof(stSubChannelEntry) == 78, "a sub-channel entry is 78 bytes");

// An entry of 25/8, one member present.
struct stMemberEntry {
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byIconRow = 0;
    uint8_t byState = 0;
    uint8_t byPower = 0;
    uint8_t byStaffKind = 0;
    char szNickName[33] = {};
};
static_assert(sizeof(stMemberEntry) == 43, "a member entry is 43 bytes");

// 25/13: the power entries; wCount entries follow.
struct stPowerListCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byReserved = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stPowerListCmd) == 17, "25/13 has 17 bytes before its entries");

struct stPowerEntry {
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wReserved = 0;
    uint8_t byPower = 0;
};
static_assert(sizeof(stPowerEntry) == 9, "a power entry is 9 bytes");

// 25/14: the voice server's engine value.
struct stEngineValueCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwValue = 0;
};
static_assert(sizeof(stEngineValueCmd) == 18, "25/14 is 18 bytes");

#pragma pack(pop)
