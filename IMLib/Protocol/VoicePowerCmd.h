#pragma once
// Category 27, the channels' powers and memberships.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 27 the client receives (IMLib/Protocol/RecordList.h);
// the bus reads the VIP list.
#define VOICE_POWER_RECORDS(X) X(2, VIP_LIST, stNullUserCmd, 6, RECORD_RECEIVED, "VIP list")

namespace protocol {
const uint8_t VOICE_POWER_CMD = 27;
#define VOICE_POWER_PARA_CONSTANT(para, NAME, ...) const uint8_t VOICE_POWER_PARA_##NAME = para;
VOICE_POWER_RECORDS(VOICE_POWER_PARA_CONSTANT)
#undef VOICE_POWER_PARA_CONSTANT
} // namespace protocol

#define VOICE_POWER_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::VOICE_POWER_CMD, __VA_ARGS__)
VOICE_POWER_RECORDS(VOICE_POWER_RECORD_LAYOUT)
#undef VOICE_POWER_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kVoicePowerRecords[] = {VOICE_POWER_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
