#pragma once
// The voice categories' records that the client shell sends when it leaves,
// enters and keeps a channel: 13 voice channel, 16 game voice channel,
// 25 voice access, 28 ordinary voice requests.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_CMD = 13;
const uint8_t VOICE_PARA_EXIT_CHANNEL = 39;
const uint8_t VOICE_PARA_CHANNEL_INFO = 110;
const uint8_t VOICE_PARA_CHANNEL_ICON_SETTING = 187;
const uint8_t VOICE_PARA_CHANNEL_ICON_DOWNLOAD = 191;
const uint8_t VOICE_PARA_CHANNEL_ONLINE = 101;
const uint8_t VOICE_PARA_CHANNEL_REFRESH = 210;
const uint8_t GAME_VOICE_CMD = 16;
const uint8_t GAME_VOICE_PARA_EXIT_CHANNEL = 29;
const uint8_t VOICE_ACCESS_CMD = 25;
const uint8_t VOICE_ACCESS_PARA_ENTER = 1;
const uint8_t VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN = 3;
const uint8_t VOICE_NORMAL_CMD = 28;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_INFO = 18;
const uint8_t VOICE_NORMAL_PARA_CHANNEL_REPORT = 19;
} // namespace protocol

#pragma pack(push, 1)

// A record that names one channel: 13/39 and 16/29 (leave it), 13/110 (ask
// for its information), 13/101,
// 13/210 and 28/19 (the hourly reports while in it), 28/18 (ask for its
// information).
struct stChannelIDCmd : stNullUserCmd {
    stChannelIDCmd(uint8_t byCmd, uint8_t byPara, uint64_t qwID) : stNullUserCmd(byCmd, byPara), qwChannelID(qwID) {}
    uint64_t qwChannelID = 0;
};
static_assert(sizeof(stChannelIDCmd) == 14, "a channel id record is 14 bytes");

// 25/1: enter a channel.
struct stEnterChannelCmd : stNullUserCmd {
    stEnterChannelCmd() : stNullUserCmd(protocol::VOICE_ACCESS_CMD, protocol::VOICE_ACCESS_PARA_ENTER) {}
    uint64_t qwChannelID = 0;
    uint32_t dwReserved = 0;
    uint16_t wReserved = 0;
};
static_assert(sizeof(stEnterChannelCmd) == 20, "25/1 is 20 bytes");

// 25/3: enter a channel, invisibly (1) or not (0), for users who may.
struct stEnterChannelHiddenCmd : stEnterChannelCmd {
    stEnterChannelHiddenCmd() { para = protocol::VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN; }
    uint8_t byInvisible = 0;
};
static_assert(sizeof(stEnterChannelHiddenCmd) == 21, "25/3 is 21 bytes");

// 13/187: a channel's icon is now the built-in one (kind 0) or its own file
// (kind 1).
struct stChannelIconSettingCmd : stNullUserCmd {
    uint64_t qwChannelID = 0;
    uint8_t byReserved = 0;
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

#pragma pack(pop)
