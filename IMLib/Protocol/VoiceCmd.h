#pragma once
// Category 13, the voice channel: one-to-one talks, the channel the user is
// in (members, sub-channels, settings, roles, the voice server) and the
// channel lists. Unless a record says otherwise, bytes 6 to 13 hold the
// 64-bit main channel id. Shared by the client and the test servers.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_CMD = 13;

// Received and sent sub-commands, in number order.
const uint8_t VOICE_PARA_P2P_TALK_REQUEST = 1;
const uint8_t VOICE_PARA_P2P_TALK_ANSWER = 2;
const uint8_t VOICE_PARA_P2P_TALK_END = 3;
const uint8_t VOICE_PARA_CREATE_MAIN_CHANNEL = 17;
const uint8_t VOICE_PARA_CREATE_SUB_CHANNEL = 20;
const uint8_t VOICE_PARA_DELETE_SUB_CHANNEL = 22;
const uint8_t VOICE_PARA_SUB_CHANNEL_CREATED = 23;
const uint8_t VOICE_PARA_DELETE_MAIN_CHANNEL = 25;
const uint8_t VOICE_PARA_MEMBER_ENTERED = 34;
const uint8_t VOICE_PARA_MOVED_ME = 37;
const uint8_t VOICE_PARA_MEMBER_MOVED = 38;
const uint8_t VOICE_PARA_EXIT_CHANNEL = 39;
const uint8_t VOICE_PARA_MEMBER_LEFT = 40;
const uint8_t VOICE_PARA_TRANSFER_TARGET_OFFLINE = 41;
const uint8_t VOICE_PARA_TRANSFER_OFFERED = 42;
const uint8_t VOICE_PARA_TRANSFER_NOTICE = 44;
const uint8_t VOICE_PARA_TRANSFER_RESULT = 45;
const uint8_t VOICE_PARA_BECAME_OWNER = 46;
const uint8_t VOICE_PARA_POWER_GIVEN = 48;
const uint8_t VOICE_PARA_POWER_REMOVED = 50;
const uint8_t VOICE_PARA_MEMBER_KICKED = 52;
const uint8_t VOICE_PARA_SENT_TO_HALL = 54;
const uint8_t VOICE_PARA_CHANNEL_SETTINGS = 57;
const uint8_t VOICE_PARA_SUB_CHANNEL_SETTINGS = 58;
const uint8_t VOICE_PARA_SET_NET_TYPE_FAILED = 59;
const uint8_t VOICE_PARA_TEXT = 63;
const uint8_t VOICE_PARA_OWN_CHANNELS = 65;
const uint8_t VOICE_PARA_HISTORY_CHANNELS = 67;
const uint8_t VOICE_PARA_FAVOURITE_LIST = 68;
const uint8_t VOICE_PARA_FAVOURITE_CHANNELS = 69;
const uint8_t VOICE_PARA_FAVOURITE_RESULT = 72;
const uint8_t VOICE_PARA_SEARCH_EMPTY = 74;
const uint8_t VOICE_PARA_SEARCH_ONE = 75;
const uint8_t VOICE_PARA_SEARCH_LIST = 77;
const uint8_t VOICE_PARA_VOICE_SERVER = 78;
const uint8_t VOICE_PARA_CHANGE_MIC_MODE = 79;
const uint8_t VOICE_PARA_MIC_MODE = 80;
const uint8_t VOICE_PARA_MIC_QUEUE_RESULT = 83;
const uint8_t VOICE_PARA_MIC_QUEUE_LEFT_ME = 84;
const uint8_t VOICE_PARA_MIC_QUEUE_JOINED = 85;
const uint8_t VOICE_PARA_MIC_QUEUE_LEFT = 86;
const uint8_t VOICE_PARA_MIC_QUEUE_ASK = 87;
const uint8_t VOICE_PARA_MIC_QUEUE_LIST = 88;
const uint8_t VOICE_PARA_CONTROLLED_MIC = 89;
const uint8_t VOICE_PARA_GRAB_MIC = 90;
const uint8_t VOICE_PARA_DISPATCH_MEMBER = 92;
const uint8_t VOICE_PARA_DISPATCH_SUB_CHANNEL = 94;
const uint8_t VOICE_PARA_MEMBER_INFO = 97;
const uint8_t VOICE_PARA_SCORE = 100;
const uint8_t VOICE_PARA_CHANNEL_ONLINE = 101;
const uint8_t VOICE_PARA_ASK_RANKS = 102;
const uint8_t VOICE_PARA_RANKS = 103;
const uint8_t VOICE_PARA_PASSED_105 = 105;
const uint8_t VOICE_PARA_CHANNEL_INFO = 110;
const uint8_t VOICE_PARA_MEMBER_COUNT = 111;
const uint8_t VOICE_PARA_OPEN_BOARD = 113;
const uint8_t VOICE_PARA_BOARD_TEXT = 114;
const uint8_t VOICE_PARA_VOICE_BOARD = 117;
const uint8_t VOICE_PARA_MEMBER_STATE = 121;
const uint8_t VOICE_PARA_SPEAKING_STATE = 122;
const uint8_t VOICE_PARA_SPEAKING = 123;
const uint8_t VOICE_PARA_ANNOUNCEMENT = 125;
const uint8_t VOICE_PARA_MEMBER_STATES = 126;
const uint8_t VOICE_PARA_USER_ID_REPLACED = 131;
const uint8_t VOICE_PARA_MIC_TIME_ADDED = 132;
const uint8_t VOICE_PARA_MIC_QUEUE_MOVED = 134;
const uint8_t VOICE_PARA_MIC_QUEUE_CLEARED = 135;
const uint8_t VOICE_PARA_MIC_TURN = 137;
const uint8_t VOICE_PARA_GAME_CHANNELS = 139;
const uint8_t VOICE_PARA_GAME_CHANNEL_INFO = 141;
const uint8_t VOICE_PARA_MIC_QUEUE_HEAD = 142;
const uint8_t VOICE_PARA_GAME_CHANNEL_SEARCH = 144;
const uint8_t VOICE_PARA_WHISPER = 145;
const uint8_t VOICE_PARA_GUILDS = 148;
const uint8_t VOICE_PARA_MEMBER_CHANNEL = 150;
const uint8_t VOICE_PARA_MEMBER_CHANNEL_ENDED = 152;
const uint8_t VOICE_PARA_CHANNEL_LIST = 160;
const uint8_t VOICE_PARA_ORDER_SAVED = 161;
const uint8_t VOICE_PARA_NET_TYPE_REFUSED = 162;
const uint8_t VOICE_PARA_MIC_QUEUE_FULL = 163;
const uint8_t VOICE_PARA_MIC_QUEUE_ADDED = 164;
const uint8_t VOICE_PARA_BLACK_LIST_RESULT = 166;
const uint8_t VOICE_PARA_BLACK_LIST = 169;
const uint8_t VOICE_PARA_BLACK_LIST_REFUSES = 170;
const uint8_t VOICE_PARA_MUSIC_REQUEST = 171;
const uint8_t VOICE_PARA_MUSIC_REPLY = 172;
const uint8_t VOICE_PARA_SYSTEM_NOTICE = 174;
const uint8_t VOICE_PARA_MANAGER_LIST = 176;
const uint8_t VOICE_PARA_HOT_CHANNELS = 180;
const uint8_t VOICE_PARA_TAGGED_CHANNELS = 182;
const uint8_t VOICE_PARA_SOME_ID_CHANGED = 183;
const uint8_t VOICE_PARA_MY_ID_CHANGED = 185;
const uint8_t VOICE_PARA_ENTERED_ID_CHANGED = 186;
const uint8_t VOICE_PARA_CHANNEL_ICON_SETTING = 187;
const uint8_t VOICE_PARA_CUSTOM_ICONS = 190;
const uint8_t VOICE_PARA_CHANNEL_ICON_DOWNLOAD = 191;
const uint8_t VOICE_PARA_CUSTOM_ICON_DELETED = 192;
const uint8_t VOICE_PARA_CUSTOM_ICON_UPLOADED = 193;
const uint8_t VOICE_PARA_EXTRA_INFO_ASK = 194;
const uint8_t VOICE_PARA_EXTRA_INFO = 195;
const uint8_t VOICE_PARA_TAGGED_CHANNEL_INFO = 197;
const uint8_t VOICE_PARA_ENGINE_SWITCH_REFUSED = 198;
const uint8_t VOICE_PARA_VOICE_MODE = 199;
const uint8_t VOICE_PARA_EXTRA_SETTINGS = 200;
const uint8_t VOICE_PARA_PUSH_TO_TALK_ME = 201;
const uint8_t VOICE_PARA_PUSH_TO_TALK_ALL = 202;
const uint8_t VOICE_PARA_LOCK_FAILED = 203;
const uint8_t VOICE_PARA_MEMBER_LOCKED = 204;
const uint8_t VOICE_PARA_LOCKED_LIST = 207;
const uint8_t VOICE_PARA_KICK_BY_TIME_FAILED = 208;
const uint8_t VOICE_PARA_KICKED_OUT = 209;
const uint8_t VOICE_PARA_CHANNEL_REFRESH = 210;
const uint8_t VOICE_PARA_GUILD_CONTRIBUTION = 212;
const uint8_t VOICE_PARA_RECEPTION_SET = 214;
const uint8_t VOICE_PARA_RECEPTION_CANCELLED = 216;
const uint8_t VOICE_PARA_NETWORK_EXIT = 219;
const uint8_t VOICE_PARA_ITEM_COLOUR = 220;
const uint8_t VOICE_PARA_INVITATION = 223;
const uint8_t VOICE_PARA_FACE_LENGTH_LIMITS = 224;

