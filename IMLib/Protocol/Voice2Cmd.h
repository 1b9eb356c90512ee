#pragma once
// Category 23, the second voice category: announcements, sub-channel modes
// and the channel creation of the mini client.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE2_CMD = 23;
const uint8_t VOICE2_PARA_ASK_CREATE_CHANNEL = 13;
const uint8_t VOICE2_PARA_CREATE_MAIN_CHANNEL = 14;
const uint8_t VOICE2_PARA_CREATE_SUB_CHANNEL = 16;
const uint8_t VOICE2_PARA_SUB_CHANNEL_MODE = 18;
const uint8_t VOICE2_PARA_CHANNEL_COMMENT = 19;
const uint8_t VOICE2_PARA_ASK_SUB_CHANNEL = 17;
const uint8_t VOICE2_PARA_SUB_CHANNEL_COMMENT = 20;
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
static_assert(sizeof(stSubChannelModeCmd) == 31, "23/18 has 31 bytes before its announcement");

// 23/19: the hall's announcement (wLen bytes follow).
struct stChannelCommentCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wLen = 0;
};
static_assert(sizeof(stChannelCommentCmd) == 20, "23/19 has 20 bytes before its text");

// 23/20: a sub-channel's announcement (wLen bytes follow).
struct stSubChannelCommentCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wLen = 0;
};
static_assert(sizeof(stSubChannelCommentCmd) == 22, "23/20 has 22 bytes before its text");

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
