#pragma once
#include <cstdint>

struct stMsgIndexInfo;

// The four index tables of IM.db (INDEXID, INDEXID_FLOCK, INDEXID_DISCUSSGROUP,
// INDEXID_SYS): one row per conversation with the number its next message
// takes (NEXTID) and whether its numbering has wrapped (FULL 2) or not (1).
// The row's USERID is the conversation id, or the system kind 0 to 3, as
// text. All on g_historyDB, UI thread only; what they do not find (the
// conversation, the system-message manager, the table) they leave alone.

// Creates the table when missing; true when it exists afterwards.
bool EnsureMsgIndexTable(const char* pszTable);

// Hand a conversation's row to its numbering, inserting the row (id, 0, 1)
// when it has none. A numbering already loaded since logon ignores it.
void LoadAllUserMsgIndex(const wchar_t* pszTable);
void LoadUserMsgIndex(const wchar_t* pszTable, uint32_t dwUserID);
void LoadFlockMsgIndex(const wchar_t* pszTable, uint32_t dwFlockID);
void LoadDiscussGroupMsgIndex(const wchar_t* pszTable, uint32_t dwGroupID);
void LoadSysMsgIndex(const wchar_t* pszTable, uint8_t byKind);

// Write the in-memory next number and FULL state (the buffered messages
// counted in both) into the conversation's row, creating the table or the
// row when missing.
void WriteUserMsgIndex(const char* pszTable, uint32_t dwUserID);
void WriteFlockMsgIndex(const char* pszTable, uint32_t dwFlockID);
void WriteDiscussGroupMsgIndex(const char* pszTable, uint32_t dwGroupID);
void WriteSysMsgIndex(const char* pszTable, uint8_t byKind);

// The row as stored: false when the query fails; a missing row reads as
// NEXTID 0, FULL 1 with bFound false.
bool ReadMsgIndexRow(const char* pszTable, uint32_t dwID, uint32_t& dwNext, uint8_t& byFull, bool& bFound);
