#pragma once
// Category 0: the batch 0/2 that carries several commands in one record.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t BATCH_CMD = 0;
const uint8_t BATCH_PARA = 2;
// Batches inside batches are followed this deep and no deeper.
const int kMaxBatchDepth = 4;
} // namespace protocol

#pragma pack(push, 1)

// Followed by N bytes of sub-frames, each a 4-byte header whose low 24 bits
// give the length of the complete command record after it. Sub-frames are
// neither compressed nor enciphered; the frame that carried the batch was.
struct stBatchUserCmd {
    uint8_t cmd = protocol::BATCH_CMD;
    uint8_t para = protocol::BATCH_PARA;
    uint16_t wSize = 0;
};
static_assert(sizeof(stBatchUserCmd) == 4, "the batch header is 4 bytes");

#pragma pack(pop)
