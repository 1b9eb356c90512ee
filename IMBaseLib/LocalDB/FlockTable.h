#pragma once
#include <cstdint>

// The tables FLOCK (one row per flock: name, member-list version, message
// setting) and FLOCKUSER (one row per member: name in the flock, mask, flag
// bits) of IM.db. On g_historyDB, UI thread only; failures end the operation
// quietly. The first save of a process creates what is missing of both. The
// saves take the user table's name too but write no USER rows.

extern const wchar_t kFlockTable[];      // "FLOCK"
extern const wchar_t kFlockUserTable[];  // "FLOCKUSER"

// Writes the flock's row; with bWithMembers first rewrites all its member
// rows. A flock the model does not hold changes nothing.
void SaveFlockToTables(const wchar_t* pszFlockTable, const wchar_t* pszMemberTable, const wchar_t* pszUserTable,
                       uint32_t dwFlockID, bool bWithMembers);
// Writes (bPresent) or deletes one member's row, then writes the flock's
// row. Nothing for a flock the model does not hold, nor for writing a member
// it does not hold.
void SaveFlockUserToTables(const wchar_t* pszFlockTable, const wchar_t* pszMemberTable, const wchar_t* pszUserTable,
                           uint32_t dwFlockID, uint32_t dwUserID, bool bPresent);
// Creates the flock from its row unless present and takes its version and
// message setting; adds the stored members with their names, masks and flag
// bits, reads their USER rows, and puts back the flock's latest-contacts
// entry. True when the flock row and at least one member row were found:
// otherwise the member list must come from the server.
bool LoadFlockFromTables(const wchar_t* pszMemberTable, const wchar_t* pszFlockTable, uint32_t dwFlockID);
