// The low-level block calls are deprecated in OpenSSL 3 but are exactly the
// primitives the wire needs; this file is the one place that binds them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "IMLib/NetCodec/BlockCipherTable.h"

#include <cstring>

// The block functions copy 8 bytes into two words. With 8-byte words the copy would fill only the
// first and leave the second uninitialised.
static_assert(sizeof(DES_LONG) == 4, "a DES block is two 32-bit words");
static_assert(sizeof(unsigned long) == 4, "an RC5 block is two 32-bit words");

void BlockCipherTable::DesSetKey(const uint8_t* pKey, DES_key_schedule* pSchedule) const
{
    // The unchecked call accepts weak keys and wrong parity, so any 8 bytes give a schedule.
    DES_cblock key;
    memcpy(key, pKey, kDesKeyBytes);
    DES_set_key_unchecked(&key, pSchedule);
}

void BlockCipherTable::DesBlock(uint8_t* pBlock, DES_key_schedule* pSchedule, bool bEncrypt) const
{
    // Copying through local words spares the caller any alignment of pBlock. The bytes keep the
    // machine's order, so 01 00 00 00 is the word 1 on a little-endian machine.
    DES_LONG words[2];
    memcpy(words, pBlock, kBlockBytes);
    DES_encrypt1(words, pSchedule, bEncrypt ? DES_ENCRYPT : DES_DECRYPT);
    memcpy(pBlock, words, kBlockBytes);
}

// One schedule serves both Rc5Encrypt and Rc5Decrypt.
void BlockCipherTable::Rc5SetKey(RC5_32_KEY* pSchedule, const uint8_t* pKey) const
{
    RC5_32_set_key(pSchedule, kRc5KeyBytes, pKey, kRc5Rounds);
}

void BlockCipherTable::Rc5Encrypt(uint8_t* pBlock, RC5_32_KEY* pSchedule) const
{
    unsigned long words[2];
    memcpy(words, pBlock, kBlockBytes);
    RC5_32_encrypt(words, pSchedule);
    memcpy(pBlock, words, kBlockBytes);
}

void BlockCipherTable::Rc5Decrypt(uint8_t* pBlock, RC5_32_KEY* pSchedule) const
{
    unsigned long words[2];
    memcpy(words, pBlock, kBlockBytes);
    RC5_32_decrypt(words, pSchedule);
    memcpy(pBlock, words, kBlockBytes);
}
