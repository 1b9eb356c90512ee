/*
 * Enciphers and deciphers runs of blocks in place, with RC5 or DES as the spec passed to each call
 * says. Encrypt and Decrypt both go through Prepare, which builds a key schedule when the spec
 * differs from the last one, so callers can pass the spec with every frame at little cost.
 */
#include "IMLib/NetCodec/FrameCipher.h"

#include <cstring>

namespace protocol {
const uint8_t kFrameRc5Key[16] = {0x5b, 0x0e, 0x27, 0xc9, 0xd1, 0x4a, 0x83, 0xf6,
                                  0xe2, 0xc0, 0x7b, 0x9a, 0x4d, 0x58, 0xf1, 0xe3};
} // namespace protocol

stFrameCipherSpec stFrameCipherSpec::Rc5(const uint8_t* pKey)
{
    stFrameCipherSpec cipherSpec;
    cipherSpec.eKind = FRAME_CIPHER_RC5;
    memcpy(cipherSpec.key, pKey, BlockCipherTable::kRc5KeyBytes);
    return cipherSpec;
}

stFrameCipherSpec stFrameCipherSpec::Des(const uint8_t* pKey)
{
    stFrameCipherSpec cipherSpec;
    cipherSpec.eKind = FRAME_CIPHER_DES;
    memcpy(cipherSpec.key, pKey, BlockCipherTable::kDesKeyBytes);
    return cipherSpec;
}

// Compares the whole key array, yet two DES specs with the same key match: Des fills the first 8
// bytes and the rest keep their zero initializer.
bool stFrameCipherSpec::operator==(const stFrameCipherSpec& other) const
{
    return eKind == other.eKind && memcmp(key, other.key, sizeof(key)) == 0;
}

void CFrameCipher::Prepare(const stFrameCipherSpec& cipherSpec)
{
    // The flag matters on the first call, when m_spec holds just its defaults and no schedule has
    // been built.
    if (m_bPrepared && m_spec == cipherSpec)
        return;
    if (cipherSpec.eKind == FRAME_CIPHER_RC5)
        m_table.Rc5SetKey(&m_rc5, cipherSpec.key);
    else
        m_table.DesSetKey(cipherSpec.key, &m_des);
    m_spec = cipherSpec;
    m_bPrepared = true;
}

void CFrameCipher::Encrypt(const stFrameCipherSpec& cipherSpec, uint8_t* pData, size_t nBlocks)
{
    Prepare(cipherSpec);
    for (size_t i = 0; i < nBlocks; ++i, pData += BlockCipherTable::kBlockBytes) {
        if (cipherSpec.eKind == FRAME_CIPHER_RC5)
            m_table.Rc5Encrypt(pData, &m_rc5);
        else
            m_table.DesBlock(pData, &m_des, true);
    }
}

void CFrameCipher::Decrypt(const stFrameCipherSpec& cipherSpec, uint8_t* pData, size_t nBlocks)
{
    Prepare(cipherSpec);
    for (size_t i = 0; i < nBlocks; ++i, pData += BlockCipherTable::kBlockBytes) {
        if (cipherSpec.eKind == FRAME_CIPHER_RC5)
            m_table.Rc5Decrypt(pData, &m_rc5);
        else
            m_table.DesBlock(pData, &m_des, false);
    }
}
