#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

// One value bound to a "?" of a prepared statement. Nothing is copied: the
// data must outlive the call that binds it. An integer is read as an unsigned
// 32-bit value at pData and bound zero-extended to 64 bits.
struct stBindValue {
    enum { kInteger = 0, kBlob = 1, kText = 2 };
    int32_t nKind;
    int32_t nLength;
    const void* pData;

    static stBindValue Integer(const uint32_t& value) { return {kInteger, 4, &value}; }
    static stBindValue Integer(const uint32_t&&) = delete;
    static stBindValue Blob(const void* pData, size_t nLength) { return {kBlob, static_cast<int32_t>(nLength), pData}; }
    static stBindValue Text(const std::string& text) { return {kText, static_cast<int32_t>(text.size()), text.data()}; }
    static stBindValue Text(const std::string&&) = delete;
};

struct stColumnDef {
    std::string strName;
    std::string strType;
};

struct stBindColumn {
    std::string strName;
    stBindValue value;
};

// A column and the SQL literal that it is set to.
struct stColumnValue {
    std::string strName;
    std::string strValue;
};

typedef std::vector<stBindValue> BindList;
typedef std::vector<std::string> NameList;

// A connection to one history database. Statements are composed from table
// and column names, which must be plain identifiers made by the program
// (letters, digits, "_"; a name made with an outside value is refused), and
// from condition and value texts, which must hold nothing but numbers and
// constants: every value that comes from outside goes in as a "?" of the
// condition with its stBindValue in the condition's bind list, or through the
// bound forms of insert and update.
//
// A table query replaces the kept result table: a header row of column names
// and then the data rows, each cell a NUL-terminated text or null. Cell (r, c)
// of data row r is entry (r + 1) * GetColumnCount() + c.
//
// Operations return false (or 0) on a closed connection unless said otherwise.
class DBConnHandle {
public:
    virtual ~DBConnHandle() {}

    // Opens (creating when missing) the file at a UTF-8 path, keys it with the
    // history key and begins a transaction; an open connection is closed first.
    virtual bool Open(const char* pszPath) = 0;
    // Commits, frees the result table and closes; the handle is kept when the
    // library refuses to close.
    virtual bool Close() = 0;
    virtual void FreeResult() = 0;
    virtual bool CreateTableWithKeys(const char* pszTable, const std::vector<stColumnDef>& columns, const NameList& keys) = 0;
    // The column whose name equals pszKey exactly becomes the primary key.
    virtual bool CreateTable(const char* pszTable, const std::vector<stColumnDef>& columns, const char* pszKey) = 0;
    virtual bool GetTableNames(const char* pszSchema) = 0;
    // True when an object of that name exists (of any type).
    virtual bool IsTableExist(const char* pszTable, const char* pszSchema) = 0;
    // True when a row matches; bValueOnError when the query fails, a closed
    // connection included (an unreadable file never reads as "no rows").
    virtual bool GetCount(const char* pszTable, const char* pszCondition, bool bValueOnError, const BindList& binds = BindList()) = 0;
    // The number of matching rows; 0 on failure.
    virtual uint32_t GetCountWhere(const char* pszTable, const char* pszCondition, const BindList& binds = BindList()) = 0;
    // Copies the blob of column nColumn of the first matching row: at most
    // nLength bytes and never more than are stored; the rest of pDest is
    // zeroed. True when a row was found. pnCopied (optional) gets the count.
    virtual bool SelectBlob(const char* pszTable, const char* pszCondition, int nColumn, void* pDest, uint32_t nLength,
                            const BindList& binds = BindList(), uint32_t* pnCopied = nullptr) = 0;
    virtual bool SelectAllWhere(const char* pszTable, const char* pszCondition, const BindList& binds = BindList()) = 0;
    virtual bool SelectAll(const char* pszTable) = 0;
    virtual bool SelectOrdered(const char* pszTable, const NameList& columns, const char* pszCondition, const char* pszOrderBy,
                               bool bDesc, const BindList& binds = BindList()) = 0;
    virtual bool SelectColumns(const char* pszTable, const NameList& columns, const char* pszCondition,
                               const BindList& binds = BindList()) = 0;
    // False for an empty list.
    virtual bool InsertWithBinds(const char* pszTable, const BindList& values) = 0;
    virtual bool Insert(const char* pszTable, const NameList& valueTexts) = 0;
    // Releases the list and touches no database.
    virtual bool FreeBindList(const char* pszTable, BindList& values) = 0;
    // The condition's binds follow the columns' values.
    virtual bool UpdateWithBinds(const char* pszTable, const std::vector<stBindColumn>& columns, const char* pszCondition,
                                 const BindList& binds = BindList()) = 0;
    virtual bool UpdateWhere(const char* pszTable, const char* pszColumn, int32_t nKind, int32_t nLength, const void* pData,
                             const char* pszCondition) = 0;
    virtual bool UpdateColumns(const char* pszTable, const std::vector<stColumnValue>& pairs, const char* pszCondition) = 0;
    virtual bool Update(const char* pszTable, const char* pszColumn, const char* pszValue, const char* pszCondition) = 0;
    virtual bool Delete(const char* pszTable, const char* pszCondition, const BindList& binds = BindList()) = 0;
    virtual bool DropTable(const char* pszTable) = 0;
    // Appends the source's rows to the destination, or creates the destination
    // as a copy when it does not exist; schemas may be null.
    virtual bool CopyTableOrdered(const char* pszDest, const char* pszSource, const char* pszDestSchema,
                                  const char* pszSourceSchema, const char* pszOrderBy, bool bDesc) = 0;
    virtual bool CreateTableAsSelect(const char* pszNewTable, const char* pszSource, const char* pszSchema) = 0;
    // The path is bound, never spliced into the statement.
    virtual bool Attach(const char* pszPath, const char* pszAlias) = 0;
    virtual bool Detach(const char* pszAlias) = 0;
    // Runs a statement text made by the program; with bKeepResult its rows
    // become the result table.
    virtual bool Execute(const char* pszSQL, bool bKeepResult) = 0;
    virtual bool BeginTransaction() = 0;
    virtual bool CommitTransaction() = 0;
    // Reported after every write: in batch mode commits and begins anew when
    // forced or when ten writes were counted before; otherwise counts one.
    virtual bool CommitIfDue(bool bForce) = 0;
    virtual bool EndBatch() = 0;
    virtual bool BeginBatch() = 0;
    virtual const char* const* GetResult() = 0;
    virtual const char* GetErrorMsg() = 0;
    virtual int32_t GetRowCount() = 0;
    virtual int32_t GetColumnCount() = 0;
    virtual sqlite3* GetDB() = 0;
};
