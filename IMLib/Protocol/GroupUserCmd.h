#pragma once
// Category 6: flocks (persistent groups with roles and member cards) and
// discussion groups, their member lists, notices and chat messages. Texts
// are 8-bit in the system code page and need not end inside their fields.
// Every change of a member list carries the list's new version.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 6 the client receives, one line each
// (IMLib/Protocol/RecordList.h): sub-command, constant, layout, its size,
// way and log name. The records the flock windows read themselves are
// listed with the bare head.
#define GROUPUSER_RECORDS(X) \
    X(3, RESULT, stFlockByteGroupUserCmd, 11, RECORD_RECEIVED, "result") \
    X(4, MAIN_DATA, stGroupMainDataGroupUserCmd, 56, RECORD_RECEIVED, "flock created") \
    X(5, MEMBER_STATES, stFlockMembersGroupUserCmd, 12, RECORD_RECEIVED, "member states") \
    X(6, MEMBER_LIST, stFlockMembersGroupUserCmd, 12, RECORD_RECEIVED, "member list") \
    X(8, CHAT, stFlockChatMsgGroupUserCmd, 16, RECORD_RECEIVED, "flock chat") \
    X(10, FORWARD_10, stNullUserCmd, 6, RECORD_RECEIVED, "join rule") \
    X(12, APPLY, stApplyGroupUserCmd, 117, RECORD_RECEIVED, "application") \
    X(15, INVITE, stInviteGroupUserCmd, 120, RECORD_RECEIVED, "invitation") \
    X(17, INVITE_ANSWER, stTwoIdsGroupUserCmd, 14, RECORD_RECEIVED, "invitation answer") \
    X(18, MEMBERS_ADDED, stMembersAddedGroupUserCmd, 23, RECORD_RECEIVED, "members added") \
    X(19, APPLY_REFUSED, stOneIdGroupUserCmd, 10, RECORD_RECEIVED, "application refused") \
    X(20, MEMBER_LEFT, stMemberLeftGroupUserCmd, 89, RECORD_RECEIVED, "member left") \
    X(22, MEMBER_REMOVED, stMemberRemovedGroupUserCmd, 18, RECORD_RECEIVED, "member removed") \
    X(24, FLOCK_DATA, stFlockDataGroupUserCmd, 185, RECORD_RECEIVED, "flock data") \
    X(26, FORWARD_26, stNullUserCmd, 6, RECORD_RECEIVED, "search result") \
    X(28, UPDATE_GROUP, stFlockInfoGroupUserCmd, 325, RECORD_RECEIVED, "flock data update") \
    X(29, MEMBER_ROLE, stMemberRoleGroupUserCmd, 22, RECORD_RECEIVED, "member role") \
    X(30, NOTICE, stFlockByteGroupUserCmd, 11, RECORD_RECEIVED, "notice") \
    X(32, DISSOLVED, stOneIdGroupUserCmd, 10, RECORD_RECEIVED, "dissolved") \
    X(34, SYSMSG_34, stTwoIdsGroupUserCmd, 14, RECORD_RECEIVED, "notice") \
    X(35, SYSMSG_35, stFlockNoticeGroupUserCmd, 15, RECORD_RECEIVED, "notice") \
    X(36, CREATOR, stCreatorGroupUserCmd, 18, RECORD_RECEIVED, "creator") \
    X(37, CARD_NAME, stCardNameGroupUserCmd, 52, RECORD_RECEIVED, "card name") \
    X(38, MEMBER_STATE, stMemberStateGroupUserCmd, 16, RECORD_RECEIVED, "member state") \
    X(45, RECEIVE_MODE, stFlockByteGroupUserCmd, 11, RECORD_RECEIVED, "receive mode") \
    X(49, MEMBER_ID, stMemberIdGroupUserCmd, 22, RECORD_RECEIVED, "member id") \
    X(51, MEMBER_CARD, stMemberCardGroupUserCmd, 227, RECORD_RECEIVED, "member card") \
    X(53, SYSMSG_53, stFlockUserNoticeGroupUserCmd, 51, RECORD_RECEIVED, "notice") \
    X(54, FORWARD_54, stRequestFlockUserInfoGroupUserCmd, 16, RECORD_BOTH, "member menu") \
    X(56, SYSMSG_56, stFlockValueNoticeGroupUserCmd, 48, RECORD_RECEIVED, "notice") \
    X(71, DISCUSS_NEW, stOneIdGroupUserCmd, 10, RECORD_RECEIVED, "new discussion group") \
    X(72, DISCUSS_GROUP, stDiscussGroupGroupUserCmd, 48, RECORD_RECEIVED, "discussion group") \
    X(74, DISCUSS_ADD, stDiscussAddGroupUserCmd, 18, RECORD_RECEIVED, "members added") \
    X(76, DISCUSS_LEFT, stDiscussLeftGroupUserCmd, 18, RECORD_RECEIVED, "member left") \
    X(78, DISCUSS_INFO, stDiscussInfoGroupUserCmd, 47, RECORD_RECEIVED, "discussion group") \
    X(79, DISCUSS_CHAT, stDisGrpChatMsgGroupUserCmd, 16, RECORD_RECEIVED, "discussion chat") \
    X(82, DISCUSS_FORWARD_82, stTwoIdsGroupUserCmd, 14, RECORD_RECEIVED, "user information") \
    X(83, DISCUSS_PUBLIC, stDiscussInfoGroupUserCmd, 47, RECORD_RECEIVED, "public information") \
    X(84, DISCUSS_INVITED, stDiscussInvitedGroupUserCmd, 14, RECORD_RECEIVED, "invited") \
    X(85, DISCUSS_MEMBER_ID, stMemberIdGroupUserCmd, 22, RECORD_RECEIVED, "member id") \
    X(90, DISCUSS_FORWARD_90, stDiscussForwardGroupUserCmd, 14, RECORD_RECEIVED, "creation limit") \
    X(91, FORWARD_91, stFlockPictureCountGroupUserCmd, 13, RECORD_RECEIVED, "picture count") \
    X(93, FORWARD_93, stNullUserCmd, 6, RECORD_RECEIVED, "sorted search result") \
    X(95, MAGIC_FACE, stGroupChatMsgGroupUserCmd, 16, RECORD_RECEIVED, "flock emoticon") \
    X(96, FLOCK_FLAG, stFlockFlagGroupUserCmd, 15, RECORD_RECEIVED, "flock flag") \
    X(97, APPLY_AGREED, stApplyAgreedGroupUserCmd, 84, RECORD_RECEIVED, "application agreed")

