// A keyword search over a history of 1,000,000 chat messages (100
// conversations of 10,000, the most a conversation keeps) through the
// history code, which finds its rows through the search index, beside the
// scan it replaces: the same LIKE over every row of every conversation. The
// history is generated in one transaction through one prepared statement per
// conversation; the index is then built in the steps the records manager
// takes between two messages of its window, the longest of which should
// stay well below what a user notices; beside it stands the longest of the
// same steps of plain inserts: the rows of a step's size copied the way the
// build copies them, into a bare table, for the ranges of the first ten
// conversations (all of them would add seconds). The whole-history search
// should answer within 100 ms. Then the price of the index for the writes:
// storing a conversation's messages with the index kept in step beside the
// same without it.
#include "Bench.h"
#include "HistoryScan.h"

#include "IMBaseLib/LocalDB/DBKey.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearch.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "WySystem/StringConv.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const uint32_t kConversations = 100;
const uint32_t kPerConversation = 10000;
const uint32_t kFirstPeer = 10001;
const int kRounds = 5;
const double kBoundMs = 100;
// Each ticket number stands in about ten messages of the history.
const uint32_t kTickets = 100003;
const uint32_t kWrites = 5000;
// What keeping the index in step may add to storing a message. The bare
// write takes well under a millisecond and moves with the machine by half,
// so the bound is on the milliseconds the index adds, not on their ratio.
const double kWriteAllowanceMs = 1.0;
// The longest a build step may keep the window from answering input.
const double kStepBoundMs = 100;
// The rows a build step copies, and the conversations whose ranges the plain
// steps copy.
const uint32_t kStepRows = 500;
const uint32_t kPlainConversations = 10;

std::string TableOf(uint32_t c)
{
    return "USERMSG_" + std::to_string(kFirstPeer + c);
}

std::string Header()
{
    char header[80];
    snprintf(header, sizeof(header), "%32s%4d%8d%3d%3d%10d%10d", "SimSun", 9, 0, 134, 0, 0, 0);
    return header;
}

std::string Body(uint32_t i)
{
    return appWideToAnsi(L"你好，会议改到下午三点【/14】") + " ticket-" + std::to_string(i % kTickets) + " ok";
}

