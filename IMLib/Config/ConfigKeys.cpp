/*
 * Reads hexadecimal keys from the setup file and falls back to a built-in key when the text does
 * not decode to the exact length. The two getters share ReadKey, while the history key goes
 * through the database layer's own parser and setter.
 */
#include "IMLib/Config/ConfigKeys.h"

#include "IMBaseLib/LocalDB/DBKey.h"
#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/ProfileFile.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/NetCodec/FrameCipher.h"
#include "WySystem/HexText.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace config {
const uint8_t kDefaultScrambleKey[kScrambleKeyBytes] = {0x3c, 0x91, 0x5e, 0xa7, 0x08, 0xd2, 0x6b, 0xf4};

namespace {
bool ParseHexKey(const std::string& strText, uint8_t* pOut, size_t nBytes)
{
    std::string bytes;
    // Both tests come before the copy, so a failed parse leaves pOut untouched for ReadKey to
    // fill.
    if (!appFromHex(strText, bytes) || bytes.size() != nBytes) {
        SecureWipe(bytes);
        return false;
    }
    memcpy(pOut, bytes.data(), nBytes);
    SecureWipe(bytes);
    return true;
}

void ReadKey(const char* pszName, uint8_t* pOut, size_t nBytes, const uint8_t* pDefault)
{
    CProfileFile setup(GetConfigPath(L"imsetup.ini"));
    // A text cut at 64 digits still decodes to 32 bytes, more than either key's 16 or 8, so an
    // overlong value is rejected, not shortened to fit.
    std::string strText = setup.GetString("Security", pszName, "", 64);
    if (!ParseHexKey(strText, pOut, nBytes))
        memcpy(pOut, pDefault, nBytes);
    SecureWipe(strText);
}
} // namespace

void GetDataFileKey(uint8_t out[kDataFileKeyBytes])
{
    ReadKey("DataFileKey", out, kDataFileKeyBytes, protocol::kFrameRc5Key);
}

void GetScrambleKey(uint8_t out[kScrambleKeyBytes])
{
    ReadKey("ScrambleKey", out, kScrambleKeyBytes, kDefaultScrambleKey);
}

void LoadHistoryKey()
{
    CProfileFile setup(GetConfigPath(L"imsetup.ini"));
    std::string strText = setup.GetString("Security", "HistoryKey", "", 64);
    // A malformed value leaves the default in place.
    stDBKey key = GetDefaultDBKey();
    ParseDBKey(strText.c_str(), key);
    SetDBKey(key);
    SecureZeroMemory(&key, sizeof(key));
    SecureWipe(strText);
}
} // namespace config