namespace protocol {
const uint8_t GROUPUSER_CMD = 6;
#define GROUPUSER_PARA_CONSTANT(para, NAME, ...) const uint8_t GROUPUSER_PARA_##NAME = para;
GROUPUSER_RECORDS(GROUPUSER_PARA_CONSTANT)
#undef GROUPUSER_PARA_CONSTANT

// Flocks: records the client sends.
const uint8_t GROUPUSER_PARA_REQUEST_MEMBERS = 7;
const uint8_t GROUPUSER_PARA_REQUEST_FLOCK = 23;
const uint8_t GROUPUSER_PARA_QUESTION_ANSWER = 42;
// Sent only: accept an invitation, remove a member (the server's 6/19 is
// the refusal of an application), dismiss a flock.
const uint8_t GROUPUSER_PARA_INVITE_ACCEPT = 16;
const uint8_t GROUPUSER_PARA_REMOVE_MEMBER = 19;
const uint8_t GROUPUSER_PARA_DISMISS = 31;
const uint8_t GROUPUSER_PARA_QUIT = 21;

// Discussion groups.
const uint8_t GROUPUSER_PARA_DISCUSS_FIRST = 71;
const uint8_t GROUPUSER_PARA_DISCUSS_LEAVE = 75;
const uint8_t GROUPUSER_PARA_DISCUSS_MEMBERS = 80;
const uint8_t GROUPUSER_PARA_DISCUSS_LAST = 90;
// Sent only: make a discussion group, add members to one.
const uint8_t GROUPUSER_PARA_DISCUSS_CREATE = 70;
const uint8_t GROUPUSER_PARA_DISCUSS_INVITE = 73;

const uint8_t GROUPUSER_PARA_REQUEST_FLOCK_DATA_27 = 27;
// Sent only by the flock settings pages: the join rule, the own card.
const uint8_t GROUPUSER_PARA_SET_VERIFY_TYPE = 39;
const uint8_t GROUPUSER_PARA_SET_CARD = 52;
// Sent by the flock settings window, the transfer dialogs and a manager's
// card edit.
const uint8_t GROUPUSER_PARA_DISPOSE = 33;
const uint8_t GROUPUSER_PARA_DISPOSE_ANSWER = 35;
const uint8_t GROUPUSER_PARA_REQUEST_RECEIVE_MODE = 44;
const uint8_t GROUPUSER_PARA_REQUEST_CARD = 50;
const uint8_t GROUPUSER_PARA_MANAGER_SET_CARD = 55;
} // namespace protocol