// Answers of 13/2.
const uint8_t P2P_TALK_DECLINED = 0;
const uint8_t P2P_TALK_ACCEPTED = 1;
const uint8_t P2P_TALK_REFUSED = 2;

// Reasons of 13/3.
const uint8_t P2P_TALK_HUNG_UP = 1;
const uint8_t P2P_TALK_WITHDRAWN = 2;

// Results of the records that carry one.
const uint8_t SUB_CHANNEL_RESULT_DONE = 4;      // 13/20, 13/22
const uint8_t MOVE_RESULT_MOVED = 1;            // 13/37
const uint8_t DISPATCH_RESULT_MOVED = 0;        // 13/92, 13/94
const uint8_t POWER_RESULT_DONE = 1;            // 13/48, 13/50
const uint8_t OWNER_RESULT_DONE = 1;            // 13/46
const uint8_t MUSIC_ALLOWED = 8;                // 13/172
const uint8_t ICON_RESULT_SET = 0;              // 13/187
const uint8_t LIMITS_RESULT_SET = 0;            // 13/224
const uint16_t KICK_OUT_OF_CHANNEL = 0;         // 13/52

const uint8_t MIC_MODE_RESULT_CHANGED = 1;     // 13/80
const uint8_t MIC_QUEUE_RESULT_QUEUED = 1;     // 13/83
const uint8_t GAME_CHANNEL_INFO_FOUND = 0;     // 13/141
const uint8_t GAME_CHANNEL_LIST_FOLLOWS = 0;   // 13/139
const uint8_t ORDER_RESULT_SAVED = 1;          // 13/161
const uint8_t ORDER_REQUEST = 2;               // 13/161 asked (ChannelOrderCmd): the rows follow
const uint8_t FAVOURITE_FETCH_AGAIN = 1;       // 13/72
const uint8_t FAVOURITE_REMOVED = 2;           // 13/72

