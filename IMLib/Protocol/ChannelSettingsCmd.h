#pragma once
// The requests of the settings windows of a channel and of a sub-channel:
// their base settings, message limits and microphone and dice
// restrictions, and the
// channel-information reply that fills the window for a channel the user
// is not in. Shared by the client and the test servers.
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceInfoCmd.h"

namespace protocol {
const uint8_t VOICE_PARA_BASE_SETTINGS = 0x37;     // 13/55 sent
const uint8_t VOICE_PARA_SUB_CHANNEL_BASE_SETTINGS = 0x38;   // 13/56 sent
const uint8_t VOICE_PARA_TEXT_CHAT_LIMIT = 0xE0;   // 13/224 sent
const uint8_t CHANNEL_INFO_PARA_REPLY = 17;        // 28/17

// What a new sub-channel and the base-settings requests start from.
const uint8_t SUB_CHANNEL_DEFAULT_TEXT_PERMISSION = 3;
const uint32_t SUB_CHANNEL_DEFAULT_MIC_TIME = 300;
} // namespace protocol

#pragma pack(push, 1)

// The 95 bytes the base-settings request 13/55 carries after the channel
// id, as the model's settings give them.
struct stChannelBaseSettings {
    uint16_t wMemberLimit = 0;
    uint16_t wTextInterval = 0;
    uint8_t byMembersOnly = 0;
    uint8_t byFindMode = 0;
    uint8_t byPassword = 0;
    uint8_t byPasswordChanged = 0;
    char szPassword[33] = {};
    char szName[41] = {};
    uint8_t byTextPermission = protocol::SUB_CHANNEL_DEFAULT_TEXT_PERMISSION;
    uint32_t dwMicTime = protocol::SUB_CHANNEL_DEFAULT_MIC_TIME;
    uint8_t byNetLine = 0;
    uint8_t byTicketSwitch = 0;
    uint8_t byChannelType = 0;
    uint8_t byVoiceMode = 0;
    uint32_t dwSubType = 0;
};
static_assert(sizeof(stChannelBaseSettings) == 109 - 14, "base settings follow the channel id");

// 13/55: the hall's base settings. The password follows only when byte 21
// says it changed; a kept password travels as zeros.
struct ChannelBaseSetCmd : stChannelIDCmd {
    ChannelBaseSetCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_BASE_SETTINGS, 0) {}
    stChannelBaseSettings settings;
};
static_assert(sizeof(ChannelBaseSetCmd) == 109, "13/55 is 109 bytes");

// 13/56: a sub-channel's base settings. Unlike the other sub-channel
// requests, its member limit comes before its id. The password follows only
// when byte 21 says it changed.
struct SubChannelBaseSetCmd : stChannelIDCmd {
    SubChannelBaseSetCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_SUB_CHANNEL_BASE_SETTINGS, 0) {}
    uint16_t wMemberLimit = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wTextInterval = 0;
    uint8_t byPassword = 0;
    uint8_t byPasswordChanged = 0;
    char szPassword[33] = {};
    char szName[41] = {};
    uint8_t byTextPermission = protocol::SUB_CHANNEL_DEFAULT_TEXT_PERMISSION;
    uint32_t dwMicTime = protocol::SUB_CHANNEL_DEFAULT_MIC_TIME;
    uint8_t byTicketSwitch = 0;
};
static_assert(sizeof(SubChannelBaseSetCmd) == 102, "13/56 is 102 bytes");

// 13/224: faces per message and the message length limit with its targets.
struct TextChatLimitCmd : stChannelIDCmd {
    TextChatLimitCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_TEXT_CHAT_LIMIT, 0) {}
    uint32_t dwSubChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wFaceLimit = 0;
    uint8_t byLengthFlag = 0;
    uint16_t wLengthLimit = 0;
    uint8_t byReserved = 0;
};
static_assert(sizeof(TextChatLimitCmd) == 28, "13/224 is 28 bytes");

// 26/5: the restriction flag word (microphone grabs, dice interval and targets).
struct ChannelRuleFlagsCmd : stChannelIDCmd {
    ChannelRuleFlagsCmd() : stChannelIDCmd(protocol::VOICE_INFO_CMD, protocol::VOICE_INFO_PARA_EXTRA_INFO_SET, 0) {}
    uint32_t dwSubChannelID = 0;
    uint32_t dwReserved = 0;
    uint32_t dwFlags = 0;
    uint8_t byReserved = 0;
};
static_assert(sizeof(ChannelRuleFlagsCmd) == 27, "26/5 is 27 bytes");

// 28/17: what a channel's settings window shows of a channel the user is
// not in; the UTF-8 announcement runs from byte 83 to the record's end.
struct stChannelInfoReplyCmd : stChannelIDCmd {
    stChannelInfoReplyCmd() : stChannelIDCmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_INFO_PARA_REPLY, 0) {}
    uint16_t wMemberLimit = 0;
    uint16_t wTextInterval = 0;
    uint8_t byMembersOnly = 0;
    uint8_t byFindMode = 0;
    uint8_t byPassword = 0;
    char szName[41] = {};
    uint32_t dwRank = 0;
    uint8_t byChannelType = 0;
    uint8_t byNetLine = 0;
    uint32_t dwMicTime = 0;
    uint32_t dwSubType = 0;
    uint8_t abyReserved[6] = {};
    uint8_t byTicketSwitch = 0;
};
static_assert(sizeof(stChannelInfoReplyCmd) == 83, "the announcement of 28/17 starts at 83");

#pragma pack(pop)
