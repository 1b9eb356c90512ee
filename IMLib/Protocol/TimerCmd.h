#pragma once
// Category 2: server time, the server's time probe and the keep-alive.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t TIMER_CMD = 2;
const uint8_t TIMER_PARA_SERVER_TIME = 1;
const uint8_t TIMER_PARA_KEEPALIVE_BASE = 2;
const uint8_t TIMER_PARA_PROBE = 3;
const uint8_t TIMER_PARA_KEEPALIVE = 4;
} // namespace protocol

#pragma pack(push, 1)

// 2/1: the server's clock.
struct stServerTimeCmd : stNullUserCmd {
    stServerTimeCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_SERVER_TIME) {}
    uint32_t dwServerTime = 0;
};
static_assert(sizeof(stServerTimeCmd) == 10, "2/1 is 10 bytes");

// 2/2: where the keep-alive count starts.
struct stKeepAliveBaseCmd : stNullUserCmd {
    stKeepAliveBaseCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_KEEPALIVE_BASE) {}
    uint32_t dwBase = 0;
    uint32_t dwReserved = 0;
    uint32_t dwStartTick = 0;
};
static_assert(sizeof(stKeepAliveBaseCmd) == 18, "2/2 is 18 bytes");

// 2/3: the server asks for a keep-alive; it has no body.
struct stTimeProbeCmd : stNullUserCmd {
    stTimeProbeCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_PROBE) {}
};
static_assert(sizeof(stTimeProbeCmd) == 6, "2/3 is 6 bytes");

// 2/4: the client's keep-alive, carrying the seconds it has counted.
struct stKeepAliveCmd : stNullUserCmd {
    stKeepAliveCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_KEEPALIVE) {}
    uint64_t qwElapsed = 0;
};
static_assert(sizeof(stKeepAliveCmd) == 14, "2/4 is 14 bytes");

#pragma pack(pop)
