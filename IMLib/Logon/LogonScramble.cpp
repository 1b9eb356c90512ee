/*
 * Masks the logon's secrets for keeping and sending, with an inverse for each step. Single
 * characters become two bytes under an 8-byte key, buffers go through DES, and request fields are
 * mixed with the server's challenge. The session key is drawn at random on first use and kept here
 * for the life of the process.
 */
#include "IMLib/Logon/LogonScramble.h"

#include "IMLib/Config/ConfigKeys.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/Logon/SecureRandom.h"
#include "IMLib/NetCodec/BlockCipherTable.h"

#include <cstring>

namespace {
struct SessionKey {
    SessionKey() { LogonRandomBytes(bytes, sizeof(bytes)); }
    uint8_t bytes[logon::kSessionKeyBytes];
};

// As 29 is odd, 256 positions in a row get different offsets: 7 at 0, 239 at 8, and 12 at 9 after
// wrapping.
uint8_t ChallengeOffset(size_t i)
{
    return static_cast<uint8_t>(i * 29 + 7);
}
} // namespace

const uint8_t* GetLogonSessionKey()
{
    static const SessionKey s_key;
    return s_key.bytes;
}

// The low three bits of the second byte pick the key byte that masks the
// character; the other five are noise.
void ScrambleLogonWord(char ch, uint8_t out[2], const uint8_t* pKey)
{
    uint8_t choice = 0;
    LogonRandomBytes(&choice, 1);
    const unsigned r = choice & 7u;
    // With a key of the bytes 1 to 8, the letter A (0x41) and choice 0x0A give r = 2, then (0x41 ^
    // 3) + 6 = 0x48 and 0x0A ^ 1 = 0x0B.
    out[0] = static_cast<uint8_t>((static_cast<uint8_t>(ch) ^ pKey[r]) + pKey[(r + 3) & 7u]);
    out[1] = static_cast<uint8_t>(choice ^ pKey[0]);
}

void ScrambleLogonWord(char ch, uint8_t out[2])
{
    uint8_t key[config::kScrambleKeyBytes];
    config::GetScrambleKey(key);
    ScrambleLogonWord(ch, out, key);
    SecureWipe(key, sizeof(key));
}

char UnscrambleLogonWord(const uint8_t in[2], const uint8_t* pKey)
{
    const unsigned r = (in[1] ^ pKey[0]) & 7u;
    return static_cast<char>(static_cast<uint8_t>(in[0] - pKey[(r + 3) & 7u]) ^ pKey[r]);
}

bool EncryptLogonField(uint8_t* pData, uint32_t& nLen, uint32_t nCapacity, int nDirection, const uint8_t* pKey)
{
    // 13 becomes 16, and 16 stays. A length near the 32-bit limit wraps to a small value, which
    // the first test refuses.
    const uint32_t nRounded = (nLen + 7) & ~7u;
    if (nRounded < nLen || nRounded > nCapacity)
        return false;
    const bool bEncrypt = nDirection == 1;
    if (bEncrypt)
        memset(pData + nLen, 0, nRounded - nLen);
    BlockCipherTable table;
    DES_key_schedule schedule;
    table.DesSetKey(pKey, &schedule);
    for (uint32_t i = 0; i < nRounded; i += BlockCipherTable::kBlockBytes)
        table.DesBlock(pData + i, &schedule, bEncrypt);
    SecureWipe(&schedule, sizeof(schedule));
    nLen = nRounded;
    return true;
}

void ScrambleWithChallenge(uint8_t* pData, size_t nLen, const uint8_t* pBlock)
{
    // The index starts at 0 in each call, so the inverse must be given the same span.
    for (size_t i = 0; i < nLen; ++i)
        pData[i] = static_cast<uint8_t>((pData[i] ^ pBlock[i % logon::kChallengeBytes]) + ChallengeOffset(i));
}

void UnscrambleWithChallenge(uint8_t* pData, size_t nLen, const uint8_t* pBlock)
{
    for (size_t i = 0; i < nLen; ++i)
        pData[i] = static_cast<uint8_t>(static_cast<uint8_t>(pData[i] - ChallengeOffset(i)) ^
                                        pBlock[i % logon::kChallengeBytes]);
}
