#pragma once
// The cipher of one direction of a connection: RC5 under the fixed key, or
// DES under the session key of a gateway logon. Every frame, header
// included, is enciphered as independent 8-byte blocks.
#include "IMLib/NetCodec/BlockCipherTable.h"

#include <cstddef>
#include <cstdint>

namespace protocol {
// The key the servers expect for RC5: a protocol constant, not a secret.
extern const uint8_t kFrameRc5Key[16];
} // namespace protocol

enum enFrameCipher { FRAME_CIPHER_RC5, FRAME_CIPHER_DES };

struct stFrameCipherSpec {
    enFrameCipher eKind = FRAME_CIPHER_RC5;
    // RC5 uses all 16 bytes, DES the first 8.
    uint8_t key[16] = {};

    static stFrameCipherSpec Rc5(const uint8_t* pKey = protocol::kFrameRc5Key);
    static stFrameCipherSpec Des(const uint8_t* pKey);
    bool operator==(const stFrameCipherSpec& other) const;
};

// Keeps the schedule of the last key used, so a connection builds it again
// only when its key or mode changes.
class CFrameCipher {
public:
    void Encrypt(const stFrameCipherSpec& cipherSpec, uint8_t* pData, size_t nBlocks);
    void Decrypt(const stFrameCipherSpec& cipherSpec, uint8_t* pData, size_t nBlocks);

private:
    void Prepare(const stFrameCipherSpec& cipherSpec);

    BlockCipherTable m_table;
    bool m_bPrepared = false;
    stFrameCipherSpec m_spec;
    RC5_32_KEY m_rc5;
    DES_key_schedule m_des;
};
