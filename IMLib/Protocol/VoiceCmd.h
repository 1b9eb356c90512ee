#pragma once
// Category 13, the voice channel: one-to-one talks, the channel the user is
// in (members, sub-channels, settings, roles, the voice server) and the
// channel lists. Unless a record says otherwise, bytes 6 to 13 hold the
// 64-bit main channel id. Shared by the client and the test servers.
#include "IMLib/Protocol/NullUserCmd.h"

// The records of category 13, in number order, one line each: the
// sub-command, its constant's name, the layout a reader reads (a record
// shorter than it is refused under the line's log name and changes
// nothing), its size, the way it travels and its log name. A new record is
// one line here and one typed handler in the reader that takes it
// (IMLib/Protocol/RecordList.h); VoiceRecords.h expands the list once every
// layout is declared.
#define VOICE_RECORDS(X) \
    X(  1, P2P_TALK_REQUEST, stP2PTalkRequestCmd, 14, RECORD_BOTH, "talk request") \
    X(  2, P2P_TALK_ANSWER, stP2PTalkAnswerCmd, 11, RECORD_BOTH, "talk answer") \
    X(  3, P2P_TALK_END, stP2PTalkEndCmd, 11, RECORD_BOTH, "talk notice") \
    X( 17, CREATE_MAIN_CHANNEL, stCreateMainChannelReplyCmd, 64, RECORD_RECEIVED, "create main channel") \
    X( 20, CREATE_SUB_CHANNEL, stSubChannelResultCmd, 17, RECORD_RECEIVED, "create sub-channel result") \
    X( 22, DELETE_SUB_CHANNEL, stSubChannelResultCmd, 17, RECORD_RECEIVED, "delete sub-channel result") \
    X( 23, SUB_CHANNEL_CREATED, stSubChannelCreatedCmd, 64, RECORD_RECEIVED, "sub-channel created") \
    X( 25, DELETE_MAIN_CHANNEL, stDeleteMainChannelResultCmd, 15, RECORD_RECEIVED, "delete main channel result") \
    X( 34, MEMBER_ENTERED, stMemberEnteredCmd, 58, RECORD_RECEIVED, "member entered") \
    X( 37, MOVED_ME, stMovedMeCmd, 24, RECORD_RECEIVED, "moved me") \
    X( 38, MEMBER_MOVED, stMemberMovedCmd, 21, RECORD_RECEIVED, "member moved") \
    X( 39, EXIT_CHANNEL, stChannelIDCmd, 14, RECORD_SENT, "exit channel") \
    X( 40, MEMBER_LEFT, stMemberLeftCmd, 18, RECORD_RECEIVED, "member left") \
    X( 41, TRANSFER_TARGET_OFFLINE, stChannelIDCmd, 14, RECORD_RECEIVED, "transfer target offline") \
    X( 42, TRANSFER_OFFERED, stTransferOfferedCmd, 92, RECORD_RECEIVED, "transfer offered") \
    X( 44, TRANSFER_NOTICE, stTransferNoticeCmd, 51, RECORD_RECEIVED, "transfer notice") \
    X( 45, TRANSFER_RESULT, stTransferResultCmd, 23, RECORD_RECEIVED, "transfer result") \
    X( 46, BECAME_OWNER, stBecameOwnerCmd, 56, RECORD_RECEIVED, "became owner") \
    X( 48, POWER_GIVEN, stPowerGivenCmd, 26, RECORD_RECEIVED, "power given") \
    X( 50, POWER_REMOVED, stPowerRemovedCmd, 25, RECORD_RECEIVED, "power removed") \
    X( 52, MEMBER_KICKED, stMemberKickedCmd, 24, RECORD_RECEIVED, "member kicked") \
    X( 54, SENT_TO_HALL, stKickedToParentCmd, 24, RECORD_RECEIVED, "sent to hall") \
    X( 57, CHANNEL_SETTINGS, stChannelSettingsCmd, 80, RECORD_RECEIVED, "channel settings") \
    X( 58, SUB_CHANNEL_SETTINGS, stSubChannelSettingsCmd, 72, RECORD_RECEIVED, "sub-channel settings") \
    X( 59, SET_NET_TYPE_FAILED, stNetTypeFailedCmd, 19, RECORD_RECEIVED, "set net type failed") \
    X( 63, TEXT, stChannelTextCmd, 20, RECORD_RECEIVED, "channel text") \
    X( 65, OWN_CHANNELS, stChannelInfoCmd, 127, RECORD_RECEIVED, "own channel information") \
    X( 67, HISTORY_CHANNELS, stChannelInfoCmd, 127, RECORD_RECEIVED, "history channel information") \
    X( 68, FAVOURITE_LIST, stChannelIDCmd, 14, RECORD_SENT, "favourite list") \
    X( 69, FAVOURITE_CHANNELS, stChannelInfoCmd, 127, RECORD_RECEIVED, "favourite channel information") \
    X( 72, FAVOURITE_RESULT, stFavouriteResultCmd, 15, RECORD_RECEIVED, "favourite result") \
    X( 74, SEARCH_EMPTY, stChannelIDCmd, 14, RECORD_RECEIVED, "search empty") \
    X( 75, SEARCH_ONE, stFoundChannelOneHead, 22, RECORD_RECEIVED, "search one") \
    X( 77, SEARCH_LIST, stChannelSearchListCmd, 16, RECORD_RECEIVED, "search list") \
    X( 78, VOICE_SERVER, stVoiceServerCmd, 25, RECORD_RECEIVED, "voice server") \
    X( 79, CHANGE_MIC_MODE, stChangeChannelModeCmd, 17, RECORD_SENT, "change mic mode") \
    X( 80, MIC_MODE, stMicModeCmd, 22, RECORD_RECEIVED, "mic mode") \
    X( 83, MIC_QUEUE_RESULT, stMicQueueResultCmd, 19, RECORD_RECEIVED, "my queue request") \
    X( 84, MIC_QUEUE_LEFT_ME, stSubChannelIDCmd, 16, RECORD_RECEIVED, "I left the queue") \
    X( 85, MIC_QUEUE_JOINED, stMicQueueJoinedCmd, 22, RECORD_RECEIVED, "joined the queue") \
    X( 86, MIC_QUEUE_LEFT, stMicQueueUserCmd, 26, RECORD_RECEIVED, "left the queue") \
    X( 87, MIC_QUEUE_ASK, stSubChannelIDCmd, 16, RECORD_SENT, "mic queue ask") \
    X( 88, MIC_QUEUE_LIST, stMicQueueListCmd, 18, RECORD_RECEIVED, "queue list") \
    X( 89, CONTROLLED_MIC, stControlledMicCmd, 21, RECORD_RECEIVED, "controlled mic") \
    X( 90, GRAB_MIC, stGrabMicCmd, 21, RECORD_RECEIVED, "grab mic") \
    X( 92, DISPATCH_MEMBER, stDispatchMemberCmd, 26, RECORD_RECEIVED, "dispatch member") \
    X( 94, DISPATCH_SUB_CHANNEL, stDispatchSubChannelCmd, 31, RECORD_RECEIVED, "dispatch sub-channel") \
    X( 97, MEMBER_INFO, stMemberInfoCmd, 19, RECORD_RECEIVED, "member information") \
    X(100, SCORE, stScoreCmd, 18, RECORD_RECEIVED, "score") \
    X(101, CHANNEL_ONLINE, stChannelIDCmd, 14, RECORD_SENT, "channel online") \
    X(102, ASK_RANKS, stAskRanksCmd, 18, RECORD_SENT, "ask ranks") \
    X(103, RANKS, stRankCmd, 22, RECORD_RECEIVED, "ranks") \
    X(105, PASSED_105, stChannelIDCmd, 14, RECORD_RECEIVED, "passed 105") \
    X(110, CHANNEL_INFO, stChannelIDCmd, 14, RECORD_SENT, "channel info") \
    X(111, MEMBER_COUNT, stMemberCountCmd, 18, RECORD_RECEIVED, "member count") \
    X(113, OPEN_BOARD, stOpenBoardCmd, 17, RECORD_RECEIVED, "open board") \
    X(114, BOARD_TEXT, stChannelIDCmd, 14, RECORD_RECEIVED, "board text") \
    X(117, VOICE_BOARD, stVoiceBoardNoticeCmd, 54, RECORD_RECEIVED, "voice board") \
    X(121, MEMBER_STATE, stMemberStateCmd, 25, RECORD_RECEIVED, "member state") \
    X(122, SPEAKING_STATE, stSpeakingStateCmd, 17, RECORD_SENT, "speaking state") \
    X(123, SPEAKING, stSpeakingCmd, 19, RECORD_RECEIVED, "speaking") \
    X(125, ANNOUNCEMENT, stChannelCommentAnswerHead, 18, RECORD_RECEIVED, "announcement") \
    X(126, MEMBER_STATES, stMemberStatesCmd, 16, RECORD_RECEIVED, "member states") \
    X(131, USER_ID_REPLACED, stUserIDReplacedCmd, 22, RECORD_RECEIVED, "user id replaced") \
    X(132, MIC_TIME_ADDED, stMicTimeAddedCmd, 28, RECORD_RECEIVED, "mic time added") \
    X(134, MIC_QUEUE_MOVED, stMicQueueMovedCmd, 32, RECORD_RECEIVED, "queue moved") \
    X(135, MIC_QUEUE_CLEARED, stMicQueueClearedCmd, 20, RECORD_RECEIVED, "queue cleared") \
    X(137, MIC_TURN, stSubChannelIDCmd, 16, RECORD_RECEIVED, "turn starts") \
    X(139, GAME_CHANNELS, stGameChannelsCmd, 17, RECORD_RECEIVED, "game channels") \
    X(141, GAME_CHANNEL_INFO, stGameChannelInfoCmd, 132, RECORD_RECEIVED, "game channel information") \
    X(142, MIC_QUEUE_HEAD, stMicQueueHeadCmd, 24, RECORD_SENT, "mic queue head") \
    X(144, GAME_CHANNEL_SEARCH, stFoundChannelClassifiedHead, 20, RECORD_RECEIVED, "game channel search") \
    X(145, WHISPER, stWhisperCmd, 24, RECORD_RECEIVED, "whisper") \
    X(148, GUILDS, stGuildListCmd, 18, RECORD_RECEIVED, "guilds") \
    X(150, MEMBER_CHANNEL, stMemberChannelCmd, 63, RECORD_RECEIVED, "member channel") \
    X(152, MEMBER_CHANNEL_ENDED, stMemberChannelEndedCmd, 19, RECORD_RECEIVED, "member channel ended") \
    X(160, CHANNEL_LIST, stChannelListCmd, 11, RECORD_RECEIVED, "channel list") \
    X(161, ORDER_SAVED, stOrderSavedCmd, 15, RECORD_RECEIVED, "order saved") \
    X(162, NET_TYPE_REFUSED, stSettingRefusedCmd, 15, RECORD_RECEIVED, "net type refused") \
    X(163, MIC_QUEUE_FULL, stChannelIDCmd, 14, RECORD_RECEIVED, "mic queue full") \
    X(164, MIC_QUEUE_ADDED, stMicQueueUserCmd, 26, RECORD_RECEIVED, "added to the queue") \
    X(166, BLACK_LIST_RESULT, stBlackListResultCmd, 19, RECORD_RECEIVED, "black list result") \
    X(169, BLACK_LIST, stReturnBlackListVoiceUserCmd, 16, RECORD_RECEIVED, "black list") \
    X(170, BLACK_LIST_REFUSES, stChannelIDCmd, 14, RECORD_RECEIVED, "black list refuses") \
    X(171, MUSIC_REQUEST, stMusicPlayRequestCmd, 16, RECORD_SENT, "music request") \
    X(172, MUSIC_REPLY, stMusicReplyCmd, 17, RECORD_RECEIVED, "music reply") \
    X(174, SYSTEM_NOTICE, stSystemNoticeCmd, 9, RECORD_RECEIVED, "system notice") \
    X(176, MANAGER_LIST, stManagerNamesCmd, 20, RECORD_RECEIVED, "manager list") \
    X(180, HOT_CHANNELS, stHotChannelsCmd, 8, RECORD_RECEIVED, "hot channels") \
    X(182, TAGGED_CHANNELS, stTaggedChannelsCmd, 12, RECORD_RECEIVED, "tagged channels") \
    X(183, SOME_ID_CHANGED, stChannelIDChangedCmd, 22, RECORD_RECEIVED, "some id changed") \
    X(185, MY_ID_CHANGED, stChannelIDChangedCmd, 22, RECORD_RECEIVED, "my id changed") \
    X(186, ENTERED_ID_CHANGED, stChannelIDCmd, 14, RECORD_RECEIVED, "entered id changed") \
    X(187, CHANNEL_ICON_SETTING, stChannelIconSettingCmd, 83, RECORD_RECEIVED, "channel icon") \
    X(190, CUSTOM_ICONS, stChannelIconListCmd, 29, RECORD_RECEIVED, "custom icons") \
    X(191, CHANNEL_ICON_DOWNLOAD, ChannelIconDownloadCmd, 84, RECORD_RECEIVED, "channel icon download") \
    X(192, CUSTOM_ICON_DELETED, stCustomIconResultCmd, 15, RECORD_RECEIVED, "custom icon deleted") \
    X(193, CUSTOM_ICON_UPLOADED, stCustomIconResultCmd, 15, RECORD_RECEIVED, "custom icon uploaded") \
    X(194, EXTRA_INFO_ASK, stChannelExtraInfoCmd, 24, RECORD_SENT, "extra info ask") \
    X(195, EXTRA_INFO, stChannelExtraInfoCmd, 24, RECORD_RECEIVED, "extra info") \
    X(197, TAGGED_CHANNEL_INFO, stTaggedChannelInfoCmd, 131, RECORD_RECEIVED, "tagged channel information") \
    X(198, ENGINE_SWITCH_REFUSED, stSettingRefusedCmd, 15, RECORD_RECEIVED, "engine switch refused") \
    X(199, VOICE_MODE, stVoiceModeCmd, 16, RECORD_RECEIVED, "voice mode") \
    X(200, EXTRA_SETTINGS, stExtraSettingsCmd, 19, RECORD_RECEIVED, "extra settings") \
    X(201, PUSH_TO_TALK_ME, stPushToTalkNoticeCmd, 59, RECORD_RECEIVED, "push to talk me") \
    X(202, PUSH_TO_TALK_ALL, stPushToTalkNoticeCmd, 59, RECORD_RECEIVED, "push to talk all") \
    X(203, LOCK_FAILED, stChannelIDCmd, 14, RECORD_RECEIVED, "lock failed") \
    X(204, MEMBER_LOCKED, stMemberRemovedCmd, 22, RECORD_RECEIVED, "member locked") \
    X(207, LOCKED_LIST, stReturnLockUserMacListVoiceGroupUserCmd, 16, RECORD_RECEIVED, "locked list") \
    X(208, KICK_BY_TIME_FAILED, stChannelIDCmd, 14, RECORD_RECEIVED, "kick by time failed") \
    X(209, KICKED_OUT, stMemberRemovedCmd, 22, RECORD_RECEIVED, "kicked out") \
    X(210, CHANNEL_REFRESH, stChannelIDCmd, 14, RECORD_SENT, "channel refresh") \
    X(212, GUILD_CONTRIBUTION, stGuildContributionCmd, 21, RECORD_RECEIVED, "guild contribution") \
    X(214, RECEPTION_SET, stReceptionCmd, 20, RECORD_RECEIVED, "reception set") \
    X(216, RECEPTION_CANCELLED, stReceptionCmd, 20, RECORD_RECEIVED, "reception cancelled") \
    X(219, NETWORK_EXIT, stChannelIDCmd, 14, RECORD_RECEIVED, "network exit") \
    X(220, ITEM_COLOUR, stItemColourCmd, 20, RECORD_RECEIVED, "item colour") \
    X(223, INVITATION, stInvitationCmd, 69, RECORD_RECEIVED, "invitation") \
    X(224, FACE_LENGTH_LIMITS, stFaceLengthLimitsCmd, 28, RECORD_RECEIVED, "face and length limits")

