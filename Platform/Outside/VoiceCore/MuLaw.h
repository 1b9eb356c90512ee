#pragma once
// G.711 µ-law: 14-bit linear samples in 8-bit codes, as the codec 21 of the
// voice engines carries them.
#include <cstddef>
#include <cstdint>

uint8_t MuLawEncode(int16_t nSample);
int16_t MuLawDecode(uint8_t byCode);
void MuLawEncodeFrame(const int16_t* pSamples, uint8_t* pCodes, size_t nCount);
void MuLawDecodeFrame(const uint8_t* pCodes, int16_t* pSamples, size_t nCount);
