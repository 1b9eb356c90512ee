#pragma once
#include "IMBaseLib/ChatMessage.h"
#include "IMBaseLib/LocalDB/DBConnHandle.h"
#include "IMBaseLib/SystemMessageManager.h"

#include <cstdint>
#include <vector>

// The message tables of IM.db: one per conversation (USERMSG_, FLOCKMSG_,
// DISCUSSGROUPMSG_ and the id) holding its numbered messages, and one per
// system-message kind (SYSMSG_ and the kind). Values go in bound, so a
// stored text is the text itself, whole: names in the system code page,
// message texts as UTF-8, times as "%Y-%m-%d %H:%M:%S" local time. All on
// g_historyDB, UI thread only; the caller reports each write for the batch
// commit.
//
// A message that cannot be written stays buffered (or pending) and is
// logged; it is tried again with the next save or flush.

// Create the table when missing; true when it exists afterwards.
bool EnsureMsgTable(const char* pszTable);
bool EnsureSysMsgTable(const char* pszTable);

// Store the conversation's buffered messages once ten or more are buffered,
// then advance its numbering and write its index row. Nothing for a
// conversation that is unknown or whose numbering is not loaded.
void SaveUserMsgCache(const wchar_t* pszTable, uint32_t dwUserID, const wchar_t* pszIndexTable);
void SaveFlockMsgCache(const wchar_t* pszTable, uint32_t dwFlockID, const wchar_t* pszIndexTable);
void SaveDiscussGroupMsgCache(const wchar_t* pszTable, uint32_t dwGroupID, const wchar_t* pszIndexTable);
// The same whatever the number buffered; with none, only the index row.
void FlushUserMsgCache(const wchar_t* pszTable, uint32_t dwUserID, const wchar_t* pszIndexTable);
void FlushFlockMsgCache(const wchar_t* pszTable, uint32_t dwFlockID, const wchar_t* pszIndexTable);
void FlushDiscussGroupMsgCache(const wchar_t* pszTable, uint32_t dwGroupID, const wchar_t* pszIndexTable);

// Write the rows of the buffered messages that have none yet, and the index
// row, leaving the messages buffered: the windows still show the unread
// ones from there, and a later save or flush writes the same rows again.
// A write that fails stops the pass; the rest waits for the next one.
void WriteUserMsgCacheAhead(const wchar_t* pszTable, uint32_t dwUserID, const wchar_t* pszIndexTable);
void WriteFlockMsgCacheAhead(const wchar_t* pszTable, uint32_t dwFlockID, const wchar_t* pszIndexTable);
void WriteDiscussGroupMsgCacheAhead(const wchar_t* pszTable, uint32_t dwGroupID, const wchar_t* pszIndexTable);

// Take up to n buffered messages, oldest first, each into the row of its
// number. Messages that must not be stored (animated emoticons, dates the
// history cannot hold) leave the buffer unwritten; a write that fails stops
// the pass and keeps that message and the later ones buffered. Returns how
// many left the buffer, which the numbering counts as stored.
int WriteUserMsgRows(uint32_t dwUserID, int n, const char* pszTable);
int WriteFlockMsgRows(uint32_t dwFlockID, int n, const char* pszTable);
int WriteDiscussGroupMsgRows(uint32_t dwGroupID, int n, const char* pszTable);

// Stores one system message in the row of its kind's next number and writes
// the kind's index row; true when the row was written.
bool SaveSysMsg(const wchar_t* pszTable, const wchar_t* pszIndexTable, CSystemMessageManager::SystemMessage msg, uint8_t byKind);
// Writes the row, advances the kind's number and takes the message off the
// manager's pending list. A failed write changes neither.
bool WriteSysMsgRow(const char* pszTable, CSystemMessageManager::SystemMessage msg);

// Fills msg from the stored row of that number; false (msg untouched) when
// the table or the row is missing.
bool ReadMsgRow(const wchar_t* pszTable, uint32_t dwNumber, CChatMessageManager::stP2PChatMessage& msg);

// Row conversions shared with the page and search readers: the cells of one
// data row, in table column order.
CChatMessageManager::stP2PChatMessage ChatRowToMessage(const char* const* cells);
CSystemMessageManager::SystemMessage SysRowToMessage(const char* const* cells);

// The tables' columns with their declared types (ID the primary key), as
// every message table is created.
const std::vector<stColumnDef>& ChatMsgColumnDefs();
const std::vector<stColumnDef>& SysMsgColumnDefs();

// The columns the readers ask for, in table order.
const NameList& ChatMsgColumns();
const NameList& SysMsgColumns();
