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

// A logged-on user's history: IM.db open on g_historyDB in a fresh folder,
// with the relation and system-message managers the tables work on.
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

class CHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRelationManager::NewInstance();
        CSystemMessageManager::NewInstance();
        ASSERT_TRUE(g_historyDB.Open(DBPath().c_str()));
    }
    void TearDown() override
    {
        g_historyDB.Close();
        g_historyDB.BeginBatch();
        CSystemMessageManager::RemoveInstance();
        CRelationManager::RemoveInstance();
    }

    std::string DBPath() const { return Utf8(m_dir.File(L"IM.db")); }
    CRelationManager& Relation() { return *CRelationManager::GetSingleton(); }
    CSystemMessageManager& SysManager() { return *CSystemMessageManager::GetSingleton(); }
    CIMUser& AddUser(uint32_t dwID) { return *Relation().AddUserToFriendGroup(1, dwID); }

    // Commits what the connection holds, so a second connection sees it.
    void Commit() { g_historyDB.CommitIfDue(true); }

    CTempDir m_dir;
};

// A chat text: the 70-character font header and the body.
inline std::string ChatText(const std::string& body)
{
    char header[80];
    snprintf(header, sizeof(header), "%32s%4d%8d%3d%3d%10d%10d", "SimSun", 9, 0, 134, 0, 0, 0);
    return std::string(header) + body;
}

// Dated 2011-03-23 08:05:09 plus nStep seconds (nStep below 50,000).
inline CChatMessageManager::stP2PChatMessage ChatMessage(uint32_t dwFrom, uint32_t dwTo, const std::string& body, int nStep = 0)
{
    const int nSeconds = 8 * 3600 + 5 * 60 + 9 + nStep;
    CChatMessageManager::stP2PChatMessage msg;
    msg.senderId = dwFrom;
    msg.receiverId = dwTo;
    msg.senderName = "from" + std::to_string(dwFrom);
    msg.receiverName = "to" + std::to_string(dwTo);
    msg.text = ChatText(body);
    msg.localTime.year = 2011;
    msg.localTime.month = 3;
    msg.localTime.day = 23;
    msg.localTime.hour = nSeconds / 3600;
    msg.localTime.minute = nSeconds / 60 % 60;
    msg.localTime.second = nSeconds % 60;
    return msg;
}
