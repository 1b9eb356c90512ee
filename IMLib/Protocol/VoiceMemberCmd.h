#pragma once
// The requests of the channel window's member tree: entering sub-channels,
// broadcasts and channel information, roles, kicks, bans, refusing a
// member's voice, push-to-talk, moving members, the reception sub-channel,
// item colours, text permissions and the resident guild. Each carries the
// 64-bit main channel id at bytes 6 to 13. Shared by the client and the
// test servers.
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

namespace protocol {
const uint8_t VOICE_PARA_DELETE_SUB_CHANNEL_ASK = 21;    // 13/21
const uint8_t VOICE_PARA_ENTER_SUB_CHANNEL = 35;         // 13/35
const uint8_t VOICE_PARA_GIVE_POWER = 47;                // 13/47
const uint8_t VOICE_PARA_REMOVE_POWER = 49;              // 13/49
const uint8_t VOICE_PARA_KICK_MEMBER = 51;               // 13/51
const uint8_t VOICE_PARA_KICK_WITH_REASON = 53;          // 13/53
const uint8_t VOICE_PARA_DISPATCH_MEMBER_ASK = 91;       // 13/91
const uint8_t VOICE_PARA_DISPATCH_SUB_CHANNEL_ASK = 93;  // 13/93
const uint8_t VOICE_PARA_BROADCAST = 112;                // 13/112
const uint8_t VOICE_PARA_SET_MEMBER_STATE = 121;         // 13/121
const uint8_t VOICE_PARA_CHANNEL_INFO_ASK = 124;         // 13/124
const uint8_t VOICE_PARA_REFUSE_VOICE = 127;             // 13/127
const uint8_t VOICE_PARA_TEXT_PERMISSION = 146;          // 13/146
const uint8_t VOICE_PARA_ASK_MEMBER_TIPS = 149;          // 13/149
const uint8_t VOICE_PARA_ADD_TO_MIC_QUEUE = 163;         // 13/163
const uint8_t VOICE_PARA_PUSH_TO_TALK_ONE = 201;         // 13/201
const uint8_t VOICE_PARA_PUSH_TO_TALK_EVERYBODY = 202;   // 13/202
const uint8_t VOICE_PARA_SET_RECEPTION = 213;            // 13/213
const uint8_t VOICE_PARA_CLEAR_RECEPTION = 215;          // 13/215
const uint8_t VOICE_PARA_ENTER_RECEPTION = 218;          // 13/218
const uint8_t VOICE_PARA_SET_ITEM_COLOUR = 220;          // 13/220
const uint8_t MAINCHAR_PARA_SET_RESIDENT_GUILD = 38;     // 3/38

// Results of 13/48 and 13/50.
const uint8_t POWER_RESULT_FULL = 5;   // 13/48: the role's places are taken
// 13/163's kind: a manager puts the member into the queue.
const uint8_t MIC_QUEUE_BY_MANAGER = 4;
} // namespace protocol

#pragma pack(push, 1)

// 13/35 and 13/218: enter a sub-channel (the reception one) without a
// password, on the logon network type.
struct stEnterSubChannelCmd : stSubChannelIDCmd {
    using stSubChannelIDCmd::stSubChannelIDCmd;
    uint16_t wNetType = 0;
    uint8_t reserved[8] = {};
};
static_assert(sizeof(stEnterSubChannelCmd) == 26, "13/35 and 13/218 are 26 bytes");

// 13/202: everybody in the sub-channel to push-to-talk; 13/201 one member.
struct stPushToTalkAllCmd : stSubChannelIDCmd {
    using stSubChannelIDCmd::stSubChannelIDCmd;
    uint8_t reserved[6] = {};
    char szActorName[33] = {};
};
static_assert(sizeof(stPushToTalkAllCmd) == 55, "13/202 is 55 bytes");
struct stPushToTalkOneCmd : stPushToTalkAllCmd {
    using stPushToTalkAllCmd::stPushToTalkAllCmd;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stPushToTalkOneCmd) == 59, "13/201 is 59 bytes");

