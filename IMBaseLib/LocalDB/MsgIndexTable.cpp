#include "IMBaseLib/LocalDB/MsgIndexTable.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"

bool EnsureMsgIndexTable(const char* pszTable)
{
    if (g_historyDB.IsTableExist(pszTable, nullptr))
        return true;
    return g_historyDB.CreateTable(pszTable, {{"USERID", "VARCHAR(32)"}, {"NEXTID", "INTEGER"}, {"FULL", "INTEGER"}}, "USERID");
}
