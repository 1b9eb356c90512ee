#pragma once
// The category-5 requests the contact lists send: friend-group changes,
// friend requests and their answers, remarks, a friend's channel; the
// channel invitation 13/223; and the replies the contact lists read. Texts are 8-bit in the OEM code page, cut to
// their field minus one byte and NUL-terminated. The 5/27 remark record is
// stUserRemarkInfoRelationUserCmd of RelationCmd.h.
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

namespace protocol {
const uint8_t RELATION_PARA_DELETE_FRIEND = 4;
const uint8_t RELATION_PARA_MOVE_FRIEND = 5;
const uint8_t RELATION_PARA_SET_GROUP = 6;
const uint8_t RELATION_PARA_DELETE_GROUP = 7;
const uint8_t RELATION_PARA_ADD_REQUEST = 10;
const uint8_t RELATION_PARA_ADD_DIRECT = 12;
const uint8_t RELATION_PARA_VERIFY_REQUEST = 15;
const uint8_t RELATION_PARA_VERIFY_ANSWER = 17;
const uint8_t RELATION_PARA_VERIFY_REFUSE = 20;
const uint8_t RELATION_PARA_ASK_REMARK = 26;
const uint8_t RELATION_PARA_BLACK_LIST = 37;
const uint8_t RELATION_PARA_ASK_CHANNEL = 41;

const uint8_t MOVE_MODE_COPY = 1;
const uint8_t MOVE_MODE_MOVE = 2;
const uint8_t VERIFY_ACCEPT_AND_ADD = 1;
const uint8_t VERIFY_ACCEPT = 2;
// The receiver refuses a longer refusal reason.
const uint16_t REFUSE_REASON_MAX = 32;
} // namespace protocol

#pragma pack(push, 1)

// 5/4: group 0 deletes the friend from every group.
struct stDeleteFriendRelationUserCmd : stNullUserCmd {
    stDeleteFriendRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_DELETE_FRIEND) {}
    uint32_t dwUserID = 0;
    uint16_t wGroupID = 0;
};
static_assert(sizeof(stDeleteFriendRelationUserCmd) == 12, "5/4 is 12 bytes");

// 5/5: mode 2 moves, 1 copies.
struct stMoveFriendRelationUserCmd : stNullUserCmd {
    stMoveFriendRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_MOVE_FRIEND) {}
    uint16_t wSourceGroupID = 0;
    uint16_t wTargetGroupID = 0;
    uint32_t dwUserID = 0;
    uint8_t byMode = 0;
};
static_assert(sizeof(stMoveFriendRelationUserCmd) == 15, "5/5 is 15 bytes");

// 5/6: creates (empty name) or renames a group.
struct stSetGroupRelationUserCmd : stNullUserCmd {
    stSetGroupRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_SET_GROUP) {}
    uint16_t wGroupID = 0;
    char szName[33] = {};
};
static_assert(sizeof(stSetGroupRelationUserCmd) == 41, "5/6 is 41 bytes");

struct stDeleteGroupRelationUserCmd : stNullUserCmd {
    stDeleteGroupRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_DELETE_GROUP) {}
    uint16_t wGroupID = 0;
};
static_assert(sizeof(stDeleteGroupRelationUserCmd) == 8, "5/7 is 8 bytes");

// 5/10: group 0 proposes none.
struct stAddRequestRelationUserCmd : stNullUserCmd {
    stAddRequestRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ADD_REQUEST) {}
    uint32_t dwUserID = 0;
    uint32_t dwGroupID = 0;
};
static_assert(sizeof(stAddRequestRelationUserCmd) == 14, "5/10 is 14 bytes");

struct stAddDirectRelationUserCmd : stNullUserCmd {
    stAddDirectRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ADD_DIRECT) {}
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint16_t wGroupID = 0;
    uint32_t dwHeadNumber = 0;
    char szRemark[33] = {};
};
static_assert(sizeof(stAddDirectRelationUserCmd) == 82, "5/12 is 82 bytes");

struct stVerifyRequestRelationUserCmd : stNullUserCmd {
    stVerifyRequestRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_VERIFY_REQUEST) {}
    uint32_t dwUserID = 0;
    char szText[33] = {};
    uint16_t wGroupID = 0;
};
static_assert(sizeof(stVerifyRequestRelationUserCmd) == 45, "5/15 is 45 bytes");

