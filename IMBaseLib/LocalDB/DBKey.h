#pragma once
#include <cstdint>

// The 16 bytes that key every history database (IM.db, Face.db, the import's
// second connection): one value for every file and every user. It is a
// setting: the client's configuration may replace the built-in default, and a
// file opens only with the key that wrote it. The bytes are given to
// sqlite3_key as they are (SQLCipher derives the page key from them).
struct stDBKey {
    uint8_t bytes[16];
};

// The built-in default.
const stDBKey& GetDefaultDBKey();
// The key that Open uses from now on; the client's settings set it at start
// from [Security] HistoryKey of imsetup.ini, read with ParseDBKey.
void SetDBKey(const stDBKey& key);
// Copies the current key into out; callers wipe their copy after use.
void GetDBKey(stDBKey& out);
// Reads 32 hexadecimal digits (as a configuration stores the key); false for
// any other text.
bool ParseDBKey(const char* pszHex, stDBKey& out);
