#pragma once
// Creating a flock, inviting people into one and answering a request to
// join one: 6/2, 6/13 and 6/14 as the client sends them. Shared by the
// client and the test server; packed and little-endian as they travel.
#include "IMLib/Protocol/GroupUserCmd.h"

namespace protocol {
const uint8_t GROUPUSER_PARA_CREATE_QUERY = 1;
const uint8_t GROUPUSER_PARA_CREATE = 2;
const uint8_t GROUPUSER_PARA_INVITE_MEMBERS = 13;
const uint8_t GROUPUSER_PARA_JOIN_ANSWER = 14;

// The results of 6/3 the client acts on.
const uint8_t FLOCK_CREATE_ALLOWED = 1;
const uint8_t FLOCK_CREATE_ACCEPTED = 4;
const uint8_t FLOCK_CREATE_AGAIN = 7;

// The decisions of 6/14.
const uint8_t FLOCK_JOIN_ACCEPT = 1;
const uint8_t FLOCK_JOIN_REFUSE = 2;
} // namespace protocol

#pragma pack(push, 1)

// 6/2: create a flock of this name, category and join rule.
struct stCreateFlockGroupUserCmd : stNullUserCmd {
    stCreateFlockGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_CREATE) {}
    uint32_t dwFlockID = 0;
    char szName[33] = {};
    uint32_t dwReserved = 0;
    uint16_t wCategory = 0;
    uint16_t wSubCategory = 0;
    uint8_t byReserved[129] = {};
    char szIntroduction[129] = {};
    char szReserved[17] = {};
    uint8_t byJoinRule = 0;
};
static_assert(sizeof(stCreateFlockGroupUserCmd) == 327, "6/2 is 327 bytes");

// 6/13 head: dwCount user ids follow; at most kMaxInvited travel at once.
struct stInviteMembersGroupUserCmd : stNullUserCmd {
    static const uint32_t kMaxInvited = 256;
    stInviteMembersGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_INVITE_MEMBERS) {}
    uint32_t dwFlockID = 0;
    uint32_t dwCount = 0;
};
static_assert(sizeof(stInviteMembersGroupUserCmd) == 14, "6/13 head is 14 bytes");

// 6/14: a manager's answer to a request to join.
struct stJoinAnswerGroupUserCmd : stNullUserCmd {
    stJoinAnswerGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_JOIN_ANSWER) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    uint8_t byDecision = 0;
    char szReason[33] = {};
};
static_assert(sizeof(stJoinAnswerGroupUserCmd) == 48, "6/14 is 48 bytes");

#pragma pack(pop)
