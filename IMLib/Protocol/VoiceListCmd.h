#pragma once
// The lists a channel's settings window asks the server for and what it
// sends to change them: the managers' nicknames, the black list, the
// frozen users, the members and the guild contribution ranking. Requests
// carry the 64-bit main channel id at bytes 6 to 13. Names are 8-bit text
// of the system code page in fixed fields. Shared by the client and the
// test servers.
#include "IMLib/Protocol/VoiceCmd.h"
#include "IMLib/Protocol/VoiceMemberCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"
#include "IMLib/Protocol/VoicePowerCmd.h"

namespace protocol {
const uint8_t VOICE_PARA_UNBLOCK_MEMBERS = 0xA7;         // 13/167 sent
const uint8_t VOICE_PARA_BLACK_LIST_QUERY = 0xA8;        // 13/168 sent, answered by 13/169
const uint8_t VOICE_PARA_MANAGER_PAGE = 0xAF;            // 13/175 sent, answered by 13/176
const uint8_t VOICE_PARA_UNFREEZE_LOCKED = 0xCD;         // 13/205 sent
const uint8_t VOICE_PARA_LOCKED_LIST_QUERY = 0xCE;       // 13/206 sent, answered by 13/207
const uint8_t VOICE_PARA_CONTRIBUTION_QUERY = 0xD3;      // 13/211 sent, answered by 13/212
const uint8_t VOICE_POWER_PARA_VIP_LIST_QUERY = 1;       // 27/1 sent, answered by 27/2

// Rows of one page of the contribution ranking.
const uint32_t kContributionPageRows = 50;
} // namespace protocol

#pragma pack(push, 1)

// 13/49 under the name the settings pages use.
typedef stRemovePowerCmd DelMemberPowerCmd;

// 13/175: the nicknames of the listed managers who are not in the channel;
// n user ids follow (n may be 0).
struct ManagerPageCmd : stSubChannelIDCmd {
    ManagerPageCmd(uint64_t qwID, uint16_t wSub) : stSubChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MANAGER_PAGE, qwID, wSub) {}
    uint32_t dwCount = 0;
};
static_assert(sizeof(ManagerPageCmd) == 20, "13/175 has its ids at 20");

// 13/176: the answer, dwCount entries after it.
struct stManagerNamesCmd : stSubChannelIDCmd {
    uint32_t dwCount = 0;
};
struct stManagerNameEntry {
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
};
static_assert(sizeof(stManagerNameEntry) == 37, "a manager's nickname entry is 37 bytes");

// 13/168 and 13/206: the black list and the frozen users of the channel.
struct ChannelListQueryCmd : stChannelIDCmd {
    ChannelListQueryCmd(uint8_t byPara, uint64_t qwID) : stChannelIDCmd(protocol::VOICE_CMD, byPara, qwID) {}
};
static_assert(sizeof(ChannelListQueryCmd) == 14, "13/168 and 13/206 are 14 bytes");
typedef ChannelListQueryCmd BlackListQueryCmd;
typedef ChannelListQueryCmd LockedListQueryCmd;

// 13/167 and 13/205: users off the black list, frozen users free; n user
// ids follow.
struct ChannelListTakeOffCmd : stChannelIDCmd {
    ChannelListTakeOffCmd(uint8_t byPara, uint64_t qwID) : stChannelIDCmd(protocol::VOICE_CMD, byPara, qwID) {}
    uint16_t wCount = 0;
};
static_assert(sizeof(ChannelListTakeOffCmd) == 16, "13/167 and 13/205 have their ids at 16");
typedef ChannelListTakeOffCmd UnblockMembersCmd;
typedef ChannelListTakeOffCmd UnfreezeLockedCmd;

// 13/169: the black list, wCount stBlackListInfo entries after it.
struct stReturnBlackListVoiceUserCmd : stChannelIDCmd {
    uint16_t wCount = 0;
};

// 13/207: the frozen users, wCount entries after it.
struct stReturnLockUserMacListVoiceGroupUserCmd : stChannelIDCmd {
    uint16_t wCount = 0;
};
struct stLockedUserEntry {
    uint32_t dwManagerID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwUntil = 0;   // end of the freeze, server seconds
};
static_assert(sizeof(stLockedUserEntry) == 12, "a frozen user's entry is 12 bytes");

// 27/1: the channel's members.
struct VIPListQueryCmd : stChannelIDCmd {
    explicit VIPListQueryCmd(uint64_t qwID) : stChannelIDCmd(protocol::VOICE_POWER_CMD, protocol::VOICE_POWER_PARA_VIP_LIST_QUERY, qwID) {}
};
static_assert(sizeof(VIPListQueryCmd) == 14, "27/1 is 14 bytes");

// 27/2: the answer, dwCount entries from byte 18.
struct stVIPListCmd : stChannelIDCmd {
    uint32_t dwCount = 0;
};
static_assert(sizeof(stVIPListCmd) == 18, "27/2 has its entries at 18");
struct stVIPListEntry {
    uint32_t dwUserID = 0;
    uint8_t byPower = 0;
    char szNickName[33] = {};
};
static_assert(sizeof(stVIPListEntry) == 38, "a member entry is 38 bytes");

// 13/211: one page (50 rows) of the guild contribution ranking.
struct GuildContributionQueryCmd : stChannelIDCmd {
    GuildContributionQueryCmd(uint64_t qwID, uint32_t dwPageIndex)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CONTRIBUTION_QUERY, qwID), dwPage(dwPageIndex)
    {
    }
    uint32_t dwPage = 0;
};
static_assert(sizeof(GuildContributionQueryCmd) == 18, "13/211 is 18 bytes");

// 13/212: a page of the ranking, wCount entries from byte 21.
struct stGuildContributionCmd : stChannelIDCmd {
    uint32_t dwPage = 0;
    uint16_t wCount = 0;
    uint8_t byLastPage = 0;
};
struct stGuildContributionEntry {
    uint32_t dwUserID = 0;
    char szNickName[33] = {};
    uint32_t dwContribution = 0;
};
static_assert(sizeof(stGuildContributionEntry) == 41, "a contribution entry is 41 bytes");

#pragma pack(pop)
