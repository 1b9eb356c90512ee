#pragma once
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/LocalDB/SQLiteDBConnHandle.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// Chat-record export into a separate database file and the merge of such a
// file back into the history. The file holds a copy of the owner table and
// the exported conversations' message tables, under the history key.
//
// The export runs on a connection of its own to the user's IM.db
// (g_exportDB), so its worker never shares the UI thread's; the import runs
// on g_transferDB. Both only read IM.db's history after the UI connection
// committed, and the import replaces a merged table in one transaction, so
// a failed or interrupted merge leaves the table as it was.
//
// A merged table holds the conversation's newest messages (at most 10,000)
// numbered 0, 1, 2, ... in time order; RenumberImportedConversation then
// makes the ring continue after them. Of the file's table the merge reads
// the first 10,000 rows in the order they were written (row id order), and
// of those leaves out a row without a number and, unread, a row with a
// value over 98,302 bytes (longer than any record's text can become).

extern SQLiteDBConnHandle g_exportDB;

// One conversation listed in an import file: kind 6 user, 7 flock, 8
// discussion group, 9 system messages (id the table number).
struct stImportTable {
    uint32_t dwID;
    uint8_t byKind;
};

// UI thread, before the export worker starts: commits the history, opens
// g_exportDB on the logged-on user's IM.db and attaches the file (created
// when missing) as "export_db", then copies the owner table into it. False
// when the file cannot be attached.
bool ExportLocalMsgTable(const std::wstring& exportPath);
// Export worker: copies one conversation's message table (kinds 6 to 9)
// into the file; a table the file already holds, or the user does not have,
// is left out (false).
bool ExportLocalMsgTables(uint32_t dwID, uint8_t byKind);
// UI thread, before the text export's worker starts: commits the history
// and opens g_exportDB on the logged-on user's IM.db, nothing attached.
bool BeginTextExport();
// Text export worker: every stored message of a conversation (kinds 6 to
// 8) or of a system table (0 to 3), read through g_exportDB; false when the
// table cannot be read.
bool LoadAllExportMsgRecords(uint32_t dwID, uint8_t byKind, std::list<CChatMessageManager::stP2PChatMessage>& list);
bool LoadAllExportSysMsgRecords(uint8_t byTable, std::list<CSystemMessageManager::SystemMessage>& list);
// When the export window closes: detaches the file, if any, and closes
// g_exportDB.
void EndExportLocalMsgTable();

// Import worker, after the UI connection committed: opens g_transferDB on
// the user's IM.db and attaches the file as "inport_db"; true only when the
// file's owner table names this account.
bool CheckImportDBOwner(const char* pszAccount, const std::wstring& importPath, uint32_t dwUserID);
// The conversations whose tables the file holds, each once, and their total
// row count: only tables named exactly USERMSG_n, FLOCKMSG_n,
// DISCUSSGROUPMSG_n (n a 32-bit number as the program prints it) and
// SYSMSG_0 to SYSMSG_3; any other name in the file is never used. False
// when the file's table names cannot be read.
bool GetImportMsgTables(std::vector<stImportTable>& tables, uint32_t& dwTotalRows);
// Merges the file's table of the conversation into the local one. nRows:
// rows of the local table afterwards (10001 for "more than 10,000");
// nMerged: rows the file added. Always true; a refused or failed merge
// leaves the table untouched with nMerged 0.
bool ImportLocalMsgTables(uint32_t dwID, int& nRows, int& nMerged, uint8_t byKind);
// Detaches the file and closes g_transferDB.
void CloseImportDB();

// UI thread, for each conversation the import merged rows into: its ring
// continues after the nRows merged rows, its buffered messages follow them,
// and its index row is written.
void RenumberImportedConversation(uint32_t dwID, uint8_t byKind, int nRows);

// The table-level operations behind the entry points, on g_transferDB with
// the file attached. Table names as the program makes them (UTF-16).
bool CheckImportOwner(const char* pszAccount);
bool MergeMsgTable(const wchar_t* pszTable, int& nRows, int& nMerged);
bool MergeSysMsgTable(const wchar_t* pszTable, int& nRows, int& nMerged);
// On g_exportDB: copies the local table into the attached file.
bool ExportMsgTable(const wchar_t* pszTable);
