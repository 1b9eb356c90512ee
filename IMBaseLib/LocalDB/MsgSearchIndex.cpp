#include "IMBaseLib/LocalDB/MsgSearchIndex.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/TrigramTokenizer.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
const char kIndexTable[] = "MSGSEARCH";
// The index while it is built: searches scan until it is whole and takes
// the index's name.
const char kBuildTable[] = "MSGSEARCHNEW";
// One build step's work, small enough that the window building it answers
// input between two steps: rows copied, or pages merged.
const int64_t kStepRows = 500;
const int kStepPages = 64;
// Characters of the font header the search skips, and the run of a keyword
// the trigram index can look up.
const int kFontHeaderChars = 70;
const size_t kShortestIndexedRun = 3;
// A trigram counted this often is common; a query takes the rarest few.
const int kCountCap = 2048;
const size_t kMostTerms = 4;
// An entry's number: the kind in bits 46-47, the conversation id in bits
// 14-45 and the message number (below 10,000) in bits 0-13.
const int kNumberBits = 14;
const int64_t kNumberSpan = int64_t(1) << kNumberBits;
const int kIdBits = 32;

class CStatement {
public:
    CStatement(sqlite3* pDB, const std::string& sql)
    {
        if (pDB && sqlite3_prepare_v2(pDB, sql.c_str(), -1, &m_pStmt, nullptr) != SQLITE_OK) {
            Release_WriteLogF("search index: %s\n", sqlite3_errmsg(pDB));
            sqlite3_finalize(m_pStmt);
            m_pStmt = nullptr;
        }
    }
    ~CStatement() { sqlite3_finalize(m_pStmt); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    CStatement& Bind(int nParam, const std::string& text)
    {
        if (m_pStmt)
            sqlite3_bind_text(m_pStmt, nParam, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool Step(int& rc)
    {
        rc = m_pStmt ? sqlite3_step(m_pStmt) : SQLITE_ERROR;
        return rc == SQLITE_ROW;
    }
    bool Run()
    {
        int rc = SQLITE_ERROR;
        while (Step(rc)) {
        }
        return rc == SQLITE_DONE;
    }
    int64_t Number(int nColumn) const { return sqlite3_column_int64(m_pStmt, nColumn); }
    const char* Text(int nColumn) const { return reinterpret_cast<const char*>(sqlite3_column_text(m_pStmt, nColumn)); }

private:
    sqlite3_stmt* m_pStmt = nullptr;
};

bool Run(const std::string& sql)
{
    return CStatement(g_historyDB.GetDB(), sql).Run();
}

// The first entry number of a chat conversation's table; false for any
// other table name (system kinds, tables of other names).
bool FirstEntryOf(const std::string& table, int64_t& first)
{
    static const struct {
        const char* pszPrefix;
        int64_t nKind;
    } kPrefixes[] = {{"USERMSG_", 1}, {"FLOCKMSG_", 2}, {"DISCUSSGROUPMSG_", 3}};
    for (const auto& prefix : kPrefixes) {
        const std::string start(prefix.pszPrefix);
        if (table.compare(0, start.size(), start) != 0)
            continue;
        const std::string digits = table.substr(start.size());
        if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && digits.size() > 1) ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int64_t id = std::stoll(digits);
        if (id > INT64_C(0xFFFFFFFF))
            return false;
        first = ((prefix.nKind << kIdBits) | id) << kNumberBits;
        return true;
    }
    return false;
}

std::string RangeOf(int64_t first)
{
    return "rowid BETWEEN " + std::to_string(first) + " AND " + std::to_string(first + kNumberSpan - 1);
}

// Copies the table's rows of the condition into the index, in place of
// entries of the same numbers.
bool CopyRows(const char* pszIndex, const std::string& table, int64_t first, const std::string& condition)
{
    return Run(std::string("INSERT OR REPLACE INTO ") + pszIndex + "(rowid, BODY) SELECT " + std::to_string(first) +
               "+ID, substr(MSG, " + std::to_string(kFontHeaderChars + 1) + ") FROM " + table + " WHERE ID BETWEEN 0 AND " +
               std::to_string(kNumberSpan - 1) + (condition.empty() ? "" : " AND " + condition) + ";");
}

bool TableExists(const std::string& name)
{
    CStatement query(g_historyDB.GetDB(), "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?;");
    query.Bind(1, name);
    int rc = SQLITE_ERROR;
    return query.Step(rc) && query.Text(0) && std::string(query.Text(0)) != "0";
}

// The index tables of the connection a write keeps in step: the whole one,
// the one being built, or both; none when the tokenizer cannot be had.
std::vector<const char*> LiveIndexes()
{
    std::vector<const char*> live;
    for (const char* pszIndex : {kIndexTable, kBuildTable}) {
        if (TableExists(pszIndex))
            live.push_back(pszIndex);
    }
    if (!live.empty() && !RegisterTrigramTokenizer(g_historyDB.GetDB()))
        live.clear();
    return live;
}

// The index of the connection, ready to be searched: false when it does
// not exist, is still being built, or its tokenizer cannot be had.
bool IndexReady()
{
    return TableExists(kIndexTable) && RegisterTrigramTokenizer(g_historyDB.GetDB());
}

std::vector<std::string> ChatTableNames()
{
    std::vector<std::string> names;
    CStatement query(g_historyDB.GetDB(), "SELECT name FROM sqlite_master WHERE type='table';");
    int rc = SQLITE_ERROR;
    while (query.Step(rc)) {
        int64_t first = 0;
        if (query.Text(0) && FirstEntryOf(query.Text(0), first))
            names.push_back(query.Text(0));
    }
    return names;
}

// A build of the index in steps. It starts over on a connection it did not
// start on (another user's history, or one a build was left in when the
// client ended): the tables to copy are those of its start, each copied a
// range of message numbers a step, then the segments are merged a few pages
// a step. Writes meanwhile keep what was built in step, and a table made
// after the start is written through them from its first row.
class CIndexBuild {
public:
    // True while steps remain.
    bool Step()
    {
        if ((m_pDB != g_historyDB.GetDB() || !TableExists(kBuildTable)) && !Start())
            return Fail();
        const bool ok = Run("SAVEPOINT msgsearch;") && (m_nTable < m_tables.size() ? CopyStep() : MergeStep());
        if (!ok)
            Run("ROLLBACK TO msgsearch;");
        Run("RELEASE msgsearch;");
        if (!ok)
            return Fail();
        if (m_bMerged && !Run(std::string("ALTER TABLE ") + kBuildTable + " RENAME TO " + kIndexTable + ";"))
            return Fail();
        if (m_bMerged)
            m_pDB = nullptr;
        return !m_bMerged;
    }

private:
    bool Start()
    {
        m_pDB = g_historyDB.GetDB();
        m_tables = ChatTableNames();
        m_nTable = 0;
        m_nextNumber = 0;
        m_bMerged = false;
        return RegisterTrigramTokenizer(m_pDB) && Run(std::string("DROP TABLE IF EXISTS ") + kBuildTable + ";") &&
               Run(std::string("CREATE VIRTUAL TABLE ") + kBuildTable + " USING fts5(BODY, tokenize='" + kTrigramTokenizerName +
                   "', detail=none);");
    }

    // The next range of the current table, up to its highest message
    // number when the table's copy began; a table dropped since the start
    // copies nothing.
    bool CopyStep()
    {
        const std::string& table = m_tables[m_nTable];
        const bool bExists = TableExists(table);
        if (m_nextNumber == 0)
            m_lastNumber = bExists ? HighestNumber(table) : -1;
        const int64_t last = std::min(m_nextNumber + kStepRows - 1, m_lastNumber);
        int64_t first = 0;
        FirstEntryOf(table, first);
        if (bExists && last >= m_nextNumber &&
            !CopyRows(kBuildTable, table, first, "ID BETWEEN " + std::to_string(m_nextNumber) + " AND " + std::to_string(last)))
            return false;
        m_nextNumber = last + 1;
        if (m_nextNumber > m_lastNumber) {
            ++m_nTable;
            m_nextNumber = 0;
        }
        return true;
    }

    static int64_t HighestNumber(const std::string& table)
    {
        CStatement query(g_historyDB.GetDB(), "SELECT MAX(ID) FROM " + table + " WHERE ID BETWEEN 0 AND " +
                                                  std::to_string(kNumberSpan - 1) + ";");
        int rc = SQLITE_ERROR;
        return query.Step(rc) && query.Text(0) ? query.Number(0) : -1;
    }

    // A few pages of merging toward one segment, so that a search reads each
    // trigram's list once; done when a step finds nothing left to merge.
    bool MergeStep()
    {
        const int nBefore = sqlite3_total_changes(m_pDB);
        if (!Run(std::string("INSERT INTO ") + kBuildTable + "(" + kBuildTable + ", rank) VALUES('merge', " +
                 std::to_string(-kStepPages) + ");"))
            return false;
        m_bMerged = sqlite3_total_changes(m_pDB) - nBefore < 2;
        return true;
    }

    // The build ends; searches scan, and the next build starts over.
    bool Fail()
    {
        Release_WriteLogF("the history's search index could not be built; searches scan\n");
        if (m_pDB == g_historyDB.GetDB())
            Run(std::string("DROP TABLE IF EXISTS ") + kBuildTable + ";");
        m_pDB = nullptr;
        return false;
    }

    sqlite3* m_pDB = nullptr;
    std::vector<std::string> m_tables;
    size_t m_nTable = 0;
    int64_t m_nextNumber = 0, m_lastNumber = -1;
    bool m_bMerged = false;
};

// The distinct runs of three characters of the keyword's parts between its
// wildcards, in the order they come.
std::vector<std::string> TrigramsOf(const std::string& keyword)
{
    std::vector<std::string> grams;
    std::vector<size_t> starts;
    std::string run;
    auto endRun = [&] {
        for (size_t i = 0; i + kShortestIndexedRun <= starts.size(); ++i) {
            const size_t nEnd = i + kShortestIndexedRun < starts.size() ? starts[i + kShortestIndexedRun] : run.size();
            const std::string gram = run.substr(starts[i], nEnd - starts[i]);
            if (std::find(grams.begin(), grams.end(), gram) == grams.end())
                grams.push_back(gram);
        }
        run.clear();
        starts.clear();
    };
    for (const char c : keyword) {
        if (c == '%' || c == '_') {
            endRun();
            continue;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            starts.push_back(run.size());
        run += c;
    }
    endRun();
    return grams;
}

std::string Quoted(const std::string& gram)
{
    std::string quoted = "\"";
    for (const char c : gram)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// How rare a trigram is: how many entries hold it, counted up to a cap, and
// for a common one how far into the index its capped run of entries
// reaches: the further, the rarer. Enough to order the keyword's trigrams.
struct stRarity {
    int nCount;
    int64_t reach;
    bool operator<(const stRarity& o) const { return nCount != o.nCount ? nCount < o.nCount : reach > o.reach; }
};

stRarity RarityOf(const std::string& gram)
{
    CStatement entries(g_historyDB.GetDB(), std::string("SELECT rowid FROM ") + kIndexTable + " WHERE " + kIndexTable +
                                                " MATCH ? LIMIT " + std::to_string(kCountCap) + ";");
    entries.Bind(1, Quoted(gram));
    stRarity rarity = {0, 0};
    int rc = SQLITE_ERROR;
    while (entries.Step(rc)) {
        ++rarity.nCount;
        rarity.reach = entries.Number(0);
    }
    return rarity;
}

// The query the index answers for the keyword: its rarest trigrams, each a
// quoted phrase of one token, so no text of the user is read as query
// syntax, joined by AND, rarest first, which the index reads fastest. Any
// text the keyword's LIKE matches holds them all; the LIKE sorts out the
// rest. A keyword searched again (each conversation of one search) reuses
// its query.
std::string MatchOf(const std::string& keyword)
{
    static sqlite3* s_pDB = nullptr;
    static std::string s_keyword, s_match;
    if (s_pDB == g_historyDB.GetDB() && s_keyword == keyword)
        return s_match;
    std::vector<std::pair<stRarity, std::string>> counted;
    for (const std::string& gram : TrigramsOf(keyword))
        counted.emplace_back(RarityOf(gram), gram);
    std::stable_sort(counted.begin(), counted.end(),
                     [](const std::pair<stRarity, std::string>& a, const std::pair<stRarity, std::string>& b) { return a.first < b.first; });
    std::string match;
    for (size_t i = 0; i < counted.size() && i < kMostTerms; ++i)
        match += (match.empty() ? "" : " AND ") + Quoted(counted[i].second);
    s_pDB = g_historyDB.GetDB();
    s_keyword = keyword;
    s_match = match;
    return match;
}
} // namespace

bool IndexedSearchCondition(const std::string& table, const std::string& keyword, std::string& condition, std::string& match)
{
    int64_t first = 0;
    if (TrigramsOf(keyword).empty() || !FirstEntryOf(table, first) || !IndexReady())
        return false;
    match = MatchOf(keyword);
    condition = "ID IN (SELECT rowid-" + std::to_string(first) + " FROM " + kIndexTable + " WHERE " + kIndexTable +
                " MATCH ? AND " + RangeOf(first) + ") AND MSG LIKE ?";
    return true;
}

bool SearchIndexReady()
{
    return IndexReady();
}

bool BuildSearchIndexStep()
{
    static CIndexBuild s_build;
    return !IndexReady() && s_build.Step();
}

void IndexMsgRow(const std::string& table, unsigned int nNumber)
{
    int64_t first = 0;
    if (!FirstEntryOf(table, first))
        return;
    for (const char* pszIndex : LiveIndexes()) {
        // A row gone (deleted) copies nothing: its entry goes.
        if (!CopyRows(pszIndex, table, first, "ID=" + std::to_string(nNumber)) || sqlite3_changes(g_historyDB.GetDB()) == 0)
            Run(std::string("DELETE FROM ") + pszIndex + " WHERE rowid=" + std::to_string(first + nNumber) + ";");
    }
}

void UnindexMsgRowsBefore(const std::string& table, const std::string& time)
{
    int64_t first = 0;
    if (!FirstEntryOf(table, first))
        return;
    for (const char* pszIndex : LiveIndexes()) {
        CStatement remove(g_historyDB.GetDB(), std::string("DELETE FROM ") + pszIndex + " WHERE rowid IN (SELECT " +
                                                   std::to_string(first) + "+ID FROM " + table + " WHERE TIME<?);");
        remove.Bind(1, time).Run();
    }
}

void UnindexMsgTable(const std::string& table)
{
    int64_t first = 0;
    if (!FirstEntryOf(table, first))
        return;
    for (const char* pszIndex : LiveIndexes())
        Run(std::string("DELETE FROM ") + pszIndex + " WHERE " + RangeOf(first) + ";");
}

void ReindexMsgTable(const std::string& table)
{
    int64_t first = 0;
    if (!FirstEntryOf(table, first))
        return;
    for (const char* pszIndex : LiveIndexes()) {
        Run(std::string("DELETE FROM ") + pszIndex + " WHERE " + RangeOf(first) + ";");
        CopyRows(pszIndex, table, first, std::string());
    }
}