// List kinds of 13/160: my channels, the favourites, the recently entered.
const uint8_t CHANNEL_LIST_MINE = 0;
const uint8_t CHANNEL_LIST_RECENT = 2;

// Relations of the inviter of 13/223.
const uint8_t INVITER_FRIEND = 0;
const uint8_t INVITER_FLOCK_MEMBER = 1;

// Kinds of the transfer result 13/45.
const uint8_t TRANSFER_DONE = 1;
const uint8_t TRANSFER_BY_STAFF = 7;
const uint8_t TRANSFER_REFUSED = 8;

// Rank kinds of 13/103.
const uint32_t RANK_POPULARITY = 1;
const uint32_t RANK_SECOND = 3;
} // namespace protocol

#pragma pack(push, 1)

// A record that names one channel: 13/39 and 16/29 (leave it), 13/110 (ask
// for its information), 13/101, 13/210 and 28/19 (the hourly reports while
// in it), 28/18 (ask for its information); the head of most received voice
// records.
struct stChannelIDCmd : stNullUserCmd {
    stChannelIDCmd() = default;
    stChannelIDCmd(uint8_t byCmd, uint8_t byPara, uint64_t qwID) : stNullUserCmd(byCmd, byPara), qwChannelID(qwID) {}
    uint64_t qwChannelID = 0;
};
static_assert(sizeof(stChannelIDCmd) == 14, "a channel id record is 14 bytes");

// 13/195: the answer to 13/194, a channel's values for its hover card.
struct stChannelExtraInfoCmd : stNullUserCmd {
    stChannelExtraInfoCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_EXTRA_INFO) {}
    uint64_t qwChannelID = 0;
    uint8_t byType = 0;
    uint8_t byLine = 0;
    uint32_t dwRank = 0;
    uint32_t dwMainGame = 0;
};
static_assert(sizeof(stChannelExtraInfoCmd) == 24, "13/195 is 24 bytes");

// 13/1: asks the peer for a talk over the peer-to-peer connection named
// (0 when none could be registered).
struct stP2PTalkRequestCmd : stNullUserCmd {
    stP2PTalkRequestCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_REQUEST) {}
    uint32_t dwPeerID = 0;
    uint32_t dwConnectionID = 0;
};
static_assert(sizeof(stP2PTalkRequestCmd) == 14, "13/1 is 14 bytes");

// 13/2: the answer to the requester; the answer byte follows the id.
struct stP2PTalkAnswerCmd : stNullUserCmd {
    stP2PTalkAnswerCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_ANSWER) {}
    uint32_t dwRequesterID = 0;
    uint8_t byAnswer = 0;
};
static_assert(sizeof(stP2PTalkAnswerCmd) == 11, "13/2 is 11 bytes");

// 13/3: ends a talk; here the reason byte comes before the id.
struct stP2PTalkEndCmd : stNullUserCmd {
    stP2PTalkEndCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_END) {}
    uint8_t byReason = 0;
    uint32_t dwPeerID = 0;
};
static_assert(sizeof(stP2PTalkEndCmd) == 11, "13/3 is 11 bytes");

// 13/20 and 13/22: a sub-channel made or deleted at my request.
struct stSubChannelResultCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stSubChannelResultCmd) == 17, "13/20 and 13/22 are 17 bytes");

