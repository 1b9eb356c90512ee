#pragma once
// The requests of the main window's voice panel and its channel trees: the
// channel categories and their channels, the user's own lists, the
// favourites, the history and the game channels. 13/68 (the favourites),
// 13/70 (collect) and 28/18 (a channel's information) are named with the
// records that answer or share them. Shared by the client and the test
// servers; packed and little-endian as they travel.
#include "IMLib/Protocol/FindFlockChannelCmd.h"
#include "IMLib/Protocol/VoiceCmd.h"

namespace protocol {
const uint8_t VOICE_PARA_ASK_OWN_CHANNELS = 64;
const uint8_t VOICE_PARA_ASK_HISTORY_CHANNELS = 66;
const uint8_t VOICE_PARA_UNCOLLECT_CHANNEL = 71;
const uint8_t VOICE_PARA_ASK_GAME_CHANNELS = 138;
const uint8_t VOICE_PARA_ASK_GAME_CHANNEL_INFO = 140;
const uint8_t VOICE_PARA_ASK_CATEGORY_CHANNELS = 181;
const uint8_t VOICE_PARA_ASK_TAGGED_CHANNEL = 196;

const uint8_t CHANNEL_DIRECTORY_PARA_CATEGORIES = 2;
const uint8_t CHANNEL_DIRECTORY_PARA_HISTORY_DELETE = 3;

const uint8_t MAINCHAR_PARA_ASK_CHANNEL_USER_INFO = 30;

// Results of 13/72 the panel shows.
const uint8_t FAVOURITE_ADDED = 1;
const uint8_t FAVOURITE_FULL = 3;
const uint8_t FAVOURITE_NOT_FOUND = 4;
const uint8_t FAVOURITE_ADD_FAILED = 5;
const uint8_t FAVOURITE_REMOVE_FAILED = 6;
} // namespace protocol

#pragma pack(push, 1)

// 13/138: the game channels.
struct stAskGameChannelsCmd : stNullUserCmd {
    stAskGameChannelsCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_GAME_CHANNELS) {}
    uint8_t reserved[9] = {};
};
static_assert(sizeof(stAskGameChannelsCmd) == 15, "13/138 is 15 bytes");

// 13/140: a game channel's information.
struct stGameChannelInfoAskCmd : stNullUserCmd {
    stGameChannelInfoAskCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_GAME_CHANNEL_INFO) {}
    uint64_t qwChannelID = 0;
    uint8_t byReserved = 0;
    uint32_t dwGameID = 0;
};
static_assert(sizeof(stGameChannelInfoAskCmd) == 19, "13/140 is 19 bytes");

// 13/181: the channels of a server category.
struct stAskCategoryChannelsCmd : stNullUserCmd {
    stAskCategoryChannelsCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_CATEGORY_CHANNELS) {}
    uint32_t dwCategoryID = 0;
};
static_assert(sizeof(stAskCategoryChannelsCmd) == 10, "13/181 is 10 bytes");

// 13/196: one channel of a category, answered with 13/197.
struct stAskTaggedChannelCmd : stChannelIDCmd {
    stAskTaggedChannelCmd() : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_TAGGED_CHANNEL, 0) {}
    uint32_t dwCategoryID = 0;
};
static_assert(sizeof(stAskTaggedChannelCmd) == 18, "13/196 is 18 bytes");

// 13/196: the channels under a tag.
struct stTaggedChannelAskCmd : stNullUserCmd {
    stTaggedChannelAskCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_ASK_TAGGED_CHANNEL) {}
    uint64_t qwChannelID = 0;
    uint32_t dwTag = 0;
};
static_assert(sizeof(stTaggedChannelAskCmd) == 18, "13/196 is 18 bytes");

// 28/2: the channel categories, answered with 13/180.
struct stAskChannelCategoriesCmd : stNullUserCmd {
    stAskChannelCategoriesCmd()
        : stNullUserCmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_DIRECTORY_PARA_CATEGORIES)
    {
    }
    uint8_t reserved[8] = {};
};
static_assert(sizeof(stAskChannelCategoriesCmd) == 14, "28/2 is 14 bytes");

// 28/3: one channel (or, with byClearAll, every channel) out of the
// history.
struct stDeleteHistoryChannelCmd : stChannelIDCmd {
    stDeleteHistoryChannelCmd(uint64_t qwID, bool bClearAll)
        : stChannelIDCmd(protocol::CHANNEL_INFO_CMD, protocol::CHANNEL_DIRECTORY_PARA_HISTORY_DELETE, qwID),
          byClearAll(bClearAll ? 1 : 0)
    {
    }
    uint8_t byClearAll = 0;
    uint8_t byReserved = 0;
};
static_assert(sizeof(stDeleteHistoryChannelCmd) == 16, "28/3 is 16 bytes");

// An entry of the channel's black list (13/169), and what 13/170 carries
// after its channel id: the manager who black-listed the user entering.
// Names are 8-bit, system code page.
struct stBlackListInfo {
    uint32_t dwUserID = 0;
    uint32_t dwManagerID = 0;
    uint32_t dwTime = 0;          // added, server seconds
    char szUserName[33] = {};
    char szManagerName[33] = {};
};
static_assert(sizeof(stBlackListInfo) == 78, "the black-list entry is 78 bytes");

#pragma pack(pop)