namespace protocol {
const uint8_t VOICE_CMD = 13;

#define VOICE_PARA_CONSTANT(para, NAME, ...) const uint8_t VOICE_PARA_##NAME = para;
VOICE_RECORDS(VOICE_PARA_CONSTANT)
#undef VOICE_PARA_CONSTANT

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

// 13/1: asks the peer for a talk over the peer-to-peer connection named
// (0 when none could be registered).
struct stP2PTalkRequestCmd : stNullUserCmd {
    stP2PTalkRequestCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_REQUEST) {}
    uint32_t dwPeerID = 0;
    uint32_t dwConnectionID = 0;
};

// 13/2: the answer to the requester; the answer byte follows the id.
struct stP2PTalkAnswerCmd : stNullUserCmd {
    stP2PTalkAnswerCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_ANSWER) {}
    uint32_t dwRequesterID = 0;
    uint8_t byAnswer = 0;
};

// 13/3: ends a talk; here the reason byte comes before the id.
struct stP2PTalkEndCmd : stNullUserCmd {
    stP2PTalkEndCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_END) {}
    uint8_t byReason = 0;
    uint32_t dwPeerID = 0;
};

// 13/20 and 13/22: a sub-channel made or deleted at my request.
struct stSubChannelResultCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
};

// 13/23: a sub-channel was made (0 as the parent: below the hall).
struct stSubChannelCreatedCmd : stChannelIDCmd {
    char szName[41] = {};
    uint32_t dwReserved = 0;
    uint8_t byPassword = 0;
    uint16_t wParentID = 0;
    uint16_t wSubChannelID = 0;
};

