/*
 * Carries conversation numbering between g_historyDB and memory. A load makes sure the table
 * exists, reads the row through LoadRow and passes it to the numbering's SetFromDB, or to
 * SetTypeState for a system kind. A save goes the other way: it takes the current number and state
 * from memory and updates the row through statements the connection keeps, inserting it only when
 * the update touched nothing. The reads fetch their result, copy it out and free it before they
 * return.
 */
#include "IMBaseLib/LocalDB/MsgIndexTable.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/MsgIndexInfo.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace {
// The number is quoted because USERID is a text column: id 123 gives USERID='123'.
std::string RowCondition(uint32_t dwID)
{
    return "USERID='" + std::to_string(dwID) + "'";
}

// Reads the row, inserting (id, 0, 1) when there is none; false when the
// query failed and nothing may be handed on.
bool LoadRow(const char* pszTable, uint32_t dwID, uint32_t& dwNext, uint8_t& byFull)
{
    // On a missing row dwNext and byFull already hold 0 and 1 from ReadMsgIndexRow, the same
    // values inserted here, so the caller can use them without a second read.
    bool bFound = false;
    if (!ReadMsgIndexRow(pszTable, dwID, dwNext, byFull, bFound))
        return false;
    if (!bFound)
        g_historyDB.Insert(pszTable, {"'" + std::to_string(dwID) + "'", "0", "1"});
    return true;
}

void LoadIndex(const wchar_t* pszTable, uint32_t dwID, stMsgIndexInfo* (*find)(uint32_t))
{
    const std::string table = ToTableNameA(pszTable);
    if (!EnsureMsgIndexTable(table.c_str()))
        return;
    // The conversation is looked up before the row is read, so an id with no numbering in memory
    // gets no row inserted.
    stMsgIndexInfo* pIndex = find(dwID);
    uint32_t dwNext = 0;
    uint8_t byFull = 1;
    if (pIndex && LoadRow(table.c_str(), dwID, dwNext, byFull))
        pIndex->SetFromDB(byFull, dwNext);
}

// Runs the kept statement of the table, made when that does not prepare,
// with the row's three values bound in the order given; the rows it
// changed, -1 when it did not run.
int RunRowStatement(const std::string& sql, const char* pszTable, const std::string& id, uint32_t dwNext, uint8_t byFull, bool bIdFirst)
{
    // A null statement is taken as a missing table. Once the table is there, the kept statements
    // are forgotten so that the second attempt prepares against the new schema.
    sqlite3_stmt* pStmt = g_historyDB.KeptStatement(sql);
    if (!pStmt && EnsureMsgIndexTable(pszTable)) {
        g_historyDB.ForgetStatements();
        pStmt = g_historyDB.KeptStatement(sql);
    }
    if (!pStmt)
        return -1;
    // The INSERT takes id, number, state as parameters 1, 2, 3; the UPDATE names the id last, so
    // there they are 3, 1, 2.
    const int nIdParam = bIdFirst ? 1 : 3;
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so id has to stay alive and
    // unchanged until the step below is over.
    sqlite3_bind_text(pStmt, nIdParam, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    sqlite3_bind_int64(pStmt, bIdFirst ? 2 : 1, dwNext);
    sqlite3_bind_int64(pStmt, bIdFirst ? 3 : 2, byFull);
    // Neither statement returns rows, so one step completes it. The reset lets the kept statement
    // be bound and run again.
    const bool bDone = sqlite3_step(pStmt) == SQLITE_DONE;
    sqlite3_reset(pStmt);
    // A table dropped under the kept statement is made again next time.
    if (!bDone)
        g_historyDB.ForgetStatements();
    return bDone ? sqlite3_changes(g_historyDB.GetDB()) : -1;
}

// Written at every save: through statements the connection keeps, the row
// inserted when there is none to update.
void WriteRow(const char* pszTable, uint32_t dwID, uint32_t dwNext, uint8_t byFull)
{
    // Only a result of 0, an update that ran and matched no row, leads to the insert. A result of
    // -1 means the update did not run, and no insert is tried.
    const std::string id = std::to_string(dwID);
    if (RunRowStatement(std::string("UPDATE ") + pszTable + " SET NEXTID=?, FULL=? WHERE USERID=?;", pszTable, id, dwNext, byFull,
                        false) == 0)
        RunRowStatement(std::string("INSERT INTO ") + pszTable + " VALUES(?,?,?);", pszTable, id, dwNext, byFull, true);
}

void WriteIndex(const char* pszTable, uint32_t dwID, const stMsgIndexInfo* pIndex)
{
    // The next number counts the buffered messages, so the FULL state does.
    if (pIndex)
        WriteRow(pszTable, dwID, pIndex->GetNextNumber(), pIndex->GetFullStateWithBuffered());
}
} // namespace