// 13/23: a sub-channel was made (0 as the parent: below the hall).
struct stSubChannelCreatedCmd : stChannelIDCmd {
    char szName[41] = {};
    uint32_t dwReserved = 0;
    uint8_t byPassword = 0;
    uint16_t wParentID = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stSubChannelCreatedCmd) == 64, "13/23 is 64 bytes");

// 13/25: my main channel deleted (1 and 6: it is gone).
struct stDeleteMainChannelResultCmd : stChannelIDCmd {
    uint8_t byResult = 0;
};
static_assert(sizeof(stDeleteMainChannelResultCmd) == 15, "13/25 is 15 bytes");

// 13/34: a member entered the channel.
struct stMemberEnteredCmd : stChannelIDCmd {
    uint8_t byPower = 0;
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
    uint8_t byHallState = 0;
    uint8_t byIconRow = 0;
    uint8_t byStaffKind = 0;
    uint16_t wSubChannelID = 0;
    uint8_t bySubChannelState = 0;
};
static_assert(sizeof(stMemberEnteredCmd) == 58, "13/34 is 58 bytes");

// 13/37: my own move into a sub-channel, with its microphone settings.
struct stMovedMeCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
    uint8_t byState = 0;
    uint8_t byGrabMicAllowed = 0;
    uint8_t byControlledMic = 0;
    uint32_t dwMicHolder = 0;
};
static_assert(sizeof(stMovedMeCmd) == 24, "13/37 is 24 bytes");

// 13/38: a member moved to another sub-channel.
struct stMemberMovedCmd : stChannelIDCmd {
    stMemberMovedCmd() = default;
    stMemberMovedCmd(uint64_t qwID, uint32_t dwUser, uint16_t wSub, uint8_t byNewState)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MEMBER_MOVED, qwID), dwUserID(dwUser),
          wSubChannelID(wSub), byState(byNewState)
    {
    }
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byState = 0;
};
static_assert(sizeof(stMemberMovedCmd) == 21, "13/38 is 21 bytes");

// 13/40: a member left the channel.
struct stMemberLeftCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stMemberLeftCmd) == 18, "13/40 is 18 bytes");

// 13/45: the result of a transfer of the channel.
struct stTransferResultCmd : stChannelIDCmd {
    uint8_t byKind = 0;
    uint32_t dwReserved = 0;
    uint32_t dwNewOwner = 0;
};
static_assert(sizeof(stTransferResultCmd) == 23, "13/45 is 23 bytes");

// 13/46: the channel was given to me.
struct stBecameOwnerCmd : stChannelIDCmd {
    char szName[41] = {};
    uint8_t byResult = 0;
};
static_assert(sizeof(stBecameOwnerCmd) == 56, "13/46 is 56 bytes");

// 13/48: a power was given.
struct stPowerGivenCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint8_t byPower = 0;
    uint8_t byResult = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stPowerGivenCmd) == 26, "13/48 is 26 bytes");

// 13/50: a power was taken back in a room (0 the hall).
struct stPowerRemovedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stPowerRemovedCmd) == 25, "13/50 is 25 bytes");

// 13/52: a member was kicked (kind 0: out of the channel).
struct stMemberKickedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wKind = 0;
};
static_assert(sizeof(stMemberKickedCmd) == 24, "13/52 is 24 bytes");

// 13/54: a member sent from his sub-channel to its parent, with a reason.
struct stKickedToParentCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wReserved = 0;
};
static_assert(sizeof(stKickedToParentCmd) == 24, "13/54 has its reason at 24");

// 13/204 and 13/209: a member was locked, or kicked out.
struct stMemberRemovedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stMemberRemovedCmd) == 22, "13/204 and 13/209 are 22 bytes");

// 13/57: the main channel's settings changed.
struct stChannelSettingsCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wMemberLimit = 0;
    uint16_t wTextInterval = 0;
    uint8_t byMembersOnly = 0;
    uint8_t byFindMode = 0;
    uint8_t byPassword = 0;
    char szName[41] = {};
    uint8_t byTextPermission = 0;
    uint32_t dwMicTime = 0;
    uint8_t byNetLine = 0;
    uint8_t byTicketSwitch = 0;
    uint8_t byChannelType = 0;
    uint8_t byVoiceMode = 0;
    uint8_t byVoiceFlag = 0;
    uint32_t dwSubType = 0;
};
static_assert(sizeof(stChannelSettingsCmd) == 80, "13/57 is 80 bytes");

// 13/58: a sub-channel's settings changed.
struct stSubChannelSettingsCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wMemberLimit = 0;
    uint16_t wSubChannelID = 0;
    uint16_t wTextInterval = 0;
    uint8_t byPassword = 0;
    char szName[41] = {};
    uint8_t byTextPermission = 0;
    uint32_t dwMicTime = 0;
    uint8_t byTicketSwitch = 0;
};
static_assert(sizeof(stSubChannelSettingsCmd) == 72, "13/58 is 72 bytes");