bool Exec(sqlite3* pDB, const std::string& sql)
{
    return sqlite3_exec(pDB, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The history as an earlier client leaves it: message tables only.
bool Generate(const std::string& path)
{
    sqlite3* pDB = nullptr;
    sqlite3_open(path.c_str(), &pDB);
    stDBKey key;
    GetDBKey(key);
    sqlite3_key(pDB, key.bytes, sizeof(key.bytes));
    bool ok = Exec(pDB, "BEGIN;");
    for (uint32_t c = 0; ok && c < kConversations; ++c) {
        ok = Exec(pDB, "CREATE TABLE " + TableOf(c) +
                           "(ID INTEGER PRIMARY KEY, SRCUSERID INTEGER, SRCUSERNAME VARCHAR(32), DESUSERID INTEGER, "
                           "DESUSERNAME VARCHAR(32), TIME VARCHAR(22), MSG VARCHAR(5000));");
        sqlite3_stmt* pStmt = nullptr;
        ok = ok && sqlite3_prepare_v2(pDB, ("INSERT INTO " + TableOf(c) + " VALUES(?, ?, 'a', 50005, 'me', ?, ?);").c_str(), -1,
                                      &pStmt, nullptr) == SQLITE_OK;
        for (uint32_t n = 0; ok && n < kPerConversation; ++n) {
            const uint32_t i = c * kPerConversation + n;
            const int seconds = static_cast<int>(n);
            const std::string time =
                FormatHistoryTime(2011, 3, 1 + seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
            const std::string text = CodePageToUtf8(Header() + Body(i));
            sqlite3_bind_int64(pStmt, 1, n);
            sqlite3_bind_int64(pStmt, 2, kFirstPeer + c);
            sqlite3_bind_text(pStmt, 3, time.data(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(pStmt, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(pStmt) == SQLITE_DONE;
            sqlite3_reset(pStmt);
        }
        sqlite3_finalize(pStmt);
    }
    ok = ok && Exec(pDB, "COMMIT;");
    sqlite3_close(pDB);
    return ok;
}

std::string Keyword(int n)
{
    return "ticket-" + std::to_string(4242 + n * 7919) + " ";
}

// The history code's search over every conversation; the number of hits.
size_t SearchAll(const std::string& keyword)
{
    const std::wstring wide = appAnsiToWide(keyword);
    size_t nHits = 0;
    for (uint32_t c = 0; c < kConversations; ++c) {
        ChatMessageList hits;
        SearchMsgTable(wide.c_str(), hits, appAnsiToWide(TableOf(c)).c_str());
        nHits += hits.size();
    }
    return nHits;
}

// The scan the index replaces, on the same connection.
size_t ScanAll(const std::string& keyword)
{
    size_t nHits = 0;
    for (uint32_t c = 0; c < kConversations; ++c)
        nHits += ScanChatTable(g_historyDB.GetDB(), TableOf(c), CodePageToUtf8(keyword));
    return nHits;
}

double Milliseconds(double start)
{
    return (bench::Seconds() - start) * 1000;
}

// A build step's copy done plainly: the conversation's rows from the first
// number on, behind their 70-character font header, into the bare table.
std::string PlainCopy(uint32_t c, uint32_t first)
{
    return "INSERT INTO PLAINCOPY(rowid, BODY) SELECT " + std::to_string(c * kPerConversation) + "+ID, substr(MSG, 71) FROM " +
           TableOf(c) + " WHERE ID BETWEEN " + std::to_string(first) + " AND " + std::to_string(first + kStepRows - 1) + ";";
}

// The longest of the steps that copy the first conversations' messages, a
// step's rows at a time, behind their font header into a bare table, each
// step in a savepoint as the build's: milliseconds.
double LongestPlainStepMs()
{
    sqlite3* pDB = g_historyDB.GetDB();
    Exec(pDB, "CREATE TABLE PLAINCOPY(BODY);");
    double longestMs = 0;
    for (uint32_t c = 0; c < kPlainConversations; ++c) {
        for (uint32_t first = 0; first < kPerConversation; first += kStepRows) {
            const double start = bench::Seconds();
            Exec(pDB, "SAVEPOINT plaincopy;");
            Exec(pDB, PlainCopy(c, first));
            Exec(pDB, "RELEASE plaincopy;");
            longestMs = std::max(longestMs, Milliseconds(start));
        }
    }
    Exec(pDB, "DROP TABLE PLAINCOPY;");
    return longestMs;
}

// Milliseconds a message to store a conversation's messages the way the
// chat does: buffered, stored ten at a time, a commit every eleventh save.
double WriteConversation(uint32_t dwPeer)
{
    CRelationManager::GetSingleton()->AddUserToFriendGroup(1, dwPeer);
    LoadUserMsgIndex(kUserIndexTable, dwPeer);
    const std::wstring table = MakeMsgTableName(kUserMsgPrefix, dwPeer);
    CIMUser* pUser = CRelationManager::GetSingleton()->GetUser(dwPeer);
    const double start = bench::Seconds();
    for (uint32_t n = 0; n < kWrites; ++n) {
        CChatMessageManager::stP2PChatMessage msg;
        msg.senderId = dwPeer;
        msg.receiverId = 50005;
        msg.text = Header() + Body(n);
        msg.localTime = {static_cast<int>(n % 60), static_cast<int>(n / 60 % 60), 9, 23, 3, 2011, 0};
        pUser->m_msgIndex.AddMsg(msg);
        SaveUserMsgCache(table.c_str(), dwPeer, kUserIndexTable);
        g_historyDB.CommitIfDue(false);
    }
    g_historyDB.CommitIfDue(true);
    return Milliseconds(start) / kWrites;
}

} // namespace

int main()
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring widePath = std::wstring(dir) + L"vorna-bench-search.db";
    DeleteFileW(widePath.c_str());
    const std::string path = appWideToAnsi(widePath, CP_UTF8);

    double start = bench::Seconds();
    if (!Generate(path)) {
        printf("the history could not be generated\n");
        return 1;
    }
    printf("%-44s %10.0f ms\n", "generate 1,000,000 messages", Milliseconds(start));

    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    g_historyDB.Open(path.c_str());
    start = bench::Seconds();
    double longestStepMs = 0;
    int nSteps = 0, nLongestStep = 0;
    for (bool bMore = true; bMore; ++nSteps) {
        const double stepStart = bench::Seconds();
        bMore = BuildSearchIndexStep();
        const double stepMs = Milliseconds(stepStart);
        if (stepMs > longestStepMs) {
            longestStepMs = stepMs;
            nLongestStep = nSteps + 1;
        }
    }
    printf("%-44s %10.0f ms in %d steps, the longest %.1f ms (step %d)\n", "build the index", Milliseconds(start), nSteps,
           longestStepMs, nLongestStep);
    if (!SearchIndexReady()) {
        printf("the index could not be built\n");
        return 1;
    }
    const double plainStepMs = LongestPlainStepMs();
    printf("%-44s %10.1f ms\n", "plain copy of a step's rows, the longest", plainStepMs);

    std::vector<double> indexed, scanned;
    size_t nIndexHits = 0, nScanHits = 0;
    for (int r = 0; r < kRounds; ++r) {
        start = bench::Seconds();
        const size_t nHits = SearchAll(Keyword(r));
        indexed.push_back(Milliseconds(start));
        nIndexHits += r < 2 ? nHits : 0;
    }
    // The scan takes seconds a round: two rounds, the better one counts.
    for (int r = 0; r < 2; ++r) {
        start = bench::Seconds();
        nScanHits += ScanAll(Keyword(r));
        scanned.push_back(Milliseconds(start));
    }
    // Writes with the index kept in step, then without it.
    const double writeIndexedMs = WriteConversation(kFirstPeer + kConversations);
    g_historyDB.DropTable("MSGSEARCH");
    const double writeBareMs = WriteConversation(kFirstPeer + kConversations + 1);
    g_historyDB.Close();
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();
    DeleteFileW(widePath.c_str());

    std::sort(indexed.begin(), indexed.end());
    const double indexMs = indexed[indexed.size() / 2];
    const double scanMs = *std::min_element(scanned.begin(), scanned.end());
    printf("%-44s %zu and %zu hits in the first two rounds\n", "index and scan", nIndexHits, nScanHits);
    bench::Verdict("keyword search over 1,000,000 messages, against the scan", indexMs, "ms", scanMs, bench::FigureBound{kBoundMs});
    bench::Verdict("index build, longest step, against plain inserts of a step's rows", longestStepMs, "ms", plainStepMs,
                   bench::FigureBound{kStepBoundMs});
    bench::Verdict("store a message with the index kept in step, against without it", writeIndexedMs, "ms", writeBareMs,
                   bench::ExcessBound{kWriteAllowanceMs});
    if (nIndexHits != nScanHits) {
        fprintf(stderr, "HistorySearchBench: the index found %zu rows where the scan found %zu\n", nIndexHits, nScanHits);
        return 1;
    }
    return 0;
}