bool EnsureMsgIndexTable(const char* pszTable)
{
    if (g_historyDB.IsTableExist(pszTable, nullptr))
        return true;
    return g_historyDB.CreateTable(pszTable, {{"USERID", "VARCHAR(32)"}, {"NEXTID", "INTEGER"}, {"FULL", "INTEGER"}}, "USERID");
}

// The outputs are set before the query, so a failed read also leaves 0, 1 and false behind.
bool ReadMsgIndexRow(const char* pszTable, uint32_t dwID, uint32_t& dwNext, uint8_t& byFull, bool& bFound)
{
    dwNext = 0;
    byFull = 1;
    bFound = false;
    if (!g_historyDB.SelectColumns(pszTable, {"NEXTID", "FULL"}, RowCondition(dwID).c_str()))
        return false;
    if (g_historyDB.GetRowCount() > 0) {
        // The first row of cells holds the column names, so with two columns the values are cells
        // 2 and 3 of the result. A NULL cell reads as 0, also for FULL, unlike the 1 of a missing
        // row.
        const char* const* cells = g_historyDB.GetResult() + g_historyDB.GetColumnCount();
        dwNext = static_cast<uint32_t>(cells[0] ? _strtoi64(cells[0], nullptr, 10) : 0);
        byFull = static_cast<uint8_t>(cells[1] ? _strtoi64(cells[1], nullptr, 10) : 0);
        bFound = true;
    }
    g_historyDB.FreeResult();
    return true;
}

void LoadAllUserMsgIndex(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !EnsureMsgIndexTable(table.c_str()))
        return;
    for (const auto& entry : pRelation->GetUserList()) {
        uint32_t dwNext = 0;
        uint8_t byFull = 1;
        if (LoadRow(table.c_str(), entry.first, dwNext, byFull))
            FindUserMsgIndex(entry.first)->SetFromDB(byFull, dwNext);
    }
}

void LoadUserMsgIndex(const wchar_t* pszTable, uint32_t dwUserID)
{
    LoadIndex(pszTable, dwUserID, FindUserMsgIndex);
}

void LoadFlockMsgIndex(const wchar_t* pszTable, uint32_t dwFlockID)
{
    LoadIndex(pszTable, dwFlockID, FindFlockMsgIndex);
}

void LoadDiscussGroupMsgIndex(const wchar_t* pszTable, uint32_t dwGroupID)
{
    LoadIndex(pszTable, dwGroupID, FindDiscussGroupMsgIndex);
}

// The kind takes the place of the conversation id in USERID. SetTypeState wants the state first,
// then the number, then the kind.
void LoadSysMsgIndex(const wchar_t* pszTable, uint8_t byKind)
{
    const std::string table = ToTableNameA(pszTable);
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    if (!EnsureMsgIndexTable(table.c_str()) || !pManager)
        return;
    uint32_t dwNext = 0;
    uint8_t byFull = 1;
    if (LoadRow(table.c_str(), byKind, dwNext, byFull))
        pManager->SetTypeState(byFull, dwNext, byKind);
}

void WriteUserMsgIndex(const char* pszTable, uint32_t dwUserID)
{
    WriteIndex(pszTable, dwUserID, FindUserMsgIndex(dwUserID));
}

void WriteFlockMsgIndex(const char* pszTable, uint32_t dwFlockID)
{
    WriteIndex(pszTable, dwFlockID, FindFlockMsgIndex(dwFlockID));
}

void WriteDiscussGroupMsgIndex(const char* pszTable, uint32_t dwGroupID)
{
    WriteIndex(pszTable, dwGroupID, FindDiscussGroupMsgIndex(dwGroupID));
}

// System kinds keep their numbering in the manager and not in a stMsgIndexInfo, so this calls
// WriteRow directly instead of going through WriteIndex.
void WriteSysMsgIndex(const char* pszTable, uint8_t byKind)
{
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    if (pManager)
        WriteRow(pszTable, byKind, pManager->GetTypeNumber(byKind), pManager->GetTypeState(byKind));
}
