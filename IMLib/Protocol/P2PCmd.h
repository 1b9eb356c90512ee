#pragma once
// Category 11: the peer-to-peer libraries' signalling, relayed through the
// server between two clients.
#include "IMLib/Protocol/NullUserCmd.h"
#include "IMLib/Protocol/RecordList.h"

// The records of category 11, one line each (IMLib/Protocol/RecordList.h).
#define P2P_RECORDS(X) \
    X(9, SIGNAL, stP2PSignalCmd, 15, RECORD_BOTH, "signalling") \
    X(10, QUERY_ANSWER, stP2PQueryAnswerCmd, 11, RECORD_SENT, "query answer")

namespace protocol {
const uint8_t P2P_CMD = 11;
#define P2P_PARA_CONSTANT(para, NAME, ...) const uint8_t P2P_PARA_##NAME = para;
P2P_RECORDS(P2P_PARA_CONSTANT)
#undef P2P_PARA_CONSTANT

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

// 11/10: the answer to a library's query stanza.
struct stP2PQueryAnswerCmd : stNullUserCmd {
    stP2PQueryAnswerCmd() : stNullUserCmd(protocol::P2P_CMD, protocol::P2P_PARA_QUERY_ANSWER) {}
    uint32_t dwQueryID = 0;
    uint8_t byChannel = 0;
};

#pragma pack(pop)

#define P2P_RECORD_LAYOUT(...) RECORD_LIST_LAYOUT(protocol::P2P_CMD, __VA_ARGS__)
P2P_RECORDS(P2P_RECORD_LAYOUT)
#undef P2P_RECORD_LAYOUT

namespace protocol {
constexpr stRecordEntry kP2PRecords[] = {P2P_RECORDS(RECORD_LIST_ENTRY)};
} // namespace protocol
