#pragma once
// Categories 104 (logon server and gateway) and 20 (token-verify server and
// the gateway after a token logon): every record of the logon, both ways.
#include "IMLib/Protocol/NullUserCmd.h"

namespace protocol {
const uint8_t LOGON_CMD = 104;
const uint8_t LOGON_PARA_PASSWORD = 2;
const uint8_t LOGON_PARA_FAILED = 3;
const uint8_t LOGON_PARA_OK = 4;
const uint8_t LOGON_PARA_GATEWAY_RESULT = 6;
const uint8_t LOGON_PARA_STEP = 7;
const uint8_t LOGON_PARA_SERVER_ERROR = 8;
const uint8_t LOGON_PARA_KICKED = 9;
const uint8_t LOGON_PARA_REQUEST_CHALLENGE = 15;
const uint8_t LOGON_PARA_ADDRESS = 16;
const uint8_t LOGON_PARA_RECONNECT = 17;
const uint8_t LOGON_PARA_RECONNECT_OK = 18;
const uint8_t LOGON_PARA_RECONNECT_REFUSED = 19;
const uint8_t LOGON_PARA_NUMBER_PASSWORD = 20;
const uint8_t LOGON_PARA_USE_KESTRIN = 21;
const uint8_t LOGON_PARA_GATEWAY_LOGON = 23;
const uint8_t LOGON_PARA_GATEWAY_CONFIRM = 24;
const uint8_t LOGON_PARA_REQUEST_IP = 120;

const uint8_t TOKEN_CMD = 20;
const uint8_t TOKEN_PARA_VERIFY = 1;
const uint8_t TOKEN_PARA_VERIFY_FAILED = 2;
const uint8_t TOKEN_PARA_VERIFY_OK = 3;
const uint8_t TOKEN_PARA_DONE = 4;
const uint8_t TOKEN_PARA_TOKEN = 5;
const uint8_t TOKEN_PARA_KESTRIN_TOKEN = 6;
const uint8_t TOKEN_PARA_GATEWAY_OLD = 7;
const uint8_t TOKEN_PARA_GATEWAY_FAILED = 8;
const uint8_t TOKEN_PARA_NUMBER_TOKEN = 10;
const uint8_t TOKEN_PARA_GATEWAY = 12;
const uint8_t TOKEN_PARA_GATEWAY_NUMBER = 13;
const uint8_t TOKEN_PARA_GATEWAY_KESTRIN = 14;

const uint32_t kClientVersion = 20081022;
const uint32_t kGatewayVersion = 20090915;
const size_t kAccountBytes = 48;
const size_t kChallengeBytes = 16;
const size_t kKeyBlockBytes = 58;
// The 8-byte session key must lie inside the key block.
const size_t kMaxSessionKeyOffset = kKeyBlockBytes - 8;
} // namespace protocol

#pragma pack(push, 1)

// 104/120: asks the logon server to note the client.
struct stLogonRequestIpCmd : stNullUserCmd {
    stLogonRequestIpCmd() : stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_REQUEST_IP) {}
    uint32_t dwReserved = 0;
    uint32_t dwVersion = protocol::kClientVersion;
};
static_assert(sizeof(stLogonRequestIpCmd) == 14, "104/120 is 14 bytes");

// 104/16 and 20/3: the block that keys the scrambling of the request.
struct stLogonChallengeCmd : stNullUserCmd {
    uint8_t block[protocol::kChallengeBytes];
};
static_assert(sizeof(stLogonChallengeCmd) == 22, "104/16 is 22 bytes");

// The password and identity part shared by 104/2 and 104/20.
struct stLogonIdentityFields {
    uint8_t password[33];
    uint16_t wGame;
    uint16_t wZone;
    uint8_t reserved[7];
    char szMac[13];
    uint8_t uuid[25];
    uint16_t wNetType;
    uint8_t reserved2[9];
    uint16_t wClientKind;
};
static_assert(sizeof(stLogonIdentityFields) == 95, "identity fields");