#pragma pack(push, 1)

// A flock's name and basic data as 6/4 and 6/24 carry them from offset 10.
// Only the name and the main-data numbers are read here; the flock windows
// read the rest.
struct stFlockData {
    char szName[33];
    uint32_t dwMainDataNumber;
    uint32_t dwVersion;
    uint16_t wMainData1;
    uint16_t wMainData2;
    uint8_t byMainData;
    uint8_t byRest[116];
};
static_assert(sizeof(stFlockData) == 162, "flock data is 162 bytes");

// A flock id and one byte: 6/3 (result), 6/30 (notice), 6/45 (receive mode).
struct stFlockByteGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint8_t byValue = 0;
};

// 6/4: a flock I created; its data up to the main-data byte.
struct stGroupMainDataGroupUserCmd : stNullUserCmd {
    stGroupMainDataGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MAIN_DATA) {}
    uint32_t dwFlockID = 0;
    char szName[33] = {};
    uint32_t dwMainDataNumber = 0;
    uint32_t dwVersion = 0;
    uint16_t wMainData1 = 0;
    uint16_t wMainData2 = 0;
    uint8_t byMainData = 0;
};

// 6/5 and 6/6 head: wCount entries follow.
struct stFlockMembersGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint16_t wCount = 0;
};

struct stFlockMemberStateEntry {
    uint32_t dwUserID;
    uint16_t wState;
    uint8_t bySex;
};
static_assert(sizeof(stFlockMemberStateEntry) == 7, "a 6/5 entry is 7 bytes");

struct stFlockMemberEntry {
    uint32_t dwUserID;
    uint16_t wState;        // 0 read as 1
    uint32_t dwHeadNumber;  // 0 read as 1
    uint32_t dwMask;
    uint8_t bySex;
    char szCardName[33];
    uint8_t byCardNameShown;
};
static_assert(sizeof(stFlockMemberEntry) == 49, "a 6/6 entry is 49 bytes");

// 6/7 (member data of a flock, with the version held) and 6/23 (a flock's data).
struct stRequestFlockMembersGroupUserCmd : stNullUserCmd {
    stRequestFlockMembersGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_MEMBERS) {}
    uint32_t dwFlockID = 0;
    uint32_t dwVersion = 0;
};
static_assert(sizeof(stRequestFlockMembersGroupUserCmd) == 14, "6/7 is 14 bytes");

// 6/7: the flock's members since the local member-list version.
struct stRequestFlockMembersCmd : stNullUserCmd {
    stRequestFlockMembersCmd(uint32_t dwID, uint32_t dwSince)
        : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_MEMBERS), dwFlockID(dwID), dwVersion(dwSince)
    {
    }
    uint32_t dwFlockID = 0;
    uint32_t dwVersion = 0;
};
static_assert(sizeof(stRequestFlockMembersCmd) == 14, "6/7 is 14 bytes");

// 6/16 (accept an invitation: flock, inviter, inviter) and 6/17 (refuse
// it: flock, own id, inviter), as the client sends them.
struct stInviteAnswerGroupUserCmd : stNullUserCmd {
    explicit stInviteAnswerGroupUserCmd(uint8_t byPara) : stNullUserCmd(protocol::GROUPUSER_CMD, byPara) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwInviterID = 0;
};
static_assert(sizeof(stInviteAnswerGroupUserCmd) == 18, "6/16 and 6/17 as sent are 18 bytes");

// 6/54: a member's data for a manager's menu of the member list.
struct stRequestFlockUserInfoGroupUserCmd : stNullUserCmd {
    stRequestFlockUserInfoGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FORWARD_54) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint8_t byReserved1 = 0;
    uint8_t byReserved2 = 0;
};

