#pragma once

// The message tables of IM.db: one per conversation (USERMSG_, FLOCKMSG_,
// DISCUSSGROUPMSG_ and the id) and one per system-message kind (SYSMSG_ and
// the kind). All on g_historyDB, UI thread only.

// Create the table when missing; true when it exists afterwards.
bool EnsureMsgTable(const char* pszTable);
bool EnsureSysMsgTable(const char* pszTable);
