#include "IMBaseLib/LocalDB/DBKey.h"

#include <windows.h>

#include <cstring>

namespace {
const stDBKey kDefaultKey = {{0x3D, 0x8A, 0x51, 0xC7, 0x09, 0xE4, 0x72, 0x1B, 0xA6, 0x5F, 0xD0, 0x38, 0x94, 0x2E, 0xBB, 0x67}};

stDBKey& CurrentKey()
{
    static stDBKey key = kDefaultKey;
    return key;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

const stDBKey& GetDefaultDBKey()
{
    return kDefaultKey;
}

void SetDBKey(const stDBKey& key)
{
    CurrentKey() = key;
}

void GetDBKey(stDBKey& out)
{
    out = CurrentKey();
}

bool ParseDBKey(const char* pszHex, stDBKey& out)
{
    if (!pszHex || strlen(pszHex) != 2 * sizeof(out.bytes))
        return false;
    stDBKey key;
    for (size_t i = 0; i < sizeof(key.bytes); ++i) {
        int hi = HexValue(pszHex[2 * i]);
        int lo = HexValue(pszHex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            SecureZeroMemory(&key, sizeof(key));
            return false;
        }
        key.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    out = key;
    SecureZeroMemory(&key, sizeof(key));
    return true;
}