// 13/63: a public text; the text of wTextLen bytes follows.
struct stChannelTextCmd : stChannelIDCmd {
    uint32_t dwSenderID = 0;
    uint16_t wTextLen = 0;
};
static_assert(sizeof(stChannelTextCmd) == 20, "13/63 has 20 bytes before its text");

// 13/145: a whisper; the text of wTextLen bytes follows.
struct stWhisperCmd : stChannelIDCmd {
    uint32_t dwSenderID = 0;
    uint32_t dwPartnerID = 0;
    uint16_t wTextLen = 0;
};
static_assert(sizeof(stWhisperCmd) == 24, "13/145 has 24 bytes before its text");

// 13/78: the channel's voice server, its address an integer whose most
// significant byte is the first octet; wPortCount alternative ports follow.
struct stVoiceServerCmd : stChannelIDCmd {
    uint32_t dwAddress = 0;
    uint16_t wPort = 0;
    uint16_t wReserved = 0;
    uint8_t byVoiceMode = 0;
    uint16_t wPortCount = 0;
};
static_assert(sizeof(stVoiceServerCmd) == 25, "13/78 has 25 bytes before its ports");

// 13/92: a manager moved one member (result 0: moved).
struct stDispatchMemberCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
    uint8_t byState = 0;
};
static_assert(sizeof(stDispatchMemberCmd) == 26, "13/92 is 26 bytes");

// What may follow 13/92 when it moved me: the target's microphone settings.
struct stDispatchMemberMicTail {
    uint8_t byGrabMicAllowed = 0;
    uint8_t byControlledMic = 0;
    uint32_t dwMicHolder = 0;
};
static_assert(sizeof(stDispatchMemberMicTail) == 6, "the microphone tail of 13/92 is 6 bytes");

// An entry of the state lists 13/94 and 13/126.
struct stMemberStateEntry {
    uint32_t dwUserID = 0;
    uint8_t byState = 0;
};
static_assert(sizeof(stMemberStateEntry) == 5, "a member state entry is 5 bytes");

// 13/94: a manager moved a sub-channel's members from wSourceID to
// wSubChannelID, with the target's microphone settings; wCount entries
// follow.
struct stDispatchSubChannelCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSourceID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byGrabMicAllowed = 0;
    uint8_t byControlledMic = 0;
    uint32_t dwMicHolder = 0;
    uint8_t byResult = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stDispatchSubChannelCmd) == 31, "13/94 has 31 bytes before its entries");

// 13/126: many members' states; wCount entries follow.
struct stMemberStatesCmd : stChannelIDCmd {
    uint16_t wCount = 0;
};
static_assert(sizeof(stMemberStatesCmd) == 16, "13/126 has 16 bytes before its entries");

// 13/97: a member's nickname changed; byNickLen bytes of it follow.
struct stMemberInfoCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
    uint8_t byNickLen = 0;
};
static_assert(sizeof(stMemberInfoCmd) == 19, "13/97 has 19 bytes before the nickname");

// 13/100 the score, 13/103 a rank of the channel.
struct stScoreCmd : stChannelIDCmd {
    uint32_t dwScore = 0;
};
static_assert(sizeof(stScoreCmd) == 18, "13/100 is 18 bytes");

struct stRankCmd : stChannelIDCmd {
    uint32_t dwKind = 0;
    uint32_t dwValue = 0;
};
static_assert(sizeof(stRankCmd) == 22, "13/103 is 22 bytes");

// 13/102: asks for the channel's ranks; the answer is 13/103.
struct stAskRanksCmd : stNullUserCmd {
    explicit stAskRanksCmd(uint64_t qwID) : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_RANKS), qwChannelID(qwID) {}
    uint64_t qwChannelID = 0;
    uint32_t dwKind = 1;
};
static_assert(sizeof(stAskRanksCmd) == 18, "13/102 is 18 bytes");

// 13/121: a member's state.
struct stMemberStateCmd : stChannelIDCmd {
    uint8_t reserved[6] = {};
    uint32_t dwUserID = 0;
    uint8_t byState = 0;
};
static_assert(sizeof(stMemberStateCmd) == 25, "13/121 is 25 bytes");

// 13/122: I started (1) or stopped (0) speaking in my sub-channel.
struct stSpeakingStateCmd : stChannelIDCmd {
    stSpeakingStateCmd(uint64_t qwID = 0, uint16_t wSub = 0, uint8_t bySpeakingNow = 0)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_SPEAKING_STATE, qwID), wSubChannelID(wSub),
          bySpeaking(bySpeakingNow)
    {
    }
    uint16_t wSubChannelID = 0;
    uint8_t bySpeaking = 0;
};
static_assert(sizeof(stSpeakingStateCmd) == 17, "13/122 is 17 bytes");

// 13/123: a member started or stopped speaking.
struct stSpeakingCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
    uint8_t bySpeaking = 0;
};
static_assert(sizeof(stSpeakingCmd) == 19, "13/123 is 19 bytes");

