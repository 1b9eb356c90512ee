/*
 * Converts between 16-bit samples and 8-bit logarithmic codes, sample by sample or a frame at a
 * time.
 */
#include "MuLaw.h"

namespace {
const int kBias = 0x84;
const int kClip = 32635;
} // namespace

uint8_t MuLawEncode(int16_t nSample)
{
    int n = nSample;
    const int nSign = n < 0 ? 0x80 : 0;
    if (n < 0)
        n = -n;
    if (n > kClip)
        n = kClip;
    // The bias puts a leading one at bit 7 or higher, whose place gives the exponent. 1000 becomes
    // 1132, exponent 3, mantissa 1, code 0xCE, which decodes to 988.
    n += kBias;
    int nExponent = 7;
    for (int nMask = 0x4000; nExponent > 0 && !(n & nMask); nMask >>= 1)
        --nExponent;
    const int nMantissa = (n >> (nExponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(nSign | (nExponent << 4) | nMantissa));
}

int16_t MuLawDecode(uint8_t byCode)
{
    const int n = static_cast<uint8_t>(~byCode);
    const int nExponent = (n >> 4) & 0x07;
    const int nMagnitude = (((n & 0x0F) << 3) + kBias) << nExponent;
    return static_cast<int16_t>((n & 0x80) ? kBias - nMagnitude : nMagnitude - kBias);
}

void MuLawEncodeFrame(const int16_t* pSamples, uint8_t* pCodes, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
        pCodes[i] = MuLawEncode(pSamples[i]);
}

void MuLawDecodeFrame(const uint8_t* pCodes, int16_t* pSamples, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
        pSamples[i] = MuLawDecode(pCodes[i]);
}