// 13/25: my main channel deleted (1 and 6: it is gone).
struct stDeleteMainChannelResultCmd : stChannelIDCmd {
    uint8_t byResult = 0;
};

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

// 13/37: my own move into a sub-channel, with its microphone settings.
struct stMovedMeCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
    uint8_t byState = 0;
    uint8_t byGrabMicAllowed = 0;
    uint8_t byControlledMic = 0;
    uint32_t dwMicHolder = 0;
};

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

// 13/40: a member left the channel.
struct stMemberLeftCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
};

// 13/45: the result of a transfer of the channel.
struct stTransferResultCmd : stChannelIDCmd {
    uint8_t byKind = 0;
    uint32_t dwReserved = 0;
    uint32_t dwNewOwner = 0;
};

// 13/46: the channel was given to me.
struct stBecameOwnerCmd : stChannelIDCmd {
    char szName[41] = {};
    uint8_t byResult = 0;
};

// 13/48: a power was given.
struct stPowerGivenCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint8_t byPower = 0;
    uint8_t byResult = 0;
    uint16_t wSubChannelID = 0;
};

// 13/50: a power was taken back in a room (0 the hall).
struct stPowerRemovedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
};

// 13/52: a member was kicked (kind 0: out of the channel).
struct stMemberKickedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wKind = 0;
};

