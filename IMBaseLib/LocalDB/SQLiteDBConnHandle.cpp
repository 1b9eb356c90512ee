/*
 * Runs the history database through SQLite: a keyed file is opened, SQL text is built from checked
 * names and bound values, and query results are kept as one table of text cells. Most queries and
 * bound writes end in Run, while unbound writes and transaction commands go through Exec; both
 * leave the error state that GetErrorMsg reports. The connection has a single kept result, so a
 * new table query replaces the previous rows. Writes gather in an open transaction, which
 * CommitIfDue and CommitWhenDue close and reopen by number of reports or by age.
 */
#include "IMBaseLib/LocalDB/SQLiteDBConnHandle.h"

#include "IMBaseLib/LocalDB/DBKey.h"
#include "WySystem/Log.h"
#include "WySystem/TimeCounter.h"

#include <windows.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <cstring>

namespace {
const char kBadName[] = "refused a table, column or alias name that is not a plain identifier";
const char kBadBinds[] = "the number of bound values does not match the statement";

// Names cannot be bound as SQL parameters, so they are joined into the statement text and must
// pass here first. "USERMSG_12" passes; "12MSG", "a.b", "a b", an empty name and null do not. The
// ranges are plain ASCII, independent of the locale.
bool IsIdentifier(const char* pszName)
{
    if (!pszName || !*pszName || (*pszName >= '0' && *pszName <= '9'))
        return false;
    for (const char* p = pszName; *p; ++p) {
        char c = *p;
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Null means that the caller leaves the part out, such as the schema or the sort column; an empty
// string is still refused.
bool IsOptionalIdentifier(const char* pszName)
{
    return !pszName || IsIdentifier(pszName);
}

// Declared types are program constants such as "VARCHAR(32)".
bool IsTypeText(const std::string& type)
{
    if (type.empty())
        return false;
    for (char c : type) {
        // Quotes, semicolons and dots are missing from this set, so a type can neither open a
        // string nor end the CREATE TABLE statement it is joined into.
        if (!(c == '(' || c == ')' || c == ' ' || c == ',' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool AreIdentifiers(const NameList& names)
{
    return std::all_of(names.begin(), names.end(), [](const std::string& n) { return IsIdentifier(n.c_str()); });
}

bool AreColumnDefs(const std::vector<stColumnDef>& columns)
{
    return std::all_of(columns.begin(), columns.end(),
                       [](const stColumnDef& c) { return IsIdentifier(c.strName.c_str()) && IsTypeText(c.strType); });
}

// Gives "old.T" for schema "old" and table "T", and plain "T" for a null schema. It checks nothing
// itself; callers check both names first.
std::string Qualified(const char* pszSchema, const char* pszName)
{
    std::string out;
    if (pszSchema) {
        out = pszSchema;
        out += '.';
    }
    return out + pszName;
}

// "SELECT a, b " as the column lists of the ordered and column queries read.
std::string SelectList(const NameList& columns)
{
    std::string sql = "SELECT ";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += columns[i] + (i + 1 < columns.size() ? ", " : " ");
    return sql;
}

// Binds one value at a 1-based parameter position. SQLITE_STATIC makes SQLite keep the pointer
// instead of copying, so the caller's data must stay alive and unchanged until the statement is
// finalized.
bool BindOne(sqlite3_stmt* pStmt, int nIndex, const stBindValue& v)
{
    switch (v.nKind) {
    case stBindValue::kInteger:
        // The value is read as unsigned 32 bits and widened, so 4294967295 is stored as that
        // number and not as -1.
        return v.pData && sqlite3_bind_int64(pStmt, nIndex, *static_cast<const uint32_t*>(v.pData)) == SQLITE_OK;
    case stBindValue::kBlob:
        // SQLite binds NULL for a null pointer, so an empty value without data is given "" and
        // stays an empty blob. A negative length is refused before it reaches SQLite.
        return v.nLength >= 0 && sqlite3_bind_blob(pStmt, nIndex, v.pData ? v.pData : "", v.nLength, SQLITE_STATIC) == SQLITE_OK;
    case stBindValue::kText:
        return v.nLength >= 0 &&
               sqlite3_bind_text(pStmt, nIndex, v.pData ? static_cast<const char*>(v.pData) : "", v.nLength, SQLITE_STATIC) ==
                   SQLITE_OK;
    default:
        return false;
    }
}

// Without a clock each reading is 0, so no time seems to pass and batches are then committed by
// count or by force.
uint32_t NowMs()
{
    const CTimeCounter* pClock = CTimeCounter::GetSingleton();
    return pClock ? pClock->GetMilliseconds() : 0;
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* p) const { sqlite3_finalize(p); }
};
typedef std::unique_ptr<sqlite3_stmt, StmtDeleter> StmtPtr;
} // namespace

SQLiteDBConnHandle::SQLiteDBConnHandle()
    : m_pDB(nullptr), m_bHasResult(false), m_bHasError(false), m_nRow(0), m_nColumn(0), m_nWriteCount(0), m_bBatch(true),
      m_bUncommitted(false), m_dwFirstWriteAt(0), m_nChangesAtCommit(0)
{
}

SQLiteDBConnHandle::~SQLiteDBConnHandle() {}

void SQLiteDBConnHandle::ReportOpenFailure()
{
    appMessageBox(L"创建数据库失败", L"错误", MB_OK);
}

// m_pDB is set only after the key has proved to fit, so a failed open leaves the connection
// closed. On success a transaction is already open, and the first writes belong to a batch.
bool SQLiteDBConnHandle::Open(const char* pszPath)
{
    if (m_pDB)
        Close();
    m_pDB = nullptr;
    ClearError();
    m_nRow = 0;
    m_nColumn = 0;
    if (!pszPath)
        return false;

    sqlite3* pDB = nullptr;
    if (sqlite3_open(pszPath, &pDB) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, and that handle must be closed
        // too.
        sqlite3_close(pDB);
        ReportOpenFailure();
        return false;
    }
    stDBKey key;
    GetDBKey(key);
    // The key has to be set before the first statement that reads the file, or SQLite would take
    // the encrypted pages for plain ones.
    sqlite3_key(pDB, key.bytes, sizeof(key.bytes));
    // SecureZeroMemory is used because the compiler may drop a plain memset on a variable that is
    // not read again.
    SecureZeroMemory(&key, sizeof(key));
    sqlite3_exec(pDB, "PRAGMA case_sensitive_like = 1;", nullptr, nullptr, nullptr);

    // Keying reads nothing: the first read of the schema tells whether the key
    // fits. A file another key wrote is left as it is, never written over.
    if (sqlite3_exec(pDB, "SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Release_WriteLogF("history database %s cannot be read with the history key: %s\n", pszPath, sqlite3_errmsg(pDB));
        sqlite3_close(pDB);
        ReportOpenFailure();
        return false;
    }
    m_pDB = pDB;
    BeginTransaction();
    return true;
}

// Commits first, so the last batch is not rolled back with the connection. Statements from
// KeptStatement and pointers from GetResult are invalid afterwards.
bool SQLiteDBConnHandle::Close()
{
    if (!m_pDB)
        return false;
    CommitTransaction();
    FreeResult();
    // sqlite3_close refuses to close while prepared statements exist, so the kept ones are
    // finalized before it. If it still fails, m_pDB stays set and the error can be read from it.
    ForgetStatements();
    if (sqlite3_close(m_pDB) != SQLITE_OK) {
        SetError();
        return false;
    }
    m_pDB = nullptr;
    return true;
}

// The pointers in m_table lead into m_cells, so both are cleared together. The row and column
// counts stay as they were; Run resets them before a new query.
void SQLiteDBConnHandle::FreeResult()
{
    m_cells.clear();
    m_table.clear();
    m_bHasResult = false;
}

void SQLiteDBConnHandle::SetError()
{
    m_strErrMsg = m_pDB ? sqlite3_errmsg(m_pDB) : "database not open";
    m_bHasError = true;
}

void SQLiteDBConnHandle::ClearError()
{
    m_strErrMsg.clear();
    m_bHasError = false;
}

// Lays the result out as one flat array with the column names first. With 2 columns and 3 rows
// there are 8 entries: 0 and 1 are names, and data row r starts at (r + 1) * 2. Numbers and blobs
// are turned into text as well. False means that stepping stopped on an error; the rows read until
// then stay in the table.
bool SQLiteDBConnHandle::CollectRows(sqlite3_stmt* pStmt)
{
    const int nColumns = sqlite3_column_count(pStmt);
    m_cells.clear();
    m_table.clear();
    std::vector<bool> isNull;
    for (int c = 0; c < nColumns; ++c) {
        const char* pszName = sqlite3_column_name(pStmt, c);
        m_cells.push_back(pszName ? pszName : "");
        isNull.push_back(false);
    }
    int nRows = 0;
    int rc;
    while ((rc = sqlite3_step(pStmt)) == SQLITE_ROW) {
        for (int c = 0; c < nColumns; ++c) {
            const unsigned char* pText = sqlite3_column_text(pStmt, c);
            // An SQL NULL and an empty text both give an empty string in m_cells; this flag keeps
            // them apart, so that NULL becomes a null pointer in m_table.
            isNull.push_back(pText == nullptr);
            m_cells.push_back(pText ? std::string(reinterpret_cast<const char*>(pText), sqlite3_column_bytes(pStmt, c)) : std::string());
        }
        ++nRows;
    }
    // Pointers are taken only once every text is in place.
    m_table.reserve(m_cells.size());
    // Adding to m_cells may move its strings, and a short string moves its characters with it, so
    // a pointer taken during the reading loop could dangle.
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_table.push_back(isNull[i] ? nullptr : m_cells[i].c_str());
    m_bHasResult = true;
    m_nRow = nRows;
    m_nColumn = nColumns;
    return rc == SQLITE_DONE;
}

// Runs one statement with its values and finalizes it before returning, so bound data need only
// outlive this call. Only the first statement of the text is run. With bKeepResult the old rows
// are dropped even if the new query fails; without it the kept result is left alone.
bool SQLiteDBConnHandle::Run(const std::string& sql, const BindList& binds, bool bKeepResult)
{
    if (bKeepResult) {
        FreeResult();
        m_nRow = 0;
        m_nColumn = 0;
    }
    if (!m_pDB) {
        SetError();
        return false;
    }
    sqlite3_stmt* pRaw = nullptr;
    if (sqlite3_prepare_v2(m_pDB, sql.c_str(), -1, &pRaw, nullptr) != SQLITE_OK || !pRaw) {
        SetError();
        sqlite3_finalize(pRaw);
        return false;
    }
    StmtPtr stmt(pRaw);
    // SQLite treats an unbound parameter as NULL and would run the statement anyway. With the
    // counts compared, "a = ? AND b = ?" given one value is an error instead of a query that
    // matches nothing.
    if (sqlite3_bind_parameter_count(pRaw) != static_cast<int>(binds.size())) {
        m_strErrMsg = kBadBinds;
        m_bHasError = true;
        return false;
    }
    for (size_t i = 0; i < binds.size(); ++i) {
        if (!BindOne(pRaw, static_cast<int>(i + 1), binds[i])) {
            SetError();
            return false;
        }
    }
    bool bDone;
    if (bKeepResult) {
        bDone = CollectRows(pRaw);
    } else {
        int rc;
        // A write is normally done after one step; rows that a statement returns all the same are
        // stepped over, so that it runs to its end.
        while ((rc = sqlite3_step(pRaw)) == SQLITE_ROW) {
        }
        bDone = rc == SQLITE_DONE;
    }
    if (!bDone) {
        SetError();
        return false;
    }
    ClearError();
    return true;
}

// Takes no values and throws rows away, but runs all statements of the text in order until one
// fails. A "?" in the text would count as NULL here.
bool SQLiteDBConnHandle::Exec(const std::string& sql)
{
    if (!m_pDB) {
        SetError();
        return false;
    }
    char* pszErr = nullptr;
    int rc = sqlite3_exec(m_pDB, sql.c_str(), nullptr, nullptr, &pszErr);
    if (rc != SQLITE_OK) {
        m_strErrMsg = pszErr ? pszErr : sqlite3_errmsg(m_pDB);
        m_bHasError = true;
    } else {
        ClearError();
    }
    // The message was allocated by SQLite and must go back to it; freeing null does nothing.
    sqlite3_free(pszErr);
    return rc == SQLITE_OK;
}

bool SQLiteDBConnHandle::RunText(const char* pszSQL, bool bKeepResult)
{
    if (!bKeepResult)
        return Exec(pszSQL);
    // A text of several statements keeps the rows of its last statement.
    const char* pszNext = pszSQL;
    bool bOk = true;
    while (bOk && pszNext && *pszNext) {
        const char* pszTail = nullptr;
        sqlite3_stmt* pRaw = nullptr;
        // This prepare serves to find where the statement ends. Run then gets just that piece and
        // prepares it again; each Run replaces the rows of the one before.
        if (!m_pDB || sqlite3_prepare_v2(m_pDB, pszNext, -1, &pRaw, &pszTail) != SQLITE_OK) {
            sqlite3_finalize(pRaw);
            FreeResult();
            SetError();
            return false;
        }
        StmtPtr stmt(pRaw);
        // Trailing blanks or a comment prepare to no statement. Passing them to Run would drop the
        // rows just kept, so they are skipped.
        if (pRaw)
            bOk = Run(std::string(pszNext, pszTail - pszNext), BindList(), true);
        pszNext = pszTail;
    }
    return bOk;
}

// Builds a table with a key over several columns: columns "a INT" and "b INT" with keys a and b
// give "CREATE TABLE t(a INT, b INT, PRIMARY KEY(a, b));". At least one key is needed for valid
// SQL, and an existing table makes the call fail.
bool SQLiteDBConnHandle::CreateTableWithKeys(const char* pszTable, const std::vector<stColumnDef>& columns, const NameList& keys)
{
    if (!IsIdentifier(pszTable) || !AreColumnDefs(columns) || !AreIdentifiers(keys)) {
        m_strErrMsg = kBadName;
        m_bHasError = true;
        return false;
    }
    std::string sql = std::string("CREATE TABLE ") + pszTable + "(";
    for (const stColumnDef& c : columns)
        sql += c.strName + " " + c.strType + ", ";
    sql += "PRIMARY KEY(";
    for (size_t i = 0; i < keys.size(); ++i)
        sql += (i ? ", " : "") + keys[i];
    sql += "));";
    return Exec(sql);
}

bool SQLiteDBConnHandle::CreateTable(const char* pszTable, const std::vector<stColumnDef>& columns, const char* pszKey)
{
    if (!IsIdentifier(pszTable) || !AreColumnDefs(columns)) {
        m_strErrMsg = kBadName;
        m_bHasError = true;
        return false;
    }
    std::string sql = std::string("CREATE TABLE ") + pszTable + "(";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            sql += ", ";
        sql += columns[i].strName + " " + columns[i].strType;
        // The key must match a column name exactly, case included. With a null key or one that
        // matches no column, the table is created without a primary key.
        if (pszKey && columns[i].strName == pszKey)
            sql += " PRIMARY KEY";
    }
    sql += ");";
    return Exec(sql);
}

bool SQLiteDBConnHandle::GetTableNames(const char* pszSchema)
{
    if (!IsOptionalIdentifier(pszSchema))
        return false;
    return Run("SELECT name FROM " + Qualified(pszSchema, "sqlite_master") + " WHERE type = 'table'", BindList(), true);
}

// Replaces the kept result with its own count, so rows still needed from an earlier query must be
// copied first. A failed query also answers false.
bool SQLiteDBConnHandle::IsTableExist(const char* pszTable, const char* pszSchema)
{
    if (!pszTable || !IsOptionalIdentifier(pszSchema))
        return false;
    std::string name(pszTable);
    if (!Run("SELECT COUNT(*) FROM " + Qualified(pszSchema, "sqlite_master ") + " WHERE name = ?;", {stBindValue::Text(name)}, true))
        return false;
    // The first m_nColumn entries of m_table are the column names, so index m_nColumn is the first
    // cell of the first row.
    return m_nRow > 0 && m_table[m_nColumn] && _strtoi64(m_table[m_nColumn], nullptr, 10) > 0;
}

// Tells whether some row matches, not how many; GetCountWhere gives the number. The condition is
// joined in as SQL, with a "?" for each value in binds. The kept result is replaced.
bool SQLiteDBConnHandle::GetCount(const char* pszTable, const char* pszCondition, bool bValueOnError, const BindList& binds)
{
    // A closed connection counts as a failed query, so that a caller who
    // chose what a failure means is never told "no rows" instead.
    if (!IsIdentifier(pszTable) || !pszCondition)
        return bValueOnError;
    if (!Run(std::string("SELECT COUNT(*) FROM ") + pszTable + " WHERE " + pszCondition + ";", binds, true))
        return bValueOnError;
    return m_nRow > 0 && m_table[m_nColumn] && _strtoi64(m_table[m_nColumn], nullptr, 10) > 0;
}

// Returns 0 for no match as well as for a refused name or a failed query, so a caller who must
// tell these apart should use GetCount with a chosen bValueOnError.
uint32_t SQLiteDBConnHandle::GetCountWhere(const char* pszTable, const char* pszCondition, const BindList& binds)
{
    if (!IsIdentifier(pszTable) || !pszCondition)
        return 0;
    if (!Run(std::string("SELECT COUNT(*) FROM ") + pszTable + " WHERE " + pszCondition + ";", binds, true) || m_nRow < 1 ||
        !m_table[m_nColumn])
        return 0;
    return static_cast<uint32_t>(_strtoi64(m_table[m_nColumn], nullptr, 10));
}

// Copies one cell of the first matching row, with nColumn counted from 0 in table order. It steps
// its own statement and so leaves the kept result alone. On false, pDest is untouched and
// *pnCopied is 0.
bool SQLiteDBConnHandle::SelectBlob(const char* pszTable, const char* pszCondition, int nColumn, void* pDest, uint32_t nLength,
                                    const BindList& binds, uint32_t* pnCopied)
{
    if (pnCopied)
        *pnCopied = 0;
    if (!m_pDB || !IsIdentifier(pszTable) || !pszCondition || (!pDest && nLength))
        return false;
    const std::string sql = std::string("SELECT * FROM ") + pszTable + " WHERE " + pszCondition + ";";
    sqlite3_stmt* pRaw = nullptr;
    if (sqlite3_prepare_v2(m_pDB, sql.c_str(), -1, &pRaw, nullptr) != SQLITE_OK || !pRaw) {
        sqlite3_finalize(pRaw);
        SetError();
        return false;
    }
    StmtPtr stmt(pRaw);
    if (sqlite3_bind_parameter_count(pRaw) != static_cast<int>(binds.size()))
        return false;
    for (size_t i = 0; i < binds.size(); ++i) {
        if (!BindOne(pRaw, static_cast<int>(i + 1), binds[i]))
            return false;
    }
    if (sqlite3_step(pRaw) != SQLITE_ROW || nColumn < 0 || nColumn >= sqlite3_column_count(pRaw))
        return false;
    const void* pBlob = sqlite3_column_blob(pRaw, nColumn);
    const uint32_t nStored = static_cast<uint32_t>(sqlite3_column_bytes(pRaw, nColumn));
    // A longer blob is cut and a shorter one padded with zeros: with nLength 16, a stored 24 bytes
    // give 16 copied, and a stored 10 give 10 copied and 6 zeros. A NULL cell gives all zeros, a
    // count of 0 and true.
    const uint32_t nCopy = pBlob ? std::min(nStored, nLength) : 0;
    if (nCopy)
        memcpy(pDest, pBlob, nCopy);
    if (nLength > nCopy)
        memset(static_cast<char*>(pDest) + nCopy, 0, nLength - nCopy);
    if (pnCopied)
        *pnCopied = nCopy;
    return true;
}

bool SQLiteDBConnHandle::SelectAllWhere(const char* pszTable, const char* pszCondition, const BindList& binds)
{
    if (!IsIdentifier(pszTable) || !pszCondition)
        return false;
    return Run(std::string("SELECT * FROM ") + pszTable + " WHERE " + pszCondition + ";", binds, true);
}

bool SQLiteDBConnHandle::SelectAll(const char* pszTable)
{
    if (!IsIdentifier(pszTable))
        return false;
    return Run(std::string("SELECT * FROM ") + pszTable + ";", BindList(), true);
}

// The condition is SQL text and its values come in binds, while the sort column must be one plain
// name; a list or an expression is refused.
bool SQLiteDBConnHandle::SelectOrdered(const char* pszTable, const NameList& columns, const char* pszCondition,
                                       const char* pszOrderBy, bool bDesc, const BindList& binds)
{
    if (!IsIdentifier(pszTable) || !AreIdentifiers(columns) || !IsIdentifier(pszOrderBy) || !pszCondition)
        return false;
    std::string sql = SelectList(columns) + "FROM " + pszTable + " WHERE " + pszCondition + " ORDER BY " + pszOrderBy +
                      (bDesc ? " DESC;" : " ASC;");
    return Run(sql, binds, true);
}

bool SQLiteDBConnHandle::SelectColumns(const char* pszTable, const NameList& columns, const char* pszCondition,
                                       const BindList& binds)
{
    if (!IsIdentifier(pszTable) || !AreIdentifiers(columns) || !pszCondition)
        return false;
    return Run(SelectList(columns) + "FROM " + pszTable + " WHERE " + pszCondition + ";", binds, true);
}

// No column names are written, so the values must match the table's columns in number and order.
// Three values give "VALUES(?,?,?)".
bool SQLiteDBConnHandle::InsertWithBinds(const char* pszTable, const BindList& values)
{
    if (values.empty() || !IsIdentifier(pszTable))
        return false;
    std::string sql = std::string("INSERT INTO ") + pszTable + " VALUES(";
    for (size_t i = 0; i < values.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ");";
    return Run(sql, values, false);
}

// The texts are pieces of SQL, not values: a string must arrive already quoted and escaped.
// InsertWithBinds takes raw values.
bool SQLiteDBConnHandle::Insert(const char* pszTable, const NameList& valueTexts)
{
    if (!IsIdentifier(pszTable))
        return false;
    std::string sql = std::string("INSERT INTO ") + pszTable + " VALUES(";
    for (size_t i = 0; i < valueTexts.size(); ++i)
        sql += (i ? ", " : "") + valueTexts[i];
    sql += ");";
    return Exec(sql);
}

// Returns false whatever the list held, so the result says nothing about success. The table name
// is not used.
bool SQLiteDBConnHandle::FreeBindList(const char*, BindList& values)
{
    values.clear();
    return false;
}

bool SQLiteDBConnHandle::UpdateWithBinds(const char* pszTable, const std::vector<stBindColumn>& columns, const char* pszCondition,
                                         const BindList& binds)
{
    if (!IsIdentifier(pszTable) || !pszCondition || columns.empty())
        return false;
    std::string sql = std::string("UPDATE ") + pszTable + " SET ";
    BindList all;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!IsIdentifier(columns[i].strName.c_str()))
            return false;
        sql += (i ? ", " : "") + columns[i].strName + "=?";
        all.push_back(columns[i].value);
    }
    sql += std::string(" WHERE ") + pszCondition + ";";
    // Parameters are numbered by their place in the text, and SET comes before WHERE. With two
    // columns and one condition value, the columns take 1 and 2 and the condition takes 3.
    all.insert(all.end(), binds.begin(), binds.end());
    return Run(sql, all, false);
}

// The new value is the only one bound, so the condition must not hold a "?"; Run would refuse the
// statement for its count.
bool SQLiteDBConnHandle::UpdateWhere(const char* pszTable, const char* pszColumn, int32_t nKind, int32_t nLength, const void* pData,
                                     const char* pszCondition)
{
    if (!IsIdentifier(pszTable) || !IsIdentifier(pszColumn) || !pszCondition)
        return false;
    return Run(std::string("UPDATE ") + pszTable + " SET " + pszColumn + "=? WHERE " + pszCondition + ";",
               {stBindValue{nKind, nLength, pData}}, false);
}

// Each value is joined in as SQL, so it may be an expression such as "n+1", and a string needs its
// quotes. The condition cannot have bound values, as Exec binds none.
bool SQLiteDBConnHandle::UpdateColumns(const char* pszTable, const std::vector<stColumnValue>& pairs, const char* pszCondition)
{
    if (!IsIdentifier(pszTable) || !pszCondition || pairs.empty())
        return false;
    std::string sql = std::string("UPDATE ") + pszTable + " SET ";
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!IsIdentifier(pairs[i].strName.c_str()))
            return false;
        sql += (i ? ", " : "") + pairs[i].strName + "=" + pairs[i].strValue;
    }
    sql += std::string(" WHERE ") + pszCondition + ";";
    return Exec(sql);
}

bool SQLiteDBConnHandle::Update(const char* pszTable, const char* pszColumn, const char* pszValue, const char* pszCondition)
{
    if (!IsIdentifier(pszTable) || !IsIdentifier(pszColumn) || !pszValue || !pszCondition)
        return false;
    return Exec(std::string("UPDATE ") + pszTable + " SET " + pszColumn + "=" + pszValue + " WHERE " + pszCondition + ";");
}

// A null condition is refused, so deleting all rows takes a condition that is true for each of
// them.
bool SQLiteDBConnHandle::Delete(const char* pszTable, const char* pszCondition, const BindList& binds)
{
    if (!IsIdentifier(pszTable) || !pszCondition)
        return false;
    return Run(std::string("Delete FROM ") + pszTable + " WHERE " + pszCondition + ";", binds, false);
}

bool SQLiteDBConnHandle::DropTable(const char* pszTable)
{
    if (!IsIdentifier(pszTable))
        return false;
    return Exec(std::string("DROP TABLE ") + pszTable + ";");
}

// Appends to the destination if it exists, otherwise creates it from the rows. Appending goes by
// column position, so both tables need the same number of columns. A table made by CREATE TABLE AS
// has no primary key, so a caller who needs one creates the destination first.
bool SQLiteDBConnHandle::CopyTableOrdered(const char* pszDest, const char* pszSource, const char* pszDestSchema,
                                          const char* pszSourceSchema, const char* pszOrderBy, bool bDesc)
{
    if (!IsIdentifier(pszDest) || !IsIdentifier(pszSource) || !IsOptionalIdentifier(pszDestSchema) ||
        !IsOptionalIdentifier(pszSourceSchema) || !IsOptionalIdentifier(pszOrderBy))
        return false;
    const std::string dest = Qualified(pszDestSchema, pszDest);
    const std::string source = Qualified(pszSourceSchema, pszSource);
    const bool bExists = IsTableExist(pszDest, pszDestSchema);
    // The existence check left its count as the kept result; it is dropped so that nobody reads it
    // as rows of the copy.
    FreeResult();
    std::string sql = bExists ? "INSERT INTO " + dest + " SELECT * FROM " + source : "CREATE TABLE " + dest + " AS SELECT * FROM " + source;
    if (pszOrderBy)
        sql += std::string(" ORDER BY ") + pszOrderBy + (bDesc ? " DESC;" : " ASC;");
    else if (!bExists)
        sql += ";";
    return Exec(sql);
}

// The schema applies to the new table only. The source name has none, so SQLite looks it up among
// the open databases itself.
bool SQLiteDBConnHandle::CreateTableAsSelect(const char* pszNewTable, const char* pszSource, const char* pszSchema)
{
    if (!IsIdentifier(pszNewTable) || !IsIdentifier(pszSource) || !IsOptionalIdentifier(pszSchema))
        return false;
    return Exec("CREATE TABLE " + Qualified(pszSchema, pszNewTable) + " AS SELECT * FROM " + pszSource);
}

bool SQLiteDBConnHandle::Attach(const char* pszPath, const char* pszAlias)
{
    if (!pszPath || !IsIdentifier(pszAlias))
        return false;
    std::string path(pszPath);
    // The key is given again: without it the attached file is read with the
    // main file's derived key, which fits no other existing file.
    stDBKey key;
    GetDBKey(key);
    const bool ok = Run(std::string("ATTACH ? AS ") + pszAlias + " KEY ?",
                        {stBindValue::Text(path), stBindValue::Blob(key.bytes, sizeof(key.bytes))}, false);
    SecureZeroMemory(&key, sizeof(key));
    return ok;
}

namespace {
// SQLite calls this while it prepares a statement, and a denial makes the prepare fail. Besides
// ATTACH, functions other than count are denied, which includes LIKE, since SQLite treats that
// operator as a function.
int UntrustedFileAuthorizer(void*, int nAction, const char*, const char* pszFunction, const char*, const char*)
{
    if (nAction == SQLITE_ATTACH)
        return SQLITE_DENY;
    if (nAction == SQLITE_FUNCTION && (!pszFunction || _stricmp(pszFunction, "count") != 0))
        return SQLITE_DENY;
    return SQLITE_OK;
}
} // namespace

// Triggers are switched off before the file is attached, so none it brings can fire. The
// authorizer comes last because it would deny this very ATTACH. Both settings hold for the whole
// connection, the main database included.
bool SQLiteDBConnHandle::AttachUntrusted(const char* pszPath, const char* pszAlias)
{
    if (!m_pDB || sqlite3_db_config(m_pDB, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr) != SQLITE_OK || !Attach(pszPath, pszAlias))
        return false;
    sqlite3_set_authorizer(m_pDB, UntrustedFileAuthorizer, nullptr);
    return true;
}

bool SQLiteDBConnHandle::Detach(const char* pszAlias)
{
    if (!IsIdentifier(pszAlias))
        return false;
    return Exec(std::string("DETACH ") + pszAlias);
}

bool SQLiteDBConnHandle::Execute(const char* pszSQL, bool bKeepResult)
{
    if (!pszSQL)
        return false;
    return RunText(pszSQL, bKeepResult);
}

// Takes SQLite's running total of changed rows as the baseline from which NoteWrites detects new
// writes.
bool SQLiteDBConnHandle::BeginTransaction()
{
    if (!m_pDB || !Exec("begin transaction"))
        return false;
    // What autocommit wrote before is in the file already.
    m_bUncommitted = false;
    m_nChangesAtCommit = sqlite3_total_changes(m_pDB);
    return true;
}

bool SQLiteDBConnHandle::CommitTransaction()
{
    if (!m_pDB || !Exec("commit transaction"))
        return false;
    m_bUncommitted = false;
    m_nChangesAtCommit = sqlite3_total_changes(m_pDB);
    return true;
}

// Compares change totals instead of relying on reports: with a baseline of 40, a total of 40 means
// nothing waits, and 43 means that rows do. Only the first sighting sets the time, so later writes
// cannot keep pushing the commit back.
void SQLiteDBConnHandle::NoteWrites(uint32_t dwNow)
{
    if (m_bUncommitted || !m_pDB || sqlite3_total_changes(m_pDB) == m_nChangesAtCommit)
        return;
    m_bUncommitted = true;
    m_dwFirstWriteAt = dwNow;
}

bool SQLiteDBConnHandle::IsCommitLate(uint32_t dwNow) const
{
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 512.
    return m_bUncommitted && dwNow - m_dwFirstWriteAt >= kCommitDueMs;
}

// Opens the next transaction at once, so later writes are batched again. If the commit fails and
// leaves the transaction open, as with a busy file, SQLite refuses the new one and m_bUncommitted
// stays set, so a late batch is tried again at the next check.
void SQLiteDBConnHandle::CommitBatch()
{
    m_nWriteCount = 0;
    CommitTransaction();
    BeginTransaction();
}

// Called after a write. From a count of 0, ten reports raise it to 10 and the eleventh commits,
// unless force or age does so earlier. Outside batch mode even bForce commits nothing here. The
// result is true in each case and does not tell whether a commit took place.
bool SQLiteDBConnHandle::CommitIfDue(bool bForce)
{
    const uint32_t dwNow = NowMs();
    if (m_bBatch && (bForce || m_nWriteCount >= 10 || IsCommitLate(dwNow))) {
        CommitBatch();
    } else {
        ++m_nWriteCount;
        NoteWrites(dwNow);
    }
    return true;
}

// Commits by age alone and does not count as a report, so it can be called repeatedly while
// nothing is written. It also notices writes that were not reported. True only when a commit was
// attempted.
bool SQLiteDBConnHandle::CommitWhenDue()
{
    if (!m_pDB || !m_bBatch)
        return false;
    const uint32_t dwNow = NowMs();
    NoteWrites(dwNow);
    if (!IsCommitLate(dwNow))
        return false;
    CommitBatch();
    return true;
}

// Leaves no transaction open once the commit succeeds, so each later statement commits by itself
// until BeginBatch.
bool SQLiteDBConnHandle::EndBatch()
{
    m_bBatch = false;
    CommitTransaction();
    return true;
}

bool SQLiteDBConnHandle::BeginBatch()
{
    CommitTransaction();
    BeginTransaction();
    m_bBatch = true;
    return true;
}

// Returns a statement that is prepared once and then reused, reset and without old values. The map
// owns it, so callers must not finalize it. A failed prepare is remembered as null and not tried
// again until ForgetStatements.
sqlite3_stmt* SQLiteDBConnHandle::KeptStatement(const std::string& sql)
{
    auto found = m_kept.find(sql);
    if (found != m_kept.end()) {
        if (found->second) {
            sqlite3_reset(found->second);
            sqlite3_clear_bindings(found->second);
        }
        return found->second;
    }
    sqlite3_stmt* pStmt = nullptr;
    if (!m_pDB || sqlite3_prepare_v2(m_pDB, sql.c_str(), -1, &pStmt, nullptr) != SQLITE_OK) {
        SetError();
        sqlite3_finalize(pStmt);
        pStmt = nullptr;
    }
    // A closed connection keeps nothing: its answer would outlive it.
    if (m_pDB)
        m_kept.emplace(sql, pStmt);
    return pStmt;
}

// True also for a text whose prepare failed, as its null entry is kept too.
bool SQLiteDBConnHandle::IsStatementKept(const std::string& sql) const
{
    return m_kept.count(sql) != 0;
}

void SQLiteDBConnHandle::ForgetStatements()
{
    for (const auto& kept : m_kept)
        sqlite3_finalize(kept.second);
    m_kept.clear();
}

// The array starts with the column names, and a null entry is an SQL NULL. Null is returned when
// no result is kept. The pointers last until the next table query, FreeResult or Close.
const char* const* SQLiteDBConnHandle::GetResult()
{
    return m_bHasResult && !m_table.empty() ? m_table.data() : nullptr;
}

// Null after a successful Run or Exec. The text belongs to the connection and changes with the
// next error.
const char* SQLiteDBConnHandle::GetErrorMsg()
{
    return m_bHasError ? m_strErrMsg.c_str() : nullptr;
}

// Counts data rows only, without the row of column names. After FreeResult the old number remains,
// so check GetResult first.
int32_t SQLiteDBConnHandle::GetRowCount()
{
    return m_nRow;
}

int32_t SQLiteDBConnHandle::GetColumnCount()
{
    return m_nColumn;
}

sqlite3* SQLiteDBConnHandle::GetDB()
{
    return m_pDB;
}
