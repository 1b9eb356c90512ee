#pragma once
// The keyword search as a scan, the way the history searched before its
// index: LIKE over every row of a chat table behind the 70-character font
// header, oldest first, every column read. The baseline of the search
// benches.
#include <sqlite3.h>

#include <string>

inline size_t ScanChatTable(sqlite3* pDB, const std::string& table, const std::string& utf8Keyword)
{
    const std::string pattern = std::string(70, '_') + "%" + utf8Keyword + "%";
    sqlite3_stmt* pStmt = nullptr;
    sqlite3_prepare_v2(pDB,
                       ("SELECT ID, SRCUSERID, SRCUSERNAME, DESUSERID, DESUSERNAME, TIME, MSG FROM " + table +
                        " WHERE MSG LIKE ? ORDER BY TIME ASC;")
                           .c_str(),
                       -1, &pStmt, nullptr);
    sqlite3_bind_text(pStmt, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_STATIC);
    size_t nHits = 0;
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        for (int c = 0; c < 7; ++c)
            sqlite3_column_text(pStmt, c);
        ++nHits;
    }
    sqlite3_finalize(pStmt);
    return nHits;
}