// 13/54: a member sent from his sub-channel to its parent, with a reason.
struct stKickedToParentCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wReserved = 0;
};

// 13/204 and 13/209: a member was locked, or kicked out.
struct stMemberRemovedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
};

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

// 13/63: a public text; the text of wTextLen bytes follows.
struct stChannelTextCmd : stChannelIDCmd {
    uint32_t dwSenderID = 0;
    uint16_t wTextLen = 0;
};

// 13/145: a whisper; the text of wTextLen bytes follows.
struct stWhisperCmd : stChannelIDCmd {
    uint32_t dwSenderID = 0;
    uint32_t dwPartnerID = 0;
    uint16_t wTextLen = 0;
};

// 13/78: the channel's voice server, its address an integer whose most
// significant byte is the first octet; wPortCount alternative ports follow.
struct stVoiceServerCmd : stChannelIDCmd {
    uint32_t dwAddress = 0;
    uint16_t wPort = 0;
    uint16_t wReserved = 0;
    uint8_t byVoiceMode = 0;
    uint16_t wPortCount = 0;
};

// 13/92: a manager moved one member (result 0: moved).
struct stDispatchMemberCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint32_t dwUserID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byResult = 0;
    uint8_t byState = 0;
};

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

// 13/126: many members' states; wCount entries follow.
struct stMemberStatesCmd : stChannelIDCmd {
    uint16_t wCount = 0;
};

