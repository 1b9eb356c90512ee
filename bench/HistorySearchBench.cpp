// The records manager's search over the "全部" scope, as a user runs it,
// through the history code and its index, over histories of 100,000 and
// 1,000,000 chat messages (100 friends' conversations), each keyword beside
// the scan it replaces (the same LIKE over every row of every conversation)
// in the same run: keywords of one to four Chinese characters found nowhere,
// in a few messages (rare) and in one message of a hundred, and a rare ASCII
// one. A keyword should be answered within 50 ms over 1,000,000 messages, a
// rare one within 20 ms, and none should take more than three times what it
// takes over 100,000, except the common ones, whose ten times as many hits
// are bounded by the floor of returning them instead: reading their rows by
// key, within 1.5 times. The history is generated in one transaction
// through one prepared statement per conversation; the index is then built
// in the steps the records manager takes between two messages of its
// window, the longest of which should stay below 100 ms; beside it stands
// the longest of the same steps of plain inserts: a step's rows copied the
// way the build copies them, into a bare table, for the first ten
// conversations.
#include "Bench.h"
#include "HistoryScan.h"

#include "IMBaseLib/LocalDB/DBKey.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"
#include "WySystem/StringConv.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const uint32_t kConversations = 100;
const uint32_t kFirstPeer = 10001;
const uint32_t kOwn = 50005;
const int kRounds = 3;
// A rare word stands in the messages whose number modulo this is its own,
// a common one in those whose number modulo 100 is its own.
const uint32_t kRareEvery = 100003;
const uint32_t kRareAt = 4242;
const uint32_t kCommonEvery = 100;
const uint32_t kCommonAt = 50;
const double kKeywordBoundMs = 50;
const double kRareBoundMs = 20;
const double kGrowthBound = 3;
const double kFloorBound = 1.5;
const double kStepBoundMs = 100;
// The rows a build step copies at most, and the conversations whose ranges
// the plain steps copy.
const uint32_t kStepRows = 500;
const uint32_t kPlainConversations = 10;

// The words searched, by length; none of their characters stands anywhere
// else in the history.
const wchar_t* const kNowhere[] = {L"鹦", L"晚饭", L"火锅店", L"周末爬山"};
const wchar_t* const kRare[] = {L"鲸", L"琥珀", L"琉璃盏", L"翡翠玉镯"};
const wchar_t* const kCommon[] = {L"茶", L"会议", L"图书馆", L"生日快乐"};
const wchar_t* const kPhrases[] = {
    L"你好，明天下午三点见", L"这个问题我们再讨论一下", L"收到，谢谢！", L"我已经把文件发给你了",
    L"今天的天气真不错", L"好的没问题【/14】", L"请把报告改一下再发我", L"我们打副本吧",
};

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
    std::wstring body = kPhrases[i % std::size(kPhrases)];
    for (uint32_t k = 0; k < std::size(kRare); ++k) {
        if (i % kRareEvery == kRareAt + k)
            body += std::wstring(L"，") + kRare[k];
        if (i % kCommonEvery == kCommonAt + k)
            body += std::wstring(L"，") + kCommon[k];
    }
    return appWideToAnsi(body) + " ticket-" + std::to_string(i % kRareEvery) + " ok";
}