// 6/42: the user's answer to the server's question about a flock (a
// system message of type 11).
struct stFlockQuestionAnswerGroupUserCmd : stNullUserCmd {
    enum : uint8_t { ANSWER_YES = 1, ANSWER_NO = 2 };
    stFlockQuestionAnswerGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_QUESTION_ANSWER) {}
    uint32_t dwFlockID = 0;
    uint8_t byAnswer = 0;
};
static_assert(sizeof(stFlockQuestionAnswerGroupUserCmd) == 11, "6/42 is 11 bytes");

struct stRequestFlockGroupUserCmd : stNullUserCmd {
    stRequestFlockGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_FLOCK) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stRequestFlockGroupUserCmd) == 10, "6/23 is 10 bytes");

// 6/8 (flock) and 6/79 (discussion group) chat messages, and the head of the
// flock's animated emoticon 6/95: wLength bytes of text follow (6/95 reads
// its text up to the NUL instead).
struct stGroupChatMsgGroupUserCmd : stNullUserCmd {
    uint32_t dwGroupID = 0;
    uint32_t dwSenderID = 0;
    uint16_t wLength = 0;
};
typedef stGroupChatMsgGroupUserCmd stFlockChatMsgGroupUserCmd;
typedef stGroupChatMsgGroupUserCmd stDisGrpChatMsgGroupUserCmd;

// 6/95 as the client sends it: the flock, the own id, then the text with its NUL.
struct stSendFlockGlimmerUserCmd : stNullUserCmd {
    stSendFlockGlimmerUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MAGIC_FACE) {}
    uint32_t dwFlockID = 0;
    uint32_t dwSenderID = 0;
    uint16_t wTextLen = 0;  // with the NUL
    // char text[]
};
static_assert(sizeof(stSendFlockGlimmerUserCmd) == 16, "6/95 head is 16 bytes");

// 6/12: someone applies to join a flock I manage.
struct stApplyGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    char szUserName[33] = {};
    uint8_t byText[33] = {};
    char szFlockName[33] = {};
    uint32_t dwValue = 0;
};

// 6/15: an invitation into a flock (byKind 1) or its answer (byKind 2).
struct stInviteGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint8_t byName[33] = {};
    uint8_t byValue = 0;
    char szText[33] = {};
    uint8_t byKind = 0;
    uint8_t byAnswer = 0;
    uint32_t dwValue = 0;
    uint8_t byFlockName[33] = {};
};

// Two numbers: 6/17 (flock, user), 6/34 (u32, user), 6/82 (forwarded as is).
struct stTwoIdsGroupUserCmd : stNullUserCmd {
    uint32_t dwFirst = 0;
    uint32_t dwSecond = 0;
};

// One number: 6/19, 6/32 (the flock dissolved), 6/71 (a new discussion group).
struct stOneIdGroupUserCmd : stNullUserCmd {
    uint32_t dwID = 0;
};

// 6/18: members added; wCount entries follow.
struct stMembersAddedGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwVersion = 0;
    uint32_t dwCount = 0;
    uint8_t byRest[5] = {};
};

struct stMemberAddedEntry {
    uint32_t dwUserID;
    uint32_t dwHeadNumber;  // 0 read as 1
    uint16_t wState;        // 0 read as 1
    uint8_t byRest[2];
    uint8_t bySex;
    char szCardName[33];
};
static_assert(sizeof(stMemberAddedEntry) == 46, "a 6/18 entry is 46 bytes");

// 6/20: a member left, or was put out by an operator.
struct stMemberLeftGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwOperatorID = 0;
    uint8_t byText1[33] = {};
    uint8_t byText2[33] = {};
    uint32_t dwVersion = 0;
    uint8_t byValue = 0;
};

// 6/22: a member removed.
struct stMemberRemovedGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwVersion = 0;
    uint32_t dwUserID = 0;
};

// 6/24: a flock's data after logon.
struct stFlockDataGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    stFlockData data = {};
    uint32_t dwServerVersion = 0;
    uint32_t dwNumber1 = 0;
    uint32_t dwNumber2 = 0;
    uint8_t byFlag = 0;
};

// 6/29: a member's new role.
struct stMemberRoleGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwMask = 0;
    uint32_t dwVersion = 0;
};

// 6/35: a flock notice of a kind (1 to 4).
struct stFlockNoticeGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint8_t byKind = 0;
    uint32_t dwUserID = 0;
};