// 104/2: password logon of a Kestrin pass account.
struct stPassLogonCmd : stNullUserCmd {
    stPassLogonCmd() : stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_PASSWORD) {}
    char szAccount[protocol::kAccountBytes] = {};
    stLogonIdentityFields id = {};
};
static_assert(sizeof(stPassLogonCmd) == 149, "104/2 is 149 bytes");

// 104/20: password logon of a numeric Vorna account.
struct stNumberLogonCmd : stNullUserCmd {
    stNumberLogonCmd() : stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_NUMBER_PASSWORD) {}
    uint32_t dwAccount = 0;
    stLogonIdentityFields id = {};
};
static_assert(sizeof(stNumberLogonCmd) == 105, "104/20 is 105 bytes");

// 104/3, 20/2: a refusal with its code.
struct stLogonCodeCmd : stNullUserCmd {
    uint8_t byCode;
};
static_assert(sizeof(stLogonCodeCmd) == 7, "a code reply is 7 bytes");

// The gateway named by a server: address text, port, key block and the
// offset of the session key in it.
struct stGatewayInfo {
    char szAddress[16];
    uint16_t wPort;
    uint8_t keyBlock[protocol::kKeyBlockBytes];
    uint8_t byKeyOffset;
};
static_assert(sizeof(stGatewayInfo) == 77, "gateway information");

// 104/4: the password was accepted.
struct stLogonOKCmd : stNullUserCmd {
    uint32_t dwGatewayTicket;
    uint32_t dwSessionValue;
    stGatewayInfo gateway;
};
static_assert(sizeof(stLogonOKCmd) == 91, "104/4 is 91 bytes");

// 104/6: the gateway's answer, 0 accepted; 104/7: a logon step, 0 to 5.
struct stLogonByteCmd : stNullUserCmd {
    uint8_t byValue;
};
static_assert(sizeof(stLogonByteCmd) == 7, "a byte reply is 7 bytes");

// 104/21: log on with this Kestrin account instead (flag 1: only rename).
struct stUseKestrinCmd : stNullUserCmd {
    char szAccount[protocol::kAccountBytes];
    uint8_t byFlag;
};
static_assert(sizeof(stUseKestrinCmd) == 55, "104/21 is 55 bytes");

// 104/23: gateway logon after a password logon.
struct stGatewayLogonCmd : stNullUserCmd {
    stGatewayLogonCmd() : stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_GATEWAY_LOGON) {}
    uint32_t dwSessionValue = 0;
    uint32_t dwGatewayTicket = 0;
    uint16_t wState = 0;
    uint32_t dwVersion = protocol::kGatewayVersion;
    uint32_t dwMacLow = 0;
    uint32_t dwMacHigh = 0;
    uint8_t byLogonKind = 0;
    uint32_t dwPasswordCheck = 0;
};
static_assert(sizeof(stGatewayLogonCmd) == 33, "104/23 is 33 bytes");

// 104/17: back on the gateway after a lost connection.
struct stReconnectCmd : stNullUserCmd {
    stReconnectCmd() : stNullUserCmd(protocol::LOGON_CMD, protocol::LOGON_PARA_RECONNECT) {}
    uint32_t dwSessionValue = 0;
    uint32_t dwUserID = 0;
};
static_assert(sizeof(stReconnectCmd) == 14, "104/17 is 14 bytes");

// 20/1: a token logon begins on the verify server.
struct stVerifyTokenCmd : stNullUserCmd {
    stVerifyTokenCmd() : stNullUserCmd(protocol::TOKEN_CMD, protocol::TOKEN_PARA_VERIFY) {}
    char szAccount[protocol::kAccountBytes] = {};
    uint32_t dwVersion = protocol::kClientVersion;
};
static_assert(sizeof(stVerifyTokenCmd) == 58, "20/1 is 58 bytes");

// 20/5: the token to save for the next logon.
struct stTokenCmd : stNullUserCmd {
    uint32_t dwToken;
};
static_assert(sizeof(stTokenCmd) == 10, "20/5 is 10 bytes");

