/*
 * Stores flocks and their members in two tables reached through g_historyDB and rebuilds them in
 * the relation manager's model. Saves ensure the tables, find the flock in the model and write
 * member rows before the flock's own row. The load runs in the opposite order, flock row first,
 * because members are added to a flock that must already be there. All selections share the
 * connection's single result, so member rows are copied into the model before the USER rows are
 * read.
 */
#include "IMBaseLib/LocalDB/FlockTable.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/LocalDB/BoundRow.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/ResultRows.h"
#include "IMBaseLib/LocalDB/UserTable.h"
#include "IMBaseLib/RelationManager.h"

#include <string>
#include <vector>

const wchar_t kFlockTable[] = L"FLOCK";
const wchar_t kFlockUserTable[] = L"FLOCKUSER";

namespace {
// These positions mirror the column lists in EnsureTables; a column added or moved there must be
// added or moved here and in the inserts.
enum { COL_FLOCKID, COL_NAME, COL_VERSION, COL_MSGTYPE };
enum { COL_MEMBER_FLOCKID, COL_MEMBER_USERID, COL_MEMBER_USERNAME, COL_MEMBER_USERMASK, COL_MEMBER_FLAGBIT };

bool EnsureTables(const char* pszFlockTable, const char* pszMemberTable)
{
    // The flag covers both tables whatever names are passed, and is set only at the end, so a
    // creation that failed halfway is taken up again by the next save.
    if (CCheckedTables::IsChecked(CCheckedTables::FLOCK))
        return true;
    if (!g_historyDB.IsTableExist(pszFlockTable, nullptr) &&
        !g_historyDB.CreateTable(pszFlockTable,
                                 {{"FLOCKID", "INTEGER"}, {"NAME", "VARCHAR(34)"}, {"VERSION", "VARCHAR(35)"}, {"MSGTYPE", "VARCHAR(35)"}},
                                 "FLOCKID"))
        return false;
    if (!g_historyDB.IsTableExist(pszMemberTable, nullptr) &&
        !g_historyDB.CreateTableWithKeys(pszMemberTable,
                                         {{"FLOCKID", "INTEGER"},
                                          {"USERID", "INTEGER"},
                                          {"USERNAME", "VARCHAR(34)"},
                                          {"USERMASK", "VARCHAR(35)"},
                                          {"FLAGBIT", "VARCHAR(35)"}},
                                         {"FLOCKID", "USERID"}))
        return false;
    CCheckedTables::SetChecked(CCheckedTables::FLOCK);
    return true;
}

// Flock 15 gives "FLOCKID=15", used alone for the flock and all its members, or extended with a
// user id for one member.
std::string FlockCondition(uint32_t dwFlockID)
{
    return "FLOCKID=" + std::to_string(dwFlockID);
}

void WriteFlockRow(const char* pszFlockTable, const CFlock& flock)
{
    const std::string condition = FlockCondition(flock.m_id);
    // An existing row is updated in place, with its key left out of the values; otherwise a full
    // row is inserted.
    if (g_historyDB.GetCount(pszFlockTable, condition.c_str(), false)) {
        CBoundRow values;
        values.Text(FieldText(flock.m_name)).QuotedNumber(flock.m_version).QuotedNumber(flock.m_msgSetting);
        // v is indexed in the order of the calls above: name, version, message setting.
        const BindList& v = values.Binds();
        g_historyDB.UpdateWithBinds(pszFlockTable, {{"NAME", v[0]}, {"VERSION", v[1]}, {"MSGTYPE", v[2]}}, condition.c_str());
        return;
    }
    CBoundRow row;
    row.Number(flock.m_id).Text(FieldText(flock.m_name)).QuotedNumber(flock.m_version).QuotedNumber(flock.m_msgSetting);
    g_historyDB.InsertWithBinds(pszFlockTable, row.Binds());
}

void InsertMemberRow(const char* pszMemberTable, uint32_t dwFlockID, uint32_t dwUserID, const stFlockUser& member)
{
    CBoundRow row;
    // Five values in the column order of the member table, since the insert names no columns.
    row.Number(dwFlockID)
        .Number(dwUserID)
        .Text(FieldText(member.szCardName))
        .QuotedNumber(member.dwMask)
        .QuotedNumber(member.dwFlagBits);
    g_historyDB.InsertWithBinds(pszMemberTable, row.Binds());
}

CFlock* FindFlock(uint32_t dwFlockID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    return pRelation ? pRelation->GetFlock(dwFlockID) : nullptr;
}

// Adds the kept member rows to the flock; returns their user ids in row
// order.
std::vector<uint32_t> AddStoredMembers(CRelationManager& relation, uint32_t dwFlockID)
{
    std::vector<uint32_t> loaded;
    // Reads whatever g_historyDB selected last, so the member selection must be the connection's
    // current result when this is called.
    const CResultRows rows(g_historyDB);
    for (int32_t r = 0; r < rows.Count(); ++r) {
        const uint32_t dwUserID = rows.Number32(r, COL_MEMBER_USERID);
        char szName[33];
        appCopyText(szName, rows.Text(r, COL_MEMBER_USERNAME));
        // The selection was made by flock id, so the id in the row is the same as dwFlockID.
        relation.AddUserToFlock(rows.Number32(r, COL_MEMBER_FLOCKID), dwUserID, rows.Number32(r, COL_MEMBER_USERMASK), szName,
                                false);
        CFlock* pFlock = relation.GetFlock(dwFlockID);
        // The flag bits are not among the values passed to AddUserToFlock, so they are set on the
        // member afterwards. If the member is not found they are skipped, yet his id is still
        // returned.
        if (stFlockUser* pMember = pFlock ? pFlock->GetMember(dwUserID) : nullptr)
            pMember->dwFlagBits = rows.Number32(r, COL_MEMBER_FLAGBIT);
        loaded.push_back(dwUserID);
    }
    return loaded;
}
} // namespace

