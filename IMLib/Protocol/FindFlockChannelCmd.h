#pragma once
// The finds of flocks and of voice channels: category 6 asks flocks by
// number or by category, a flock's join rule and to join it; category 13
// asks channels by id, by name or by type and keyword; 28/18 a channel's
// information. Shared by the client and the test server; packed and
// little-endian as they travel.
#include "IMLib/Protocol/GroupUserCmd.h"
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t GROUPUSER_PARA_ASK_JOIN_RULE = 9;
const uint8_t GROUPUSER_PARA_JOIN_RULE = 10;
const uint8_t GROUPUSER_PARA_JOIN = 11;
const uint8_t GROUPUSER_PARA_SEARCH_BY_NUMBER = 25;
const uint8_t GROUPUSER_PARA_SEARCH_RESULT = 26;
const uint8_t GROUPUSER_PARA_SEARCH_BY_TYPE = 92;
const uint8_t GROUPUSER_PARA_SORTED_SEARCH_RESULT = 93;

const uint8_t FIND_VOICE_CMD = 13;
const uint8_t FIND_VOICE_PARA_COLLECT = 70;
const uint8_t FIND_VOICE_PARA_BY_ID = 73;
const uint8_t FIND_VOICE_PARA_FOUND_ONE = 75;
const uint8_t FIND_VOICE_PARA_BY_NAME = 76;
const uint8_t FIND_VOICE_PARA_FOUND_LIST = 77;
const uint8_t FIND_VOICE_PARA_CLASSIFIED = 143;
const uint8_t FIND_VOICE_PARA_CLASSIFIED_RESULT = 144;
const uint8_t CHANNEL_INFO_CMD = 28;
const uint8_t CHANNEL_INFO_PARA_REQUEST = 18;

// The join rules a flock answers with, and its full mark.
const uint8_t FLOCK_JOIN_VERIFY = 1;
const uint8_t FLOCK_JOIN_NOBODY = 2;
const uint8_t FLOCK_JOIN_ANYBODY = 3;
const uint8_t FLOCK_FULL = 2;
} // namespace protocol

#pragma pack(push, 1)

// 6/25: the flock with this number.
struct stSearchFlockByIDGroupUserCmd : stNullUserCmd {
    stSearchFlockByIDGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SEARCH_BY_NUMBER) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stSearchFlockByIDGroupUserCmd) == 10, "6/25 is 10 bytes");

// 6/92: the flocks of a category's item, from a page counter on.
struct stSearchFlockByTypeGroupUserCmd : stNullUserCmd {
    stSearchFlockByTypeGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_SEARCH_BY_TYPE) {}
    uint32_t dwZero = 0;
    uint16_t wCategory = 0;
    uint16_t wItem = 0;
    uint32_t dwPage = 0;
};
static_assert(sizeof(stSearchFlockByTypeGroupUserCmd) == 18, "6/92 is 18 bytes");

// One found flock in 6/26 and 6/93.
struct stSearchFlockInfo {
    uint32_t dwFlockID = 0;
    uint32_t dwReserved = 0;
    char szName[33] = {};
    uint32_t dwCreatorID = 0;
    int32_t nMembers = 0;
    uint32_t dwReserved2 = 0;
};
static_assert(sizeof(stSearchFlockInfo) == 53, "a found flock is 53 bytes");

// The head of 6/26 and 6/93; count entries follow.
struct stSearchFlockResultHead : stNullUserCmd {
    uint32_t dwReserved = 0;
    uint16_t wPage = 0;
    uint16_t wCount = 0;
};
static_assert(sizeof(stSearchFlockResultHead) == 14, "the found flocks start at 14");

// 6/9: a flock's join rule.
struct stRequestFlockVerifyTypeGroupUserCmd : stNullUserCmd {
    stRequestFlockVerifyTypeGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_ASK_JOIN_RULE) {}
    uint32_t dwFlockID = 0;
};
static_assert(sizeof(stRequestFlockVerifyTypeGroupUserCmd) == 10, "6/9 is 10 bytes");

// 6/10, as far as the find reads it.
struct stReturnFlockVerifyTypeGroupUserCmd : stNullUserCmd {
    stReturnFlockVerifyTypeGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_JOIN_RULE) {}
    uint32_t dwFlockID = 0;
    uint8_t byRule = 0;
    uint8_t byFull = 0;
};
static_assert(sizeof(stReturnFlockVerifyTypeGroupUserCmd) == 12, "6/10 is read to byte 11");

// 6/11: asks to join, with a verification text or none.
struct stRequestJoinFlockGroupUserCmd : stNullUserCmd {
    stRequestJoinFlockGroupUserCmd() : stNullUserCmd(protocol::GROUPUSER_CMD, protocol::GROUPUSER_PARA_JOIN) {}
    uint32_t dwFlockID = 0;
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
    char szText[33] = {};
};
static_assert(sizeof(stRequestJoinFlockGroupUserCmd) == 80, "6/11 is 80 bytes");

// 13/73 and 28/18 and 13/70: a channel by its id.
struct stFindChannelIDCmd : stNullUserCmd {
    stFindChannelIDCmd(uint8_t byCmd, uint8_t byPara, uint64_t qwID) : stNullUserCmd(byCmd, byPara), qwChannelID(qwID) {}
    uint64_t qwChannelID = 0;
};
static_assert(sizeof(stFindChannelIDCmd) == 14, "13/73, 13/70 and 28/18 are 14 bytes");

// 13/76: the channels of this name.
struct stFindChannelByNameUserCmd : stNullUserCmd {
    stFindChannelByNameUserCmd() : stNullUserCmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_BY_NAME) {}
    char szName[41] = {};
};
static_assert(sizeof(stFindChannelByNameUserCmd) == 47, "13/76 is 47 bytes");

// 13/143: the channels of a type and sub-type, or of a keyword, a page.
struct stFindChannelClassifiedUserCmd : stNullUserCmd {
    stFindChannelClassifiedUserCmd() : stNullUserCmd(protocol::FIND_VOICE_CMD, protocol::FIND_VOICE_PARA_CLASSIFIED) {}
    uint32_t dwZero1 = 0;
    uint32_t dwZero2 = 0;
    uint8_t byMainType = 0;
    uint16_t wPage = 0;
    char szKeyword[41] = {};
    uint32_t dwSubType = 0;
};
static_assert(sizeof(stFindChannelClassifiedUserCmd) == 62, "13/143 is 62 bytes");

// 13/75: the one channel found by id.
struct stFoundChannelOneHead : stNullUserCmd {
    uint8_t reserved[8] = {};
    uint64_t qwChannelID = 0;
};

// 13/77: the head before the ids found by name.
struct stFoundChannelListHead : stNullUserCmd {
    uint8_t reserved[8] = {};
    uint16_t wCount = 0;
};
static_assert(sizeof(stFoundChannelListHead) == 16, "13/77's ids start at 16");

// 13/144: the head before the channels of a classified page.
struct stFoundChannelClassifiedHead : stNullUserCmd {
    uint8_t reserved[9] = {};
    uint16_t wPage = 0;
    uint16_t wCount = 0;
    uint8_t byEnd = 0;
};

struct stFoundChannelItem {
    uint64_t qwChannelID = 0;
    char szName[41] = {};
};
static_assert(sizeof(stFoundChannelItem) == 49, "a classified channel is 49 bytes");

#pragma pack(pop)
