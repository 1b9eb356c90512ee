/*
 * Keeps discussion groups and their members in two tables reached through g_historyDB, and reads
 * them back into the relation manager's model. A save makes sure both tables exist, looks the
 * group up in the model and then writes from there, so nothing is stored that the model does not
 * hold. A load goes the other way: the group's row comes first, since reading the members needs
 * the group in the model. Selections leave their rows in the shared connection, so each load takes
 * what it needs before it starts another read or frees the result.
 */
#include "IMBaseLib/LocalDB/DiscussGroupTable.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/LocalDB/BoundRow.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/ResultRows.h"
#include "IMBaseLib/LocalDB/UserTable.h"
#include "IMBaseLib/MainCharBase.h"
#include "IMBaseLib/RelationManager.h"
#include "IMBaseLib/UserStateManager.h"

#include <string>
#include <vector>

const wchar_t kDiscussGroupTable[] = L"DISCUSSGROUP";
const wchar_t kDiscussUserTable[] = L"DISCUSSUSER";

namespace {
// Cells are read by position, so both lists must keep the column order that EnsureTables creates
// the tables with.
enum { COL_GROUPID, COL_NAME, COL_VERSION, COL_MSGTYPE };
enum { COL_MEMBER_GROUPID, COL_MEMBER_USERID, COL_MEMBER_USERMASK };

bool EnsureTables(const char* pszGroupTable, const char* pszMemberTable)
{
    // One flag stands for both tables and pays no heed to the names passed in. It is set only
    // after both exist, so a failed creation is tried again at the next save.
    if (CCheckedTables::IsChecked(CCheckedTables::DISCUSSGROUP))
        return true;
    if (!g_historyDB.IsTableExist(pszGroupTable, nullptr) &&
        !g_historyDB.CreateTable(pszGroupTable,
                                 {{"GROUPID", "INTEGER"}, {"NAME", "VARCHAR(34)"}, {"VERSION", "VARCHAR(34)"}, {"MSGTYPE", "VARCHAR(34)"}},
                                 "GROUPID"))
        return false;
    if (!g_historyDB.IsTableExist(pszMemberTable, nullptr) &&
        !g_historyDB.CreateTableWithKeys(pszMemberTable,
                                         {{"GROUPID", "INTEGER"}, {"USERID", "INTEGER"}, {"USERMASK", "VARCHAR(34)"}},
                                         {"GROUPID", "USERID"}))
        return false;
    CCheckedTables::SetChecked(CCheckedTables::DISCUSSGROUP);
    return true;
}

// The number is written out in decimal, so 7 gives "GROUPID=7"; callers append further terms to
// it.
std::string GroupCondition(uint32_t dwGroupID)
{
    return "GROUPID=" + std::to_string(dwGroupID);
}

void WriteGroupRow(const char* pszGroupTable, const CDiscussGroup& group)
{
    const std::string condition = GroupCondition(group.m_id);
    // The count chooses between update and insert, so saving a group again changes its one row
    // instead of adding a second with the same id.
    if (g_historyDB.GetCount(pszGroupTable, condition.c_str(), false)) {
        CBoundRow values;
        values.Text(FieldText(group.m_name)).QuotedNumber(group.m_version).QuotedNumber(group.m_msgSetting);
        // The binds follow the order of the calls above: v[0] is the name, v[1] the version, v[2]
        // the message setting.
        const BindList& v = values.Binds();
        g_historyDB.UpdateWithBinds(pszGroupTable, {{"NAME", v[0]}, {"VERSION", v[1]}, {"MSGTYPE", v[2]}}, condition.c_str());
        return;
    }
    CBoundRow row;
    // The insert names no columns, so the values must come in table order, the id first.
    row.QuotedNumber(group.m_id).Text(FieldText(group.m_name)).QuotedNumber(group.m_version).QuotedNumber(group.m_msgSetting);
    g_historyDB.InsertWithBinds(pszGroupTable, row.Binds());
}

void InsertMemberRow(const char* pszMemberTable, uint32_t dwGroupID, uint32_t dwUserID, uint32_t dwMask)
{
    CBoundRow row;
    row.QuotedNumber(dwGroupID).QuotedNumber(dwUserID).QuotedNumber(dwMask);
    g_historyDB.InsertWithBinds(pszMemberTable, row.Binds());
}

CDiscussGroup* FindGroup(uint32_t dwGroupID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetDiscussGroup(dwGroupID) : nullptr;
}

// The logged-on user is always among the members, shown with his presence.
void AddOwnUser(CRelationManager& relation, uint32_t dwGroupID)
{
    const CMainCharBase* pMainChar = GetHistoryMainChar();
    if (!pMainChar)
        return;
    // Asked first, so that a user who came in with the stored rows is not added a second time.
    if (!relation.IsUserInDiscussGroup(pMainChar->m_id, dwGroupID))
        relation.AddUserToDiscussGroup(pMainChar->m_id, dwGroupID);
    // His presence is set only when the model has a user entry for him; he stays a member either
    // way.
    CIMUser* pOwnEntry = relation.GetUser(pMainChar->m_id);
    if (pOwnEntry && GetHistoryStateManager())
        GetHistoryStateManager()->ChangeUserState(pOwnEntry, pMainChar->m_state);
}
} // namespace

