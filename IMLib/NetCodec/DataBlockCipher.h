#pragma once
// The envelope of the enciphered data files: the text padded with zero bytes
// to a multiple of 8 and RC5-enciphered block by block, with no header.
#include <cstdint>
#include <vector>

// out receives the padded length P (len rounded up to a multiple of 8) plus
// one zero byte; nOutLen receives P. Always succeeds.
bool EncipherDataBlock(uint32_t& nOutLen, std::vector<uint8_t>& out, const void* pSource, uint32_t nLen,
                       const uint8_t* pRc5Key);
// Fails, leaving out empty, unless nLen is a positive multiple of 8. out
// receives the deciphered bytes plus one zero byte that ends the text.
bool DecipherDataBlock(uint32_t& nOutLen, std::vector<uint8_t>& out, const void* pSource, uint32_t nLen,
                       const uint8_t* pRc5Key);
