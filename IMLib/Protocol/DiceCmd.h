#pragma once
// Category 122 (0x7A), dice rolls in a channel.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t DICE_CMD = 0x7A;
const uint8_t DICE_PARA_LAUNCH = 0x0C;
const uint8_t DICE_PARA_ACK = 0x11;
} // namespace protocol

#pragma pack(push, 1)

// 122/17: tells the server that my client saw the dice activity's start.
struct stDiceAckCmd : stNullUserCmd {
    stDiceAckCmd() : stNullUserCmd(protocol::DICE_CMD, protocol::DICE_PARA_ACK) {}
    uint32_t dwActivityID = 0;
    uint32_t dwReserved1 = 0;
    uint32_t dwReserved2 = 0;
    uint32_t dwUserID = 0;
    uint32_t dwReserved3 = 0;
    char szText[32] = {};
    uint8_t byReserved = 0;
};
static_assert(sizeof(stDiceAckCmd) == 59, "122/17 is 59 bytes");

#pragma pack(pop)
