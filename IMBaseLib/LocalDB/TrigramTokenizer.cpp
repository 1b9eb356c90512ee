#include "IMBaseLib/LocalDB/TrigramTokenizer.h"

#include <cstring>

const char kTrigramTokenizerName[] = "msgtrigram";

namespace {
const int kGramChars = 3;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

int NextCharStart(const char* pText, int nText, int i)
{
    ++i;
    while (i < nText && IsContinuation(static_cast<unsigned char>(pText[i])))
        ++i;
    return i;
}

// The tokenizer keeps no state; this only gives FTS5 a non-null handle.
int s_instance = 0;

int Create(void*, const char**, int, Fts5Tokenizer** ppOut)
{
    *ppOut = reinterpret_cast<Fts5Tokenizer*>(&s_instance);
    return SQLITE_OK;
}

void Delete(Fts5Tokenizer*) {}

int Tokenize(Fts5Tokenizer*, void* pCtx, int, const char* pText, int nText,
             int (*xToken)(void*, int, const char*, int, int, int))
{
    if (!pText || nText <= 0)
        return SQLITE_OK;
    // Starts of the last three characters seen; a token runs from the first
    // of them to the start of the character after the third.
    int starts[kGramChars] = {0, 0, 0};
    int nSeen = 0;
    for (int i = 0; i < nText;) {
        const int nNext = NextCharStart(pText, nText, i);
        starts[nSeen % kGramChars] = i;
        ++nSeen;
        if (nSeen >= kGramChars) {
            const int nBegin = starts[nSeen % kGramChars];
            const int rc = xToken(pCtx, 0, pText + nBegin, nNext - nBegin, nBegin, nNext);
            if (rc != SQLITE_OK)
                return rc;
        }
        i = nNext;
    }
    return SQLITE_OK;
}

// The API of the connection's FTS5, handed out by its fts5() function.
fts5_api* FtsApi(sqlite3* pDB)
{
    fts5_api* pApi = nullptr;
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(pDB, "SELECT fts5();", -1, &pStmt, nullptr) == SQLITE_OK && sqlite3_step(pStmt) == SQLITE_ROW &&
        sqlite3_column_bytes(pStmt, 0) == static_cast<int>(sizeof(pApi)))
        memcpy(&pApi, sqlite3_column_blob(pStmt, 0), sizeof(pApi));
    sqlite3_finalize(pStmt);
    return pApi;
}
} // namespace

bool RegisterTrigramTokenizer(sqlite3* pDB)
{
    fts5_api* pApi = pDB ? FtsApi(pDB) : nullptr;
    if (!pApi)
        return false;
    void* pUser = nullptr;
    fts5_tokenizer found = {};
    if (pApi->xFindTokenizer(pApi, kTrigramTokenizerName, &pUser, &found) == SQLITE_OK)
        return true;
    fts5_tokenizer tokenizer = {Create, Delete, Tokenize};
    return pApi->xCreateTokenizer(pApi, kTrigramTokenizerName, nullptr, &tokenizer, nullptr) == SQLITE_OK;
}
