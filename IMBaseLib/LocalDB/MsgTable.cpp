#include "IMBaseLib/LocalDB/MsgTable.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"

namespace {
// The declared width of the text columns.
std::string LongText()
{
    return "VARCHAR(" + std::to_string(5000) + ")";
}
} // namespace

bool EnsureMsgTable(const char* pszTable)
{
    if (g_historyDB.IsTableExist(pszTable, nullptr))
        return true;
    return g_historyDB.CreateTable(pszTable,
                                   {{"ID", "INTEGER"},
                                    {"SRCUSERID", "INTEGER"},
                                    {"SRCUSERNAME", "VARCHAR(32)"},
                                    {"DESUSERID", "INTEGER"},
                                    {"DESUSERNAME", "VARCHAR(32)"},
                                    {"TIME", "VARCHAR(22)"},
                                    {"MSG", LongText()}},
                                   "ID");
}

bool EnsureSysMsgTable(const char* pszTable)
{
    if (g_historyDB.IsTableExist(pszTable, nullptr))
        return true;
    return g_historyDB.CreateTable(pszTable,
                                   {{"ID", "INTEGER"},
                                    {"TYPE", "INTEGER"},
                                    {"SRCUSERID", "INTEGER"},
                                    {"TIME", "VARCHAR(22)"},
                                    {"CONTENT", LongText()},
                                    {"APPEND", LongText()}},
                                   "ID");
}
