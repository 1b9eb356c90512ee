#pragma once
// What the running logon keeps between its steps: the account, the server's
// challenge and the protected password as the logon window handed it over.
// One process-wide record, made on first use. UI thread only.
#include <cstdint>
#include <string>

struct stPendingLogon {
    static const size_t kPasswordBytes = 65;

    std::string strAccount;
    uint8_t challenge[16] = {};
    // The logon window's block: 64 bytes enciphered and one more byte.
    uint8_t password[kPasswordBytes] = {};
    uint8_t byPasswordBytes = 0;
    // As many '*' as the password has characters, for the logon window.
    std::string strStars;

    // Wipes the challenge and the password.
    void WipeSecrets();
};

stPendingLogon& GetPendingLogon();
