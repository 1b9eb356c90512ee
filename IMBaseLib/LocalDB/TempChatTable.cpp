/*
 * Copies the relation manager's temporary chats to a table and back. Saving empties the table and
 * inserts one row per chat; loading holds the whole table as the connection's result, filters its
 * rows by age and adds the rest to the manager. Both directions rely on one column order, shared
 * by the table definition, the bound rows and the column positions.
 */
#include "IMBaseLib/LocalDB/TempChatTable.h"

#include "IMBaseLib/LocalDB/BoundRow.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistorySession.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/ResultRows.h"
#include "IMBaseLib/RelationManager.h"

#include <string>

const wchar_t kTempChatTable[] = L"TEMPCHATGROUP";

namespace {
enum { COL_USERID, COL_TEMPCHATTYPE, COL_GROUPID, COL_LASTRECVTIME };
}

void SaveTempChatToTable(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    // Checked before the table is touched: without the manager, the delete below would empty the
    // table with nothing to refill it.
    if (!pRelation)
        return;
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr) &&
        !g_historyDB.CreateTable(table.c_str(),
                                 {{"USERID", "INTEGER"}, {"TEMPCHATTYPE", "INTEGER"}, {"GROUPID", "INTEGER"}, {"LASTRECVTIME", "INTEGER"}},
                                 "USERID"))
        return;
    if (!g_historyDB.Delete(table.c_str(), "USERID IS NOT NULL"))
        return;
    for (const auto& entry : pRelation->GetTempChatGroup().GetChats()) {
        const stTempChatInfo& chat = entry.second;
        CBoundRow row;
        row.Number(chat.dwUserID).Number(chat.byChatType).Number(chat.dwGroupID).Number(chat.dwLastReceiveTime);
        g_historyDB.InsertWithBinds(table.c_str(), row.Binds());
    }
}

void LoadTempChatFromTable(const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !g_historyDB.SelectAll(table.c_str()))
        return;
    const uint32_t dwNow = GetServerSeconds();
    const CResultRows rows(g_historyDB);
    for (int32_t r = 0; r < rows.Count(); ++r) {
        const uint32_t dwLastReceive = rows.Number32(r, COL_LASTRECVTIME);
        // Unsigned subtraction covers future dates too: with the clock at 1000 and a message dated
        // 1010, the difference wraps to 4294967286, far above the limit of 2592000, so the row is
        // skipped.
        if (dwNow - dwLastReceive > kTempChatKeepSeconds)
            continue;
        stTempChatInfo* pChat = pRelation->AddUserToTempChat(rows.Number32(r, COL_USERID), rows.Number32(r, COL_GROUPID),
                                                             static_cast<uint8_t>(rows.Number(r, COL_TEMPCHATTYPE)));
        if (pChat)
            pChat->dwLastReceiveTime = dwLastReceive;
    }
    g_historyDB.FreeResult();
}
