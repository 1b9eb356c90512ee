#include "IMBaseLib/LocalDB/MsgTable.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/MsgIndexInfo.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"

#include <cstdlib>
#include <iterator>
#include <string>

namespace {
typedef CChatMessageManager::stP2PChatMessage ChatMessage;
typedef CSystemMessageManager::SystemMessage SysMessage;

// The declared width of the text columns.
std::string LongText()
{
    return "VARCHAR(" + std::to_string(5000) + ")";
}

uint32_t CellNumber(const char* pszCell)
{
    return pszCell ? static_cast<uint32_t>(_strtoi64(pszCell, nullptr, 10)) : 0;
}

std::string TimeText(const stIMDateTime& t)
{
    return FormatHistoryTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void ReadTime(const char* pszCell, stIMDateTime& t)
{
    ParseHistoryTime(pszCell, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

const char* LastError()
{
    const char* pszError = g_historyDB.GetErrorMsg();
    return pszError ? pszError : "unknown error";
}

// One message into the row of its number: the row is replaced when the
// number is taken already, so the ring overwrites its oldest message.
bool WriteChatRow(const char* pszTable, const ChatMessage& msg)
{
    const std::string time = TimeText(msg.localTime);
    const std::string text = CodePageToUtf8(msg.text);
    const std::string condition = "ID=" + std::to_string(msg.key);
    if (g_historyDB.GetCount(pszTable, condition.c_str(), false)) {
        return g_historyDB.UpdateWithBinds(pszTable,
                                           {{"SRCUSERID", stBindValue::Integer(msg.senderId)},
                                            {"SRCUSERNAME", stBindValue::Text(msg.senderName)},
                                            {"DESUSERID", stBindValue::Integer(msg.receiverId)},
                                            {"DESUSERNAME", stBindValue::Text(msg.receiverName)},
                                            {"TIME", stBindValue::Text(time)},
                                            {"MSG", stBindValue::Text(text)}},
                                           condition.c_str());
    }
    return g_historyDB.InsertWithBinds(pszTable, {stBindValue::Integer(msg.key), stBindValue::Integer(msg.senderId),
                                                  stBindValue::Text(msg.senderName), stBindValue::Integer(msg.receiverId),
                                                  stBindValue::Text(msg.receiverName), stBindValue::Text(time), stBindValue::Text(text)});
}

// The row of a buffered message, indexed; one that must not be stored is
// passed over. False when the history did not take it.
bool WriteBufferedRow(const char* pszTable, const ChatMessage& msg)
{
    if (!msg.localTime.IsPlausible() || msg.bGlimmer)
        return true;
    if (!WriteChatRow(pszTable, msg)) {
        Release_WriteLogF("message %u of %s stays buffered, the history did not take it: %s\n", msg.key, pszTable, LastError());
        return false;
    }
    IndexMsgRow(pszTable, msg.key);
    return true;
}

int WriteRows(stMsgIndexInfo* pIndex, int n, const char* pszTable)
{
    if (!pIndex || n < 1)
        return 0;
    int nTaken = 0;
    while (nTaken < n && pIndex->GetBufferedCount() > 0) {
        if (!WriteBufferedRow(pszTable, pIndex->GetMessages().front()))
            break;
        ChatMessage taken;
        pIndex->PopMsg(taken);
        ++nTaken;
    }
    return nTaken;
}

struct stConversationKind {
    stMsgIndexInfo* (*find)(uint32_t);
    void (*writeIndex)(const char*, uint32_t);
};
const stConversationKind kUserKind = {FindUserMsgIndex, WriteUserMsgIndex};
const stConversationKind kFlockKind = {FindFlockMsgIndex, WriteFlockMsgIndex};
const stConversationKind kDiscussGroupKind = {FindDiscussGroupMsgIndex, WriteDiscussGroupMsgIndex};

void StoreCache(const stConversationKind& kind, const wchar_t* pszTable, uint32_t dwID, const wchar_t* pszIndexTable, size_t nMinimum)
{
    const std::string table = ToTableNameA(pszTable);
    const std::string indexTable = ToTableNameA(pszIndexTable);
    if (!EnsureMsgTable(table.c_str()) || !EnsureMsgIndexTable(indexTable.c_str()))
        return;
    stMsgIndexInfo* pIndex = kind.find(dwID);
    if (!pIndex || !pIndex->IsLoaded())
        return;
    const size_t n = pIndex->GetBufferedCount();
    if (n < nMinimum)
        return;
    pIndex->AddStoredCount(WriteRows(pIndex, static_cast<int>(n), table.c_str()));
    kind.writeIndex(indexTable.c_str(), dwID);
}

void WriteCacheAhead(const stConversationKind& kind, const wchar_t* pszTable, uint32_t dwID, const wchar_t* pszIndexTable)
{
    const std::string table = ToTableNameA(pszTable);
    const std::string indexTable = ToTableNameA(pszIndexTable);
    stMsgIndexInfo* pIndex = kind.find(dwID);
    if (!pIndex || !pIndex->IsLoaded() || !EnsureMsgTable(table.c_str()) || !EnsureMsgIndexTable(indexTable.c_str()))
        return;
    if (pIndex->HasStaleRowAtNext()) {
        const uint32_t dwNext = pIndex->GetNextNumber();
        g_historyDB.Delete(table.c_str(), ("ID=" + std::to_string(dwNext)).c_str());
        IndexMsgRow(table, dwNext);
    }
    const std::list<ChatMessage>& buffered = pIndex->GetMessages();
    size_t nWritten = pIndex->GetWrittenAheadCount();
    for (auto it = std::next(buffered.begin(), static_cast<long>(nWritten)); it != buffered.end(); ++it, ++nWritten) {
        if (!WriteBufferedRow(table.c_str(), *it))
            break;
    }
    pIndex->SetWrittenAhead(nWritten);
    kind.writeIndex(indexTable.c_str(), dwID);
}
} // namespace

const NameList& ChatMsgColumns()
{
    static const NameList columns = {"ID", "SRCUSERID", "SRCUSERNAME", "DESUSERID", "DESUSERNAME", "TIME", "MSG"};
    return columns;
}

const NameList& SysMsgColumns()
{
    static const NameList columns = {"ID", "TYPE", "SRCUSERID", "TIME", "CONTENT", "APPEND"};
    return columns;
}

const std::vector<stColumnDef>& ChatMsgColumnDefs()
{
    static const std::vector<stColumnDef> columns = {{"ID", "INTEGER"},           {"SRCUSERID", "INTEGER"},
                                                     {"SRCUSERNAME", "VARCHAR(32)"}, {"DESUSERID", "INTEGER"},
                                                     {"DESUSERNAME", "VARCHAR(32)"}, {"TIME", "VARCHAR(22)"},
                                                     {"MSG", LongText()}};
    return columns;
}

const std::vector<stColumnDef>& SysMsgColumnDefs()
{
    static const std::vector<stColumnDef> columns = {{"ID", "INTEGER"},          {"TYPE", "INTEGER"},
                                                     {"SRCUSERID", "INTEGER"},   {"TIME", "VARCHAR(22)"},
                                                     {"CONTENT", LongText()},    {"APPEND", LongText()}};
    return columns;
}

bool EnsureMsgTable(const char* pszTable)
{
    if (g_historyDB.IsTableExist(pszTable, nullptr))
        return true;
    return g_historyDB.CreateTable(pszTable, ChatMsgColumnDefs(), "ID");
}

bool EnsureSysMsgTable(const char* pszTable)
{
    if (g_historyDB.IsTableExist(pszTable, nullptr))
        return true;
    return g_historyDB.CreateTable(pszTable, SysMsgColumnDefs(), "ID");
}

void SaveUserMsgCache(const wchar_t* pszTable, uint32_t dwUserID, const wchar_t* pszIndexTable)
{
    StoreCache(kUserKind, pszTable, dwUserID, pszIndexTable, 10);
}

void SaveFlockMsgCache(const wchar_t* pszTable, uint32_t dwFlockID, const wchar_t* pszIndexTable)
{
    StoreCache(kFlockKind, pszTable, dwFlockID, pszIndexTable, 10);
}

void SaveDiscussGroupMsgCache(const wchar_t* pszTable, uint32_t dwGroupID, const wchar_t* pszIndexTable)
{
    StoreCache(kDiscussGroupKind, pszTable, dwGroupID, pszIndexTable, 10);
}

void FlushUserMsgCache(const wchar_t* pszTable, uint32_t dwUserID, const wchar_t* pszIndexTable)
{
    StoreCache(kUserKind, pszTable, dwUserID, pszIndexTable, 0);
}

void FlushFlockMsgCache(const wchar_t* pszTable, uint32_t dwFlockID, const wchar_t* pszIndexTable)
{
    StoreCache(kFlockKind, pszTable, dwFlockID, pszIndexTable, 0);
}

void FlushDiscussGroupMsgCache(const wchar_t* pszTable, uint32_t dwGroupID, const wchar_t* pszIndexTable)
{
    StoreCache(kDiscussGroupKind, pszTable, dwGroupID, pszIndexTable, 0);
}

void WriteUserMsgCacheAhead(const wchar_t* pszTable, uint32_t dwUserID, const wchar_t* pszIndexTable)
{
    WriteCacheAhead(kUserKind, pszTable, dwUserID, pszIndexTable);
}

void WriteFlockMsgCacheAhead(const wchar_t* pszTable, uint32_t dwFlockID, const wchar_t* pszIndexTable)
{
    WriteCacheAhead(kFlockKind, pszTable, dwFlockID, pszIndexTable);
}

void WriteDiscussGroupMsgCacheAhead(const wchar_t* pszTable, uint32_t dwGroupID, const wchar_t* pszIndexTable)
{
    WriteCacheAhead(kDiscussGroupKind, pszTable, dwGroupID, pszIndexTable);
}

int WriteUserMsgRows(uint32_t dwUserID, int n, const char* pszTable)
{
    return WriteRows(FindUserMsgIndex(dwUserID), n, pszTable);
}

int WriteFlockMsgRows(uint32_t dwFlockID, int n, const char* pszTable)
{
    return WriteRows(FindFlockMsgIndex(dwFlockID), n, pszTable);
}

int WriteDiscussGroupMsgRows(uint32_t dwGroupID, int n, const char* pszTable)
{
    return WriteRows(FindDiscussGroupMsgIndex(dwGroupID), n, pszTable);
}

bool SaveSysMsg(const wchar_t* pszTable, const wchar_t* pszIndexTable, SysMessage msg, uint8_t byKind)
{
    const std::string table = ToTableNameA(pszTable);
    const std::string indexTable = ToTableNameA(pszIndexTable);
    if (!EnsureSysMsgTable(table.c_str()) || !EnsureMsgIndexTable(indexTable.c_str()) || !CSystemMessageManager::GetSingleton())
        return false;
    const bool bWritten = WriteSysMsgRow(table.c_str(), msg);
    WriteSysMsgIndex(indexTable.c_str(), byKind);
    return bWritten;
}

bool WriteSysMsgRow(const char* pszTable, SysMessage msg)
{
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    if (!pManager)
        return false;
    const uint8_t byKind = CSystemMessageManager::GetMsgKind(msg.type);
    const uint32_t dwNumber = pManager->GetTypeNumber(byKind);
    const uint32_t dwType = msg.type;
    const std::string condition = "ID=" + std::to_string(dwNumber);
    const std::string time = TimeText(msg.localTime);
    const std::string content = CodePageToUtf8(msg.text);
    const std::string payload = PayloadToStored(msg.payload);
    bool bWritten;
    if (g_historyDB.GetCount(pszTable, condition.c_str(), false)) {
        bWritten = g_historyDB.UpdateWithBinds(pszTable,
                                               {{"TYPE", stBindValue::Integer(dwType)},
                                                {"SRCUSERID", stBindValue::Integer(msg.sourceId)},
                                                {"TIME", stBindValue::Text(time)},
                                                {"CONTENT", stBindValue::Text(content)},
                                                {"APPEND", stBindValue::Text(payload)}},
                                               condition.c_str());
    } else {
        bWritten = g_historyDB.InsertWithBinds(pszTable, {stBindValue::Integer(dwNumber), stBindValue::Integer(dwType),
                                                          stBindValue::Integer(msg.sourceId), stBindValue::Text(time),
                                                          stBindValue::Text(content), stBindValue::Text(payload)});
    }
    if (!bWritten) {
        Release_WriteLogF("system message %u stays pending, %s did not take it: %s\n", msg.id, pszTable, LastError());
        return false;
    }
    pManager->AdvanceTypeNumber(byKind);
    pManager->RemoveMessage(msg.id);
    return true;
}

bool ReadMsgRow(const wchar_t* pszTable, uint32_t dwNumber, ChatMessage& msg)
{
    const std::string table = ToTableNameA(pszTable);
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr))
        return false;
    const std::string condition = "ID=" + std::to_string(dwNumber);
    if (!g_historyDB.SelectColumns(table.c_str(), ChatMsgColumns(), condition.c_str()) || g_historyDB.GetRowCount() < 1)
        return false;
    msg = ChatRowToMessage(g_historyDB.GetResult() + g_historyDB.GetColumnCount());
    g_historyDB.FreeResult();
    return true;
}

ChatMessage ChatRowToMessage(const char* const* cells)
{
    ChatMessage msg;
    msg.key = CellNumber(cells[0]);
    msg.senderId = CellNumber(cells[1]);
    msg.senderName = cells[2] ? cells[2] : "";
    msg.receiverId = CellNumber(cells[3]);
    msg.receiverName = cells[4] ? cells[4] : "";
    ReadTime(cells[5], msg.localTime);
    msg.text = Utf8ToCodePage(cells[6] ? cells[6] : "");
    return msg;
}

SysMessage SysRowToMessage(const char* const* cells)
{
    SysMessage msg;
    msg.id = CellNumber(cells[0]);
    msg.type = static_cast<uint16_t>(CellNumber(cells[1]));
    msg.sourceId = CellNumber(cells[2]);
    ReadTime(cells[3], msg.localTime);
    msg.text = Utf8ToCodePage(cells[4] ? cells[4] : "");
    msg.payload = StoredToPayload(cells[5]);
    return msg;
}