// 13/125: text length u16 at 14, sub-channel u16 at 16, the text from 18.
struct stChannelCommentAnswerHead : stChannelIDCmd {
    uint16_t wLen = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stChannelCommentAnswerHead) == 18, "the text of 13/125 starts at 18");

// 13/131: a user's id was replaced.
struct stUserIDReplacedCmd : stChannelIDCmd {
    uint32_t dwNewID = 0;
    uint32_t dwOldID = 0;
};
static_assert(sizeof(stUserIDReplacedCmd) == 22, "13/131 is 22 bytes");

// 13/150: a member's current channel; here the user id comes first.
struct stMemberChannelCmd : stNullUserCmd {
    uint32_t dwUserID = 0;
    uint64_t qwChannelID = 0;
    char szChannelName[41] = {};
    uint32_t dwValue = 0;
};
static_assert(sizeof(stMemberChannelCmd) == 63, "13/150 is 63 bytes");

// 13/152: a member's current channel ended (flag 0: nothing to do).
struct stMemberChannelEndedCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
    uint8_t byFlag = 0;
};
static_assert(sizeof(stMemberChannelEndedCmd) == 19, "13/152 is 19 bytes");

// 13/171: may I play music into my sub-channel.
struct stMusicPlayRequestCmd : stChannelIDCmd {
    stMusicPlayRequestCmd(uint64_t qwID = 0, uint16_t wSub = 0)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MUSIC_REQUEST, qwID), wSubChannelID(wSub)
    {
    }
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stMusicPlayRequestCmd) == 16, "13/171 is 16 bytes");

// 13/172: the answer to a request to play music.
struct stMusicReplyCmd : stChannelIDCmd {
    uint16_t wReserved = 0;
    uint8_t byAnswer = 0;
};
static_assert(sizeof(stMusicReplyCmd) == 17, "13/172 is 17 bytes");

// 13/187: a channel's icon is now the built-in one (kind 0) or its own file
// (kind 1); result 0: set.
struct stChannelIconSettingCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byResult = 0;
    uint8_t byIconKind = 0;
    uint16_t wIconNumber = 0;
    char szIconName[65] = {};
};
static_assert(sizeof(stChannelIconSettingCmd) == 83, "13/187 is 83 bytes");

// 13/191: asks for a channel's own icon file (the ".zip" name); a name of
// 65 bytes fills its field without an end.
struct ChannelIconDownloadCmd : stNullUserCmd {
    ChannelIconDownloadCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD) {}
    uint64_t qwChannelID = 0;
    uint8_t byReserved = 0;
    char szIconName[65] = {};
    uint32_t dwReserved = 0;
};
static_assert(sizeof(ChannelIconDownloadCmd) == 84, "13/191 is 84 bytes");

// 13/199: the hall's voice mode.
struct stVoiceModeCmd : stChannelIDCmd {
    uint8_t byVoiceMode = 0;
    uint8_t byVoiceFlag = 0;
};
static_assert(sizeof(stVoiceModeCmd) == 16, "13/199 is 16 bytes");

// 13/200: the hall's face and length limits.
struct stExtraSettingsCmd : stChannelIDCmd {
    uint16_t wFaceLimit = 0;
    uint8_t byLengthFlag = 0;
    uint16_t wLengthLimit = 0;
};
static_assert(sizeof(stExtraSettingsCmd) == 19, "13/200 is 19 bytes");

// 13/201 and 13/202 as received: the sub-channel, the actor with his
// name, and for 13/201 the member.
struct stPushToTalkNoticeCmd : stChannelIDCmd {
    uint32_t dwSubChannelID = 0;
    uint32_t dwActorID = 0;
    char szActorName[33] = {};
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stPushToTalkNoticeCmd) == 59, "13/201 is 59 bytes");

// 13/214 and 13/216: the reception sub-channel set or cancelled.
struct stReceptionCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stReceptionCmd) == 20, "13/214 and 13/216 are 20 bytes");

// 13/220: a sub-channel's item colour.
struct stItemColourCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint32_t dwColour = 0;
};
static_assert(sizeof(stItemColourCmd) == 20, "13/220 is 20 bytes");

// 13/224: a sub-channel's face and length limits (result 0: set).
struct stFaceLengthLimitsCmd : stChannelIDCmd {
    uint32_t dwSubChannelID = 0;
    uint32_t dwActorID = 0;
    uint16_t wFaceLimit = 0;
    uint8_t byLengthFlag = 0;
    uint16_t wLengthLimit = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stFaceLengthLimitsCmd) == 28, "13/224 is 28 bytes");

// 13/80: a sub-channel's microphone mode changed (result 1: changed).
struct stMicModeCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byMode = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stMicModeCmd) == 22, "13/80 is 22 bytes");

