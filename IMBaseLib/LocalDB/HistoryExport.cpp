#include "IMBaseLib/LocalDB/HistoryExport.h"

#include "IMBaseLib/LocalDB/BoundRow.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryStore.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearch.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "IMBaseLib/LocalDB/ResultRows.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserPaths.h"
#include "WySystem/Log.h"
#include "WySystem/StringConv.h"

#include <windows.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

SQLiteDBConnHandle g_exportDB;

namespace {
const char kExportAlias[] = "export_db";
const char kImportAlias[] = "inport_db";
const int kBusyWaitMs = 5000;
const size_t kKeptRows = stMsgIndexInfo::kRingSize;
// A value of an import file is read only up to this size: the longest
// text a record carries (0xFFFF bytes of the system code page) grows by
// half at most in UTF-8.
const int kMaxImportValueBytes = 0xFFFF * 3 / 2;
// The export's file is attached to g_exportDB (the text export has none).
bool g_bExportAttached = false;

typedef std::vector<std::string> Row;

// How the merge reads one kind of message table.
struct stLayout {
    const NameList& columns;
    const std::vector<stColumnDef>& defs;
    std::vector<bool> isNumber;  // bound as an integer, else as text
    size_t nSource;              // SRCUSERID
    size_t nTime;                // TIME
    bool bZeroSourceIsKey;       // system tables: every row is a duplicate key
};

const stLayout& ChatLayout()
{
    static const stLayout layout = {ChatMsgColumns(), ChatMsgColumnDefs(), {true, true, false, true, false, false, false}, 1, 5, false};
    return layout;
}

const stLayout& SysLayout()
{
    static const stLayout layout = {SysMsgColumns(), SysMsgColumnDefs(), {true, true, true, false, false, false}, 2, 3, true};
    return layout;
}

std::string ColumnList(const NameList& columns)
{
    std::string out;
    for (const std::string& c : columns)
        out += (out.empty() ? "" : ",") + c;
    return out;
}

uint32_t ToNumber(const std::string& cell)
{
    return static_cast<uint32_t>(_strtoi64(cell.c_str(), nullptr, 10));
}

void PrepareConnection(SQLiteDBConnHandle& db)
{
    // The UI connection commits now and then; a worker waits for it instead
    // of failing.
    sqlite3_busy_timeout(db.GetDB(), kBusyWaitMs);
}

bool OpenUserDB(SQLiteDBConnHandle& db, uint32_t dwUserID)
{
    const std::wstring path = GetIMDBPath(dwUserID);
    if (path.empty() || !db.Open(appWideToAnsi(path, CP_UTF8).c_str()))
        return false;
    PrepareConnection(db);
    // No transaction stays open: each statement takes its locks and lets go.
    db.EndBatch();
    return true;
}

// Every row of a query, as texts (null cells as "").
bool Query(SQLiteDBConnHandle& db, const std::string& sql, std::vector<Row>& rows)
{
    if (!db.Execute(sql.c_str(), true))
        return false;
    CResultRows result(db);
    const int32_t nColumns = db.GetColumnCount();
    for (int32_t r = 0; r < result.Count(); ++r) {
        Row row;
        for (int32_t c = 0; c < nColumns; ++c)
            row.push_back(result.Text(r, c));
        rows.push_back(row);
    }
    db.FreeResult();
    return true;
}

// True when the table has exactly the layout's columns, in order.
bool HasColumns(SQLiteDBConnHandle& db, const char* pszSchema, const std::string& table, const stLayout& layout)
{
    std::vector<Row> info;
    if (!Query(db, std::string("PRAGMA ") + pszSchema + ".table_info(" + table + ");", info) || info.size() != layout.columns.size())
        return false;
    for (size_t i = 0; i < info.size(); ++i) {
        if (info[i].size() < 2 || _stricmp(info[i][1].c_str(), layout.columns[i].c_str()) != 0)
            return false;
    }
    return true;
}

std::string NormalTime(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    ParseHistoryTime(text.c_str(), y, mo, d, h, mi, s);
    return FormatHistoryTime(y, mo, d, h, mi, s);
}

// Messages are the same when their sender and their moment are.
std::string DuplicateKey(const Row& row, const stLayout& layout)
{
    return NormalTime(row[layout.nTime]) + "|" + std::to_string(ToNumber(row[layout.nSource]));
}

bool IsKey(const Row& row, const stLayout& layout)
{
    return layout.bZeroSourceIsKey || ToNumber(row[layout.nSource]) > 0;
}

// Fills the table with the rows numbered 0, 1, 2, ... through one prepared
// statement with an explicit column list.
bool InsertRows(const std::string& table, const std::vector<Row>& rows, const stLayout& layout)
{
    std::string sql = "INSERT INTO " + table + " (" + ColumnList(layout.columns) + ") VALUES (";
    for (size_t i = 0; i < layout.columns.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ");";
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(g_transferDB.GetDB(), sql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (size_t r = 0; ok && r < rows.size(); ++r) {
        sqlite3_reset(pStmt);
        sqlite3_bind_int64(pStmt, 1, static_cast<sqlite3_int64>(r));
        for (size_t c = 1; c < layout.columns.size(); ++c) {
            const int nParam = static_cast<int>(c + 1);
            if (layout.isNumber[c])
                sqlite3_bind_int64(pStmt, nParam, ToNumber(rows[r][c]));
            else
                sqlite3_bind_text(pStmt, nParam, rows[r][c].data(), static_cast<int>(rows[r][c].size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(pStmt) == SQLITE_DONE;
    }
    if (!ok)
        Release_WriteLogF("merging into %s failed: %s\n", table.c_str(), sqlite3_errmsg(g_transferDB.GetDB()));
    sqlite3_finalize(pStmt);
    return ok;
}

// Replaces the local table's rows in one transaction; on failure it is as
// it was.
bool ReplaceRows(const std::string& table, bool bExists, const std::vector<Row>& rows, const stLayout& layout)
{
    if (!g_transferDB.Execute("BEGIN IMMEDIATE;", false))
        return false;
    bool ok = bExists ? g_transferDB.Execute(("DELETE FROM " + table + ";").c_str(), false)
                      : g_transferDB.CreateTable(table.c_str(), layout.defs, "ID");
    ok = ok && InsertRows(table, rows, layout);
    if (ok && g_transferDB.Execute("COMMIT;", false))
        return true;
    g_transferDB.Execute("ROLLBACK;", false);
    return false;
}

// A table of the import file is read only when it is one: its schema row
// says so in its type, in the statement that made it and in a page of its
// own, so that no view or virtual table passes under a table's name.
bool IsStoredImportTable(const std::string& table)
{
    std::vector<Row> rows;
    if (!Query(g_transferDB, std::string("SELECT type, rootpage, sql FROM ") + kImportAlias + ".sqlite_master WHERE name = '" + table +
                                 "' COLLATE NOCASE;",
               rows) ||
        rows.size() != 1 || rows[0].size() != 3)
        return false;
    const std::string& sql = rows[0][2];
    const size_t nStart = sql.find_first_not_of(" \t\r\n");
    return rows[0][0] == "table" && ToNumber(rows[0][1]) > 0 && nStart != std::string::npos &&
           _strnicmp(sql.c_str() + nStart, "CREATE TABLE", 12) == 0;
}

// The sizes of a row's values, read from the row's header through one blob
// handle per column, so that a value is measured without being read.
class CValueSizes {
public:
    CValueSizes(const std::string& table, const stLayout& layout) : m_table(table), m_layout(layout), m_blobs(layout.columns.size()) {}
    ~CValueSizes()
    {
        for (sqlite3_blob* pBlob : m_blobs)
            sqlite3_blob_close(pBlob);
    }
    CValueSizes(const CValueSizes&) = delete;
    CValueSizes& operator=(const CValueSizes&) = delete;

    // True when no text or blob of the row is longer than
    // kMaxImportValueBytes; numbers and nulls have no handle and are short.
    bool Fit(sqlite3_int64 nRowID)
    {
        for (size_t c = 0; c < m_blobs.size(); ++c) {
            if (Open(c, nRowID) && sqlite3_blob_bytes(m_blobs[c]) > kMaxImportValueBytes)
                return false;
        }
        return true;
    }

private:
    bool Open(size_t c, sqlite3_int64 nRowID)
    {
        if (m_blobs[c] && sqlite3_blob_reopen(m_blobs[c], nRowID) == SQLITE_OK)
            return true;
        // A handle that failed once stays aborted: a new one.
        sqlite3_blob_close(m_blobs[c]);
        m_blobs[c] = nullptr;
        return sqlite3_blob_open(g_transferDB.GetDB(), kImportAlias, m_table.c_str(), m_layout.columns[c].c_str(), nRowID, 0,
                                 &m_blobs[c]) == SQLITE_OK;
    }

    std::string m_table;
    const stLayout& m_layout;
    std::vector<sqlite3_blob*> m_blobs;
};

// A prepared statement that finalizes itself.
class CStatement {
public:
    CStatement(const std::string& sql)
    {
        if (sqlite3_prepare_v2(g_transferDB.GetDB(), sql.c_str(), -1, &m_pStmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_pStmt);
            m_pStmt = nullptr;
        }
    }
    ~CStatement() { sqlite3_finalize(m_pStmt); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;
    sqlite3_stmt* Get() const { return m_pStmt; }

private:
    sqlite3_stmt* m_pStmt = nullptr;
};

// The file's messages to merge: of its first kKeptRows rows in the order the
// export wrote them (its table has no key of its own, so row id order is
// write order), those with a number and no value longer than
// kMaxImportValueBytes. No more rows are ever kept, so no more are read,
// and a value too long is measured, not read.
bool ReadImportRows(const std::string& table, const stLayout& layout, std::vector<Row>& rows)
{
    const std::string from = std::string(" FROM ") + kImportAlias + "." + table;
    CStatement ids("SELECT rowid" + from + " ORDER BY rowid LIMIT " + std::to_string(kKeptRows) + ";");
    CStatement read("SELECT " + ColumnList(layout.columns) + from + " WHERE rowid=?;");
    if (!ids.Get() || !read.Get())
        return false;
    CValueSizes sizes(table, layout);
    unsigned nRefused = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(ids.Get())) == SQLITE_ROW) {
        const sqlite3_int64 nRowID = sqlite3_column_int64(ids.Get(), 0);
        if (!sizes.Fit(nRowID)) {
            ++nRefused;
            continue;
        }
        sqlite3_reset(read.Get());
        sqlite3_bind_int64(read.Get(), 1, nRowID);
        if (sqlite3_step(read.Get()) != SQLITE_ROW || sqlite3_column_type(read.Get(), 0) == SQLITE_NULL)
            continue;
        Row row;
        for (int c = 0; c < static_cast<int>(layout.columns.size()); ++c) {
            const unsigned char* pText = sqlite3_column_text(read.Get(), c);
            row.emplace_back(pText ? reinterpret_cast<const char*>(pText) : "", static_cast<size_t>(sqlite3_column_bytes(read.Get(), c)));
        }
        rows.push_back(std::move(row));
    }
    if (nRefused)
        Release_WriteLogF("the import file's %s: %u rows with a value over %d bytes are left out\n", table.c_str(), nRefused,
                          kMaxImportValueBytes);
    return rc == SQLITE_DONE;
}

bool Merge(const wchar_t* pszTable, int& nRows, int& nMerged, const stLayout& layout)
{
    nRows = 0;
    nMerged = 0;
    const std::string table = ToTableNameA(pszTable);
    if (!IsStoredImportTable(table) || !HasColumns(g_transferDB, kImportAlias, table, layout)) {
        Release_WriteLogF("the import file's %s is missing or not a message table; it is left out\n", table.c_str());
        return false;
    }
    const std::string columns = ColumnList(layout.columns);
    std::vector<Row> imported;
    if (!ReadImportRows(table, layout, imported))
        return false;
    if (imported.empty())
        return true;

    const bool bExists = g_transferDB.IsTableExist(table.c_str(), nullptr);
    std::vector<Row> merged;
    if (bExists && (!HasColumns(g_transferDB, "main", table, layout) ||
                    !Query(g_transferDB, "SELECT " + columns + " FROM main." + table + " ORDER BY ID;", merged)))
        return false;
    std::set<std::string> keys;
    for (const Row& row : merged) {
        if (IsKey(row, layout))
            keys.insert(DuplicateKey(row, layout));
    }
    // The key set is not extended: equal messages inside the file are all taken.
    int nNew = 0;
    for (Row& row : imported) {
        if (keys.count(DuplicateKey(row, layout)))
            continue;
        row[layout.nTime] = NormalTime(row[layout.nTime]);
        merged.push_back(std::move(row));
        ++nNew;
    }
    if (nNew == 0)
        return true;
    std::stable_sort(merged.begin(), merged.end(),
                     [&layout](const Row& a, const Row& b) { return a[layout.nTime] < b[layout.nTime]; });
    const size_t nTotal = merged.size();
    if (nTotal > kKeptRows)
        merged.erase(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(nTotal - kKeptRows));
    if (!ReplaceRows(table, bExists, merged, layout))
        return false;
    nRows = nTotal > kKeptRows ? static_cast<int>(kKeptRows) + 1 : static_cast<int>(nTotal);
    nMerged = nNew;
    return true;
}

// The table name of a transfer kind; empty for another kind.
std::wstring TransferTable(uint32_t dwID, uint8_t byKind)
{
    switch (byKind) {
    case MSGKIND_USER:
        return MakeMsgTableName(kUserMsgPrefix, dwID);
    case MSGKIND_FLOCK:
        return MakeMsgTableName(kFlockMsgPrefix, dwID);
    case MSGKIND_DISCUSSGROUP:
        return MakeMsgTableName(kDiscussGroupMsgPrefix, dwID);
    case MSGKIND_SYSTEM_TRANSFER:
        return MakeMsgTableName(kSysMsgPrefix, dwID);
    default:
        return std::wstring();
    }
}

// A table of the file counts only under the very name the program gives
// its conversation: "USERMSG_12abc", "USERMSG_012" or "SYSMSG_9" is none.
bool ParseImportTable(const std::string& name, stImportTable& out)
{
    static const struct {
        const char* pszPrefix;
        uint8_t byKind;
    } kPrefixes[] = {{"USERMSG_", MSGKIND_USER},
                     {"FLOCKMSG_", MSGKIND_FLOCK},
                     {"DISCUSSGROUPMSG_", MSGKIND_DISCUSSGROUP},
                     {"SYSMSG_", MSGKIND_SYSTEM_TRANSFER}};
    for (const auto& prefix : kPrefixes) {
        const size_t n = strlen(prefix.pszPrefix);
        if (name.size() <= n || name.size() > n + 10 || name.compare(0, n, prefix.pszPrefix) != 0)
            continue;
        uint64_t value = 0;
        for (size_t i = n; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9')
                return false;
            value = value * 10 + static_cast<uint64_t>(name[i] - '0');
        }
        if (value > UINT32_MAX)
            return false;
        if (prefix.byKind == MSGKIND_SYSTEM_TRANSFER && value >= CSystemMessageManager::KIND_COUNT)
            return false;
        const stImportTable entry = {static_cast<uint32_t>(value), prefix.byKind};
        if (ToTableNameA(TransferTable(entry.dwID, entry.byKind).c_str()) != name)
            return false;
        out = entry;
        return true;
    }
    return false;
}

void WriteIndexRowOf(uint32_t dwID, const wchar_t* pszIndexTable, int nRows)
{
    stMsgIndexInfo numbering;
    numbering.Renumber(nRows);
    const std::string table = ToTableNameA(pszIndexTable);
    if (!EnsureMsgIndexTable(table.c_str()))
        return;
    CBoundRow condition;
    condition.QuotedNumber(dwID);
    g_historyDB.Delete(table.c_str(), "USERID=?", condition.Binds());
    CBoundRow row;
    row.QuotedNumber(dwID).Number(numbering.GetNextNumber()).Number(numbering.GetFullState());
    g_historyDB.InsertWithBinds(table.c_str(), row.Binds());
}

} // namespace

bool ExportMsgTable(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    const std::string sysPrefix = ToTableNameA(kSysMsgPrefix);
    const stLayout& layout = table.compare(0, sysPrefix.size(), sysPrefix) == 0 ? SysLayout() : ChatLayout();
    if (!g_exportDB.IsTableExist(table.c_str(), nullptr) || !HasColumns(g_exportDB, "main", table, layout))
        return false;
    const std::string sql = std::string("CREATE TABLE ") + kExportAlias + "." + table + " AS SELECT " + ColumnList(layout.columns) +
                            " FROM main." + table + ";";
    return g_exportDB.Execute(sql.c_str(), false);
}

bool ExportLocalMsgTable(const std::wstring& exportPath)
{
    CMainCharBase* pMainChar = GetHistoryMainChar();
    if (!pMainChar)
        return false;
    // What the UI connection holds in its open transaction goes into the file.
    g_historyDB.CommitIfDue(true);
    if (!OpenUserDB(g_exportDB, pMainChar->m_id))
        return false;
    if (!g_exportDB.Attach(appWideToAnsi(exportPath, CP_UTF8).c_str(), kExportAlias)) {
        g_exportDB.Close();
        return false;
    }
    g_bExportAttached = true;
    const std::string sql = std::string("CREATE TABLE ") + kExportAlias + ".owner AS SELECT username FROM main.owner;";
    g_exportDB.Execute(sql.c_str(), false);
    return true;
}

bool ExportLocalMsgTables(uint32_t dwID, uint8_t byKind)
{
    const std::wstring table = TransferTable(dwID, byKind);
    return !table.empty() && g_exportDB.GetDB() && ExportMsgTable(table.c_str());
}

bool BeginTextExport()
{
    CMainCharBase* pMainChar = GetHistoryMainChar();
    if (!pMainChar)
        return false;
    g_historyDB.CommitIfDue(true);
    return OpenUserDB(g_exportDB, pMainChar->m_id);
}

bool LoadAllExportMsgRecords(uint32_t dwID, uint8_t byKind, std::list<CChatMessageManager::stP2PChatMessage>& list)
{
    if (byKind < MSGKIND_USER || byKind > MSGKIND_DISCUSSGROUP || !g_exportDB.GetDB())
        return false;
    return ReadAllMsgRows(g_exportDB, TransferTable(dwID, byKind).c_str(), list);
}

bool LoadAllExportSysMsgRecords(uint8_t byTable, std::list<CSystemMessageManager::SystemMessage>& list)
{
    if (byTable >= CSystemMessageManager::KIND_COUNT || !g_exportDB.GetDB())
        return false;
    return ReadAllSysMsgRows(g_exportDB, TransferTable(byTable, MSGKIND_SYSTEM_TRANSFER).c_str(), list);
}

void EndExportLocalMsgTable()
{
    if (!g_exportDB.GetDB())
        return;
    if (g_bExportAttached)
        g_exportDB.Detach(kExportAlias);
    g_bExportAttached = false;
    g_exportDB.Close();
}

bool CheckImportOwner(const char* pszAccount)
{
    if (!pszAccount || !*pszAccount || !g_transferDB.GetDB())
        return false;
    sqlite3_stmt* pStmt = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + kImportAlias + ".owner WHERE username=?;";
    if (sqlite3_prepare_v2(g_transferDB.GetDB(), sql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(pStmt, 1, pszAccount, -1, SQLITE_STATIC);
    const bool bOwner = sqlite3_step(pStmt) == SQLITE_ROW && sqlite3_column_int64(pStmt, 0) > 0;
    sqlite3_finalize(pStmt);
    return bOwner;
}

bool CheckImportDBOwner(const char* pszAccount, const std::wstring& importPath, uint32_t dwUserID)
{
    if (!OpenUserDB(g_transferDB, dwUserID))
        return false;
    if (!g_transferDB.AttachUntrusted(appWideToAnsi(importPath, CP_UTF8).c_str(), kImportAlias))
        return false;
    return CheckImportOwner(pszAccount);
}

bool GetImportMsgTables(std::vector<stImportTable>& tables, uint32_t& dwTotalRows)
{
    dwTotalRows = 0;
    std::vector<Row> names;
    if (!g_transferDB.GetTableNames(kImportAlias))
        return false;
    CResultRows result(g_transferDB);
    for (int32_t r = 0; r < result.Count(); ++r)
        names.push_back({result.Text(r, 0)});
    g_transferDB.FreeResult();
    for (const Row& name : names) {
        stImportTable entry;
        if (!ParseImportTable(name[0], entry) || !IsStoredImportTable(name[0]))
            continue;
        const bool bListed = std::any_of(tables.begin(), tables.end(), [&entry](const stImportTable& t) {
            return t.dwID == entry.dwID && t.byKind == entry.byKind;
        });
        if (!bListed)
            tables.push_back(entry);
    }
    for (const stImportTable& t : tables) {
        std::vector<Row> count;
        const std::string table = ToTableNameA(TransferTable(t.dwID, t.byKind).c_str());
        if (Query(g_transferDB,
                  std::string("SELECT COUNT(*) FROM (SELECT 1 FROM ") + kImportAlias + "." + table + " LIMIT " + std::to_string(kKeptRows) +
                      ");",
                  count) &&
            !count.empty())
            dwTotalRows += ToNumber(count[0][0]);
    }
    return true;
}

bool MergeMsgTable(const wchar_t* pszTable, int& nRows, int& nMerged)
{
    return Merge(pszTable, nRows, nMerged, ChatLayout());
}

bool MergeSysMsgTable(const wchar_t* pszTable, int& nRows, int& nMerged)
{
    return Merge(pszTable, nRows, nMerged, SysLayout());
}

bool ImportLocalMsgTables(uint32_t dwID, int& nRows, int& nMerged, uint8_t byKind)
{
    nRows = 0;
    nMerged = 0;
    const std::wstring table = TransferTable(dwID, byKind);
    if (table.empty())
        return true;
    if (byKind == MSGKIND_SYSTEM_TRANSFER)
        MergeSysMsgTable(table.c_str(), nRows, nMerged);
    else
        MergeMsgTable(table.c_str(), nRows, nMerged);
    return true;
}

void CloseImportDB()
{
    if (!g_transferDB.GetDB())
        return;
    g_transferDB.Detach(kImportAlias);
    g_transferDB.BeginBatch();
    g_transferDB.Close();
}

void RenumberImportedConversation(uint32_t dwID, uint8_t byKind, int nRows)
{
    if (byKind == MSGKIND_SYSTEM_TRANSFER) {
        CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
        if (!pManager || dwID >= CSystemMessageManager::KIND_COUNT)
            return;
        pManager->RenumberType(static_cast<uint8_t>(dwID), nRows);
        SaveMsgIndexInfo(dwID, byKind);
        return;
    }
    static const wchar_t* const kIndexTables[] = {kUserIndexTable, kFlockIndexTable, kDiscussGroupIndexTable};
    if (byKind < MSGKIND_USER || byKind > MSGKIND_DISCUSSGROUP)
        return;
    ReindexMsgTable(ToTableNameA(TransferTable(dwID, byKind).c_str()));
    if (stMsgIndexInfo* pIndex = FindMsgIndexInfo(dwID, byKind)) {
        pIndex->Renumber(nRows);
        SaveMsgIndexInfo(dwID, byKind);
        return;
    }
    // A conversation the model does not hold yet still needs its row, or
    // its first message would take number 0 over a merged row.
    WriteIndexRowOf(dwID, kIndexTables[byKind - MSGKIND_USER], nRows);
}
