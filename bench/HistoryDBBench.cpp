// The history store against the bare library: 100,000 chat messages of ten
// conversations stored the way the chat stores them, buffered and written
// ten at a time with the conversation's index row after them, a commit
// every eleventh save, through the history code and as the same inserts on
// a bare SQLCipher connection, each statement prepared once: without the
// search index, and with it (built by the records manager before the first
// message, then kept in step by every write: the bare run inserts the same
// entries into the same index). The history code should be at least as
// fast as the bare inserts, with the index and without.
#include "Bench.h"

#include "IMBaseLib/LocalDB/DBKey.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "IMBaseLib/LocalDB/TrigramTokenizer.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "WySystem/StringConv.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const int kMessages = 100000;
const uint32_t kConversations = 10;
const uint32_t kFirstPeer = 10001;
const uint32_t kOwn = 50005;
const int kBatch = 10;
// A commit after this many saves, as the batch commit makes them.
const int kSavesPerCommit = 11;
// The least share of the bare rate the history code should keep.
const double kLeastShare = 1.0;

std::string Header()
{
    char header[80];
    snprintf(header, sizeof(header), "%32s%4d%8d%3d%3d%10d%10d", "SimSun", 9, 0, 134, 0, 0, 0);
    return header;
}

// A typical short chat line.
std::string Body(int i)
{
    return appWideToAnsi(L"你好，今天的会议改到下午三点 ") + "message " + std::to_string(i) + " word" + std::to_string(i % 997) + " end";
}

CChatMessageManager::stP2PChatMessage Message(int i)
{
    CChatMessageManager::stP2PChatMessage msg;
    msg.senderId = kFirstPeer + i % kConversations;
    msg.receiverId = kOwn;
    msg.senderName = appWideToAnsi(L"张三");
    msg.receiverName = "me";
    msg.text = Header() + Body(i);
    const int seconds = i / 10;
    msg.localTime = {seconds % 60, seconds / 60 % 60, 8 + seconds / 3600 % 12, 23, 3, 2011, 0};
    return msg;
}

std::wstring TableName(uint32_t peer)
{
    return MakeMsgTableName(kUserMsgPrefix, peer);
}

bool IsCommitDue(int i)
{
    return i % kSavesPerCommit == kSavesPerCommit - 1;
}

// A history file with the conversations' tables and index rows, and the
// search index when asked, as the history code makes them.
void Prepare(const std::string& path, bool bIndexed)
{
    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    g_historyDB.Open(path.c_str());
    for (uint32_t c = 0; c < kConversations; ++c) {
        CRelationManager::GetSingleton()->AddUserToFriendGroup(1, kFirstPeer + c);
        LoadUserMsgIndex(kUserIndexTable, kFirstPeer + c);
        EnsureMsgTable(appWideToAnsi(TableName(kFirstPeer + c)).c_str());
    }
    while (bIndexed && BuildSearchIndexStep()) {
    }
    g_historyDB.CommitIfDue(true);
}

void Finish()
{
    g_historyDB.Close();
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();
}

// Seconds the history code takes to store the messages.
double RunHistoryCode(const std::string& path, bool bIndexed)
{
    Prepare(path, bIndexed);
    std::wstring tables[kConversations];
    for (uint32_t c = 0; c < kConversations; ++c)
        tables[c] = TableName(kFirstPeer + c);
    const double start = bench::Seconds();
    for (int i = 0; i < kMessages; ++i) {
        const uint32_t c = i % kConversations;
        CRelationManager::GetSingleton()->GetUser(kFirstPeer + c)->m_msgIndex.AddMsg(Message(i));
        SaveUserMsgCache(tables[c].c_str(), kFirstPeer + c, kUserIndexTable);
        if (IsCommitDue(i))
            g_historyDB.CommitIfDue(true);
    }
    g_historyDB.CommitIfDue(true);
    const double seconds = bench::Seconds() - start;
    Finish();
    return seconds;
}

// The same inserts on a bare keyed connection, each statement prepared once.
class CBareRun {
public:
    explicit CBareRun(const std::string& path, bool bIndexed)
    {
        sqlite3_open(path.c_str(), &m_db);
        stDBKey key;
        GetDBKey(key);
        sqlite3_key(m_db, key.bytes, sizeof(key.bytes));
        RegisterTrigramTokenizer(m_db);
        m_index = Prepare("UPDATE INDEXID SET NEXTID=?, FULL=? WHERE USERID=?;");
        if (bIndexed)
            m_search = Prepare("INSERT OR REPLACE INTO MSGSEARCH(rowid, BODY) VALUES(?, substr(?, 71));");
        for (uint32_t c = 0; c < kConversations; ++c)
            m_inserts[c] = Prepare("INSERT OR REPLACE INTO " + appWideToAnsi(TableName(kFirstPeer + c)) + " VALUES(?,?,?,?,?,?,?);");
        Exec("BEGIN;");
    }
    ~CBareRun()
    {
        Exec("COMMIT;");
        for (sqlite3_stmt* pStmt : m_inserts)
            sqlite3_finalize(pStmt);
        sqlite3_finalize(m_index);
        sqlite3_finalize(m_search);
        sqlite3_close(m_db);
    }
    CBareRun(const CBareRun&) = delete;
    CBareRun& operator=(const CBareRun&) = delete;

