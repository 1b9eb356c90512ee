#pragma once
// Category 25, the voice access: entering a channel and the entry's replies.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t VOICE_ACCESS_CMD = 25;
const uint8_t VOICE_ACCESS_PARA_ENTER = 1;
const uint8_t VOICE_ACCESS_PARA_ENTER_MAYBE_HIDDEN = 3;
const uint8_t VOICE_ACCESS_PARA_BASE_DATA = 5;
} // namespace protocol

#pragma pack(push, 1)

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

#pragma pack(pop)
