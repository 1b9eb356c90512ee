#include "IMBaseLib/LocalDB/TrigramTokenizer.h"

#include <cstring>

const char kTrigramTokenizerName[] = "msgtrigram";

int NextCharStart(const char* pText, int nText, int i)
{
    if (static_cast<unsigned char>(pText[i++]) < 0xC0)
        return i;
    while (i < nText && (static_cast<unsigned char>(pText[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

namespace {
// The tokenizer keeps no state; this only gives FTS5 a non-null handle.
int s_instance = 0;

int Create(void*, const char**, int, Fts5Tokenizer** ppOut)
{
    *ppOut = reinterpret_cast<Fts5Tokenizer*>(&s_instance);
    return SQLITE_OK;
}

void Delete(Fts5Tokenizer*) {}

int Tokenize(Fts5Tokenizer*, void* pCtx, int flags, const char* pText, int nText,
             int (*xToken)(void*, int, const char*, int, int, int))
{
    if (!pText || nText <= 0)
        return SQLITE_OK;
    if (flags & FTS5_TOKENIZE_QUERY)
        return xToken(pCtx, 0, pText, nText, 0, nText);
    // Ends of the characters from the token's start on: a token runs from
    // its start to the end of the third character after it, or of the text.
    int ends[kTrigramChars] = {0, 0, 0};
    int nAhead = 0;
    int nNext = 0;
    for (int nStart = 0; nStart < nText;) {
        while (nAhead < kTrigramChars && nNext < nText) {
            nNext = NextCharStart(pText, nText, nNext);
            ends[nAhead++] = nNext;
        }
        const int rc = xToken(pCtx, 0, pText + nStart, ends[nAhead - 1] - nStart, nStart, ends[nAhead - 1]);
        if (rc != SQLITE_OK)
            return rc;
        nStart = ends[0];
        ends[0] = ends[1];
        ends[1] = ends[2];
        --nAhead;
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