// 13/97: a member's nickname changed; byNickLen bytes of it follow.
struct stMemberInfoCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
    uint8_t byNickLen = 0;
};

// 13/100 the score, 13/103 a rank of the channel.
struct stScoreCmd : stChannelIDCmd {
    uint32_t dwScore = 0;
};

struct stRankCmd : stChannelIDCmd {
    uint32_t dwKind = 0;
    uint32_t dwValue = 0;
};

// 13/102: asks for the channel's ranks; the answer is 13/103.
struct stAskRanksCmd : stNullUserCmd {
    explicit stAskRanksCmd(uint64_t qwID) : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_RANKS), qwChannelID(qwID) {}
    uint64_t qwChannelID = 0;
    uint32_t dwKind = 1;
};

// 13/121: a member's state.
struct stMemberStateCmd : stChannelIDCmd {
    uint8_t reserved[6] = {};
    uint32_t dwUserID = 0;
    uint8_t byState = 0;
};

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

// 13/123: a member started or stopped speaking.
struct stSpeakingCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
    uint8_t bySpeaking = 0;
};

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

// 13/150: a member's current channel; here the user id comes first.
struct stMemberChannelCmd : stNullUserCmd {
    uint32_t dwUserID = 0;
    uint64_t qwChannelID = 0;
    char szChannelName[41] = {};
    uint32_t dwValue = 0;
};