// 6/36: the creator role moved.
struct stCreatorGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwNewCreatorID = 0;
    uint32_t dwVersion = 0;
};

// 6/37: a member's card name; the client sends the same layout with
// version 0.
struct stCardNameGroupUserCmd : stNullUserCmd {
    stCardNameGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_CARD_NAME) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    char szCardName[33] = {};
    uint32_t dwVersion = 0;
    uint8_t byCardNameShown = 0;
};

// 6/38: a member's presence.
struct stMemberStateGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint16_t wState = 0;  // 0 read as 1
};

// 6/49 (flock) and 6/85 (discussion group): a member's id changed.
struct stMemberIdGroupUserCmd : stNullUserCmd {
    uint32_t dwGroupID = 0;
    uint32_t dwOldID = 0;
    uint32_t dwNewID = 0;
    uint32_t dwVersion = 0;
};

// 6/51: a member's whole card.
struct stMemberCardGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    char szCardName[33] = {};
    char szCardPhone[33] = {};
    char szCardMail[81] = {};
    char szCardNote[65] = {};
    uint8_t byFixedCard = 0;  // 0 sets flag bit 2
};

// 6/53: a notice about a user and a flock.
struct stFlockUserNoticeGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwValue = 0;
    uint32_t dwSourceID = 0;
    uint8_t byName[33] = {};
};

// 6/56: a notice with a byte.
struct stFlockValueNoticeGroupUserCmd : stNullUserCmd {
    uint32_t dwValue = 0;
    uint32_t dwSourceID = 0;
    uint8_t byRest[33] = {};
    uint8_t byKind = 0;
};

// 6/96: the flock's flag.
struct stFlockFlagGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwValue = 0;
    uint8_t byFlag = 0;
};

// 6/97: my application to a flock was agreed.
struct stApplyAgreedGroupUserCmd : stNullUserCmd {
    uint32_t dwFlockID = 0;
    uint32_t dwValue = 0;
    char szFlockName[33] = {};
    uint32_t dwUserID = 0;
    char szUserName[33] = {};
};

// 6/72: a discussion group whole; byCount member ids (u32) follow.
struct stDiscussGroupGroupUserCmd : stNullUserCmd {
    uint32_t dwGroupID = 0;
    uint8_t byCount = 0;
    uint32_t dwVersion = 0;
    char szName[33] = {};
};

// 6/74: members added to a discussion group; dwCount ids (u32) follow.
struct stDiscussAddGroupUserCmd : stNullUserCmd {
    uint32_t dwGroupID = 0;
    uint32_t dwVersion = 0;
    uint32_t dwCount = 0;
};

// 6/76: a member left a discussion group.
struct stDiscussLeftGroupUserCmd : stNullUserCmd {
    uint32_t dwGroupID = 0;
    uint32_t dwVersion = 0;
    uint32_t dwUserID = 0;
};

// 6/78 (a discussion group's head) and 6/83 (its public data changed).
struct stDiscussInfoGroupUserCmd : stNullUserCmd {
    uint32_t dwGroupID = 0;
    char szName[33] = {};
    uint32_t dwVersion = 0;
};

// 6/75 (leave a discussion group) and 6/80 (ask for its member list).
struct stDiscussRequestGroupUserCmd : stNullUserCmd {
    explicit stDiscussRequestGroupUserCmd(uint8_t byPara = protocol::GROUPUSER_PARA_DISCUSS_MEMBERS)
        : stNullUserCmd(protocol::GROUPUSER_CMD, byPara) {}
    uint32_t dwGroupID = 0;
};
static_assert(sizeof(stDiscussRequestGroupUserCmd) == 10, "6/75 and 6/80 are 10 bytes");

// 6/75: the own user leaves the discussion group; no reply is awaited.
struct stQuitDiscussGroupUserCmd : stDiscussRequestGroupUserCmd {
    explicit stQuitDiscussGroupUserCmd(uint32_t dwID = 0)
        : stDiscussRequestGroupUserCmd(protocol::GROUPUSER_PARA_DISCUSS_LEAVE)
    {
        dwGroupID = dwID;
    }
};
static_assert(sizeof(stQuitDiscussGroupUserCmd) == 10, "6/75 is 10 bytes");

