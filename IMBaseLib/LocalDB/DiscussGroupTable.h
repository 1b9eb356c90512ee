#pragma once
#include <cstdint>

// The tables DISCUSSGROUP (one row per discussion group: name, member-list
// version, message setting) and DISCUSSUSER (one row per member with his
// mask) of IM.db. On g_historyDB, UI thread only; failures end the operation
// quietly. The first save of a process creates what is missing of both.
// The saves take the user table's name too but write no USER rows.

extern const wchar_t kDiscussGroupTable[];  // "DISCUSSGROUP"
extern const wchar_t kDiscussUserTable[];   // "DISCUSSUSER"

// Writes the group's row; with bWithMembers first rewrites all its member
// rows. A group the model does not hold changes nothing.
void SaveDiscussGroupToTables(const wchar_t* pszGroupTable, const wchar_t* pszMemberTable, const wchar_t* pszUserTable,
                              uint32_t dwGroupID, bool bWithMembers);
// Writes one member's row, then the group's; nothing for a group or member
// the model does not hold.
void SaveDiscussGroupUserToTables(const wchar_t* pszGroupTable, const wchar_t* pszMemberTable, const wchar_t* pszUserTable,
                                  uint32_t dwGroupID, uint32_t dwUserID);

// Creates the group from its row unless present, takes the stored version
// and message setting, and puts back its latest-contacts entry. True when a
// row was found.
bool LoadDiscussGroupFromTable(const wchar_t* pszGroupTable, uint32_t dwGroupID);
// Sets the members' masks from their rows and reads their USER rows. With
// bAddAll every stored member joins the group, else only members the group
// holds already are refreshed. After a successful selection the logged-on
// user is a member, with his current presence. True when member rows were
// found.
bool LoadDiscussUsersFromTable(const wchar_t* pszMemberTable, uint32_t dwGroupID, bool bAddAll);