// 13/152: a member's current channel ended (flag 0: nothing to do).
struct stMemberChannelEndedCmd : stChannelIDCmd {
    uint32_t dwUserID = 0;
    uint8_t byFlag = 0;
};

// 13/171: may I play music into my sub-channel.
struct stMusicPlayRequestCmd : stChannelIDCmd {
    stMusicPlayRequestCmd(uint64_t qwID = 0, uint16_t wSub = 0)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MUSIC_REQUEST, qwID), wSubChannelID(wSub)
    {
    }
    uint16_t wSubChannelID = 0;
};

// 13/172: the answer to a request to play music.
struct stMusicReplyCmd : stChannelIDCmd {
    uint16_t wReserved = 0;
    uint8_t byAnswer = 0;
};

// 13/187: a channel's icon is now the built-in one (kind 0) or its own file
// (kind 1); result 0: set.
struct stChannelIconSettingCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byResult = 0;
    uint8_t byIconKind = 0;
    uint16_t wIconNumber = 0;
    char szIconName[65] = {};
};

// 13/191: asks for a channel's own icon file (the ".zip" name); a name of
// 65 bytes fills its field without an end.
struct ChannelIconDownloadCmd : stNullUserCmd {
    ChannelIconDownloadCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CHANNEL_ICON_DOWNLOAD) {}
    uint64_t qwChannelID = 0;
    uint8_t byReserved = 0;
    char szIconName[65] = {};
    uint32_t dwReserved = 0;
};

// 13/199: the hall's voice mode.
struct stVoiceModeCmd : stChannelIDCmd {
    uint8_t byVoiceMode = 0;
    uint8_t byVoiceFlag = 0;
};

// 13/200: the hall's face and length limits.
struct stExtraSettingsCmd : stChannelIDCmd {
    uint16_t wFaceLimit = 0;
    uint8_t byLengthFlag = 0;
    uint16_t wLengthLimit = 0;
};

// 13/201 and 13/202 as received: the sub-channel, the actor with his
// name, and for 13/201 the member.
struct stPushToTalkNoticeCmd : stChannelIDCmd {
    uint32_t dwSubChannelID = 0;
    uint32_t dwActorID = 0;
    char szActorName[33] = {};
    uint32_t dwUserID = 0;
};

// 13/214 and 13/216: the reception sub-channel set or cancelled.
struct stReceptionCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
};

// 13/220: a sub-channel's item colour.
struct stItemColourCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint32_t dwColour = 0;
};

