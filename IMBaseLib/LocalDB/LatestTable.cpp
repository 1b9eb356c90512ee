/*
 * Keeps the list of latest conversations in a table, one row per entry with its position, id and
 * kind. Saving empties the table and writes the model's list anew. Loading selects rows into the
 * connection's kept result, copies them out, then puts entries back into the model or deletes the
 * rows of objects it does not know. Contacts and groups must therefore be in the model before
 * their entries are loaded, or those rows are lost.
 */
#include "IMBaseLib/LocalDB/LatestTable.h"

#include "IMBaseLib/LocalDB/BoundRow.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/ResultRows.h"
#include "IMBaseLib/RelationManager.h"

#include <string>
#include <vector>

const wchar_t kLatestTable[] = L"LATEST";

namespace {
// These are positions in LatestColumns; the two must keep the same order because rows are read by
// column number.
enum { COL_INDEXID, COL_USERID, COL_USERTYPE };

const NameList& LatestColumns()
{
    static const NameList columns = {"INDEXID", "USERID", "USERTYPE"};
    return columns;
}

std::string ItemCondition(uint32_t dwID, uint32_t dwKind)
{
    // Both columns are text, so the numbers are quoted: id 123 of kind 1 gives USERID='123' AND
    // USERTYPE='1'.
    return "USERID='" + std::to_string(dwID) + "' AND USERTYPE='" + std::to_string(dwKind) + "'";
}

bool IsKnown(CRelationManager& relation, uint8_t byKind, uint32_t dwID)
{
    switch (byKind) {
    case LATEST_KIND_USER:
        return relation.GetUser(dwID) != nullptr;
    case LATEST_KIND_DISCUSS:
        return relation.GetDiscussGroup(dwID) != nullptr;
    case LATEST_KIND_FLOCK:
        return relation.GetFlock(dwID) != nullptr;
    case LATEST_KIND_TEMPCHAT:
        return relation.IsTempChat(dwID);
    default:
        return false;
    }
}

struct stStoredItem {
    uint16_t wIndex;
    uint32_t dwID;
    uint32_t dwKind;
};

// The kept rows, taken out first: the deletes and inserts that follow must
// not depend on the result table.
std::vector<stStoredItem> TakeRows()
{
    std::vector<stStoredItem> items;
    const CResultRows rows(g_historyDB);
    for (int32_t r = 0; r < rows.Count(); ++r)
        items.push_back({static_cast<uint16_t>(rows.Number(r, COL_INDEXID)), rows.Number32(r, COL_USERID), rows.Number32(r, COL_USERTYPE)});
    g_historyDB.FreeResult();
    return items;
}

// Puts a stored entry of kind 1 to 4 back when its object is known, else
// deletes its row.
void RestoreItem(const char* pszTable, CRelationManager& relation, const stStoredItem& item)
{
    // Both callers check the kind on its full 32 bits first. Without that, a stored 257 would
    // narrow to 1 and pass for a user.
    const uint8_t byKind = static_cast<uint8_t>(item.dwKind);
    if (IsKnown(relation, byKind, item.dwID))
        relation.AddToLatestByIndex(byKind, item.dwID, item.wIndex);
    else
        g_historyDB.Delete(pszTable, ItemCondition(item.dwID, item.dwKind).c_str());
}
} // namespace

void SaveLatestToTable(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation)
        return;
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr) &&
        !g_historyDB.CreateTable(table.c_str(), {{"INDEXID", "INTEGER"}, {"USERID", "VARCHAR(32)"}, {"USERTYPE", "VARCHAR(32)"}},
                                 "INDEXID"))
        return;
    // A failed delete ends the save before any insert, so old and new positions do not mix in the
    // table.
    if (!g_historyDB.Delete(table.c_str(), "INDEXID IS NOT NULL"))
        return;
    const CLatestGroup::ItemList items = pRelation->GetLatestGroup().GetItems();
    // Positions count down from the front of the list: three entries get 2, 1 and 0. An empty list
    // inserts nothing and leaves the table empty.
    uint32_t dwPosition = static_cast<uint32_t>(items.size());
    for (const stLatestItem& item : items) {
        CBoundRow row;
        row.Number(--dwPosition).QuotedNumber(item.dwID).QuotedNumber(item.byKind);
        g_historyDB.InsertWithBinds(table.c_str(), row.Binds());
    }
}

void LoadLatestFromTable(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !g_historyDB.SelectOrdered(table.c_str(), LatestColumns(), "INDEXID IS NOT NULL", "INDEXID", true))
        return;
    for (const stStoredItem& item : TakeRows()) {
        // Rows of discussion groups and flocks are passed over, neither restored nor deleted, and
        // stay for LoadLatestItemsFromTable to pick up by id.
        if (item.dwKind == LATEST_KIND_USER || item.dwKind == LATEST_KIND_TEMPCHAT)
            RestoreItem(table.c_str(), *pRelation, item);
    }
}

void LoadLatestItemsFromTable(const wchar_t* pszTable, uint32_t dwID, uint8_t byKind)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation ||
        !g_historyDB.SelectOrdered(table.c_str(), LatestColumns(), ItemCondition(dwID, byKind).c_str(), "INDEXID", false))
        return;
    for (const stStoredItem& item : TakeRows()) {
        if (item.dwKind >= LATEST_KIND_USER && item.dwKind <= LATEST_KIND_TEMPCHAT)
            RestoreItem(table.c_str(), *pRelation, item);
    }
}
