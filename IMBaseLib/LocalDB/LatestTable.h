#pragma once
#include <cstdint>

// The table LATEST of IM.db: one row per latest contact with its position
// (INDEXID, the first entry the highest), the object's id and its kind
// (1 user, 2 discussion group, 3 flock, 4 temporary chat). On g_historyDB,
// UI thread only; failures end the operation quietly. Rows whose object is
// not known when they are read are deleted.

extern const wchar_t kLatestTable[];  // "LATEST"

// Rewrites the table from the latest contacts: positions n-1 down to 0 in
// list order.
void SaveLatestToTable(const wchar_t* pszTable);
// Puts back the stored users and temporary chats; the entries of discussion
// groups and flocks wait for their groups' own loads.
void LoadLatestFromTable(const wchar_t* pszTable);
// Puts back the stored entry of one object of the given kind.
void LoadLatestItemsFromTable(const wchar_t* pszTable, uint32_t dwID, uint8_t byKind);