// 6/84: another user added me to a discussion group.
struct stDiscussInvitedGroupUserCmd : stNullUserCmd {
    uint32_t dwGroupID = 0;
    uint32_t dwUserID = 0;
};

// 6/90: two numbers forwarded as they are.
struct stDiscussForwardGroupUserCmd : stNullUserCmd {
    uint32_t dwUnused = 0;
    uint16_t wFirst = 0;
    uint16_t wSecond = 0;
};

// One member of 6/70 and 6/73: the flock he was picked from, 0 when he
// was picked among the friend groups.
struct stDisGrpMemberEntry {
    uint32_t dwUserID = 0;
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stDisGrpMemberEntry) == 8, "discussion-group member entries are 8 bytes");

// The most members 6/70 and 6/73 carry: a group holds 20 people.
const unsigned kDisGrpMaxMembers = 20;

// 6/70: make a discussion group; byCount entries follow, the own user first.
struct stCreateDisGrpGroupUserCmd : stNullUserCmd {
    stCreateDisGrpGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_CREATE) {}
    uint32_t dwReserved = 0;
    uint8_t byCount = 0;
    char szName[33] = {};
};
static_assert(sizeof(stCreateDisGrpGroupUserCmd) == 44, "6/70 head is 44 bytes");

// 6/73: add members to a discussion group; dwCount entries follow.
struct stAddDisGrpUserGroupUserCmd : stNullUserCmd {
    stAddDisGrpUserGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISCUSS_INVITE) {}
    uint32_t dwGroupID = 0;
    uint32_t dwCount = 0;
};
static_assert(sizeof(stAddDisGrpUserGroupUserCmd) == 14, "6/73 head is 14 bytes");

// 6/27: the flock's data, answered with 6/28.
struct stRequestFlockDataGroupUserCmd : stNullUserCmd {
    stRequestFlockDataGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_FLOCK_DATA_27) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stRequestFlockDataGroupUserCmd) == 10, "6/27 is 10 bytes");

// 6/28: a flock's data with its announcement and introduction, each text
// NUL-terminated inside its field.
struct stFlockInfoGroupUserCmd : stNullUserCmd {
    stFlockInfoGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_UPDATE_GROUP) {}
    uint32_t dwFlockID = 0;
    char szName[33] = {};
    uint32_t dwUnknown43 = 0;
    uint32_t dwCreatorID = 0;
    uint32_t dwUnknown51 = 0;
    uint16_t wKind = 0;
    uint16_t wSubKind = 0;
    char szAnnouncement[129] = {};
    char szIntro[129] = {};
    uint32_t dwUnknown317 = 0;
    uint32_t dwMemberLimit = 0;
};

// 6/91: the pictures the user sent to flocks today. The client asks
// (byCount 0) or counts one more (1); the server answers with wCount.
struct stFlockPictureCountGroupUserCmd : stNullUserCmd {
    stFlockPictureCountGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_FORWARD_91) {}
    uint32_t dwFlockID = 0;
    uint16_t wCount = 0;
    uint8_t byCount = 0;
};

// 6/45 as the client sends it: the user's receive mode of a flock, 1 to 4
// kept on the server, RECEIVE_MODE_LOCAL kept on this client only.
struct stSetFlockReceiveModeGroupUserCmd : stNullUserCmd {
    enum : uint8_t { RECEIVE_MODE_LOCAL = 5 };
    stSetFlockReceiveModeGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_RECEIVE_MODE) {}
    uint32_t dwFlockID = 0;
    uint8_t byMode = 0;
};
static_assert(sizeof(stSetFlockReceiveModeGroupUserCmd) == 11, "6/45 as sent is 11 bytes");

// 6/21 (leave a flock) and 6/31 (dismiss one's own flock), as the client
// sends them; no reply is awaited.
struct stFlockLeaveGroupUserCmd : stNullUserCmd {
    explicit stFlockLeaveGroupUserCmd(uint8_t byPara) : stNullUserCmd(protocol::GROUPUSER_CMD, byPara) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stFlockLeaveGroupUserCmd) == 10, "6/21 and 6/31 are 10 bytes");

// 6/1 (create, id 0), 6/21 (leave), 6/31 (dismiss), 6/44 (receive mode):
// a request naming one flock.
struct stFlockIDCmd : stNullUserCmd {
    stFlockIDCmd(uint8_t para, uint32_t dwID) : stNullUserCmd(protocol::GROUPUSER_CMD, para), dwFlockID(dwID) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stFlockIDCmd) == 10, "a flock request is 10 bytes");

