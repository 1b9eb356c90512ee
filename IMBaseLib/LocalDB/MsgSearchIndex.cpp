#include "IMBaseLib/LocalDB/MsgSearchIndex.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/TrigramTokenizer.h"
#include "WySystem/Log.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace {
const char kIndexTable[] = "MSGSEARCH";
// The index while it is built: searches scan until it is whole and takes
// the index's name.
const char kBuildTable[] = "MSGSEARCHNEW";
// What the index is made of; an index of other arguments (an earlier
// client's) is dropped and built again.
const char kIndexArguments[] = "fts5(BODY, tokenize='msgtrigram', detail=none, prefix='1 2', columnsize=0)";
// One build step's work, small enough that the window building it answers
// input between two steps: merging a few pages at a time until its time is
// spent, or, with nothing to merge, copying a slice of rows. Every slice
// is one segment of the index, so segments of a level hold the same rows.
const auto kStepTime = std::chrono::milliseconds(30);
const int64_t kStepRows = 250;
const int kMergePages = 8;
// Segments merged at once. A merge writes each of its words' lists whole,
// so the longest step is the merge of the largest lists, those of the
// commonest characters: with slices of 250 rows merged 16 at a time, a
// history of a million messages is held in segments of 250, 4,000 and
// 64,000 rows and no merge writes more (one of 16 times 64,000 rows comes
// only past that). The writes after the build merge by themselves, as wide.
const int kMergeWidth = 16;
// A level is merged whole, at once, only with this many segments, which
// the merging above keeps it from reaching.
const int kCrisisSegments = 64;
// Characters of the font header the search skips.
const int kFontHeaderChars = 70;
// The terms a query takes at most.
const size_t kMostTerms = 4;
// An entry's number: the kind in bits 46-47, the conversation id in bits
// 14-45 and the message number (below 10,000) in bits 0-13.
const int kNumberBits = 14;
const int64_t kNumberSpan = int64_t(1) << kNumberBits;
const int kIdBits = 32;

// A statement of the connection kept for its life, the tokenizer registered
// before its first preparing: the index's tables cannot be read without it.
sqlite3_stmt* KeptStatement(const std::string& sql)
{
    if (!g_historyDB.IsStatementKept(sql))
        RegisterTrigramTokenizer(g_historyDB.GetDB());
    return g_historyDB.KeptStatement(sql);
}

