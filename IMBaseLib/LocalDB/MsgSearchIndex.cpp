#include "IMBaseLib/LocalDB/MsgSearchIndex.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/TrigramTokenizer.h"
#include "WySystem/Log.h"

#include <cstdint>
#include <vector>

namespace {
const char kIndexTable[] = "MSGSEARCH";
// Characters of the font header the search skips, and the run of a keyword
// the trigram index can look up.
const int kFontHeaderChars = 70;
const size_t kShortestIndexedRun = 3;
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

// Copies the table's rows of the condition into the index.
bool CopyRows(const std::string& table, int64_t first, const std::string& condition)
{
    return Run(std::string("INSERT INTO ") + kIndexTable + "(rowid, BODY) SELECT " + std::to_string(first) +
               "+ID, substr(MSG, " + std::to_string(kFontHeaderChars + 1) + ") FROM " + table + " WHERE ID BETWEEN 0 AND " +
               std::to_string(kNumberSpan - 1) + (condition.empty() ? "" : " AND " + condition) + ";");
}

bool IndexExists()
{
    CStatement query(g_historyDB.GetDB(), "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?;");
    query.Bind(1, kIndexTable);
    int rc = SQLITE_ERROR;
    return query.Step(rc) && query.Text(0) && std::string(query.Text(0)) != "0";
}

// The index of the connection, ready to be read and written: false when it
// does not exist (or its tokenizer cannot be had).
bool IndexReady()
{
    return IndexExists() && RegisterTrigramTokenizer(g_historyDB.GetDB());
}

std::vector<std::string> TableNames()
{
    std::vector<std::string> names;
    CStatement query(g_historyDB.GetDB(), "SELECT name FROM sqlite_master WHERE type='table';");
    int rc = SQLITE_ERROR;
    while (query.Step(rc)) {
        if (query.Text(0))
            names.push_back(query.Text(0));
    }
    return names;
}

// The whole index from every chat table, or nothing: a failure leaves the
// history without it, and the search scans.
bool BuildIndex()
{
    if (!RegisterTrigramTokenizer(g_historyDB.GetDB()) || !Run("SAVEPOINT msgsearch;"))
        return false;
    bool ok = Run(std::string("CREATE VIRTUAL TABLE ") + kIndexTable + " USING fts5(BODY, tokenize='" + kTrigramTokenizerName + "');");
    for (const std::string& table : TableNames()) {
        int64_t first = 0;
        if (ok && FirstEntryOf(table, first))
            ok = CopyRows(table, first, std::string());
    }
    if (!ok) {
        Release_WriteLogF("the history's search index could not be built; searches scan\n");
        Run("ROLLBACK TO msgsearch;");
    }
    Run("RELEASE msgsearch;");
    return ok;
}

// The keyword's runs between its wildcards that the index can look up, each
// as a quoted phrase (its quotes doubled), so no text of the user is read as
// query syntax.
std::string MatchOf(const std::string& keyword)
{
    std::string match, run;
    size_t nChars = 0;
    auto endRun = [&] {
        if (nChars >= kShortestIndexedRun)
            match += (match.empty() ? "\"" : " AND \"") + run + "\"";
        run.clear();
        nChars = 0;
    };
    for (const char c : keyword) {
        if (c == '%' || c == '_') {
            endRun();
            continue;
        }
        run += c == '"' ? std::string("\"\"") : std::string(1, c);
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++nChars;
    }
    endRun();
    return match;
}
} // namespace

bool IndexedSearchCondition(const std::string& table, const std::string& keyword, std::string& condition, std::string& match)
{
    int64_t first = 0;
    match = MatchOf(keyword);
    if (match.empty() || !FirstEntryOf(table, first))
        return false;
    if (!IndexReady() && !BuildIndex())
        return false;
    condition = "ID IN (SELECT rowid-" + std::to_string(first) + " FROM " + kIndexTable + " WHERE " + kIndexTable +
                " MATCH ? AND " + RangeOf(first) + ") AND MSG LIKE ?";
    return true;
}

void IndexMsgRow(const std::string& table, unsigned int nNumber)
{
    int64_t first = 0;
    if (!FirstEntryOf(table, first) || !IndexReady())
        return;
    const int64_t entry = first + nNumber;
    Run(std::string("DELETE FROM ") + kIndexTable + " WHERE rowid=" + std::to_string(entry) + ";");
    CopyRows(table, first, "ID=" + std::to_string(nNumber));
}

void UnindexMsgRowsBefore(const std::string& table, const std::string& time)
{
    int64_t first = 0;
    if (!FirstEntryOf(table, first) || !IndexReady())
        return;
    CStatement remove(g_historyDB.GetDB(), std::string("DELETE FROM ") + kIndexTable + " WHERE rowid IN (SELECT " +
                                               std::to_string(first) + "+ID FROM " + table + " WHERE TIME<?);");
    remove.Bind(1, time).Run();
}

void UnindexMsgTable(const std::string& table)
{
    int64_t first = 0;
    if (FirstEntryOf(table, first) && IndexReady())
        Run(std::string("DELETE FROM ") + kIndexTable + " WHERE " + RangeOf(first) + ";");
}

void ReindexMsgTable(const std::string& table)
{
    int64_t first = 0;
    if (!FirstEntryOf(table, first) || !IndexReady())
        return;
    Run(std::string("DELETE FROM ") + kIndexTable + " WHERE " + RangeOf(first) + ";");
    CopyRows(table, first, std::string());
}