// 13/79: asks for my sub-channel's microphone mode (1 free, 2 managers,
// 3 queue); the server answers 13/80 to the whole sub-channel.
struct stChangeChannelModeCmd : stChannelIDCmd {
    stChangeChannelModeCmd() = default;
    stChangeChannelModeCmd(uint64_t qwID, uint16_t wSub, uint8_t byNewMode)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANGE_MIC_MODE, qwID), wSubChannelID(wSub), byMode(byNewMode)
    {
    }
    uint16_t wSubChannelID = 0;
    uint8_t byMode = 0;
};
static_assert(sizeof(stChangeChannelModeCmd) == 17, "13/79 is 17 bytes");

// A record that names one sub-channel: 13/84 (I left its queue), 13/137
// (a turn starts there), the request 13/87 (send me its queue).
struct stSubChannelIDCmd : stChannelIDCmd {
    stSubChannelIDCmd() = default;
    stSubChannelIDCmd(uint8_t byCmd, uint8_t byPara, uint64_t qwID, uint16_t wSub) : stChannelIDCmd(byCmd, byPara, qwID), wSubChannelID(wSub) {}
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stSubChannelIDCmd) == 16, "a sub-channel id record is 16 bytes");

// 13/83: the answer to my own queue request (result 1: queued at wPosition).
struct stMicQueueResultCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint16_t wPosition = 0;
    uint8_t byResult = 0;
};
static_assert(sizeof(stMicQueueResultCmd) == 19, "13/83 is 19 bytes");

// 13/85: a member joined the queue himself, at wPosition (1 the head).
struct stMicQueueJoinedCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint16_t wPosition = 0;
};
static_assert(sizeof(stMicQueueJoinedCmd) == 22, "13/85 is 22 bytes");

// 13/86 a member left the queue from wPosition; 13/164 a manager put him in
// at wPosition.
struct stMicQueueUserCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint16_t wPosition = 0;
};
static_assert(sizeof(stMicQueueUserCmd) == 26, "13/86 and 13/164 are 26 bytes");

// 13/88: the whole queue; wCount user ids follow, the head first.
struct stMicQueueListCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stMicQueueListCmd) == 18, "13/88 has 18 bytes before its ids");

// 13/89: a manager gave the microphone to a holder, or took it back.
struct stControlledMicCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint8_t byControlled = 0;
    uint32_t dwHolder = 0;
};
static_assert(sizeof(stControlledMicCmd) == 21, "13/89 is 21 bytes");

// 13/90: grabbing the microphone allowed or not.
struct stGrabMicCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byAllowed = 0;
};
static_assert(sizeof(stGrabMicCmd) == 21, "13/90 is 21 bytes");

// 13/132: speaking time added to the turn of the queue's head.
struct stMicTimeAddedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwSeconds = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stMicTimeAddedCmd) == 28, "13/132 is 28 bytes");

// 13/134: a queued member moved from one position to another.
struct stMicQueueMovedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwOldPosition = 0;
    uint32_t dwNewPosition = 0;
};
static_assert(sizeof(stMicQueueMovedCmd) == 32, "13/134 is 32 bytes");

// 13/135: the queue was cleared.
struct stMicQueueClearedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stMicQueueClearedCmd) == 20, "13/135 is 20 bytes");

// 13/137 with the turn's length after the sub-channel.
struct stMicTurnCmd : stSubChannelIDCmd {
    uint32_t dwReserved = 0;
    uint32_t dwLength = 0;
};
static_assert(sizeof(stMicTurnCmd) == 24, "13/137 is 24 bytes");

// 13/142: tells the server who heads the queue now.
struct stMicQueueHeadCmd : stSubChannelIDCmd {
    stMicQueueHeadCmd(uint64_t qwID, uint16_t wSub, uint32_t dwHead)
        : stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_HEAD, qwID, wSub), dwHeadID(dwHead)
    {
    }
    uint32_t dwHeadID = 0;
    uint32_t dwReserved = 0;
};
static_assert(sizeof(stMicQueueHeadCmd) == 24, "13/142 is 24 bytes");

// 13/160: a channel list; dwCount 64-bit channel ids follow.
struct stChannelListCmd : stNullUserCmd {
    uint8_t byKind = 0;
    uint32_t dwCount = 0;
};
static_assert(sizeof(stChannelListCmd) == 11, "13/160 has 11 bytes before its ids");

// The name, member count and icon of a channel, as the information records
// carry them.
struct stChannelInfoFields {
    char szName[41] = {};
    uint32_t dwMemberCount = 0;
    uint8_t byIconKind = 0;
    uint16_t wIconNumber = 0;
    char szIconName[65] = {};
};
static_assert(sizeof(stChannelInfoFields) == 113, "a channel's information fields are 113 bytes");

// 13/65, 13/67, 13/69: a channel of my channels, the recently entered or
// the favourites.
struct stChannelInfoCmd : stChannelIDCmd {
    stChannelInfoFields info;
};
static_assert(sizeof(stChannelInfoCmd) == 127, "13/65 is 127 bytes");

// 13/141: a game channel's information (result 0: found).
struct stGameChannelInfoCmd : stChannelIDCmd {
    uint8_t byResult = 0;
    uint32_t dwValue = 0;
    stChannelInfoFields info;
};
static_assert(sizeof(stGameChannelInfoCmd) == 132, "13/141 is 132 bytes");

