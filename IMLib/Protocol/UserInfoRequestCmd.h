#pragma once
// 5/23: asks the server for a user's profile. The kind tells the reply's
// reader who asked: 0 a parser that met a sender without a profile, 1 or 2
// the information windows.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t USERINFO_REQUEST_CMD = 5;
const uint8_t USERINFO_REQUEST_PARA = 23;
const uint32_t USERINFO_REQUEST_BY_PARSER = 0;
} // namespace protocol

#pragma pack(push, 1)

struct stRequestUserInfoCmd : stNullUserCmd {
    stRequestUserInfoCmd() : stNullUserCmd(protocol::USERINFO_REQUEST_CMD, protocol::USERINFO_REQUEST_PARA) {}
    uint32_t dwUserID = 0;
    uint32_t dwKind = protocol::USERINFO_REQUEST_BY_PARSER;
};
static_assert(sizeof(stRequestUserInfoCmd) == 14, "5/23 is 14 bytes");

#pragma pack(pop)
