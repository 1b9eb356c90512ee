// The history store against the bare library: 100,000 chat messages of ten
// conversations written in batches of ten with a commit every eleventh
// reported save, then 100 keyword searches, first through the history code
// (through the search index it builds on the first) and then as the same
// statements, scans, on a bare SQLCipher connection. The
// history code should keep at least 0.8 of the bare rate.
#include "Bench.h"
#include "HistoryScan.h"

#include "IMBaseLib/LocalDB/DBKey.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearch.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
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
const int kSearches = 100;
// The least share of the bare rate the history code should keep.
const double kLeastShare = 0.8;

std::string Header()
{
    char header[80];
    snprintf(header, sizeof(header), "%32s%4d%8d%3d%3d%10d%10d", "SimSun", 9, 0, 134, 0, 0, 0);
    return header;
}

// A typical short chat line; "word<k>" makes each keyword hit a few rows.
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

std::string Keyword(int n)
{
    return "word" + std::to_string(n * 7 % 997) + " ";
}

struct stRates {
    double writeSeconds;
    double searchSeconds;
    size_t hits;
};

stRates RunHistoryCode(const std::string& path)
{
    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    g_historyDB.Open(path.c_str());
    for (uint32_t c = 0; c < kConversations; ++c) {
        CRelationManager::GetSingleton()->AddUserToFriendGroup(1, kFirstPeer + c);
        LoadUserMsgIndex(kUserIndexTable, kFirstPeer + c);
    }
    std::wstring tables[kConversations];
    for (uint32_t c = 0; c < kConversations; ++c)
        tables[c] = TableName(kFirstPeer + c);

    stRates rates = {};
    double start = bench::Seconds();
    for (int i = 0; i < kMessages; ++i) {
        const uint32_t c = i % kConversations;
        CRelationManager::GetSingleton()->GetUser(kFirstPeer + c)->m_msgIndex.AddMsg(Message(i));
        SaveUserMsgCache(tables[c].c_str(), kFirstPeer + c, kUserIndexTable);
        g_historyDB.CommitIfDue(false);
    }
    g_historyDB.CommitIfDue(true);
    rates.writeSeconds = bench::Seconds() - start;

    // The first search builds the search index; the timed ones use it.
    ChatMessageList first;
    SearchMsgTable(appAnsiToWide(Keyword(kSearches)).c_str(), first, tables[0].c_str());
    start = bench::Seconds();
    for (int n = 0; n < kSearches; ++n) {
        ChatMessageList hits;
        SearchMsgTable(appAnsiToWide(Keyword(n)).c_str(), hits, tables[n % kConversations].c_str());
        rates.hits += hits.size();
    }
    rates.searchSeconds = bench::Seconds() - start;
    g_historyDB.Close();
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();
    return rates;
}

// The statements the history code runs, prepared and stepped one by one on
// a bare keyed connection.
class CBareRun {
public:
    explicit CBareRun(const std::string& path)
    {
        sqlite3_open(path.c_str(), &m_db);
        stDBKey key;
        GetDBKey(key);
        sqlite3_key(m_db, key.bytes, sizeof(key.bytes));
        sqlite3_exec(m_db, "PRAGMA case_sensitive_like = 1;", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "begin transaction", nullptr, nullptr, nullptr);
    }
    ~CBareRun() { sqlite3_close(m_db); }

    long long Count(const std::string& sql, const std::string* pText = nullptr)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
        if (pText)
            sqlite3_bind_text(st, 1, pText->data(), static_cast<int>(pText->size()), SQLITE_STATIC);
        long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

    void Exec(const std::string& sql) { sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }

    bool TableExists(const std::string& name) { return Count("SELECT COUNT(*) FROM sqlite_master  WHERE name = ?;", &name) > 0; }