void SaveFlockToTables(const wchar_t* pszFlockTable, const wchar_t* pszMemberTable, const wchar_t*, uint32_t dwFlockID,
                       bool bWithMembers)
{
    const std::string flockTable = ToTableNameA(pszFlockTable);
    const std::string memberTable = ToTableNameA(pszMemberTable);
    if (!EnsureTables(flockTable.c_str(), memberTable.c_str()))
        return;
    const CFlock* pFlock = FindFlock(dwFlockID);
    if (!pFlock)
        return;
    if (bWithMembers) {
        // Rows of members who have left go away here, and the inserts below cannot meet an older
        // row with the same flock and user.
        g_historyDB.Delete(memberTable.c_str(), FlockCondition(dwFlockID).c_str());
        for (const auto& entry : pFlock->GetMembers())
            InsertMemberRow(memberTable.c_str(), dwFlockID, entry.first, entry.second);
    }
    WriteFlockRow(flockTable.c_str(), *pFlock);
}

void SaveFlockUserToTables(const wchar_t* pszFlockTable, const wchar_t* pszMemberTable, const wchar_t*, uint32_t dwFlockID,
                           uint32_t dwUserID, bool bPresent)
{
    const std::string flockTable = ToTableNameA(pszFlockTable);
    const std::string memberTable = ToTableNameA(pszMemberTable);
    if (!EnsureTables(flockTable.c_str(), memberTable.c_str()))
        return;
    const CFlock* pFlock = FindFlock(dwFlockID);
    if (!pFlock)
        return;
    // For flock 15 and user 42 this is "FLOCKID=15 AND USERID=42"; the delete, the count and the
    // update all use it.
    const std::string condition = FlockCondition(dwFlockID) + " AND USERID=" + std::to_string(dwUserID);
    // Removal does not ask whether the model still holds the member, so it works after he has been
    // taken out of the flock. Only the flock itself must still be there.
    if (!bPresent) {
        g_historyDB.Delete(memberTable.c_str(), condition.c_str());
    } else {
        const stFlockUser* pMember = pFlock->GetMember(dwUserID);
        // Leaves before the flock's row is written, so a version is not stored for a member change
        // that was not.
        if (!pMember)
            return;
        if (g_historyDB.GetCount(memberTable.c_str(), condition.c_str(), false)) {
            CBoundRow values;
            values.Text(FieldText(pMember->szCardName)).QuotedNumber(pMember->dwMask).QuotedNumber(pMember->dwFlagBits);
            const BindList& v = values.Binds();
            g_historyDB.UpdateWithBinds(memberTable.c_str(), {{"USERNAME", v[0]}, {"USERMASK", v[1]}, {"FLAGBIT", v[2]}},
                                        condition.c_str());
        } else {
            InsertMemberRow(memberTable.c_str(), dwFlockID, dwUserID, *pMember);
        }
    }
    // Reached after a delete, an update or an insert alike, so the flock's row takes the model's
    // current version with each of them.
    WriteFlockRow(flockTable.c_str(), *pFlock);
}

// The member table comes first here, while the saves take the flock table first. Both are plain
// strings, so the compiler does not notice a swap.
bool LoadFlockFromTables(const wchar_t* pszMemberTable, const wchar_t* pszFlockTable, uint32_t dwFlockID)
{
    const std::string flockTable = ToTableNameA(pszFlockTable);
    const std::string memberTable = ToTableNameA(pszMemberTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return false;
    const std::string condition = FlockCondition(dwFlockID);
    bool bFlockFound = false;
    bool bMembersFound = false;
    if (g_historyDB.SelectAllWhere(flockTable.c_str(), condition.c_str())) {
        const CResultRows rows(g_historyDB);
        if (rows.Count() > 0) {
            // Should there be several rows, the last one is used.
            const int32_t r = rows.Count() - 1;
            char szName[33];
            appCopyText(szName, rows.Text(r, COL_NAME));
            pRelation->AddFlock(rows.Number32(r, COL_FLOCKID), szName);
            CFlock* pFlock = pRelation->GetFlock(dwFlockID);
            // Without the flock in the model there is nothing to fill; the result is freed and
            // neither members nor the latest-contacts entry are read.
            if (!pFlock) {
                g_historyDB.FreeResult();
                return false;
            }
            pFlock->m_version = rows.Number32(r, COL_VERSION);
            pFlock->m_msgSetting = rows.Number32(r, COL_MSGTYPE);
            bFlockFound = true;
        }
    }
    // Members are read only when the flock's row was found, so they always have a flock to join.
    if (bFlockFound && g_historyDB.SelectAllWhere(memberTable.c_str(), condition.c_str())) {
        // The USER reads replace the result table: they start once every
        // member row is taken.
        const std::vector<uint32_t> loaded = AddStoredMembers(*pRelation, dwFlockID);
        // Each member row puts one id into the list, so a list that is not empty means at least
        // one row.
        bMembersFound = !loaded.empty();
        g_historyDB.FreeResult();
        LoadUserListFromTable(kUserTable, loaded);
    }
    // Also done when no flock row was found.
    LoadLatestItemsFromTable(kLatestTable, dwFlockID, LATEST_KIND_FLOCK);
    g_historyDB.FreeResult();
    // A flock row without member rows gives false, although the flock is by then in the model with
    // its stored version.
    return bFlockFound && bMembersFound;
}
