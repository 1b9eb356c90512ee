/*
 * Moves contact profiles and friend-group member ids between the relation manager and their
 * tables. A save deletes the old rows and inserts new ones from memory. A profile load runs a
 * query whose rows stay in the connection as its kept result, and one shared routine applies them
 * to users the manager already knows, then frees them. A group load works the other way round: it
 * takes in only ids the manager does not know. Inserts carry no column names, so values must
 * follow the table's column order.
 */
#include "IMBaseLib/LocalDB/UserTable.h"

#include "IMBaseLib/FixedText.h"
#include "IMBaseLib/LocalDB/BoundRow.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/ResultRows.h"
#include "IMBaseLib/RelationManager.h"

#include <algorithm>
#include <string>
#include <vector>

const wchar_t kUserTable[] = L"USER";
const wchar_t kStrangerTable[] = L"STRANGER";
const wchar_t kBlackTable[] = L"BLACK";

namespace {
// Column positions of USER.
enum {
    // These positions index the rows of a whole-table select, so they must keep the order of
    // UserColumns and of the values in InsertUserRow. A column added to one place has to be added
    // at the same position in the other two.
    COL_ID, COL_NAME, COL_NICKNAME, COL_LEVEL, COL_BETA_MEDAL, COL_MOOD, COL_BLOG, COL_SEX, COL_AGE, COL_STAR,
    COL_SHENGXIAO, COL_BIRTHDAY, COL_COUNTRY, COL_PROVINCE, COL_CITY, COL_REGION, COL_MAILE, COL_CELL, COL_PHONE,
    COL_MOTHERSCHOOL, COL_MYWORD, COL_PROFESSION, COL_LANGUAGE, COL_REMARKNAME, COL_REMARKPHONE, COL_REMARKMAIL,
    COL_REMARKOTHER, COL_FACEID, USER_COLUMN_COUNT
};

// Each text column is declared two wider than its field, room for the
// quotes of a literal; ID and LANGUAGE hold numbers as text.
const std::vector<stColumnDef>& UserColumns()
{
    static const std::vector<stColumnDef> columns = {
        {"ID", "VARCHAR(35)"},          {"NAME", "VARCHAR(35)"},        {"NICKNAME", "VARCHAR(35)"},
        {"LEVEL", "INTEGER"},           {"BETA_MEDAL", "INTEGER"},      {"MOOD", "VARCHAR(103)"},
        {"BLOG", "VARCHAR(131)"},       {"SEX", "INTEGER"},             {"AGE", "INTEGER"},
        {"STAR", "INTEGER"},            {"SHENGXIAO", "INTEGER"},       {"BIRTHDAY", "VARCHAR(35)"},
        {"COUNTRY", "VARCHAR(131)"},    {"PROVINCE", "VARCHAR(67)"},    {"CITY", "VARCHAR(67)"},
        {"REGION", "VARCHAR(67)"},      {"MAILE", "VARCHAR(83)"},       {"CELL", "VARCHAR(35)"},
        {"PHONE", "VARCHAR(35)"},       {"MOTHERSCHOOL", "VARCHAR(35)"}, {"MYWORD", "VARCHAR(257)"},
        {"PROFESSION", "VARCHAR(23)"},  {"LANGUAGE", "VARCHAR(35)"},    {"REMARKNAME", "VARCHAR(35)"},
        {"REMARKPHONE", "VARCHAR(35)"}, {"REMARKMAIL", "VARCHAR(83)"},  {"REMARKOTHER", "VARCHAR(67)"},
        {"FACEID", "INTEGER"},
    };
    return columns;
}

bool EnsureUserTable(const char* pszTable)
{
    return g_historyDB.IsTableExist(pszTable, nullptr) || g_historyDB.CreateTable(pszTable, UserColumns(), "ID");
}

std::string IdCondition(uint32_t dwUserID)
{
    // The ID column has text affinity, so SQLite turns the bare number into text before comparing:
    // ID=10001 finds the stored text 10001.
    return "ID=" + std::to_string(dwUserID);
}

void InsertUserRow(const char* pszTable, const CIMUser& user)
{
    const stCharInfo& info = user.m_info;
    CBoundRow row;
    // One value for each of the 28 columns, in declaration order. Leaving one out would shift
    // every later value into the wrong column, which is why MOTHERSCHOOL gets a value although the
    // profile has no field for it.
    row.QuotedNumber(user.m_id)
        .Text(FieldText(info.szName))
        .Text(FieldText(user.m_nickName))
        .Number(info.wLevel)
        .Number(info.byBetaMedal)
        .Text(FieldText(user.m_signature))
        .Text(FieldText(info.szBlog))
        .Number(info.bySex)
        .Number(info.byAge)
        .Number(info.byStar)
        .Number(info.byShengXiao)
        .Text(FieldText(info.szBirthday))
        .Text(FieldText(info.szCountry))
        .Text(FieldText(info.szProvince))
        .Text(FieldText(info.szCity))
        .Text(FieldText(info.szRegion))
        .Text(FieldText(info.szMail))
        .Text(FieldText(info.szCell))
        .Text(FieldText(info.szPhone))
        .Text(std::string())
        .Text(FieldText(info.szMyWord))
        .Text(FieldText(info.szProfession))
        .Number(info.dwLanguage)
        .Text(FieldText(user.m_remarkName))
        .Text(FieldText(user.m_remarkPhone))
        .Text(FieldText(user.m_remarkMail))
        .Text(FieldText(user.m_remarkOther))
        .Number(user.m_headNumber);
    g_historyDB.InsertWithBinds(pszTable, row.Binds());
}

void ApplyUserRow(const CResultRows& rows, int32_t r, CIMUser& user)
{
    stCharInfo& info = user.m_info;
    // ApplyUserRow sets this flag at its end, so applying a second row to the same user leaves
    // these six values alone and refreshes only the columns below.
    if (!user.m_infoLoaded) {
        appCopyText(user.m_nickName, rows.Text(r, COL_NICKNAME));
        info.wLevel = static_cast<uint16_t>(rows.Number(r, COL_LEVEL));
        info.byBetaMedal = static_cast<uint8_t>(rows.Number(r, COL_BETA_MEDAL));
        appCopyText(user.m_signature, rows.Text(r, COL_MOOD));
        appCopyText(user.m_remarkName, rows.Text(r, COL_REMARKNAME));
        user.SetHeadNumber(rows.Number32(r, COL_FACEID));
    }
    appCopyText(info.szName, rows.Text(r, COL_NAME));
    appCopyText(info.szBlog, rows.Text(r, COL_BLOG));
    info.bySex = static_cast<uint8_t>(rows.Number(r, COL_SEX));
    info.byAge = static_cast<uint8_t>(rows.Number(r, COL_AGE));
    info.byStar = static_cast<uint8_t>(rows.Number(r, COL_STAR));
    info.byShengXiao = static_cast<uint8_t>(rows.Number(r, COL_SHENGXIAO));
    appCopyText(info.szBirthday, rows.Text(r, COL_BIRTHDAY));
    appCopyText(info.szCountry, rows.Text(r, COL_COUNTRY));
    appCopyText(info.szProvince, rows.Text(r, COL_PROVINCE));
    appCopyText(info.szCity, rows.Text(r, COL_CITY));
    appCopyText(info.szRegion, rows.Text(r, COL_REGION));
    appCopyText(info.szMail, rows.Text(r, COL_MAILE));
    appCopyText(info.szCell, rows.Text(r, COL_CELL));
    appCopyText(info.szPhone, rows.Text(r, COL_PHONE));
    appCopyText(info.szMyWord, rows.Text(r, COL_MYWORD));
    appCopyText(info.szProfession, rows.Text(r, COL_PROFESSION));
    // Stored as text and turned back into a number here. MOTHERSCHOOL is the one column, apart
    // from the ID used for the lookup, that is not read back.
    info.dwLanguage = rows.Number32(r, COL_LANGUAGE);
    appCopyText(user.m_remarkPhone, rows.Text(r, COL_REMARKPHONE));
    appCopyText(user.m_remarkMail, rows.Text(r, COL_REMARKMAIL));
    appCopyText(user.m_remarkOther, rows.Text(r, COL_REMARKOTHER));
    user.m_infoLoaded = 1;
}

// Applies the kept rows; with bDropUnknown the row of an id nobody knows is
// deleted under its stored text. The deletes leave the kept rows alone.
void ApplyUserRows(const char* pszTable, bool bDropUnknown)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CResultRows rows(g_historyDB);
    // The manager is tested in the loop condition rather than by an early return, so FreeResult
    // below runs even when there is no manager.
    for (int32_t r = 0; pRelation && r < rows.Count(); ++r) {
        if (CIMUser* pUser = pRelation->GetUser(rows.Number32(r, COL_ID))) {
            ApplyUserRow(rows, r, *pUser);
        } else if (bDropUnknown) {
            CBoundRow stored;
            // The row is matched by the text it was read with, not by the parsed number, so it is
            // found even if that text is not the number's plain decimal form.
            stored.Text(rows.Text(r, COL_ID));
            g_historyDB.Delete(pszTable, "ID=?", stored.Binds());
        }
    }
    g_historyDB.FreeResult();
}
} // namespace

