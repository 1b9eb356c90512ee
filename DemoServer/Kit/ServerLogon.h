#pragma once
// The server's side of the logon, as the demo server and the test server
// answer it: the password read back from its protected field, the gateway a
// logon reply names, and the one-byte replies of the logon steps.
#include "IMLib/Config/ConfigKeys.h"
#include "IMLib/Logon/LogonScramble.h"
#include "IMLib/Protocol/LogonCmd.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace serverlogon {

// What a server recovers from the password field of 104/2 or 104/20.
inline std::string RecoverPassword(const uint8_t* pField, const uint8_t* pChallenge)
{
    uint8_t field[33];
    memcpy(field, pField, sizeof(field));
    UnscrambleWithChallenge(field, 1, pChallenge);
    const uint8_t n = field[0];
    if (n > 32)
        return "?";
    memcpy(field, pField, sizeof(field));
    UnscrambleWithChallenge(field, n + 1u, pChallenge);
    uint8_t key[config::kScrambleKeyBytes];
    config::GetScrambleKey(key);
    std::string out;
    for (unsigned i = 0; i + 1 < n + 1u; i += 2)
        out += UnscrambleLogonWord(field + 1 + i, key);
    return out;
}

inline std::string ByteReply(uint8_t cmd, uint8_t para, uint8_t value)
{
    return std::string{static_cast<char>(cmd), static_cast<char>(para), 0, 0, 0, 0, static_cast<char>(value)};
}

inline void FillGateway(stGatewayInfo& gateway, uint16_t wPort, uint8_t byKeyOffset)
{
    memset(&gateway, 0, sizeof(gateway));
    strcpy(gateway.szAddress, "127.0.0.1");
    gateway.wPort = wPort;
    for (size_t i = 0; i < sizeof(gateway.keyBlock); ++i)
        gateway.keyBlock[i] = static_cast<uint8_t>(0xA0 + i);
    gateway.byKeyOffset = byKeyOffset;
}

} // namespace serverlogon
