#pragma once
// Category 5: friend groups, presence, users' information, friend requests
// and id changes. Texts are 8-bit in the system code page and need not end
// inside their fields.
#include "IMBaseLib/UserBaseInfo.h"
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/PersonFields.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 5 the client receives, one line each
// (IMLib/Protocol/RecordList.h): sub-command, constant, layout, its size,
// way and log name. RelationRecords.h expands it once every layout is
// declared.
#define RELATION_RECORDS(X) \
    X(1, GROUP_LIST, stFriendGroupListRelationUserCmd, 8, RECORD_RECEIVED, "friend groups") \
    X(8, STATE, stUserStateRelationUserCmd, 12, RECORD_RECEIVED, "presence") \
    X(9, STATE_LIST, stUserStateListRelationUserCmd, 8, RECORD_RECEIVED, "presence list") \
    X(11, ADD_REPLY, stAddReplyRelationUserCmd, 52, RECORD_RECEIVED, "add reply") \
    X(13, ADDED_BY, stAddedByRelationUserCmd, 47, RECORD_RECEIVED, "added by") \
    X(14, ADD_SUCCEEDED, stAddSucceededRelationUserCmd, 47, RECORD_RECEIVED, "added") \
    X(16, REQUEST, stFriendRequestRelationUserCmd, 82, RECORD_RECEIVED, "friend request") \
    X(18, ACCEPTED, stRequestAcceptedRelationUserCmd, 83, RECORD_RECEIVED, "request accepted") \
    X(21, REFUSED, stRequestRefusedRelationUserCmd, 49, RECORD_RECEIVED, "request refused") \
    X(22, LIST_FULL, stNullUserCmd, 6, RECORD_RECEIVED, "friend list full") \
    X(25, FULL_INFO, stUserFullInfoRelationUserCmd, 1356, RECORD_RECEIVED, "full information") \
    X(27, REMARK, stUserRemarkInfoRelationUserCmd, 222, RECORD_RECEIVED, "remark") \
    X(28, BASE_INFO_LIST, stUserBaseInfoListRelationUserCmd, 8, RECORD_RECEIVED, "base information") \
    X(29, ADDED_TO_GROUP, stAddedToGroupRelationUserCmd, 259, RECORD_RECEIVED, "added to a group") \
    X(38, ID_CHANGES, stIdChangesRelationUserCmd, 8, RECORD_RECEIVED, "id changes") \
    X(43, CHANNEL_LEVEL, stMemberLevelRelationUserCmd, 12, RECORD_RECEIVED, "member level") \
    X(45, CHANNEL_LEVEL_BADGES, stMemberTipsRelationUserCmd, 13, RECORD_RECEIVED, "member tips") \
    X(46, CURRENT_CHANNEL, stFriendChannelRelationUserCmd, 18, RECORD_RECEIVED, "friend channel") \
    X(47, GROUP_ORDER, stGroupOrderChangedRelationUserCmd, 10, RECORD_RECEIVED, "group order") \
    X(49, GUILD_INFO, stGuildInfoRelationUserCmd, 11, RECORD_RECEIVED, "guild")

namespace protocol {
const uint8_t RELATION_CMD = 5;
#define RELATION_PARA_CONSTANT(para, NAME, ...) const uint8_t RELATION_PARA_##NAME = para;
RELATION_RECORDS(RELATION_PARA_CONSTANT)
#undef RELATION_PARA_CONSTANT
// Sent only.
const uint8_t RELATION_PARA_ASK_CHANNEL_LEVEL_BADGES = 44;
const uint8_t RELATION_PARA_ASK_EXTENDED_DATA = 48;

// Purposes of a full-information reply.
const uint32_t FULLINFO_FOR_LIST = 0;
const uint32_t FULLINFO_SEE_INFO = 1;
const uint32_t FULLINFO_SEE_INFO_NO_ADD = 2;
} // namespace protocol

#pragma pack(push, 1)

// 5/1: wCount groups follow, each a stFriendGroupEntry and its members.
struct stFriendGroupListRelationUserCmd : stNullUserCmd {
    stFriendGroupListRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_GROUP_LIST) {}
    uint16_t wCount = 0;
};

// One group of 5/1; wMemberCount member ids (u32) follow.
struct stFriendGroupEntry {
    uint16_t wGroupID;
    char szName[33];
    uint16_t wMemberCount;
};
static_assert(sizeof(stFriendGroupEntry) == 37, "a 5/1 group head is 37 bytes");

