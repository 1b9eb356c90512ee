#pragma once
// Category 23, the second voice category: announcements, sub-channel modes
// and the channel creation of the mini client.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 23 the client receives, one line each
// (IMLib/Protocol/RecordList.h). 23/14 is the creation record of 13/17,
// which the voice bus reads.
#define VOICE2_RECORDS(X) \
    X(14, CREATE_MAIN_CHANNEL, stNullUserCmd, 6, RECORD_RECEIVED, "channel created") \
    X(18, SUB_CHANNEL_MODE, stSubChannelModeCmd, 31, RECORD_RECEIVED, "sub-channel mode") \
    X(19, CHANNEL_COMMENT, stChannelCommentCmd, 20, RECORD_BOTH, "channel comment") \
    X(20, SUB_CHANNEL_COMMENT, stSubChannelCommentCmd, 22, RECORD_BOTH, "sub-channel comment")

namespace protocol {
const uint8_t VOICE2_CMD = 23;
const uint8_t VOICE2_PARA_ASK_CREATE_CHANNEL = 13;
const uint8_t VOICE2_PARA_CREATE_SUB_CHANNEL = 16;
const uint8_t VOICE2_PARA_ASK_SUB_CHANNEL = 17;
#define VOICE2_PARA_CONSTANT(para, NAME, ...) const uint8_t VOICE2_PARA_##NAME = para;
VOICE2_RECORDS(VOICE2_PARA_CONSTANT)
#undef VOICE2_PARA_CONSTANT
} // namespace protocol

#pragma pack(push, 1)

// 23/13: a new voice channel.
struct stCreateChannelCmd : stNullUserCmd {
    stCreateChannelCmd() : stNullUserCmd(protocol::VOICE2_CMD, protocol::VOICE2_PARA_ASK_CREATE_CHANNEL) {}
    uint32_t dwValue1 = 0;
    uint32_t dwValue2 = 0;
};
static_assert(sizeof(stCreateChannelCmd) == 14, "23/13 is 14 bytes");

// 23/18: a sub-channel's mode and announcement (wAnnouncementLen bytes
// follow).
struct stSubChannelModeCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byMicMode = 0;
    uint8_t byReserved = 0;
    uint32_t dwMicTime = 0;
    uint8_t byGrabMicAllowed = 0;
    uint8_t byControlledMic = 0;
    uint32_t dwMicHolder = 0;
    uint8_t byTicketSwitch = 0;
    uint16_t wAnnouncementLen = 0;
};

// 23/19: the hall's announcement (wLen bytes follow).
struct stChannelCommentCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wLen = 0;
};

// 23/20: a sub-channel's announcement (wLen bytes follow).
struct stSubChannelCommentCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wLen = 0;
};

// 23/19 sent by a manager in the hall: the new hall announcement, wLen
// bytes of UTF-8 with its NUL after the record. The server's notice of the
// same number carries the acting user in dwReserved.
struct ChannelCommentCmd : stChannelCommentCmd {
    ChannelCommentCmd()
    {
        cmd = protocol::VOICE2_CMD;
        para = protocol::VOICE2_PARA_CHANNEL_COMMENT;
    }
};
static_assert(sizeof(ChannelCommentCmd) == 20, "the 23/19 request has 20 bytes before its text");

// 23/20 sent by a manager in a sub-channel: its new announcement.
struct SubChannelCommentCmd : stSubChannelCommentCmd {
    SubChannelCommentCmd()
    {
        cmd = protocol::VOICE2_CMD;
        para = protocol::VOICE2_PARA_SUB_CHANNEL_COMMENT;
    }
};
static_assert(sizeof(SubChannelCommentCmd) == 22, "the 23/20 request has 22 bytes before its text");

// 23/16: a new sub-channel below the parent; n bytes of UTF-8 announcement
// with its NUL follow (n at most 1055). Bytes 14 to 217 are one block the
// constructor clears: name, password and reserved bytes.
struct CreateSubChannelCmd : stNullUserCmd {
    CreateSubChannelCmd() : stNullUserCmd(protocol::VOICE2_CMD, protocol::VOICE2_PARA_CREATE_SUB_CHANNEL) {}
    uint64_t qwChannelID = 0;
    char szName[41] = {};
    uint8_t byPassword = 0;
    char szPassword[33] = {};
    uint8_t abyReserved[129] = {};
    uint8_t byLevel = 0;
    uint16_t wParentID = 0;
    uint16_t wLen = 0;
};
static_assert(sizeof(CreateSubChannelCmd) == 223, "23/16 has 223 bytes before its announcement");

#pragma pack(pop)

#define VOICE2_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::VOICE2_CMD, __VA_ARGS__)
VOICE2_RECORDS(VOICE2_RECORD_LAYOUT)
#undef VOICE2_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoice2Records[] = {VOICE2_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