// 13/197: a tagged channel's information.
struct stTaggedChannelInfoCmd : stChannelIDCmd {
    uint32_t dwTag = 0;
    stChannelInfoFields info;
};
static_assert(sizeof(stTaggedChannelInfoCmd) == 131, "13/197 is 131 bytes");

// 13/111: a channel's member count.
struct stMemberCountCmd : stChannelIDCmd {
    uint32_t dwMemberCount = 0;
};
static_assert(sizeof(stMemberCountCmd) == 18, "13/111 is 18 bytes");

// 13/72: the result of a change of the favourites.
struct stFavouriteResultCmd : stChannelIDCmd {
    uint8_t byResult = 0;
};
static_assert(sizeof(stFavouriteResultCmd) == 15, "13/72 is 15 bytes");

// 13/139: the game channels (result 0: wGroupCount groups follow, each a
// head and its channel ids).
struct stGameChannelsCmd : stChannelIDCmd {
    uint8_t byResult = 0;
    uint16_t wGroupCount = 0;
};
static_assert(sizeof(stGameChannelsCmd) == 17, "13/139 has 17 bytes before its groups");

struct stGameGroupHead {
    uint16_t wGameID = 0;
    char szName[33] = {};
    uint32_t dwValue = 0;
    uint16_t wChannelCount = 0;
};
static_assert(sizeof(stGameGroupHead) == 41, "a game group's head is 41 bytes");

// 13/180: the hot categories; wCount entries follow.
struct stHotChannelsCmd : stNullUserCmd {
    uint16_t wCount = 0;
};
static_assert(sizeof(stHotChannelsCmd) == 8, "13/180 has 8 bytes before its entries");

struct stHotCategoryEntry {
    uint32_t dwCategoryID = 0;
    char szName[33] = {};
};
static_assert(sizeof(stHotCategoryEntry) == 37, "a hot category is 37 bytes");

// 13/182: a tagged category's channels; wCount 64-bit ids follow.
struct stTaggedChannelsCmd : stNullUserCmd {
    uint32_t dwCategoryID = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stTaggedChannelsCmd) == 12, "13/182 has 12 bytes before its ids");

// 13/161: the sub-channel order saved (result 1: dwCount entries follow);
// the request (ChannelOrderCmd) has the same layout with byResult 2.
struct stOrderSavedCmd : stChannelIDCmd {
    uint8_t byResult = 0;
};
static_assert(sizeof(stOrderSavedCmd) == 15, "13/161 has 15 bytes before its count");

struct stOrderEntry {
    uint16_t wSubChannelID = 0;
    uint8_t reserved[6] = {};
    uint16_t wOrder = 0;
};
static_assert(sizeof(stOrderEntry) == 10, "an order entry is 10 bytes");

// 13/223: an invitation into a channel (result 0: sent or received).
struct stInvitationCmd : stChannelIDCmd {
    uint32_t dwInviterID = 0;
    uint32_t dwReserved = 0;
    char szChannelName[41] = {};
    uint8_t byResult = 0;
    uint8_t byRelation = 0;
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stInvitationCmd) == 69, "13/223 is 69 bytes");

// 13/183 some channel's id, 13/185 my channel's id changed from
// qwChannelID to qwNewChannelID.
struct stChannelIDChangedCmd : stChannelIDCmd {
    uint64_t qwNewChannelID = 0;
};
static_assert(sizeof(stChannelIDChangedCmd) == 22, "13/183 and 13/185 are 22 bytes");

// 13/59: a change of any channel's net type failed, for the reason given.
struct stNetTypeFailedCmd : stChannelIDCmd {
    uint32_t dwReserved = 0;
    uint8_t byReason = 0;
};
static_assert(sizeof(stNetTypeFailedCmd) == 19, "13/59 is 19 bytes");

// 13/162 and 13/198: my channel's net type or engine switch refused.
struct stSettingRefusedCmd : stChannelIDCmd {
    uint8_t byReason = 0;
};
static_assert(sizeof(stSettingRefusedCmd) == 15, "13/162 and 13/198 are 15 bytes");

// 13/77: the channels found by name; wCount 64-bit channel ids follow.
struct stChannelSearchListCmd : stChannelIDCmd {
    uint16_t wCount = 0;
};
static_assert(sizeof(stChannelSearchListCmd) == 16, "13/77 has 16 bytes before its ids");

// 13/174: a system notice; kind 3 is a line of the channel window, its text
// follows up to the record's end.
struct stSystemNoticeCmd : stNullUserCmd {
    uint8_t byKind = 0;
    uint16_t wReserved = 0;
};
static_assert(sizeof(stSystemNoticeCmd) == 9, "the text of 13/174 starts at 9");

// 13/148: a user's resident guilds; the list the guild page reads follows.
struct stGuildListCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stGuildListCmd) == 18, "13/148 has 18 bytes before its list");

#pragma pack(pop)