void SaveUsersToTable(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // The manager must exist before the delete below; otherwise the stored profiles would be lost
    // with no users to write in their place.
    if (!pRelation || !EnsureUserTable(table.c_str()))
        return;
    if (!g_historyDB.Delete(table.c_str(), "ID IS NOT NULL"))
        return;
    for (const auto& entry : pRelation->GetUserList())
        InsertUserRow(table.c_str(), entry.second);
}

void SaveUserToTable(const wchar_t* pszTable, uint32_t dwUserID)
{
    const std::string table = ToTableNameA(pszTable);
    // Deleting first makes this work as a replace: a known user gets a fresh row whether or not
    // one was there, and for an unknown id the delete is all that happens. If the delete fails
    // nothing is inserted, so no second row for the id is attempted.
    if (!EnsureUserTable(table.c_str()) || !g_historyDB.Delete(table.c_str(), IdCondition(dwUserID).c_str()))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (const CIMUser* pUser = pRelation ? pRelation->GetUser(dwUserID) : nullptr)
        InsertUserRow(table.c_str(), *pUser);
}

void LoadUsersFromTable(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    // Passing false keeps the rows of unknown ids, because a group load may create those users
    // afterwards and then ask for their profiles.
    if (g_historyDB.SelectAll(table.c_str()))
        ApplyUserRows(table.c_str(), false);
}