// 5/17: result 2 carries only the requester and his group value.
struct stVerifyAnswerRelationUserCmd : stNullUserCmd {
    stVerifyAnswerRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_VERIFY_ANSWER) {}
    uint32_t dwUserID = 0;
    uint8_t byResult = 0;
    uint16_t wGroupID = 0;
    uint16_t wRequesterValue = 0;
    char szRemark[33] = {};
    char szName[33] = {};
    uint32_t dwHeadNumber = 0;
};
static_assert(sizeof(stVerifyAnswerRelationUserCmd) == 85, "5/17 is 85 bytes");

// 5/20: wLength reason bytes follow, no NUL.
struct stVerifyRefuseRelationUserCmd : stNullUserCmd {
    stVerifyRefuseRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_VERIFY_REFUSE) {}
    uint32_t dwUserID = 0;
    uint8_t byRefuseLater = 0;
    uint16_t wLength = 0;
};
static_assert(sizeof(stVerifyRefuseRelationUserCmd) == 13, "5/20 head is 13 bytes");

// 5/26, 5/37: one user id.
struct stUserIDRelationUserCmd : stNullUserCmd {
    explicit stUserIDRelationUserCmd(uint8_t byPara) : stNullUserCmd(protocol::RELATION_CMD, byPara) {}
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stUserIDRelationUserCmd) == 10, "5/26 and 5/37 are 10 bytes");

struct stAskChannelRelationUserCmd : stNullUserCmd {
    stAskChannelRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_ASK_CHANNEL) {}
    uint32_t dwUserID = 0;
    uint32_t dwZero1 = 0;
    uint32_t dwZero2 = 0;
};
static_assert(sizeof(stAskChannelRelationUserCmd) == 18, "5/41 is 18 bytes");

struct stGroupOrderRelationUserCmd : stNullUserCmd {
    stGroupOrderRelationUserCmd() : stNullUserCmd(protocol::RELATION_CMD, protocol::RELATION_PARA_GROUP_ORDER) {}
    uint16_t wGroupID = 0;
    uint8_t byCurrentOrder = 0;
    uint8_t byNewOrder = 0;
};
static_assert(sizeof(stGroupOrderRelationUserCmd) == 10, "5/47 is 10 bytes");

struct stInviteFriendToChannelCmd : stNullUserCmd {
    stInviteFriendToChannelCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_INVITATION) {}
    uint32_t dwChannelLow = 0;
    uint32_t dwChannelHigh = 0;
    uint32_t dwOwnID = 0;
    uint32_t dwFriendID = 0;
    char szChannelName[41] = {};
    uint8_t byZero1 = 0;
    uint8_t byZero2 = 0;
    uint32_t dwZero = 0;
};
static_assert(sizeof(stInviteFriendToChannelCmd) == 69, "13/223 is 69 bytes");

// 5/11: the answer to an add request.
struct stAddReplyRelationUserCmd : stNullUserCmd {
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint8_t byResult = 0;  // 1 may add, 2 needs verification, 3 refuses everyone
    uint32_t dwHeadNumber = 0;
    uint32_t dwGroupID = 0;
};

// 5/14: the user was added.
struct stAddSucceededRelationUserCmd : stNullUserCmd {
    uint32_t dwUserID = 0;
    char szName[33] = {};
    uint32_t dwHeadNumber = 0;
};

// 5/43 and the head of 5/45.
struct stMemberLevelRelationUserCmd : stNullUserCmd {
    uint32_t dwUserID = 0;
    uint16_t wLevel = 0;
};

struct stMemberTipsRelationUserCmd : stMemberLevelRelationUserCmd {
    uint8_t byExtraIcon = 0;
};

// 5/45 in full, as the user card reads it.
struct stReturnChannelMemberTipsUserCmd : stMemberTipsRelationUserCmd {
    uint32_t dwMedals = 0;       // bits 1 to 8
    uint16_t wDisplayFlags = 0;  // bit 0 or 2: the name is highlighted
};
static_assert(sizeof(stReturnChannelMemberTipsUserCmd) == 19, "5/45 is 19 bytes");

// 5/46: a friend's channel; the channel name follows to the record's end.
struct stFriendChannelRelationUserCmd : stNullUserCmd {
    uint32_t dwUserID = 0;
    uint32_t dwChannelLow = 0;
    uint32_t dwChannelHigh = 0;
};

// 5/47 as the server confirms it.
struct stGroupOrderChangedRelationUserCmd : stNullUserCmd {
    uint16_t wGroupID = 0;
    uint8_t byOldOrder = 0;
    uint8_t byNewOrder = 0;
};

struct stGuildInfoRelationUserCmd : stNullUserCmd {
    uint32_t dwUserID = 0;
    uint8_t byShow = 0;
};

#pragma pack(pop)
