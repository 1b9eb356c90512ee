#pragma once
// Category 13, the voice channel: the records of a one-to-one voice talk,
// which the server carries between the two users.
#include "IMLib/Protocol/ChannelCmd.h"

namespace protocol {
const uint8_t VOICE_PARA_P2P_TALK_REQUEST = 1;
const uint8_t VOICE_PARA_P2P_TALK_ANSWER = 2;
const uint8_t VOICE_PARA_P2P_TALK_END = 3;

// Answers of 13/2.
const uint8_t P2P_TALK_DECLINED = 0;
const uint8_t P2P_TALK_ACCEPTED = 1;
const uint8_t P2P_TALK_REFUSED = 2;

// Reasons of 13/3.
const uint8_t P2P_TALK_HUNG_UP = 1;
const uint8_t P2P_TALK_WITHDRAWN = 2;
} // namespace protocol

#pragma pack(push, 1)

// 13/1: asks the peer for a talk over the peer-to-peer connection named
// (0 when none could be registered).
struct stP2PTalkRequestCmd : stNullUserCmd {
    stP2PTalkRequestCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_REQUEST) {}
    uint32_t dwPeerID = 0;
    uint32_t dwConnectionID = 0;
};
static_assert(sizeof(stP2PTalkRequestCmd) == 14, "13/1 is 14 bytes");

// 13/2: the answer to the requester; the answer byte follows the id.
struct stP2PTalkAnswerCmd : stNullUserCmd {
    stP2PTalkAnswerCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_ANSWER) {}
    uint32_t dwRequesterID = 0;
    uint8_t byAnswer = 0;
};
static_assert(sizeof(stP2PTalkAnswerCmd) == 11, "13/2 is 11 bytes");

// 13/3: ends a talk; here the reason byte comes before the id.
struct stP2PTalkEndCmd : stNullUserCmd {
    stP2PTalkEndCmd() : stNullUserCmd(protocol::VOICE_CMD, protocol::VOICE_PARA_P2P_TALK_END) {}
    uint8_t byReason = 0;
    uint32_t dwPeerID = 0;
};
static_assert(sizeof(stP2PTalkEndCmd) == 11, "13/3 is 11 bytes");

#pragma pack(pop)