// 5/8: one presence change.
struct stUserStateRelationUserCmd : stNullUserCmd {
    stUserStateRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_STATE) {}
    uint32_t dwUserID = 0;
    uint16_t wState = 0;
};

// 5/9: wCount stUserStateEntry follow.
struct stUserStateListRelationUserCmd : stNullUserCmd {
    stUserStateListRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_STATE_LIST) {}
    uint16_t wCount = 0;
};

struct stUserStateEntry {
    uint32_t dwUserID;
    uint16_t wState;
};
static_assert(sizeof(stUserStateEntry) == 6, "a 5/9 entry is 6 bytes");

// 5/13: another user put me on his friend list.
struct stAddedByRelationUserCmd : stNullUserCmd {
    stAddedByRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ADDED_BY) {}
    uint32_t dwUserID = 0;
    uint8_t byRest[37] = {};
};

// 5/16: a friend request.
struct stFriendRequestRelationUserCmd : stNullUserCmd {
    stFriendRequestRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_REQUEST) {}
    uint32_t dwUserID = 0;
    char szName[33] = {};
    char szText[37] = {};
    uint16_t wValue = 0;
};

// 5/18: my request was accepted.
struct stRequestAcceptedRelationUserCmd : stNullUserCmd {
    stRequestAcceptedRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ACCEPTED) {}
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint8_t byRest[33] = {};
    uint8_t byAnswer = 0;  // 1 accepted and added me too, 2 accepted
    uint32_t dwValue = 0;
    uint16_t wValue = 0;
};

// 5/21: my request was refused; wLength bytes of reason follow.
struct stRequestRefusedRelationUserCmd : stNullUserCmd {
    stRequestRefusedRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_REFUSED) {}
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint32_t dwValue = 0;
    uint16_t wLength = 0;
};

// 5/25: a user's full information.
struct stUserFullInfoRelationUserCmd : stNullUserCmd {
    stUserFullInfoRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_FULL_INFO) {}
    uint32_t dwUserID = 0;
    stPersonBaseFields person;
    uint8_t byUnused1[65] = {};
    uint8_t byBetaMedal = 0;
    uint32_t dwBadgeFlags = 0;
    uint8_t byUnused2 = 0;
    stPersonContactFields contact;
    uint32_t dwHeadNumber = 0;  // below 1 is taken as 1
    uint8_t byHeadType = 0;
    char szUserDefHead[65] = {};
    uint32_t dwPurpose = 0;     // protocol::FULLINFO_*
    stPersonBackgroundFields background;
};

// 5/27: the remarks the own user keeps on a contact.
struct stUserRemarkInfoRelationUserCmd : stNullUserCmd {
    stUserRemarkInfoRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_REMARK) {}
    uint32_t dwUserID = 0;
    char szRemarkName[33] = {};
    char szRemarkPhone[33] = {};
    char szRemarkMail[81] = {};
    char szRemarkOther[65] = {};
};

// 5/28: wCount stUserBaseInfo follow.
struct stUserBaseInfoListRelationUserCmd : stNullUserCmd {
    stUserBaseInfoListRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_BASE_INFO_LIST) {}
    uint16_t wCount = 0;
};

// 5/29: a user was put into one of my friend groups.
struct stAddedToGroupRelationUserCmd : stNullUserCmd {
    stAddedToGroupRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ADDED_TO_GROUP) {}
    stUserBaseInfo info = {};
    uint16_t wGroupID = 0;
};

// 5/38: wCount stIdChangeEntry follow.
struct stIdChangesRelationUserCmd : stNullUserCmd {
    stIdChangesRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ID_CHANGES) {}
    uint16_t wCount = 0;
};

struct stIdChangeEntry {
    uint32_t dwNewID;
    uint32_t dwOldID;
};
static_assert(sizeof(stIdChangeEntry) == 8, "a 5/38 entry is 8 bytes");

// 5/44: a user's level and icons for the tips.
struct stUserInfoRequestCmd : stNullUserCmd {
    stUserInfoRequestCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ASK_CHANNEL_LEVEL_BADGES) {}
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stUserInfoRequestCmd) == 10, "5/44 is 10 bytes");

#pragma pack(pop)