// 13/224: a sub-channel's face and length limits (result 0: set).
struct stFaceLengthLimitsCmd : stChannelIDCmd {
    uint32_t dwSubChannelID = 0;
    uint32_t dwActorID = 0;
    uint16_t wFaceLimit = 0;
    uint8_t byLengthFlag = 0;
    uint16_t wLengthLimit = 0;
    uint8_t byResult = 0;
};

// 13/80: a sub-channel's microphone mode changed (result 1: changed).
struct stMicModeCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byMode = 0;
    uint8_t byResult = 0;
};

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

// 13/85: a member joined the queue himself, at wPosition (1 the head).
struct stMicQueueJoinedCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint16_t wPosition = 0;
};

// 13/86 a member left the queue from wPosition; 13/164 a manager put him in
// at wPosition.
struct stMicQueueUserCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint16_t wPosition = 0;
};

// 13/88: the whole queue; wCount user ids follow, the head first.
struct stMicQueueListCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint16_t wCount = 0;
};

// 13/89: a manager gave the microphone to a holder, or took it back.
struct stControlledMicCmd : stChannelIDCmd {
    uint16_t wSubChannelID = 0;
    uint8_t byControlled = 0;
    uint32_t dwHolder = 0;
};

// 13/90: grabbing the microphone allowed or not.
struct stGrabMicCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byAllowed = 0;
};

// 13/132: speaking time added to the turn of the queue's head.
struct stMicTimeAddedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwSeconds = 0;
    uint32_t dwUserID = 0;
};

// 13/134: a queued member moved from one position to another.
struct stMicQueueMovedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwOldPosition = 0;
    uint32_t dwNewPosition = 0;
};

// 13/135: the queue was cleared.
struct stMicQueueClearedCmd : stChannelIDCmd {
    uint32_t dwActorID = 0;
    uint16_t wSubChannelID = 0;
};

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

// 13/160: a channel list; dwCount 64-bit channel ids follow.
struct stChannelListCmd : stNullUserCmd {
    uint8_t byKind = 0;
    uint32_t dwCount = 0;
};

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

// 13/141: a game channel's information (result 0: found).
struct stGameChannelInfoCmd : stChannelIDCmd {
    uint8_t byResult = 0;
    uint32_t dwValue = 0;
    stChannelInfoFields info;
};

// 13/197: a tagged channel's information.
struct stTaggedChannelInfoCmd : stChannelIDCmd {
    uint32_t dwTag = 0;
    stChannelInfoFields info;
};

// 13/111: a channel's member count.
struct stMemberCountCmd : stChannelIDCmd {
    uint32_t dwMemberCount = 0;
};

// 13/72: the result of a change of the favourites.
struct stFavouriteResultCmd : stChannelIDCmd {
    uint8_t byResult = 0;
};

// 13/139: the game channels (result 0: wGroupCount groups follow, each a
// head and its channel ids).
struct stGameChannelsCmd : stChannelIDCmd {
    uint8_t byResult = 0;
    uint16_t wGroupCount = 0;
};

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

// 13/161: the sub-channel order saved (result 1: dwCount entries follow);
// the request (ChannelOrderCmd) has the same layout with byResult 2.
struct stOrderSavedCmd : stChannelIDCmd {
    uint8_t byResult = 0;
};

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

// 13/183 some channel's id, 13/185 my channel's id changed from
// qwChannelID to qwNewChannelID.
struct stChannelIDChangedCmd : stChannelIDCmd {
    uint64_t qwNewChannelID = 0;
};

// 13/59: a change of any channel's net type failed, for the reason given.
struct stNetTypeFailedCmd : stChannelIDCmd {
    uint32_t dwReserved = 0;
    uint8_t byReason = 0;
};

// 13/162 and 13/198: my channel's net type or engine switch refused.
struct stSettingRefusedCmd : stChannelIDCmd {
    uint8_t byReason = 0;
};

// 13/77: the channels found by name; wCount 64-bit channel ids follow.
struct stChannelSearchListCmd : stChannelIDCmd {
    uint16_t wCount = 0;
};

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

#pragma pack(pop)
