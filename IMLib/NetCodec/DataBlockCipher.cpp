/*
 * Enciphers and deciphers whole buffers in memory with RC5, each call working on its own copy with
 * a local cipher object.
 */
#include "IMLib/NetCodec/DataBlockCipher.h"

#include "IMLib/NetCodec/FrameCipher.h"

#include <cstring>

bool EncipherDataBlock(uint32_t& nOutLen, std::vector<uint8_t>& out, const void* pSource, uint32_t nLen,
                       const uint8_t* pRc5Key)
{
    // Rounds up to whole blocks: 13 gives 16, 16 stays 16 and 0 stays 0. The true length is not
    // stored, so deciphering those 13 bytes reports 16, the last three zero.
    const uint32_t nPadded = (nLen + 7) & ~7u;
    out.assign(nPadded + 1, 0);
    // With a length of 0 the source is not read and may be null.
    if (nLen)
        memcpy(out.data(), pSource, nLen);
    CFrameCipher cipher;
    cipher.Encrypt(stFrameCipherSpec::Rc5(pRc5Key), out.data(), nPadded / 8);
    nOutLen = nPadded;
    return true;
}

bool DecipherDataBlock(uint32_t& nOutLen, std::vector<uint8_t>& out, const void* pSource, uint32_t nLen,
                       const uint8_t* pRc5Key)
{
    out.clear();
    // On failure nOutLen keeps its old value, so callers must check the result first.
    if (nLen < 8 || nLen % 8 != 0)
        return false;
    out.assign(nLen + 1, 0);
    memcpy(out.data(), pSource, nLen);
    CFrameCipher cipher;
    cipher.Decrypt(stFrameCipherSpec::Rc5(pRc5Key), out.data(), nLen / 8);
    nOutLen = nLen;
    return true;
}
