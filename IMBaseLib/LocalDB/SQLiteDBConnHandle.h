#pragma once
#include "IMBaseLib/LocalDB/DBConnHandle.h"

#include <string>
#include <unordered_map>

struct sqlite3_stmt;

// The history connection over SQLCipher. It takes no lock: one thread at a
// time. Batch mode starts on and survives Open and Close; the write count
// survives them too. The destructor neither commits nor closes.
//
// In batch mode a commit is due after ten reported writes, and also once the
// first write since the last commit is kCommitDueMs old (CTimeCounter's
// time): the next report or CommitWhenDue commits then. Any write counts,
// reported or not.
class SQLiteDBConnHandle : public DBConnHandle {
public:
    SQLiteDBConnHandle();
    ~SQLiteDBConnHandle() override;
    SQLiteDBConnHandle(const SQLiteDBConnHandle&) = delete;
    SQLiteDBConnHandle& operator=(const SQLiteDBConnHandle&) = delete;

    // A file that cannot be opened, or that the history key does not read,
    // is refused: the connection stays closed and ReportOpenFailure runs.
    bool Open(const char* pszPath) override;
    bool Close() override;
    void FreeResult() override;
    bool CreateTableWithKeys(const char* pszTable, const std::vector<stColumnDef>& columns, const NameList& keys) override;
    bool CreateTable(const char* pszTable, const std::vector<stColumnDef>& columns, const char* pszKey) override;
    bool GetTableNames(const char* pszSchema) override;
    bool IsTableExist(const char* pszTable, const char* pszSchema) override;
    bool GetCount(const char* pszTable, const char* pszCondition, bool bValueOnError, const BindList& binds = BindList()) override;
    uint32_t GetCountWhere(const char* pszTable, const char* pszCondition, const BindList& binds = BindList()) override;
    bool SelectBlob(const char* pszTable, const char* pszCondition, int nColumn, void* pDest, uint32_t nLength,
                    const BindList& binds = BindList(), uint32_t* pnCopied = nullptr) override;
    bool SelectAllWhere(const char* pszTable, const char* pszCondition, const BindList& binds = BindList()) override;
    bool SelectAll(const char* pszTable) override;
    bool SelectOrdered(const char* pszTable, const NameList& columns, const char* pszCondition, const char* pszOrderBy,
                       bool bDesc, const BindList& binds = BindList()) override;
    bool SelectColumns(const char* pszTable, const NameList& columns, const char* pszCondition,
                       const BindList& binds = BindList()) override;
    bool InsertWithBinds(const char* pszTable, const BindList& values) override;
    bool Insert(const char* pszTable, const NameList& valueTexts) override;
    bool FreeBindList(const char* pszTable, BindList& values) override;
    bool UpdateWithBinds(const char* pszTable, const std::vector<stBindColumn>& columns, const char* pszCondition,
                         const BindList& binds = BindList()) override;
    bool UpdateWhere(const char* pszTable, const char* pszColumn, int32_t nKind, int32_t nLength, const void* pData,
                     const char* pszCondition) override;
    bool UpdateColumns(const char* pszTable, const std::vector<stColumnValue>& pairs, const char* pszCondition) override;
    bool Update(const char* pszTable, const char* pszColumn, const char* pszValue, const char* pszCondition) override;
    bool Delete(const char* pszTable, const char* pszCondition, const BindList& binds = BindList()) override;
    bool DropTable(const char* pszTable) override;
    bool CopyTableOrdered(const char* pszDest, const char* pszSource, const char* pszDestSchema, const char* pszSourceSchema,
                          const char* pszOrderBy, bool bDesc) override;
    bool CreateTableAsSelect(const char* pszNewTable, const char* pszSource, const char* pszSchema) override;
    bool Attach(const char* pszPath, const char* pszAlias) override;
    // Attaches a file anyone may have written, for reading its tables: from
    // then on the connection runs no triggers, attaches nothing more, and
    // its statements call no function but count(), so nothing the file's
    // schema names (a view, a default, an index expression) runs code.
    bool AttachUntrusted(const char* pszPath, const char* pszAlias);
    bool Detach(const char* pszAlias) override;
    bool Execute(const char* pszSQL, bool bKeepResult) override;
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool CommitIfDue(bool bForce) override;
    static constexpr uint32_t kCommitDueMs = 1500;
    // Commits in batch mode once a write has waited kCommitDueMs or longer;
    // true when it committed. The history's timer calls it.
    bool CommitWhenDue();
    bool EndBatch() override;
    bool BeginBatch() override;
    const char* const* GetResult() override;
    const char* GetErrorMsg() override;
    int32_t GetRowCount() override;
    int32_t GetColumnCount() override;
    sqlite3* GetDB() override;

    // Statements kept for the life of the connection, for what runs again
    // and again (every stored message): the statement of that text,
    // prepared on its first use and handed out reset, its bindings cleared.
    // Null when it does not prepare (a table it names is missing); that
    // answer is kept too. Both last until the connection closes or
    // ForgetStatements; the caller resets a statement it stepped.
    sqlite3_stmt* KeptStatement(const std::string& sql);
    // Whether the text has a kept statement or a kept refusal.
    bool IsStatementKept(const std::string& sql) const;
    // Finalizes every kept statement and refusal: the schema changed under
    // them (a table made, renamed or dropped, here or on another
    // connection).
    void ForgetStatements();

    bool IsBatch() const { return m_bBatch; }
    uint16_t GetWriteCount() const { return m_nWriteCount; }

protected:
    // Tells the user that the database could not be opened.
    virtual void ReportOpenFailure();

private:
    // Runs one statement, binding binds to its "?" in order; with bKeepResult
    // its rows replace the kept result table.
    bool Run(const std::string& sql, const BindList& binds, bool bKeepResult);
    bool RunText(const char* pszSQL, bool bKeepResult);
    bool Exec(const std::string& sql);
    bool CollectRows(sqlite3_stmt* pStmt);
    void SetError();
    void ClearError();
    // Looks for writes since the last commit at dwNow: the first one seen
    // starts the time to the due commit.
    void NoteWrites(uint32_t dwNow);
    bool IsCommitLate(uint32_t dwNow) const;
    void CommitBatch();

    sqlite3* m_pDB;
    // The kept result table: m_cells holds the texts, m_table points into
    // them (null for a null cell).
    std::vector<std::string> m_cells;
    std::vector<const char*> m_table;
    bool m_bHasResult;
    std::string m_strErrMsg;
    bool m_bHasError;
    int32_t m_nRow;
    int32_t m_nColumn;
    uint16_t m_nWriteCount;
    bool m_bBatch;
    // Whether the open transaction holds writes, since when, and the
    // library's change count at the last commit.
    bool m_bUncommitted;
    uint32_t m_dwFirstWriteAt;
    int m_nChangesAtCommit;
    std::unordered_map<std::string, sqlite3_stmt*> m_kept;
};
