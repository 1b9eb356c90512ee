#include "IMLib/NetCodec/FrameCipher.h"

#include <cstring>

namespace protocol {
const uint8_t kFrameRc5Key[16] = {0x5b, 0x0e, 0x27, 0xc9, 0xd1, 0x4a, 0x83, 0xf6,
                                  0xe2, 0xc0, 0x7b, 0x9a, 0x4d, 0x58, 0xf1, 0xe3};
} // namespace protocol

stFrameCipherSpec stFrameCipherSpec::Rc5(const uint8_t* pKey)
{
    stFrameCipherSpec spec;
    spec.eKind = FRAME_CIPHER_RC5;
    memcpy(spec.key, pKey, BlockCipherTable::kRc5KeyBytes);
    return spec;
}

stFrameCipherSpec stFrameCipherSpec::Des(const uint8_t* pKey)
{
    stFrameCipherSpec spec;
    spec.eKind = FRAME_CIPHER_DES;
    memcpy(spec.key, pKey, BlockCipherTable::kDesKeyBytes);
    return spec;
}

bool stFrameCipherSpec::operator==(const stFrameCipherSpec& other) const
{
    return eKind == other.eKind && memcmp(key, other.key, sizeof(key)) == 0;
}

void CFrameCipher::Prepare(const stFrameCipherSpec& spec)
{
    if (m_bPrepared && m_spec == spec)
        return;
    if (spec.eKind == FRAME_CIPHER_RC5)
        m_table.Rc5SetKey(&m_rc5, spec.key);
    else
        m_table.DesSetKey(spec.key, &m_des);
    m_spec = spec;
    m_bPrepared = true;
}

void CFrameCipher::Encrypt(const stFrameCipherSpec& spec, uint8_t* pData, size_t nBlocks)
{
    Prepare(spec);
    for (size_t i = 0; i < nBlocks; ++i, pData += BlockCipherTable::kBlockBytes) {
        if (spec.eKind == FRAME_CIPHER_RC5)
            m_table.Rc5Encrypt(pData, &m_rc5);
        else
            m_table.DesBlock(pData, &m_des, true);
    }
}

void CFrameCipher::Decrypt(const stFrameCipherSpec& spec, uint8_t* pData, size_t nBlocks)
{
    Prepare(spec);
    for (size_t i = 0; i < nBlocks; ++i, pData += BlockCipherTable::kBlockBytes) {
        if (spec.eKind == FRAME_CIPHER_RC5)
            m_table.Rc5Decrypt(pData, &m_rc5);
        else
            m_table.DesBlock(pData, &m_des, false);
    }
}
