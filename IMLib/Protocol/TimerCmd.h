#pragma once
// Category 2: server time, the server's time probe and the keep-alive.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 2, one line each (IMLib/Protocol/RecordList.h).
#define TIMER_RECORDS(X) \
    X(1, SERVER_TIME, stServerTimeCmd, 10, RECORD_RECEIVED, "server time") \
    X(2, KEEPALIVE_BASE, stKeepAliveBaseCmd, 18, RECORD_RECEIVED, "keep-alive base") \
    X(3, PROBE, stTimeProbeCmd, 6, RECORD_RECEIVED, "time probe") \
    X(4, KEEPALIVE, stKeepAliveCmd, 14, RECORD_SENT, "keep-alive")

namespace protocol {
const uint8_t TIMER_CMD = 2;
#define TIMER_PARA_CONSTANT(para, NAME, ...) const uint8_t TIMER_PARA_##NAME = para;
TIMER_RECORDS(TIMER_PARA_CONSTANT)
#undef TIMER_PARA_CONSTANT
} // namespace protocol

#pragma pack(push, 1)

// 2/1: the server's clock.
struct stServerTimeCmd : stNullUserCmd {
    stServerTimeCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_SERVER_TIME) {}
    uint32_t dwServerTime = 0;
};

// 2/2: where the keep-alive count starts.
struct stKeepAliveBaseCmd : stNullUserCmd {
    stKeepAliveBaseCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_KEEPALIVE_BASE) {}
    uint32_t dwBase = 0;
    uint32_t dwReserved = 0;
    uint32_t dwStartTick = 0;
};

// 2/3: the server asks for a keep-alive; it has no body.
struct stTimeProbeCmd : stNullUserCmd {
    stTimeProbeCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_PROBE) {}
};

// 2/4: the client's keep-alive, carrying the seconds it has counted.
struct stKeepAliveCmd : stNullUserCmd {
    stKeepAliveCmd() : stNullUserCmd(protocol::TIMER_CMD, protocol::TIMER_PARA_KEEPALIVE) {}
    uint64_t qwElapsed = 0;
};

#pragma pack(pop)

#define TIMER_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::TIMER_CMD, __VA_ARGS__)
TIMER_RECORDS(TIMER_RECORD_LAYOUT)
#undef TIMER_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kTimerRecords[] = {TIMER_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
