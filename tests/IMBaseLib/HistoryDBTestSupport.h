#pragma once
// Helpers for the history database tests: a connection whose open failures
// are counted instead of shown, and a bare SQLCipher connection that looks at
// what a file really holds.
#include "IMBaseLib/LocalDB/DBKey.h"
#include "IMBaseLib/LocalDB/SQLiteDBConnHandle.h"
#include "WySystem/StringConv.h"

#include <windows.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

inline std::string Utf8(const std::wstring& text)
{
    return appWideToAnsi(text, 65001);
}

// A file of the source tree (VORNA_SOURCE is the Linux path; Wine's Z: is /).
inline std::wstring SourceFile(const std::wstring& relative)
{
    const char* pszRoot = getenv("VORNA_SOURCE");
    std::wstring path = L"Z:" + appAnsiToWide(pszRoot ? pszRoot : "", CP_UTF8) + L"/" + relative;
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

class CQuietConn : public SQLiteDBConnHandle {
public:
    int m_nFailureReports = 0;

protected:
    void ReportOpenFailure() override { ++m_nFailureReports; }
};

// Sets the history key for one test and puts the previous one back.
class CScopedDBKey {
public:
    explicit CScopedDBKey(const stDBKey& key)
    {
        GetDBKey(m_saved);
        SetDBKey(key);
    }
    ~CScopedDBKey() { SetDBKey(m_saved); }

private:
    stDBKey m_saved;
};

typedef std::vector<std::vector<std::string>> Rows;

// A second connection of its own, keyed like the client's, so tests see only
// what has been committed to the file.
class CBareDB {
public:
    explicit CBareDB(const std::string& utf8Path, bool bKeyed = true)
    {
        sqlite3_open(utf8Path.c_str(), &m_pDB);
        if (bKeyed) {
            stDBKey key;
            GetDBKey(key);
            sqlite3_key(m_pDB, key.bytes, sizeof(key.bytes));
        }
    }
    ~CBareDB() { sqlite3_close(m_pDB); }
    CBareDB(const CBareDB&) = delete;
    CBareDB& operator=(const CBareDB&) = delete;

    // Every row as texts ("NULL" for a null cell); ok tells whether it ran.
    Rows Query(const std::string& sql, bool* pOk = nullptr)
    {
        Rows rows;
        sqlite3_stmt* pStmt = nullptr;
        bool ok = sqlite3_prepare_v2(m_pDB, sql.c_str(), -1, &pStmt, nullptr) == SQLITE_OK;
        int rc = SQLITE_DONE;
        while (ok && (rc = sqlite3_step(pStmt)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(pStmt); ++c) {
                const unsigned char* p = sqlite3_column_text(pStmt, c);
                row.push_back(p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(pStmt, c)) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(pStmt);
        if (pOk)
            *pOk = ok && rc == SQLITE_DONE;
        return rows;
    }

    long long Number(const std::string& sql)
    {
        Rows rows = Query(sql);
        return rows.empty() || rows[0].empty() ? -1 : std::stoll(rows[0][0]);
    }

    sqlite3* Get() { return m_pDB; }

private:
    sqlite3* m_pDB = nullptr;
};
