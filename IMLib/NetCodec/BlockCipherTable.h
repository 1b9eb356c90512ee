#pragma once
// The block operations through which every DES and RC5 use of the client
// goes. Blocks are 8 bytes, processed in place as OpenSSL's ECB routines read
// them (two little-endian 32-bit words). The table holds no key state: each
// caller keeps its own schedules.
#include <cstdint>

#include <openssl/des.h>
#include <openssl/rc5.h>

class BlockCipherTable {
public:
    static constexpr int kRc5KeyBytes = 16;
    static constexpr int kRc5Rounds = 12;
    static constexpr int kDesKeyBytes = 8;
    static constexpr int kBlockBytes = 8;

    // DES with an 8-byte key; the parity bits are ignored.
    void DesSetKey(const uint8_t* pKey, DES_key_schedule* pSchedule) const;
    void DesBlock(uint8_t* pBlock, DES_key_schedule* pSchedule, bool bEncrypt) const;

    // RC5-32 with 12 rounds and a 16-byte key.
    void Rc5SetKey(RC5_32_KEY* pSchedule, const uint8_t* pKey) const;
    void Rc5Encrypt(uint8_t* pBlock, RC5_32_KEY* pSchedule) const;
    void Rc5Decrypt(uint8_t* pBlock, RC5_32_KEY* pSchedule) const;
};