bool Exec(sqlite3* pDB, const std::string& sql)
{
    return sqlite3_exec(pDB, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The history as an earlier client leaves it: message tables only.
bool Generate(const std::string& path, uint32_t nPerConversation)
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
        for (uint32_t n = 0; ok && n < nPerConversation; ++n) {
            const uint32_t i = c * nPerConversation + n;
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

double Milliseconds(double start)
{
    return (bench::Seconds() - start) * 1000;
}

// A keyword as the user types it, and what it stands for.
struct stKeyword {
    std::string name;
    std::string text;
    bool bCommon;
    bool bRare;
};

std::vector<stKeyword> Keywords()
{
    std::vector<stKeyword> keywords;
    for (size_t k = 0; k < std::size(kNowhere); ++k) {
        const std::string chars = std::to_string(k + 1) + " CJK";
        keywords.push_back({chars + " found nowhere", appWideToAnsi(kNowhere[k]), false, false});
        keywords.push_back({chars + " rare", appWideToAnsi(kRare[k]), false, true});
        keywords.push_back({chars + " in 1%", appWideToAnsi(kCommon[k]), true, false});
    }
    keywords.push_back({"ASCII rare", "ticket-" + std::to_string(kRareAt + 4) + " ", false, true});
    return keywords;
}

// What one keyword took over one history: the search through the index
// (the median of its rounds), the scan, and the floor of reading its hit
// rows by key.
struct stTimes {
    double searchMs = 0;
    double scanMs = 0;
    double floorMs = 0;
    size_t nHits = 0;
    size_t nScanHits = 0;
};

// The records manager's search over "全部"; its hits.
LocalMsgHitList Search(const std::string& keyword)
{
    LocalMsgHitList hits;
    SearchLocalMsgRecords(hits, MSGSEARCH_ALL, appAnsiToWide(keyword).c_str(), 0);
    return hits;
}

// The scan the index replaces, on the same connection.
size_t ScanAll(const std::string& keyword)
{
    size_t nHits = 0;
    for (uint32_t c = 0; c < kConversations; ++c)
        nHits += ScanChatTable(g_historyDB.GetDB(), TableOf(c), CodePageToUtf8(keyword));
    return nHits;
}

// The floor of returning the hits: their rows read by key, every column,
// through one prepared statement per conversation.
void ReadByKey(const LocalMsgHitList& hits)
{
    std::map<uint32_t, std::vector<uint32_t>> keys;
    for (const stLocalMsgSearchHit& hit : hits)
        keys[hit.dwID].push_back(hit.msg.key);
    for (const auto& conversation : keys) {
        sqlite3_stmt* pStmt = nullptr;
        const std::string sql = "SELECT ID, SRCUSERID, SRCUSERNAME, DESUSERID, DESUSERNAME, TIME, MSG FROM " +
                                TableOf(conversation.first - kFirstPeer) + " WHERE ID=?;";
        sqlite3_prepare_v2(g_historyDB.GetDB(), sql.c_str(), -1, &pStmt, nullptr);
        for (const uint32_t key : conversation.second) {
            sqlite3_bind_int64(pStmt, 1, key);
            if (sqlite3_step(pStmt) == SQLITE_ROW) {
                for (int c = 0; c < 7; ++c)
                    sqlite3_column_text(pStmt, c);
            }
            sqlite3_reset(pStmt);
        }
        sqlite3_finalize(pStmt);
    }
}

stTimes Measure(const stKeyword& keyword)
{
    stTimes times;
    std::vector<double> searches, floors;
    LocalMsgHitList hits;
    for (int r = 0; r < kRounds; ++r) {
        double start = bench::Seconds();
        hits = Search(keyword.text);
        searches.push_back(Milliseconds(start));
        start = bench::Seconds();
        ReadByKey(hits);
        floors.push_back(Milliseconds(start));
    }
    times.searchMs = bench::Median(searches);
    times.floorMs = bench::Median(floors);
    times.nHits = hits.size();
    const double start = bench::Seconds();
    times.nScanHits = ScanAll(keyword.text);
    times.scanMs = Milliseconds(start);
    return times;
}

// A build step's copy done plainly: the conversation's rows from the first
// number on, behind their 70-character font header, into the bare table.
std::string PlainCopy(uint32_t c, uint32_t nPerConversation, uint32_t first)
{
    return "INSERT INTO PLAINCOPY(rowid, BODY) SELECT " + std::to_string(c * nPerConversation) + "+ID, substr(MSG, 71) FROM " +
           TableOf(c) + " WHERE ID BETWEEN " + std::to_string(first) + " AND " + std::to_string(first + kStepRows - 1) + ";";
}

// The longest of the steps that copy the first conversations' messages, a
// step's rows at a time, behind their font header into a bare table, each
// step in a savepoint as the build's: milliseconds.
double LongestPlainStepMs(uint32_t nPerConversation)
{
    sqlite3* pDB = g_historyDB.GetDB();
    Exec(pDB, "CREATE TABLE PLAINCOPY(BODY);");
    double longestMs = 0;
    for (uint32_t c = 0; c < kPlainConversations; ++c) {
        for (uint32_t first = 0; first < nPerConversation; first += kStepRows) {
            const double start = bench::Seconds();
            Exec(pDB, "SAVEPOINT plaincopy;");
            Exec(pDB, PlainCopy(c, nPerConversation, first));
            Exec(pDB, "RELEASE plaincopy;");
            longestMs = std::max(longestMs, Milliseconds(start));
        }
    }
    Exec(pDB, "DROP TABLE PLAINCOPY;");
    return longestMs;
}

// One history of that many messages: its build and its keywords' times;
// false when it could not be made or the index found other rows than the
// scan.
struct stHistoryRun {
    double longestStepMs = 0;
    double plainStepMs = 0;
    std::vector<stTimes> times;
};

bool RunHistory(uint32_t nMessages, stHistoryRun& run)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring widePath = std::wstring(dir) + L"vorna-bench-search.db";
    DeleteFileW(widePath.c_str());
    const std::string path = appWideToAnsi(widePath, CP_UTF8);
    const uint32_t nPerConversation = nMessages / kConversations;
    double start = bench::Seconds();
    if (!Generate(path, nPerConversation)) {
        printf("the history could not be generated\n");
        return false;
    }
    printf("%-44s %10.0f ms\n", ("generate " + std::to_string(nMessages) + " messages").c_str(), Milliseconds(start));

    CRelationManager::NewInstance();
    CSystemMessageManager::NewInstance();
    for (uint32_t c = 0; c < kConversations; ++c)
        CRelationManager::GetSingleton()->AddUserToFriendGroup(1, kFirstPeer + c);
    g_historyDB.Open(path.c_str());
    start = bench::Seconds();
    int nSteps = 0, nLongestStep = 0;
    for (bool bMore = true; bMore; ++nSteps) {
        const double stepStart = bench::Seconds();
        bMore = BuildSearchIndexStep();
        const double stepMs = Milliseconds(stepStart);
        if (stepMs > run.longestStepMs) {
            run.longestStepMs = stepMs;
            nLongestStep = nSteps + 1;
        }
    }
    printf("%-44s %10.0f ms in %d steps, the longest %.1f ms (step %d)\n", "build the index", Milliseconds(start), nSteps,
           run.longestStepMs, nLongestStep);
    bool ok = SearchIndexReady();
    if (!ok)
        printf("the index could not be built\n");
    run.plainStepMs = ok ? LongestPlainStepMs(nPerConversation) : 0;
    for (const stKeyword& keyword : Keywords()) {
        if (!ok)
            break;
        const stTimes times = Measure(keyword);
        printf("%-24s %6zu hits %9.2f ms, scan %9.1f ms, rows by key %8.2f ms\n", keyword.name.c_str(), times.nHits,
               times.searchMs, times.scanMs, times.floorMs);
        if (times.nHits != times.nScanHits) {
            fprintf(stderr, "HistorySearchBench: the index found %zu rows of \"%s\" where the scan found %zu\n", times.nHits,
                    keyword.name.c_str(), times.nScanHits);
            ok = false;
        }
        run.times.push_back(times);
    }
    g_historyDB.Close();
    CSystemMessageManager::RemoveInstance();
    CRelationManager::RemoveInstance();
    DeleteFileW(widePath.c_str());
    return ok;
}

} // namespace

int main()
{
    stHistoryRun small, large;
    if (!RunHistory(100000, small) || !RunHistory(1000000, large))
        return 1;
    const std::vector<stKeyword> keywords = Keywords();
    for (size_t k = 0; k < keywords.size(); ++k) {
        const stKeyword& keyword = keywords[k];
        const stTimes& t = large.times[k];
        const std::string name = "search \"全部\" for a keyword of " + keyword.name + " over 1,000,000 messages";
        if (keyword.bCommon) {
            bench::Verdict((name + ", against reading its hit rows by key (scan " + bench::FigureText(t.scanMs) + " ms)").c_str(),
                           t.searchMs, "ms", t.floorMs, bench::RatioBound{kFloorBound});
            continue;
        }
        bench::Verdict((name + ", against the scan").c_str(), t.searchMs, "ms", t.scanMs,
                       bench::FigureBound{keyword.bRare ? kRareBoundMs : kKeywordBoundMs});
        bench::Verdict(("search for a keyword of " + keyword.name + ", 1,000,000 messages against 100,000").c_str(), t.searchMs,
                       "ms", small.times[k].searchMs, bench::RatioBound{kGrowthBound});
    }
    bench::Verdict("index build over 1,000,000 messages, longest step, against plain inserts of a step's rows", large.longestStepMs,
                   "ms", large.plainStepMs, bench::FigureBound{kStepBoundMs});
    return 0;
}
