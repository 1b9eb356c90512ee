#pragma once
#include <cstdint>
#include <vector>

// The tables of IM.db that keep contacts from one logon to the next: USER,
// the profile of every known user (28 columns), and STRANGER and BLACK, the
// member ids of the friend groups 2 and 3. All on g_historyDB, UI thread
// only; a failure ends the operation quietly. Table names are UTF-16 and
// reach the connection in the system code page. A missing table is created
// by the first write and never by a read.

extern const wchar_t kUserTable[];      // "USER"
extern const wchar_t kStrangerTable[];  // "STRANGER"
extern const wchar_t kBlackTable[];     // "BLACK"

// Rewrites the table from the known users, in ascending id order. Rows of
// users nobody knows any more go: the table holds the known users only.
void SaveUsersToTable(const wchar_t* pszTable);
// Rewrites one user's row; a user nobody knows loses his row.
void SaveUserToTable(const wchar_t* pszTable, uint32_t dwUserID);

// Apply stored rows to the known users and mark them loaded. NICKNAME,
// LEVEL, BETA_MEDAL, MOOD, REMARKNAME and FACEID (0 read as 1) are taken
// only while the user's m_infoLoaded is 0, so what the server sent first
// wins; every other column is taken always. Rows of users not known now are
// kept by the whole-table read, for the groups that load their members
// later; the one-user read drops such a row.
void LoadUsersFromTable(const wchar_t* pszTable);
void LoadUserFromTable(const wchar_t* pszTable, uint32_t dwUserID);
// LoadUserFromTable for each of the ids, a few hundred to a query: the
// member reads of the group loads.
void LoadUserListFromTable(const wchar_t* pszTable, const std::vector<uint32_t>& userIDs);

// Rewrites the table from the friend group's members, in the group's order.
void SaveFriendGroupToTable(const wchar_t* pszTable, uint16_t wGroupID);
// Puts every stored id that no known user has into the friend group,
// creating the user; the row of an id that is known already is dropped.
void LoadFriendGroupFromTable(const wchar_t* pszTable, uint16_t wGroupID);
