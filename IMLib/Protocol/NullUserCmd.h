#pragma once
// The header of every command record and of every frame on the wire.
// Shared by the client and the test server: records are packed and
// little-endian, exactly as they travel.
#include <cstdint>

#pragma pack(push, 1)

// Every command record starts with this: category, sub-command and the
// sender's server time in seconds. A record is longer than these 6 bytes,
// except the batch 0/2, whose bytes 2 to 3 hold a count instead of a time.
struct stNullUserCmd {
    stNullUserCmd() = default;
    stNullUserCmd(uint8_t byCmd, uint8_t byPara) : cmd(byCmd), para(byPara) {}

    uint8_t cmd = 0;
    uint8_t para = 0;
    uint32_t dwTimestamp = 0;
};
static_assert(sizeof(stNullUserCmd) == 6, "stNullUserCmd is 6 bytes on the wire");

// The 32-bit word before every command in a frame: bits 0-23 count the bytes
// after the header (payload and padding), bit 30 marks a zlib payload, bit 31
// is always set by the writer and ignored by the reader.
struct stNetPacketHead {
    static const uint32_t LENGTH_MASK = 0x00FFFFFFu;
    static const uint32_t COMPRESSED = 0x40000000u;
    static const uint32_t ALWAYS_SET = 0x80000000u;

    uint32_t dwValue = 0;

    uint32_t Length() const { return dwValue & LENGTH_MASK; }
    bool IsCompressed() const { return (dwValue & COMPRESSED) != 0; }
};
static_assert(sizeof(stNetPacketHead) == 4, "stNetPacketHead is 4 bytes on the wire");

#pragma pack(pop)

namespace protocol {
// Commands of this size and longer travel compressed; shorter ones never.
const uint32_t kCompressFrom = 33;
// Frames are padded to whole cipher blocks.
const uint32_t kBlockSize = 8;
} // namespace protocol