void SaveDiscussGroupToTables(const wchar_t* pszGroupTable, const wchar_t* pszMemberTable, const wchar_t*, uint32_t dwGroupID,
                              bool bWithMembers)
{
    const std::string groupTable = ToTableNameA(pszGroupTable);
    const std::string memberTable = ToTableNameA(pszMemberTable);
    if (!EnsureTables(groupTable.c_str(), memberTable.c_str()))
        return;
    const CDiscussGroup* pGroup = FindGroup(dwGroupID);
    if (!pGroup)
        return;
    if (bWithMembers) {
        // Deleting first drops the rows of members who have left, and lets the plain inserts below
        // run without meeting an old row of the same group and user.
        g_historyDB.Delete(memberTable.c_str(), GroupCondition(dwGroupID).c_str());
        for (const auto& entry : pGroup->GetMembers())
            InsertMemberRow(memberTable.c_str(), dwGroupID, entry.first, entry.second.dwMask);
    }
    WriteGroupRow(groupTable.c_str(), *pGroup);
}

void SaveDiscussGroupUserToTables(const wchar_t* pszGroupTable, const wchar_t* pszMemberTable, const wchar_t*,
                                  uint32_t dwGroupID, uint32_t dwUserID)
{
    const std::string groupTable = ToTableNameA(pszGroupTable);
    const std::string memberTable = ToTableNameA(pszMemberTable);
    if (!EnsureTables(groupTable.c_str(), memberTable.c_str()))
        return;
    const CDiscussGroup* pGroup = FindGroup(dwGroupID);
    if (!pGroup)
        return;
    auto member = pGroup->GetMembers().find(dwUserID);
    if (member == pGroup->GetMembers().end())
        return;
    // Group 7 and user 42 give "GROUPID=7 AND USERID=42", the pair that identifies one member row.
    const std::string condition = GroupCondition(dwGroupID) + " AND USERID=" + std::to_string(dwUserID);
    if (g_historyDB.GetCount(memberTable.c_str(), condition.c_str(), false)) {
        CBoundRow mask;
        mask.QuotedNumber(member->second.dwMask);
        g_historyDB.UpdateWithBinds(memberTable.c_str(), {{"USERMASK", mask.Binds()[0]}}, condition.c_str());
    } else {
        InsertMemberRow(memberTable.c_str(), dwGroupID, dwUserID, member->second.dwMask);
    }
    // The group's row follows each member write, so the stored version is the one the model holds
    // at that moment.
    WriteGroupRow(groupTable.c_str(), *pGroup);
}

bool LoadDiscussGroupFromTable(const wchar_t* pszGroupTable, uint32_t dwGroupID)
{
    const std::string groupTable = ToTableNameA(pszGroupTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return false;
    bool bFound = false;
    // A failed selection does not end the load: the latest-contacts entry is still read and the
    // result is false.
    if (g_historyDB.SelectAllWhere(groupTable.c_str(), GroupCondition(dwGroupID).c_str())) {
        const CResultRows rows(g_historyDB);
        if (rows.Count() > 0) {
            // The last row counts should there be several; with a single row r is 0.
            const int32_t r = rows.Count() - 1;
            // Room for 32 characters and the terminator.
            char szName[33];
            appCopyText(szName, rows.Text(r, COL_NAME));
            pRelation->AddDiscussGroup(rows.Number32(r, COL_GROUPID), szName);
            // The group is looked up again by id, because version and message setting are set on
            // the model's own object. If it is not there, the result is freed before leaving.
            CDiscussGroup* pGroup = pRelation->GetDiscussGroup(dwGroupID);
            if (!pGroup) {
                g_historyDB.FreeResult();
                return false;
            }
            pGroup->m_version = rows.Number32(r, COL_VERSION);
            pGroup->m_msgSetting = rows.Number32(r, COL_MSGTYPE);
            bFound = true;
        }
    }
    LoadLatestItemsFromTable(kLatestTable, dwGroupID, LATEST_KIND_DISCUSS);
    g_historyDB.FreeResult();
    return bFound;
}

bool LoadDiscussUsersFromTable(const wchar_t* pszMemberTable, uint32_t dwGroupID, bool bAddAll)
{
    const std::string memberTable = ToTableNameA(pszMemberTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // The group must be in the model before its members are read; the loop below relies on this
    // check when it uses the group pointer untested.
    if (!pRelation || !pRelation->GetDiscussGroup(dwGroupID))
        return false;
    if (!g_historyDB.SelectAllWhere(memberTable.c_str(), GroupCondition(dwGroupID).c_str())) {
        g_historyDB.FreeResult();
        return false;
    }
    // The ids are gathered first and their USER rows read after the loop, because that read would
    // replace the result the loop is walking.
    std::vector<uint32_t> loaded;
    const CResultRows rows(g_historyDB);
    for (int32_t r = 0; r < rows.Count(); ++r) {
        const uint32_t dwUserID = rows.Number32(r, COL_MEMBER_USERID);
        if (bAddAll)
            pRelation->AddUserToDiscussGroup(dwUserID, dwGroupID);
        else if (!pRelation->IsUserInDiscussGroup(dwUserID, dwGroupID))
            continue;
        CDiscussGroup* pGroup = pRelation->GetDiscussGroup(dwGroupID);
        auto member = pGroup->m_members.find(dwUserID);
        if (member != pGroup->m_members.end())
            member->second.dwMask = rows.Number32(r, COL_MEMBER_USERMASK);
        loaded.push_back(dwUserID);
    }
    // Taken while the result is still held; the count belongs to the rows freed on the next line.
    const bool bFound = rows.Count() > 0;
    g_historyDB.FreeResult();
    // Runs even when no member row was found, so the function can return false and still have
    // added the logged-on user.
    AddOwnUser(*pRelation, dwGroupID);
    LoadUserListFromTable(kUserTable, loaded);
    g_historyDB.FreeResult();
    return bFound;
}
