#pragma once
// The protection of the logon fields: the password never lies in memory or
// travels in plain form. The byte rules are shared with the servers; the
// inverse routines are what the servers (and the test server) apply.
#include <cstddef>
#include <cstdint>

namespace logon {
const size_t kScrambleKeyBytes = 8;
const size_t kSessionKeyBytes = 8;
const size_t kChallengeBytes = 16;
} // namespace logon

// The 8-byte key of the logon window, made once per process from the secure
// random source; every later call returns the same bytes.
const uint8_t* GetLogonSessionKey();

// One character into two bytes under the scramble key, with a random choice
// among the key's bytes that the two bytes record. The keyless form uses the
// configured scramble key.
void ScrambleLogonWord(char ch, uint8_t out[2], const uint8_t* pScrambleKey);
void ScrambleLogonWord(char ch, uint8_t out[2]);
char UnscrambleLogonWord(const uint8_t in[2], const uint8_t* pScrambleKey);

// Rounds nLen up to a multiple of 8 (the added bytes zeroed when enciphering)
// and enciphers (nDirection 1) or deciphers (0) the data in place with DES
// under the first 8 bytes of pKey. False, with nothing changed, when the
// rounded length exceeds nCapacity.
bool EncryptLogonField(uint8_t* pData, uint32_t& nLen, uint32_t nCapacity, int nDirection, const uint8_t* pKey);

// Combines each byte with the running logon's 16-byte block, cycling through
// it; applied to the password and identity fields of the logon request.
void ScrambleWithChallenge(uint8_t* pData, size_t nLen, const uint8_t* pBlock);
void UnscrambleWithChallenge(uint8_t* pData, size_t nLen, const uint8_t* pBlock);