// A statement run once (prepared for the call), or a kept one (reset when
// done with).
class CStatement {
public:
    CStatement(const std::string& sql, bool bKeep) : m_bKept(bKeep)
    {
        sqlite3* pDB = g_historyDB.GetDB();
        if (bKeep) {
            m_pStmt = KeptStatement(sql);
        } else if (pDB && sqlite3_prepare_v2(pDB, sql.c_str(), -1, &m_pStmt, nullptr) != SQLITE_OK) {
            Release_WriteLogF("search index: %s\n", sqlite3_errmsg(pDB));
            sqlite3_finalize(m_pStmt);
            m_pStmt = nullptr;
        }
    }
    ~CStatement()
    {
        if (m_bKept && m_pStmt)
            sqlite3_reset(m_pStmt);
        else if (!m_bKept)
            sqlite3_finalize(m_pStmt);
    }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool IsReady() const { return m_pStmt != nullptr; }
    CStatement& Bind(int nParam, const std::string& text)
    {
        if (m_pStmt)
            sqlite3_bind_text(m_pStmt, nParam, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        return *this;
    }
    CStatement& Bind(int nParam, int64_t value)
    {
        if (m_pStmt)
            sqlite3_bind_int64(m_pStmt, nParam, value);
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
    bool m_bKept;
};

bool Run(const std::string& sql)
{
    return CStatement(sql, false).Run();
}

// Makes, renames or drops a table of the index; the kept statements of the
// connection then prepare again.
bool ChangeSchema(const std::string& sql)
{
    const bool ok = Run(sql);
    g_historyDB.ForgetStatements();
    return ok;
}

// Drops an index table. FTS5 holds its data open until the transaction
// that wrote it commits, and a table held open cannot be dropped: the
// writes so far are committed first.
bool DropIndex(const char* pszIndex)
{
    g_historyDB.CommitIfDue(true);
    return ChangeSchema(std::string("DROP TABLE IF EXISTS ") + pszIndex + ";");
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

std::string TableSql(const std::string& name)
{
    CStatement query("SELECT sql FROM sqlite_master WHERE type='table' AND name=?;", true);
    query.Bind(1, name);
    int rc = SQLITE_ERROR;
    return query.Step(rc) && query.Text(0) ? query.Text(0) : std::string();
}

// The inserts of one entry into the whole index and into the one being
// built.
const std::string& InsertSql(bool bBuild)
{
    static const std::string kInserts[] = {
        std::string("INSERT OR REPLACE INTO ") + kIndexTable + "(rowid, BODY) VALUES(?, substr(?, " +
            std::to_string(kFontHeaderChars + 1) + "));",
        std::string("INSERT OR REPLACE INTO ") + kBuildTable + "(rowid, BODY) VALUES(?, substr(?, " +
            std::to_string(kFontHeaderChars + 1) + "));"};
    return kInserts[bBuild ? 1 : 0];
}

// The index tables a write keeps in step: the whole one, the one being
// built, or both. Known from their kept insert, so a write asks the schema
// nothing.
std::vector<const char*> LiveIndexes()
{
    std::vector<const char*> live;
    if (KeptStatement(InsertSql(false)))
        live.push_back(kIndexTable);
    if (KeptStatement(InsertSql(true)))
        live.push_back(kBuildTable);
    return live;
}

// The index of the connection, ready to be searched: false when it does
// not exist, is still being built, or its tokenizer cannot be had. An
// index of other arguments goes, to be built again.
bool IndexReady()
{
    const std::string sql = TableSql(kIndexTable);
    if (sql.empty())
        return false;
    if (sql.find(kIndexArguments) == std::string::npos) {
        DropIndex(kIndexTable);
        return false;
    }
    return RegisterTrigramTokenizer(g_historyDB.GetDB());
}

std::vector<std::string> ChatTableNames()
{
    std::vector<std::string> names;
    CStatement query("SELECT name FROM sqlite_master WHERE type='table';", false);
    int rc = SQLITE_ERROR;
    while (query.Step(rc)) {
        if (query.Text(0) && SearchEntryBase(query.Text(0)) >= 0)
            names.push_back(query.Text(0));
    }
    return names;
}

// A build of the index in steps. It starts over on a connection it did not
// start on (another user's history, or one a build was left in when the
// client ended): the tables to copy are those of its start, each copied a
// range of message numbers at a time, the segments merged as they come so
// that no merge grows long, until nothing is left to merge. Writes
// meanwhile keep what was built in step, and a table made after the start
// is written through them from its first row.
class CIndexBuild {
public:
    // True while steps remain.
    bool Step()
    {
        if ((m_pDB != g_historyDB.GetDB() || TableSql(kBuildTable).empty()) && !Start())
            return Fail();
        const auto end = std::chrono::steady_clock::now() + kStepTime;
        const bool ok = Run("SAVEPOINT msgsearch;") && Work(end);
        if (!ok)
            Run("ROLLBACK TO msgsearch;");
        Run("RELEASE msgsearch;");
        if (!ok)
            return Fail();
        if (!m_bMerged)
            return true;
        // The writes from now on merge by themselves, as wide.
        if (!Run(std::string("INSERT INTO ") + kBuildTable + "(" + kBuildTable + ", rank) VALUES('automerge', " +
                 std::to_string(kMergeWidth) + ");") ||
            !ChangeSchema(std::string("ALTER TABLE ") + kBuildTable + " RENAME TO " + kIndexTable + ";"))
            return Fail();
        m_pDB = nullptr;
        return false;
    }

private:
    bool Start()
    {
        m_pDB = g_historyDB.GetDB();
        m_tables = ChatTableNames();
        m_nTable = 0;
        m_nextNumber = 0;
        m_bMerged = false;
        const std::string config = std::string("INSERT INTO ") + kBuildTable + "(" + kBuildTable + ", rank) VALUES";
        return RegisterTrigramTokenizer(m_pDB) && DropIndex(kBuildTable) &&
               ChangeSchema(std::string("CREATE VIRTUAL TABLE ") + kBuildTable + " USING " + kIndexArguments + ";") &&
               Run(config + "('automerge', 0);") && Run(config + "('usermerge', " + std::to_string(kMergeWidth) + ");") &&
               Run(config + "('crisismerge', " + std::to_string(kCrisisSegments) + ");");
    }

    // Merging, while it finds work and the step has time; else a slice of
    // rows copied; neither left: the build is done.
    bool Work(std::chrono::steady_clock::time_point end)
    {
        bool bMerging = true;
        bool bMerged = false;
        while (bMerging && std::chrono::steady_clock::now() < end) {
            if (!MergeSlice(bMerging))
                return false;
            bMerged = bMerged || bMerging;
        }
        if (bMerged || bMerging)
            return true;
        if (m_nTable >= m_tables.size()) {
            m_bMerged = true;
            return true;
        }
        return CopySlice();
    }

    // The next rows of the current table, up to its highest message number
    // when the table's copy began; a table dropped since the start copies
    // nothing.
    bool CopySlice()
    {
        const std::string& table = m_tables[m_nTable];
        if (m_nextNumber == 0)
            m_lastNumber = HighestNumber(table);
        const int64_t last = std::min(m_nextNumber + kStepRows - 1, m_lastNumber);
        if (last >= m_nextNumber &&
            !CopyRows(kBuildTable, table, SearchEntryBase(table),
                      "ID BETWEEN " + std::to_string(m_nextNumber) + " AND " + std::to_string(last)))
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
        if (TableSql(table).empty())
            return -1;
        CStatement query("SELECT MAX(ID) FROM " + table + " WHERE ID BETWEEN 0 AND " + std::to_string(kNumberSpan - 1) + ";",
                         false);
        int rc = SQLITE_ERROR;
        return query.Step(rc) && query.Text(0) ? query.Number(0) : -1;
    }

    // A few pages of merging, of a level that holds as many segments as a
    // merge takes; bMore false once no level does.
    bool MergeSlice(bool& bMore)
    {
        const int nBefore = sqlite3_total_changes(m_pDB);
        if (!Run(std::string("INSERT INTO ") + kBuildTable + "(" + kBuildTable + ", rank) VALUES('merge', " +
                 std::to_string(kMergePages) + ");"))
            return false;
        bMore = sqlite3_total_changes(m_pDB) - nBefore >= 2;
        return true;
    }

    // The build ends; searches scan, and the next build starts over.
    bool Fail()
    {
        Release_WriteLogF("the history's search index could not be built; searches scan\n");
        if (m_pDB == g_historyDB.GetDB())
            DropIndex(kBuildTable);
        m_pDB = nullptr;
        return false;
    }

    sqlite3* m_pDB = nullptr;
    std::vector<std::string> m_tables;
    size_t m_nTable = 0;
    int64_t m_nextNumber = 0, m_lastNumber = -1;
    bool m_bMerged = false;
};

// One term of the index's query: a run of three characters, or a shorter
// run read as a prefix.
struct stTerm {
    std::string text;
    bool bPrefix;
    bool operator==(const stTerm& o) const { return text == o.text && bPrefix == o.bPrefix; }
};

// The terms of the keyword's runs between its wildcards, in the order they
// come: each run of three characters of a longer run, or a run of one or
// two characters whole.
std::vector<stTerm> TermsOf(const std::string& keyword)
{
    std::vector<stTerm> terms;
    std::vector<int> starts;
    const int nKeyword = static_cast<int>(keyword.size());
    auto endRun = [&](int nEnd) {
        const size_t nChars = starts.size();
        starts.push_back(nEnd);
        const size_t nGrams = nChars >= kTrigramChars ? nChars - kTrigramChars + 1 : (nChars > 0 ? 1 : 0);
        for (size_t i = 0; i < nGrams; ++i) {
            const int nStop = starts[std::min(i + kTrigramChars, nChars)];
            const stTerm term = {keyword.substr(starts[i], nStop - starts[i]), nChars < kTrigramChars};
            if (std::find(terms.begin(), terms.end(), term) == terms.end())
                terms.push_back(term);
        }
        starts.clear();
    };
    for (int i = 0; i < nKeyword;) {
        const int nNext = NextCharStart(keyword.data(), nKeyword, i);
        if (keyword[i] == '%' || keyword[i] == '_')
            endRun(i);
        else
            starts.push_back(i);
        i = nNext;
    }
    endRun(nKeyword);
    return terms;
}

// The term as the query reads it: a quoted phrase of one token, so no text
// of the user is read as query syntax, starred when a prefix.
std::string Quoted(const stTerm& term)
{
    std::string quoted = "\"";
    for (const char c : term.text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + (term.bPrefix ? "\"*" : "\"");
}

// The query the index answers for the keyword: its terms joined by AND,
// at most a few, spread over the keyword from its first to its last, so
// that together they cover it. Any text the keyword's LIKE matches holds
// them all; the LIKE sorts out the rest. The index reads a common term only
// at the entries of the rarer ones, so their order costs little.
std::string MatchOf(const std::vector<stTerm>& terms)
{
    std::string match;
    const size_t nTaken = std::min(terms.size(), kMostTerms);
    for (size_t i = 0; i < nTaken; ++i) {
        const size_t nTerm = nTaken > 1 ? i * (terms.size() - 1) / (nTaken - 1) : 0;
        match += (match.empty() ? "" : " AND ") + Quoted(terms[nTerm]);
    }
    return match;
}
} // namespace

int64_t SearchEntryBase(const std::string& table)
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
            return -1;
        const int64_t id = std::stoll(digits);
        if (id > INT64_C(0xFFFFFFFF))
            return -1;
        return ((prefix.nKind << kIdBits) | id) << kNumberBits;
    }
    return -1;
}

bool FindSearchCandidates(const std::string& keyword, const std::vector<std::string>& tables,
                          std::vector<std::vector<unsigned int>>& numbers)
{
    const std::vector<stTerm> terms = TermsOf(keyword);
    if (terms.empty() || tables.empty() || !IndexReady())
        return false;
    std::unordered_map<int64_t, size_t> slots;
    int64_t lowest = INT64_MAX, highest = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        const int64_t base = SearchEntryBase(tables[i]);
        if (base < 0)
            return false;
        slots.emplace(base, i);
        lowest = std::min(lowest, base);
        highest = std::max(highest, base + kNumberSpan - 1);
    }
    numbers.assign(tables.size(), std::vector<unsigned int>());
    // One query over the range the tables span: a conversation, a kind, or
    // the whole index.
    CStatement entries(std::string("SELECT rowid FROM ") + kIndexTable + " WHERE " + kIndexTable +
                           " MATCH ? AND rowid BETWEEN ? AND ?;",
                       true);
    const std::string match = MatchOf(terms);
    entries.Bind(1, match).Bind(2, lowest).Bind(3, highest);
    int rc = SQLITE_ERROR;
    while (entries.Step(rc)) {
        const int64_t entry = entries.Number(0);
        const auto slot = slots.find(entry & ~(kNumberSpan - 1));
        if (slot != slots.end())
            numbers[slot->second].push_back(static_cast<unsigned int>(entry & (kNumberSpan - 1)));
    }
    return rc == SQLITE_DONE;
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

void IndexStoredMsg(int64_t base, unsigned int nNumber, const std::string& storedText)
{
    if (base < 0)
        return;
    for (const bool bBuild : {false, true}) {
        CStatement insert(InsertSql(bBuild), true);
        if (insert.IsReady())
            insert.Bind(1, base + nNumber).Bind(2, storedText).Run();
    }
}

void IndexMsgRow(const std::string& table, unsigned int nNumber)
{
    const int64_t first = SearchEntryBase(table);
    if (first < 0)
        return;
    for (const char* pszIndex : LiveIndexes()) {
        // A row gone (deleted) copies nothing: its entry goes.
        if (!CopyRows(pszIndex, table, first, "ID=" + std::to_string(nNumber)) || sqlite3_changes(g_historyDB.GetDB()) == 0)
            Run(std::string("DELETE FROM ") + pszIndex + " WHERE rowid=" + std::to_string(first + nNumber) + ";");
    }
}

void UnindexMsgRowsBefore(const std::string& table, const std::string& time)
{
    const int64_t first = SearchEntryBase(table);
    if (first < 0)
        return;
    for (const char* pszIndex : LiveIndexes()) {
        CStatement remove(std::string("DELETE FROM ") + pszIndex + " WHERE rowid IN (SELECT " + std::to_string(first) + "+ID FROM " +
                              table + " WHERE TIME<?);",
                          false);
        remove.Bind(1, time).Run();
    }
}

void UnindexMsgTable(const std::string& table)
{
    const int64_t first = SearchEntryBase(table);
    if (first < 0)
        return;
    for (const char* pszIndex : LiveIndexes())
        Run(std::string("DELETE FROM ") + pszIndex + " WHERE " + RangeOf(first) + ";");
}

void ReindexMsgTable(const std::string& table)
{
    // The other connection may have made the table: what is kept here of
    // the schema is old.
    g_historyDB.ForgetStatements();
    const int64_t first = SearchEntryBase(table);
    if (first < 0)
        return;
    for (const char* pszIndex : LiveIndexes()) {
        Run(std::string("DELETE FROM ") + pszIndex + " WHERE " + RangeOf(first) + ";");
        CopyRows(pszIndex, table, first, std::string());
    }
}