// 6/19 as the client sends it: a manager puts a member out of the flock.
struct stRemoveFlockUserGroupUserCmd : stNullUserCmd {
    stRemoveFlockUserGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REMOVE_MEMBER) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stRemoveFlockUserGroupUserCmd) == 14, "6/19 as sent is 14 bytes");

// 6/29 as the creator sends it: the member's new role, FLOCKMASK_ADMIN or
// 0 for an ordinary member.
struct stSetFlockUserMaskGroupUserCmd : stNullUserCmd {
    stSetFlockUserMaskGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MEMBER_ROLE) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwMask = 0;
    uint32_t dwReserved = 0;
};
static_assert(sizeof(stSetFlockUserMaskGroupUserCmd) == 22, "6/29 as sent is 22 bytes");

// 6/39: the flock's join rule, 1 verification, 2 nobody, 3 anybody.
struct stSetFlockVerifyTypeGroupUserCmd : stNullUserCmd {
    stSetFlockVerifyTypeGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SET_VERIFY_TYPE) {}
    uint32_t dwFlockID = 0;
    uint8_t byVerifyType = 0;
};
static_assert(sizeof(stSetFlockVerifyTypeGroupUserCmd) == 11, "6/39 is 11 bytes");

// 6/52: the own card in a flock; byFixedCard 1 keeps the managers from
// editing it.
struct stSetFlockCardGroupUserCmd : stNullUserCmd {
    stSetFlockCardGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SET_CARD) {}
    uint32_t dwFlockID = 0;
    char szCardName[33] = {};
    char szCardPhone[33] = {};
    char szCardMail[81] = {};
    char szCardNote[65] = {};
    uint8_t byFixedCard = 0;
};
static_assert(sizeof(stSetFlockCardGroupUserCmd) == 223, "6/52 is 223 bytes");

// 6/44: the receive mode the server keeps for the own user.
struct stRequestFlockMsgRecvModeGroupUserCmd : stNullUserCmd {
    stRequestFlockMsgRecvModeGroupUserCmd()
        : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_RECEIVE_MODE) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stRequestFlockMsgRecvModeGroupUserCmd) == 10, "6/44 is 10 bytes");

// 6/50: a member's card, answered by 6/51.
struct stRequestFlockCardGroupUserCmd : stNullUserCmd {
    stRequestFlockCardGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_CARD) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stRequestFlockCardGroupUserCmd) == 14, "6/50 is 14 bytes");

struct stAskFlockCardCmd : stNullUserCmd {
    stAskFlockCardCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_REQUEST_CARD) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stAskFlockCardCmd) == 14, "6/50 is 14 bytes");

// 6/33: the creator hands the flock to a member.
struct stDisposeFlockGroupUserCmd : stNullUserCmd {
    stDisposeFlockGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISPOSE) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stDisposeFlockGroupUserCmd) == 14, "6/33 is 14 bytes");

// 6/35: the member's answer to the offer, 1 accept, 2 refuse.
struct stDisposeFlockAnswerGroupUserCmd : stNullUserCmd {
    stDisposeFlockAnswerGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_DISPOSE_ANSWER) {}
    uint32_t dwFlockID = 0;
    uint8_t byAnswer = 0;
    uint8_t byReserved[37] = {};
};
static_assert(sizeof(stDisposeFlockAnswerGroupUserCmd) == 48, "6/35 is 48 bytes");

// 6/55: a manager sets a member's card.
struct stManagerSetFlockCardGroupUserCmd : stNullUserCmd {
    stManagerSetFlockCardGroupUserCmd()
        : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_MANAGER_SET_CARD) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    char szCardName[33] = {};
    char szCardPhone[33] = {};
    char szCardMail[81] = {};
    char szCardNote[65] = {};
};
static_assert(sizeof(stManagerSetFlockCardGroupUserCmd) == 226, "6/55 is 226 bytes");

#pragma pack(pop)

#define GROUPUSER_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::GROUPUSER_CMD, __VA_ARGS__)
GROUPUSER_RECORDS(GROUPUSER_RECORD_LAYOUT)
#undef GROUPUSER_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kGroupUserRecords[] = {GROUPUSER_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
