#include "IMLib/Config/ConfigKeys.h"

#include "IMLib/Config/ConfigFolder.h"
#include "IMLib/Config/ProfileFile.h"
#include "IMLib/Config/SecureWipe.h"
#include "IMLib/NetCodec/FrameCipher.h"

#include <cstring>
#include <string>

namespace config {
const uint8_t kDefaultScrambleKey[kScrambleKeyBytes] = {0x3c, 0x91, 0x5e, 0xa7, 0x08, 0xd2, 0x6b, 0xf4};

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHexKey(const std::string& strText, uint8_t* pOut, size_t nBytes)
{
    if (strText.size() != nBytes * 2)
        return false;
    for (size_t i = 0; i < nBytes; ++i) {
        int hi = HexDigit(strText[2 * i]), lo = HexDigit(strText[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        pOut[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

void ReadKey(const char* pszName, uint8_t* pOut, size_t nBytes, const uint8_t* pDefault)
{
    CProfileFile setup(GetConfigPath(L"imsetup.ini"));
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
} // namespace config