    void InsertMessage(const std::string& table, const CChatMessageManager::stP2PChatMessage& msg, uint32_t number)
    {
        const std::string time = FormatHistoryTime(msg.localTime.year, msg.localTime.month, msg.localTime.day, msg.localTime.hour,
                                                   msg.localTime.minute, msg.localTime.second);
        const std::string text = CodePageToUtf8(msg.text);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, ("INSERT INTO " + table + " VALUES(?,?,?,?,?,?,?);").c_str(), -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, number);
        sqlite3_bind_int64(st, 2, msg.senderId);
        sqlite3_bind_text(st, 3, msg.senderName.data(), static_cast<int>(msg.senderName.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 4, msg.receiverId);
        sqlite3_bind_text(st, 5, msg.receiverName.data(), static_cast<int>(msg.receiverName.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 6, time.data(), static_cast<int>(time.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 7, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }

    size_t Search(const std::string& table, const std::string& keyword) { return ScanChatTable(m_db, table, keyword); }

private:
    sqlite3* m_db = nullptr;
};

stRates RunBare(const std::string& path)
{
    CBareRun db(path);
    const std::string index = "INDEXID";
    db.Exec("CREATE TABLE INDEXID(USERID VARCHAR(32) PRIMARY KEY, NEXTID INTEGER, FULL INTEGER);");
    std::string tables[kConversations];
    uint32_t next[kConversations] = {};
    int buffered[kConversations] = {};
    for (uint32_t c = 0; c < kConversations; ++c) {
        tables[c] = appWideToAnsi(TableName(kFirstPeer + c));
        db.Exec("INSERT INTO INDEXID VALUES('" + std::to_string(kFirstPeer + c) + "', 0, 1);");
    }
    CChatMessageManager::stP2PChatMessage pending[kConversations][10];
    int reports = 0;

    stRates rates = {};
    double start = bench::Seconds();
    for (int i = 0; i < kMessages; ++i) {
        const uint32_t c = i % kConversations;
        pending[c][buffered[c]++] = Message(i);
        if (!db.TableExists(tables[c]))
            db.Exec("CREATE TABLE " + tables[c] + "(ID INTEGER PRIMARY KEY, SRCUSERID INTEGER, SRCUSERNAME VARCHAR(32), "
                    "DESUSERID INTEGER, DESUSERNAME VARCHAR(32), TIME VARCHAR(22), MSG VARCHAR(5000));");
        db.TableExists(index);
        if (buffered[c] == 10) {
            for (int m = 0; m < 10; ++m) {
                const uint32_t number = next[c]++ % 10000;
                db.Count("SELECT COUNT(*) FROM " + tables[c] + " WHERE ID=" + std::to_string(number) + ";");
                db.InsertMessage(tables[c], pending[c][m], number);
            }
            buffered[c] = 0;
            const std::string row = "USERID='" + std::to_string(kFirstPeer + c) + "'";
            db.TableExists(index);
            db.Count("SELECT COUNT(*) FROM INDEXID WHERE " + row + ";");
            db.Exec("UPDATE INDEXID SET NEXTID=" + std::to_string(next[c] % 10000) + ", FULL=1 WHERE " + row + ";");
        }
        if (reports >= 10) {
            reports = 0;
            db.Exec("commit transaction");
            db.Exec("begin transaction");
        } else {
            ++reports;
        }
    }
    db.Exec("commit transaction");
    db.Exec("begin transaction");
    rates.writeSeconds = bench::Seconds() - start;

    start = bench::Seconds();
    for (int n = 0; n < kSearches; ++n) {
        const std::string table = tables[n % kConversations];
        db.TableExists(table);
        rates.hits += db.Search(table, CodePageToUtf8(Keyword(n)));
    }
    rates.searchSeconds = bench::Seconds() - start;
    db.Exec("commit transaction");
    return rates;
}

std::string FreshPath(const wchar_t* name)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + name;
    DeleteFileW(path.c_str());
    return appWideToAnsi(path, CP_UTF8);
}

stRates Best(const stRates& a, const stRates& b)
{
    return {std::min(a.writeSeconds, b.writeSeconds), std::min(a.searchSeconds, b.searchSeconds), a.hits};
}

} // namespace

// Each side runs twice, in the order history, bare, bare, history, and keeps
// its better run, so neither gains from going first or last.
int main()
{
    const std::string historyPath = FreshPath(L"vorna-bench-history.db");
    const std::string barePath = FreshPath(L"vorna-bench-bare.db");
    stRates runs[4];
    for (int r = 0; r < 4; ++r) {
        const bool bHistory = r == 0 || r == 3;
        const std::string& path = bHistory ? historyPath : barePath;
        DeleteFileW(appAnsiToWide(path, CP_UTF8).c_str());
        runs[r] = bHistory ? RunHistoryCode(path) : RunBare(path);
    }
    const stRates history = Best(runs[0], runs[3]);
    const stRates bare = Best(runs[1], runs[2]);

    const double historyWrites = kMessages / history.writeSeconds;
    const double bareWrites = kMessages / bare.writeSeconds;
    const double historySearches = kSearches / history.searchSeconds;
    const double bareSearches = kSearches / bare.searchSeconds;
    printf("%-40s %12.0f msg/s   bare %12.0f msg/s   %.2fx\n", "write 100,000 messages in batches", historyWrites, bareWrites,
           historyWrites / bareWrites);
    printf("%-40s %12.1f /s      bare %12.1f /s      %.2fx (%zu and %zu hits)\n", "100 keyword searches", historySearches,
           bareSearches, historySearches / bareSearches, history.hits, bare.hits);
    bench::Verdict("history writes against bare SQLCipher", historyWrites, "msg/s", bareWrites,
                   bench::RatioBound{kLeastShare, bench::Bound::AtLeast});
    bench::Verdict("history searches against bare SQLCipher", historySearches, "/s", bareSearches,
                   bench::RatioBound{kLeastShare, bench::Bound::AtLeast});
    DeleteFileW(appAnsiToWide(historyPath, CP_UTF8).c_str());
    DeleteFileW(appAnsiToWide(barePath, CP_UTF8).c_str());
    return 0;
}
