#pragma once
// Category 5: friend groups, presence, users' information, friend requests
// and id changes. Texts are 8-bit in the system code page and need not end
// inside their fields.
#include "IMBaseLib/UserBaseInfo.h"
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/PersonFields.h"

namespace protocol {
const uint8_t RELATION_CMD = 5;
const uint8_t RELATION_PARA_GROUP_LIST = 1;
const uint8_t RELATION_PARA_STATE = 8;
const uint8_t RELATION_PARA_STATE_LIST = 9;
const uint8_t RELATION_PARA_ADD_REPLY = 11;
const uint8_t RELATION_PARA_ADDED_BY = 13;
const uint8_t RELATION_PARA_ADD_SUCCEEDED = 14;
const uint8_t RELATION_PARA_REQUEST = 16;
const uint8_t RELATION_PARA_ACCEPTED = 18;
const uint8_t RELATION_PARA_REFUSED = 21;
const uint8_t RELATION_PARA_LIST_FULL = 22;
const uint8_t RELATION_PARA_FULL_INFO = 25;
const uint8_t RELATION_PARA_REMARK = 27;
const uint8_t RELATION_PARA_BASE_INFO_LIST = 28;
const uint8_t RELATION_PARA_ADDED_TO_GROUP = 29;
const uint8_t RELATION_PARA_ID_CHANGES = 38;
const uint8_t RELATION_PARA_CHANNEL_LEVEL = 43;
const uint8_t RELATION_PARA_ASK_CHANNEL_LEVEL_BADGES = 44;
const uint8_t RELATION_PARA_CHANNEL_LEVEL_BADGES = 45;
const uint8_t RELATION_PARA_CURRENT_CHANNEL = 46;
const uint8_t RELATION_PARA_GROUP_ORDER = 47;
const uint8_t RELATION_PARA_ASK_EXTENDED_DATA = 48;
const uint8_t RELATION_PARA_GUILD_INFO = 49;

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
static_assert(sizeof(stFriendGroupListRelationUserCmd) == 8, "5/1 head is 8 bytes");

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
static_assert(sizeof(stUserStateRelationUserCmd) == 12, "5/8 is 12 bytes");

// 5/9: wCount stUserStateEntry follow.
struct stUserStateListRelationUserCmd : stNullUserCmd {
    stUserStateListRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_STATE_LIST) {}
    uint16_t wCount = 0;
};
static_assert(sizeof(stUserStateListRelationUserCmd) == 8, "5/9 head is 8 bytes");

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
static_assert(sizeof(stAddedByRelationUserCmd) == 47, "5/13 is 47 bytes");

// 5/16: a friend request.
struct stFriendRequestRelationUserCmd : stNullUserCmd {
    stFriendRequestRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_REQUEST) {}
    uint32_t dwUserID = 0;
    char szName[33] = {};
    char szText[37] = {};
    uint16_t wValue = 0;
};
static_assert(sizeof(stFriendRequestRelationUserCmd) == 82, "5/16 is 82 bytes");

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
static_assert(sizeof(stRequestAcceptedRelationUserCmd) == 83, "5/18 is 83 bytes");

// 5/21: my request was refused; wLength bytes of reason follow.
struct stRequestRefusedRelationUserCmd : stNullUserCmd {
    stRequestRefusedRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_REFUSED) {}
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint32_t dwValue = 0;
    uint16_t wLength = 0;
};
static_assert(sizeof(stRequestRefusedRelationUserCmd) == 49, "5/21 head is 49 bytes");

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
static_assert(sizeof(stUserFullInfoRelationUserCmd) == 1356, "5/25 is 1356 bytes");

// 5/27: the remarks the own user keeps on a contact.
struct stUserRemarkInfoRelationUserCmd : stNullUserCmd {
    stUserRemarkInfoRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_REMARK) {}
    uint32_t dwUserID = 0;
    char szRemarkName[33] = {};
    char szRemarkPhone[33] = {};
    char szRemarkMail[81] = {};
    char szRemarkOther[65] = {};
};
static_assert(sizeof(stUserRemarkInfoRelationUserCmd) == 222, "5/27 is 222 bytes");

// 5/28: wCount stUserBaseInfo follow.
struct stUserBaseInfoListRelationUserCmd : stNullUserCmd {
    stUserBaseInfoListRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_BASE_INFO_LIST) {}
    uint16_t wCount = 0;
};
static_assert(sizeof(stUserBaseInfoListRelationUserCmd) == 8, "5/28 head is 8 bytes");

// 5/29: a user was put into one of my friend groups.
struct stAddedToGroupRelationUserCmd : stNullUserCmd {
    stAddedToGroupRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ADDED_TO_GROUP) {}
    stUserBaseInfo info = {};
    uint16_t wGroupID = 0;
};
static_assert(sizeof(stAddedToGroupRelationUserCmd) == 259, "5/29 is 259 bytes");

// 5/38: wCount stIdChangeEntry follow.
struct stIdChangesRelationUserCmd : stNullUserCmd {
    stIdChangesRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ID_CHANGES) {}
    uint16_t wCount = 0;
};
static_assert(sizeof(stIdChangesRelationUserCmd) == 8, "5/38 head is 8 bytes");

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