// 13/47: the role asked for the member in his sub-channel.
struct stGivePowerCmd : stChannelIDCmd {
    stGivePowerCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_GIVE_POWER, 0) {}
    uint32_t dwUserID = 0;
    uint8_t byPower = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stGivePowerCmd) == 21, "13/47 is 21 bytes");

// 13/49: the member's role in his sub-channel taken back.
struct stRemovePowerCmd : stChannelIDCmd {
    stRemovePowerCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_REMOVE_POWER, 0) {}
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stRemovePowerCmd) == 20, "13/49 is 20 bytes");

// 13/146: a sub-channel's text permission (bit 1 everybody, bit 0
// visitors).
struct stTextPermissionCmd : stSubChannelIDCmd {
    using stSubChannelIDCmd::stSubChannelIDCmd;
    uint8_t byPermission = 0;
};
static_assert(sizeof(stTextPermissionCmd) == 17, "13/146 is 17 bytes");

// 13/91: one member to the target sub-channel.
struct stDispatchMemberAskCmd : stSubChannelIDCmd {
    using stSubChannelIDCmd::stSubChannelIDCmd;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stDispatchMemberAskCmd) == 20, "13/91 is 20 bytes");

// 13/93: every member of the source to the destination.
struct stDispatchSubChannelAskCmd : stSubChannelIDCmd {
    using stSubChannelIDCmd::stSubChannelIDCmd;
    uint16_t wDestinationID = 0;
};
static_assert(sizeof(stDispatchSubChannelAskCmd) == 18, "13/93 is 18 bytes");

// 13/51: the member kicked out of the sub-channel, 0 out of the channel.
struct stKickMemberCmd : stChannelIDCmd {
    stKickMemberCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_KICK_MEMBER, 0) {}
    uint32_t dwUserID = 0;
    uint8_t byReserved = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stKickMemberCmd) == 21, "13/51 is 21 bytes");

// 13/53: kicked out of a sub-channel with a reason (8-bit, at most 40
// bytes and a zero).
struct stKickWithReasonCmd : stChannelIDCmd {
    stKickWithReasonCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_KICK_WITH_REASON, 0) {}
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    char szReason[41] = {};
};
static_assert(sizeof(stKickWithReasonCmd) == 61, "13/53 is 61 bytes");

// 13/121 as sent: the member's new state in his sub-channel; the server
// passes it on with the actor filled in (stMemberStateCmd).
struct stSetMemberStateCmd : stSubChannelIDCmd {
    using stSubChannelIDCmd::stSubChannelIDCmd;
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint8_t byState = 0;
};
static_assert(sizeof(stSetMemberStateCmd) == 25, "13/121 is 25 bytes");

// 13/127: 1 refuses the member's voice, 0 takes it again.
struct stRefuseVoiceCmd : stChannelIDCmd {
    stRefuseVoiceCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_REFUSE_VOICE, 0) {}
    uint32_t dwUserID = 0;
    uint8_t byRefuse = 0;
};
static_assert(sizeof(stRefuseVoiceCmd) == 19, "13/127 is 19 bytes");

// 13/163: a manager puts the member into his sub-channel's queue.
struct stAddToMicQueueCmd : stChannelIDCmd {
    stAddToMicQueueCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ADD_TO_MIC_QUEUE, 0) {}
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byKind = protocol::MIC_QUEUE_BY_MANAGER;
};
static_assert(sizeof(stAddToMicQueueCmd) == 21, "13/163 is 21 bytes");

// 13/149: the member's tips (guild) of the channel.
struct stMemberTipsRequestCmd : stNullUserCmd {
    stMemberTipsRequestCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_MEMBER_TIPS) {}
    uint32_t dwUserID = 0;
    uint16_t wReserved = 0;
};
static_assert(sizeof(stMemberTipsRequestCmd) == 12, "13/149 is 12 bytes");

// 3/38: this channel becomes my resident guild.
struct stResidentGuildCmd : stChannelIDCmd {
    stResidentGuildCmd() : stChannelIDCmd(protocol::MAINCHAR_CMD, protocol::MAINCHAR_PARA_SET_RESIDENT_GUILD, 0) {}
    uint32_t dwReserved = 0;
};
static_assert(sizeof(stResidentGuildCmd) == 18, "3/38 is 18 bytes");

#pragma pack(pop)
