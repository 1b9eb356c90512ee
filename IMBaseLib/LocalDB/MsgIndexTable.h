#pragma once
#include <cstdint>

// The four index tables of IM.db (INDEXID, INDEXID_FLOCK, INDEXID_DISCUSSGROUP,
// INDEXID_SYS): one row per conversation with the number its next message
// takes (NEXTID) and whether its numbering has wrapped (FULL 2) or not (1).
// All on g_historyDB, UI thread only.

// Creates the table when missing; true when it exists afterwards.
bool EnsureMsgIndexTable(const char* pszTable);
