/*
 * Holds the current history key as one process-wide value that starts as the built-in default and
 * is copied whole on setting and reading.
 */
#include "IMBaseLib/LocalDB/DBKey.h"

#include "WySystem/HexText.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {
const stDBKey kDefaultKey = {{0x3D, 0x8A, 0x51, 0xC7, 0x09, 0xE4, 0x72, 0x1B, 0xA6, 0x5F, 0xD0, 0x38, 0x94, 0x2E, 0xBB, 0x67}};

stDBKey& CurrentKey()
{
    static stDBKey key = kDefaultKey;
    return key;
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
    std::string bytes;
    // out is written only when the text decodes to exactly 16 bytes; otherwise it keeps its
    // content.
    const bool bKey = pszHex && appFromHex(pszHex, bytes) && bytes.size() == sizeof(out.bytes);
    if (bKey)
        memcpy(out.bytes, bytes.data(), sizeof(out.bytes));
    SecureZeroMemory(&bytes[0], bytes.size());
    return bKey;
}