    void Exec(const char* pszSQL) { sqlite3_exec(m_db, pszSQL, nullptr, nullptr, nullptr); }

    void InsertMessage(uint32_t c, const CChatMessageManager::stP2PChatMessage& msg, uint32_t number)
    {
        const std::string time = FormatHistoryTime(msg.localTime.year, msg.localTime.month, msg.localTime.day, msg.localTime.hour,
                                                   msg.localTime.minute, msg.localTime.second);
        const std::string text = CodePageToUtf8(msg.text);
        sqlite3_stmt* st = m_inserts[c];
        sqlite3_bind_int64(st, 1, number);
        sqlite3_bind_int64(st, 2, msg.senderId);
        BindText(st, 3, msg.senderName);
        sqlite3_bind_int64(st, 4, msg.receiverId);
        BindText(st, 5, msg.receiverName);
        BindText(st, 6, time);
        BindText(st, 7, text);
        Step(st);
        if (!m_search)
            return;
        // The conversation's entries follow its kind and id, as the index numbers them.
        sqlite3_bind_int64(m_search, 1, ((((int64_t(1) << 32) | (kFirstPeer + c)) << 14) | number));
        BindText(m_search, 2, text);
        Step(m_search);
    }

    void WriteIndexRow(uint32_t c, uint32_t next)
    {
        const std::string id = std::to_string(kFirstPeer + c);
        sqlite3_bind_int64(m_index, 1, next);
        sqlite3_bind_int64(m_index, 2, 1);
        BindText(m_index, 3, id);
        Step(m_index);
    }

private:
    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK)
            printf("bare run: %s\n", sqlite3_errmsg(m_db));
        return pStmt;
    }
    static void BindText(sqlite3_stmt* pStmt, int nParam, const std::string& text)
    {
        sqlite3_bind_text(pStmt, nParam, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    static void Step(sqlite3_stmt* pStmt)
    {
        sqlite3_step(pStmt);
        sqlite3_reset(pStmt);
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_inserts[kConversations] = {};
    sqlite3_stmt* m_index = nullptr;
    sqlite3_stmt* m_search = nullptr;
};

double RunBare(const std::string& path, bool bIndexed)
{
    Prepare(path, bIndexed);
    Finish();
    CBareRun db(path, bIndexed);
    uint32_t next[kConversations] = {};
    int buffered[kConversations] = {};
    CChatMessageManager::stP2PChatMessage pending[kConversations][kBatch];
    const double start = bench::Seconds();
    for (int i = 0; i < kMessages; ++i) {
        const uint32_t c = i % kConversations;
        pending[c][buffered[c]++] = Message(i);
        if (buffered[c] == kBatch) {
            for (int m = 0; m < kBatch; ++m)
                db.InsertMessage(c, pending[c][m], next[c]++ % 10000);
            buffered[c] = 0;
            db.WriteIndexRow(c, next[c] % 10000);
        }
        if (IsCommitDue(i)) {
            db.Exec("COMMIT;");
            db.Exec("BEGIN;");
        }
    }
    db.Exec("COMMIT;");
    db.Exec("BEGIN;");
    return bench::Seconds() - start;
}

std::string FreshPath(const wchar_t* name)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + name;
    DeleteFileW(path.c_str());
    return appWideToAnsi(path, CP_UTF8);
}

} // namespace

// Each side runs three times, in the order history, bare, bare, history,
// history, bare, and keeps its best run, so neither gains from going first
// or last, nor loses much to a machine that is busy for a while.
int main()
{
    const std::string path = FreshPath(L"vorna-bench-history.db");
    const bool kHistoryRuns[] = {true, false, false, true, true, false};
    for (const bool bIndexed : {false, true}) {
        double history = 1e9, bare = 1e9;
        for (const bool bHistory : kHistoryRuns) {
            DeleteFileW(appAnsiToWide(path, CP_UTF8).c_str());
            if (bHistory)
                history = std::min(history, RunHistoryCode(path, bIndexed));
            else
                bare = std::min(bare, RunBare(path, bIndexed));
        }
        const double historyWrites = kMessages / history;
        const double bareWrites = kMessages / bare;
        const char* pszName = bIndexed ? "history writes with the search index kept, against the same inserts on bare SQLCipher"
                                       : "history writes without the search index, against the same inserts on bare SQLCipher";
        bench::Verdict(pszName, historyWrites, "msg/s", bareWrites, bench::RatioBound{kLeastShare, bench::Bound::AtLeast});
    }
    DeleteFileW(appAnsiToWide(path, CP_UTF8).c_str());
    return 0;
}
