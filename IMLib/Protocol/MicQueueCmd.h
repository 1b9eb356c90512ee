#pragma once
// The requests of the microphone pane (category 13): each names the main
// channel and the sender's sub-channel; the server answers with the queue
// notices of VoiceCmd.h.
#include "IMLib/Protocol/VoiceCmd.h"

#pragma pack(push, 1)
namespace protocol {
const uint8_t VOICE_PARA_MIC_QUEUE_JOIN = 81;
const uint8_t VOICE_PARA_MIC_TURN_END = 82;
const uint8_t VOICE_PARA_MIC_QUEUE_REMOVE = 136;
} // namespace protocol

// 136: leave the queue, or a manager takes a member out.
struct stMicQueueRemoveCmd : stChannelIDCmd {
    stMicQueueRemoveCmd(uint64_t qwID, uint16_t wSub, uint32_t dwUser)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_REMOVE, qwID), wSubChannelID(wSub), dwUserID(dwUser)
    {
    }
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stMicQueueRemoveCmd) == 20, "13/136 is 20 bytes");

// 132: seconds added to the head's turn; 300 unless the sender sets them.
struct MicAddTimeCmd : stChannelIDCmd {
    explicit MicAddTimeCmd(uint64_t qwID) : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_TIME_ADDED, qwID) {}
    uint32_t dwReserved = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwSeconds = 300;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(MicAddTimeCmd) == 28, "13/132 is 28 bytes");

// 134: a queued member to another row (rows from 0).
struct MicOrderMoveCmd : stChannelIDCmd {
    explicit MicOrderMoveCmd(uint64_t qwID) : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_MOVED, qwID) {}
    uint32_t dwReserved = 0;
    uint16_t wSubChannelID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwRow = 0;
    uint32_t dwNewRow = 0;
    uint8_t byReserved = 0;
};
static_assert(sizeof(MicOrderMoveCmd) == 33, "13/134 is 33 bytes");

// 135: the queue is emptied.
struct stMicQueueClearCmd : stChannelIDCmd {
    stMicQueueClearCmd(uint64_t qwID, uint16_t wSub)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_MIC_QUEUE_CLEARED, qwID), wSubChannelID(wSub)
    {
    }
    uint32_t dwReserved = 0;
    uint16_t wSubChannelID = 0;
};
static_assert(sizeof(stMicQueueClearCmd) == 20, "13/135 is 20 bytes");

// 90: joining allowed (1) or forbidden (0).
struct stMicQueueOpenCmd : stChannelIDCmd {
    stMicQueueOpenCmd(uint64_t qwID, uint16_t wSub, uint8_t byOpen)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_GRAB_MIC, qwID), wSubChannelID(wSub), byOpen(byOpen)
    {
    }
    uint32_t dwReserved = 0;
    uint16_t wSubChannelID = 0;
    uint8_t byOpen = 0;
};
static_assert(sizeof(stMicQueueOpenCmd) == 21, "13/90 is 21 bytes");

// 89: the microphone held (1) or released (0).
struct stMicHoldCmd : stChannelIDCmd {
    stMicHoldCmd(uint64_t qwID, uint16_t wSub, uint8_t byHeld)
        : stChannelIDCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_CONTROLLED_MIC, qwID), wSubChannelID(wSub), byHeld(byHeld)
    {
    }
    uint16_t wSubChannelID = 0;
    uint8_t byHeld = 0;
    uint32_t dwReserved = 0;
};
static_assert(sizeof(stMicHoldCmd) == 21, "13/89 is 21 bytes");
#pragma pack(pop)
