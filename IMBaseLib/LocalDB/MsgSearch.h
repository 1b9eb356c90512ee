#pragma once
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// Paging, counting, keyword search and deletion over the message tables and
// their index rows, on g_historyDB, UI thread only. A conversation's history
// runs in ring order from its oldest stored message to its newest; a page
// holds 50 stored messages, page 1 the oldest. Ranges of numbers are counted,
// not computed, so missing rows inside the ring cost nothing. Time texts have
// the stored form "%Y-%m-%d %H:%M:%S" and are compared as text.

typedef std::list<CChatMessageManager::stP2PChatMessage> ChatMessageList;
typedef std::list<CSystemMessageManager::SystemMessage> SysMessageList;

const uint32_t kMsgPageSize = 50;

// Pages of the stored rows the index row admits, at least 1 (also when the
// message table does not exist); stored in dwPageCount as well.
uint32_t GetMsgPageCount(const wchar_t* pszIndexTable, const wchar_t* pszTable, uint32_t& dwPageCount, uint32_t dwID);

// With pList: appends the rows numbered dwFirst to dwLast, ascending, and
// returns how many; without: only counts them.
uint32_t ReadMsgRange(const char* pszTable, uint32_t dwFirst, uint32_t dwLast, ChatMessageList* pList);
uint32_t ReadSysMsgRange(const char* pszTable, uint32_t dwFirst, uint32_t dwLast, SysMessageList* pList);

// Append page nPage of nPageCount; the last page also carries the buffered
// messages that will be stored (animated emoticons never are). Always true.
bool ReadUserMsgPage(const wchar_t* pszTable, ChatMessageList& list, uint32_t dwUserID, uint32_t nPage, uint32_t nPageCount);
bool ReadFlockMsgPage(const wchar_t* pszTable, ChatMessageList& list, uint32_t dwFlockID, uint32_t nPage, uint32_t nPageCount);
bool ReadDiscussGroupMsgPage(const wchar_t* pszTable, ChatMessageList& list, uint32_t dwGroupID, uint32_t nPage,
                             uint32_t nPageCount);
// False only when there is no system-message manager.
bool ReadSysMsgPage(uint32_t nPage, SysMessageList& list, const wchar_t* pszTable, uint8_t byKind);

// Every stored row, in the table's order; false when the table is missing or
// the query fails. On g_historyDB, or on the connection given (the export
// worker reads through one of its own).
class SQLiteDBConnHandle;
bool ReadAllMsgRows(const wchar_t* pszTable, ChatMessageList& list);
bool ReadAllSysMsgRows(const wchar_t* pszTable, SysMessageList& list);
bool ReadAllMsgRows(SQLiteDBConnHandle& db, const wchar_t* pszTable, ChatMessageList& list);
bool ReadAllSysMsgRows(SQLiteDBConnHandle& db, const wchar_t* pszTable, SysMessageList& list);

// 0 when the table does not exist.
uint32_t CountMsgRowsBetween(const wchar_t* pszFrom, const wchar_t* pszTable, const wchar_t* pszTo);
uint32_t CountMsgRowsBefore(const wchar_t* pszTime, const wchar_t* pszTable);

// Appends, oldest first, every message whose text holds the keyword after
// its 70-character font header; case-sensitive, "%" and "_" in the keyword
// match any text and any one character. False when the table is missing.
bool SearchMsgTable(const wchar_t* pszKeyword, ChatMessageList& list, const wchar_t* pszTable);
// The same for each table, found[i] the hits of tables[i], a missing table
// none: through one query of the search index for all of them once the
// index is whole, so a table without hits costs nothing but its name.
void SearchMsgTables(const wchar_t* pszKeyword, const std::vector<std::wstring>& tables, std::vector<ChatMessageList>& found);

// The row of that number and that time only, so a row the ring has since
// overwritten survives.
void DeleteMsgRow(const wchar_t* pszTime, const wchar_t* pszTable, uint32_t dwNumber);
void DeleteMsgRowsBefore(const wchar_t* pszTime, const wchar_t* pszTable);
// Deletes the conversation's index row and drops its message table; the
// numbering in memory goes on unchanged.
void DeleteMsgHistory(const wchar_t* pszIndexTable, uint32_t dwID, const wchar_t* pszTable);
