#pragma once
// Category 11: the peer-to-peer libraries' signalling, relayed through the
// server between two clients.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t P2P_CMD = 11;
const uint8_t P2P_PARA_SIGNAL = 9;
const uint8_t P2P_PARA_QUERY_ANSWER = 10;

// Which library a signalling text belongs to.
const uint8_t P2P_CHANNEL_FILETRANS = 1;
const uint8_t P2P_CHANNEL_ENGINE = 2;

// Signalling texts are refused from this length on, both ways.
const uint32_t kMaxSignalText = 4096;
} // namespace protocol

#pragma pack(push, 1)

// 11/9: the head; n bytes of signalling text (8-bit, no terminator) follow.
// Sent with the peer's id, received with the sender's.
struct stP2PSignalCmd : stNullUserCmd {
    stP2PSignalCmd() : stNullUserCmd(protocol::P2P_CMD, protocol::P2P_PARA_SIGNAL) {}
    uint32_t dwPeerID = 0;
    uint8_t byChannel = 0;
    uint32_t dwLength = 0;
};
static_assert(sizeof(stP2PSignalCmd) == 15, "11/9 head is 15 bytes");

// 11/10: the answer to a library's query stanza.
struct stP2PQueryAnswerCmd : stNullUserCmd {
    stP2PQueryAnswerCmd() : stNullUserCmd(protocol::P2P_CMD, protocol::P2P_PARA_QUERY_ANSWER) {}
    uint32_t dwQueryID = 0;
    uint8_t byChannel = 0;
};
static_assert(sizeof(stP2PQueryAnswerCmd) == 11, "11/10 is 11 bytes");

#pragma pack(pop)