// 20/6: token logon of a Kestrin account.
struct stKestrinTokenLogonCmd : stNullUserCmd {
    stKestrinTokenLogonCmd() : stNullUserCmd(protocol::TOKEN_CMD, protocol::TOKEN_PARA_KESTRIN_TOKEN) {}
    uint32_t dwZero = 0;
    uint8_t zeroAccount[protocol::kAccountBytes] = {};
    uint32_t dwToken = 0;
    uint32_t dwGame = 0;
    uint32_t dwVersion = protocol::kClientVersion;
};
static_assert(sizeof(stKestrinTokenLogonCmd) == 70, "20/6 is 70 bytes");

// 20/10: token logon of a numeric account.
struct stNumberTokenLogonCmd : stNullUserCmd {
    stNumberTokenLogonCmd() : stNullUserCmd(protocol::TOKEN_CMD, protocol::TOKEN_PARA_NUMBER_TOKEN) {}
    uint32_t dwZero = 0;
    uint32_t dwAccount = 0;
    uint32_t dwToken = 0;
    uint32_t dwGame = 0;
    uint32_t dwVersion = protocol::kClientVersion;
};
static_assert(sizeof(stNumberTokenLogonCmd) == 26, "20/10 is 26 bytes");

// 20/7: the verify server names a gateway (older form).
struct stTokenGatewayOldCmd : stNullUserCmd {
    uint32_t dwReserved;
    uint32_t dwVerifyTicket;
    stGatewayInfo gateway;
};
static_assert(sizeof(stTokenGatewayOldCmd) == 91, "20/7 is 91 bytes");

// 20/8: no gateway, with a code.
struct stTokenGatewayFailedCmd : stNullUserCmd {
    uint32_t dwReserved;
    uint8_t byCode;
};
static_assert(sizeof(stTokenGatewayFailedCmd) == 11, "20/8 is 11 bytes");

// 20/12: the verify server names a gateway.
struct stTokenGatewayCmd : stNullUserCmd {
    uint32_t dwReserved;
    uint32_t dwGatewayTicket;
    uint32_t dwVerifyTicket;
    stGatewayInfo gateway;
};
static_assert(sizeof(stTokenGatewayCmd) == 95, "20/12 is 95 bytes");

// What both gateway logons after a token logon end with.
struct stTokenGatewayClientFields {
    uint16_t wState = 0;
    uint16_t wNetType = 0;
    uint32_t dwVersion = protocol::kGatewayVersion;
    uint32_t dwMacLow = 0;
    uint32_t dwMacHigh = 0;
    uint8_t byLogonKind = 0;
};
static_assert(sizeof(stTokenGatewayClientFields) == 17, "the client's part of 20/13 and 20/14 is 17 bytes");

// 20/13: gateway logon after a token logon, numeric account.
struct stTokenGatewayNumberCmd : stNullUserCmd {
    stTokenGatewayNumberCmd() : stNullUserCmd(protocol::TOKEN_CMD, protocol::TOKEN_PARA_GATEWAY_NUMBER) {}
    uint32_t dwVerifyTicket = 0;
    uint32_t dwGatewayTicket = 0;
    stTokenGatewayClientFields client;
};
static_assert(sizeof(stTokenGatewayNumberCmd) == 31, "20/13 is 31 bytes");

// 20/14: gateway logon after a token logon, Kestrin account.
struct stTokenGatewayKestrinCmd : stNullUserCmd {
    stTokenGatewayKestrinCmd() : stNullUserCmd(protocol::TOKEN_CMD, protocol::TOKEN_PARA_GATEWAY_KESTRIN) {}
    uint32_t dwVerifyTicket = 0;
    char szAccount[protocol::kAccountBytes] = {};
    stTokenGatewayClientFields client;
};
static_assert(sizeof(stTokenGatewayKestrinCmd) == 75, "20/14 is 75 bytes");

#pragma pack(pop)