void LoadUserFromTable(const wchar_t* pszTable, uint32_t dwUserID)
{
    const std::string table = ToTableNameA(pszTable);
    if (g_historyDB.SelectAllWhere(table.c_str(), IdCondition(dwUserID).c_str()))
        ApplyUserRows(table.c_str(), true);
}

void LoadUserListFromTable(const wchar_t* pszTable, const std::vector<uint32_t>& userIDs)
{
    // Limits the length of each IN list. With 1200 ids the loop runs three queries, for 500, 500
    // and 200 ids; an empty list runs none.
    const size_t kIdsPerQuery = 500;
    const std::string table = ToTableNameA(pszTable);
    for (size_t first = 0; first < userIDs.size(); first += kIdsPerQuery) {
        std::string condition = "ID IN (";
        const size_t end = std::min(userIDs.size(), first + kIdsPerQuery);
        for (size_t i = first; i < end; ++i)
            condition += (i > first ? "," : "") + std::to_string(userIDs[i]);
        condition += ")";
        // Each batch is applied and its result freed before the next query replaces it. A batch
        // whose query fails is passed over and the later ones still run.
        if (g_historyDB.SelectAllWhere(table.c_str(), condition.c_str()))
            ApplyUserRows(table.c_str(), true);
    }
}

void SaveFriendGroupToTable(const wchar_t* pszTable, uint16_t wGroupID)
{
    const std::string table = ToTableNameA(pszTable);
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr) &&
        !g_historyDB.CreateTable(table.c_str(), {{"ID", "VARCHAR(32)"}}, "ID"))
        return;
    // The old members go before the group is looked up, so a group that does not exist ends up
    // with an empty table.
    if (!g_historyDB.Delete(table.c_str(), "ID IS NOT NULL"))
        return;
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    const CFriendGroup* pGroup = pRelation ? pRelation->GetFriendGroup(wGroupID) : nullptr;
    if (!pGroup)
        return;
    for (const auto& entry : pGroup->GetUsers()) {
        CBoundRow row;
        // The map key is the member's id. It is bound as a number, and the column's text affinity
        // makes SQLite store its digits as text.
        row.Number(entry.first);
        g_historyDB.InsertWithBinds(table.c_str(), row.Binds());
    }
}

void LoadFriendGroupFromTable(const wchar_t* pszTable, uint16_t wGroupID)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !g_historyDB.SelectAll(table.c_str()))
        return;
    const CResultRows rows(g_historyDB);
    for (int32_t r = 0; r < rows.Count(); ++r) {
        const uint32_t dwUserID = rows.Number32(r, 0);
        // An id the manager already knows is not moved into this group; its row is deleted
        // instead. The order in which tables are loaded therefore matters: the first load to
        // create a user decides where he goes.
        if (!pRelation->GetUser(dwUserID)) {
            pRelation->AddUserToFriendGroup(wGroupID, dwUserID);
            continue;
        }
        CBoundRow stored;
        stored.Text(rows.Text(r, 0));
        g_historyDB.Delete(table.c_str(), "ID=?", stored.Binds());
    }
    g_historyDB.FreeResult();
}
