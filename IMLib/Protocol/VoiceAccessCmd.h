/*
 * Lays out the byte images of the category 25 records, the requests that enter a channel and the
 * replies that describe it. The record list is expanded here only into sub-command constants,
 * which the constructors below then use, so that expansion has to come before the structs.
 * One-byte packing and the inherited 6-byte head make each struct's field offsets the offsets in
 * the record. Lists and the announcement are variable in length: a fixed head carries a count or
 * length, and the data starts right after the head's last field.
 */
#pragma once
// Category 25, the voice access: entering a channel and the entry's replies.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 25 the client receives, one line each
// (IMLib/Protocol/RecordList.h); VoiceAccessRecords.h expands it once
// every layout is declared. A batch (15 to 19) carries records of 13.
#define VOICE_ACCESS_RECORDS(X) \
    X(4, ENTER_REPLY, stEnterReplyCmd, 15, RECORD_RECEIVED, "enter reply") \
    X(5, BASE_DATA, stChannelBaseDataCmd, 176, RECORD_RECEIVED, "base data") \
    X(6, SUB_CHANNELS, stAccessListCmd, 16, RECORD_RECEIVED, "sub-channels") \
    X(8, MEMBERS, stAccessListCmd, 16, RECORD_RECEIVED, "members") \
    X(9, COMPLETE, stChannelIDCmd, 14, RECORD_RECEIVED, "contents complete") \
    X(10, ASK_INFO, stChannelIDCmd, 14, RECORD_RECEIVED, "information asked") \
    X(11, MEMBERS_CLEARED, stChannelIDCmd, 14, RECORD_RECEIVED, "members cleared") \
    X(12, RESTORED, stChannelIDCmd, 14, RECORD_RECEIVED, "restored") \
    X(13, POWERS, stPowerListCmd, 17, RECORD_RECEIVED, "power entries") \
    X(14, ENGINE_VALUE, stEngineValueCmd, 18, RECORD_RECEIVED, "engine value") \
    X(15, BATCH_ENTERED, stAccessListCmd, 16, RECORD_RECEIVED, "batch entered") \
    X(16, BATCH_LEFT, stAccessListCmd, 16, RECORD_RECEIVED, "batch left") \
    X(17, BATCH_QUEUE_JOINED, stAccessListCmd, 16, RECORD_RECEIVED, "batch queue joined") \
    X(18, BATCH_QUEUE_LEFT, stAccessListCmd, 16, RECORD_RECEIVED, "batch queue left") \
    X(19, BATCH_TEXT, stAccessListCmd, 16, RECORD_RECEIVED, "batch text")

namespace protocol {
const uint8_t VOICE_ACCESS_CMD = 25;
// Sub-commands 1 and 3 are requests, so they are defined by hand; the list holds received records
// only. 25/2, the entry with a password, has its constant in VoiceAdminCmd.h.
const uint8_t VOICE_ACCESS_PARA_ENTER = 1;
const uint8_t VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN = 3;
// Uses the first two columns and drops the rest into the variadic part, so the layouts named in
// the list need not be declared yet. The line for 4 becomes VOICE_ACCESS_PARA_ENTER_REPLY = 4.
#define VOICE_ACCESS_PARA_CONSTANT(para, NAME, ...) const uint8_t VOICE_ACCESS_PARA_##NAME = para;
VOICE_ACCESS_RECORDS(VOICE_ACCESS_PARA_CONSTANT)
#undef VOICE_ACCESS_PARA_CONSTANT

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
// 6 bytes of head, 8 of id, 4 and 2 reserved. 25/2 repeats these 20 bytes before its password, so
// a field added here would also shift byInvisible in 25/3.
static_assert(sizeof(stEnterChannelCmd) == 20, "25/1 is 20 bytes");

// 25/3: enter a channel, invisibly (1) or not (0), for users who may.
struct stEnterChannelHiddenCmd : stEnterChannelCmd {
    // The base constructor has already stored sub-command 1; this body runs after it and replaces
    // it with 3, leaving the category at 25.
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

// 25/5: the channel's base data; the hall's announcement of wAnnouncementLen
// bytes follows.
struct stChannelBaseDataCmd : stNullUserCmd {
    // With packing, the fields after the 14-byte id head are unaligned: wIconNumber, for one, sits
    // at offset 51. Inserting or reordering a field moves everything behind it.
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
    // Last in the head, at offset 174, so the announcement starts at 176, the size the record list
    // gives.
    uint16_t wAnnouncementLen = 0;
};

// A counted list of 25: wCount entries follow (25/6, 25/8, 25/15 to 25/19).
struct stAccessListCmd : stNullUserCmd {
    // No constructor sets a sub-command, because seven of them share this head; the sub-command
    // decides how the bytes from offset 16 are read.
    uint64_t qwChannelID = 0;
    uint16_t wCount = 0;
};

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
// Also the stride of the list: entry i starts at 16 + 78 * i, so the second one is at 94.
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
// The stride in 25/8: the third member starts at 16 + 2 * 43 = 102.
static_assert(sizeof(stMemberEntry) == 43, "a member entry is 43 bytes");

// 25/13: the power entries; wCount entries follow.
struct stPowerListCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    // Puts wCount at offset 15 instead of 14, which is why 25/13 cannot be read through
    // stAccessListCmd.
    uint8_t byReserved = 0;
    uint16_t wCount = 0;
};

struct stPowerEntry {
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    // Holds byPower at offset 8 of the entry; without it each entry would shrink to 7 bytes and
    // the later ones would be read from wrong places.
    uint16_t wReserved = 0;
    uint8_t byPower = 0;
};
static_assert(sizeof(stPowerEntry) == 9, "a power entry is 9 bytes");

// 25/14: the voice server's engine value.
struct stEngineValueCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwValue = 0;
};

#pragma pack(pop)
