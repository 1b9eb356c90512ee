/*
 * Moves messages between the in-memory buffers and the history database, and turns stored rows
 * back into messages. Chat messages wait in a conversation's index object until a save or flush
 * takes them from the front, writes row and search entry, and only then pops them; writing ahead
 * stores the same rows but leaves the messages buffered. System messages skip the buffer and take
 * their row number from the message manager. Inserts go through kept statements on the shared
 * g_historyDB, which make a missing table on first use. Column order ties the definitions, the
 * binds and the row readers together, so a change to one must be made in the others.
 */
#include "IMBaseLib/LocalDB/MsgTable.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/MsgIndexInfo.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/Log.h"

#include <sqlite3.h>

#include <cstdlib>
#include <iterator>
#include <string>

namespace {
typedef CChatMessageManager::stP2PChatMessage ChatMessage;
typedef CSystemMessageManager::SystemMessage SysMessage;

// The declared width of the text columns.
std::string LongText()
{
    // SQLite doesn't enforce the declared length, so longer text is stored whole.
    return "VARCHAR(" + std::to_string(5000) + ")";
}

uint32_t CellNumber(const char* pszCell)
{
    // Parsed as 64 bits and then narrowed, so the upper half of the unsigned range survives:
    // "4294967295" gives 4294967295. A NULL cell and text that is no number both give 0.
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
    // SQLite keeps only the message of the latest call on the connection, so read it before
    // anything else uses the database.
    const char* pszError = g_historyDB.GetDB() ? sqlite3_errmsg(g_historyDB.GetDB()) : nullptr;
    return pszError ? pszError : "unknown error";
}

// A row goes into the place of its number: a number taken already is
// written over, so the ring overwrites its oldest message.
std::string InsertSql(const char* pszTable, size_t nColumns)
{
    // Values are matched by position, so the count must equal the table's columns; three columns
    // give "VALUES(?,?,?);". A table name can't be a bound parameter and is therefore joined into
    // the text. The replacing works by number only while ID is unique in the table.
    std::string sql = std::string("INSERT OR REPLACE INTO ") + pszTable + " VALUES(";
    for (size_t i = 0; i < nColumns; ++i)
        sql += i ? ",?" : "?";
    return sql + ");";
}

// The table's kept insert, the table made first when missing: a table is
// asked for once a connection, by preparing its insert. Null when it cannot
// be made.
bool EnsureTable(const char* pszTable, const std::vector<stColumnDef>& columns)
{
    if (g_historyDB.IsTableExist(pszTable, nullptr))
        return true;
    if (!g_historyDB.CreateTable(pszTable, columns, "ID"))
        return false;
    // Statements are dropped after the table is made, so the next KeptStatement call in KeptInsert
    // starts afresh against the new schema.
    g_historyDB.ForgetStatements();
    return true;
}

sqlite3_stmt* KeptInsert(const char* pszTable, const std::vector<stColumnDef>& columns)
{
    // The usual path costs no table check: only when no statement can be had is the table looked
    // for, made if need be, and the statement asked for once more.
    const std::string sql = InsertSql(pszTable, columns.size());
    if (sqlite3_stmt* pStmt = g_historyDB.KeptStatement(sql))
        return pStmt;
    return EnsureTable(pszTable, columns) ? g_historyDB.KeptStatement(sql) : nullptr;
}

void BindText(sqlite3_stmt* pStmt, int nParam, const std::string& text)
{
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the string must stay
    // alive and unchanged until the statement has been stepped. Callers bind locals that outlive
    // InsertRow, never temporaries made inside the bind function.
    sqlite3_bind_text(pStmt, nParam, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Writes one row through the table's kept insert, which bind fills; a table
// dropped under the kept statement is made again and written once more.
template <class Bind>
bool InsertRow(const char* pszTable, const std::vector<stColumnDef>& columns, Bind bind)
{
    // The bind function runs again on the second try, so it must do nothing but bind. A second
    // failure gives false, whatever its cause.
    for (int nTry = 0; nTry < 2; ++nTry) {
        sqlite3_stmt* pStmt = KeptInsert(pszTable, columns);
        if (!pStmt)
            return false;
        bind(pStmt);
        const int rc = sqlite3_step(pStmt);
        // The reset makes the kept statement ready for its next use and ends its hold on the
        // database; the step's result was saved first, as it decides what follows.
        sqlite3_reset(pStmt);
        if (rc == SQLITE_DONE)
            return true;
        g_historyDB.ForgetStatements();
    }
    return false;
}

// One message into the row of its number, its stored text given.
bool WriteChatRow(const char* pszTable, const ChatMessage& msg, const std::string& text)
{
    const std::string time = TimeText(msg.localTime);
    return InsertRow(pszTable, ChatMsgColumnDefs(), [&](sqlite3_stmt* pStmt) {
        // Parameters count from 1 in the order of ChatMsgColumnDefs. Numbers are bound as 64 bits
        // so an id above 2147483647 is not stored as negative.
        sqlite3_bind_int64(pStmt, 1, msg.key);
        sqlite3_bind_int64(pStmt, 2, msg.senderId);
        BindText(pStmt, 3, msg.senderName);
        sqlite3_bind_int64(pStmt, 4, msg.receiverId);
        BindText(pStmt, 5, msg.receiverName);
        BindText(pStmt, 6, time);
        BindText(pStmt, 7, text);
    });
}

// The row of a buffered message, indexed in the same transaction (searchBase
// is SearchEntryBase of the table); one that must not be stored is passed
// over. False when the history did not take it.
bool WriteBufferedRow(const char* pszTable, const ChatMessage& msg, int64_t searchBase)
{
    // True here tells the caller to move on: a false would leave the message at the front and hold
    // back those behind it.
    if (!msg.localTime.IsPlausible() || msg.bGlimmer)
        return true;
    const std::string text = CodePageToUtf8(msg.text);
    if (!WriteChatRow(pszTable, msg, text)) {
        Release_WriteLogF("message %u of %s stays buffered, the history did not take it: %s\n", msg.key, pszTable, LastError());
        return false;
    }
    // The entry gets the same converted text as the row. Nothing here begins a transaction, so the
    // two stand or fall together only inside one the caller holds open.
    IndexStoredMsg(searchBase, msg.key, text);
    return true;
}

// Takes up to n messages from the front, in order, and returns how many left the buffer,
// passed-over ones included. It stops at the first failure: with five buffered and the third
// refused, it returns 2 and three stay, the refused one in front.
int WriteRows(stMsgIndexInfo* pIndex, int n, const char* pszTable)
{
    if (!pIndex || n < 1)
        return 0;
    const int64_t searchBase = SearchEntryBase(pszTable);
    int nTaken = 0;
    while (nTaken < n && pIndex->GetBufferedCount() > 0) {
        if (!WriteBufferedRow(pszTable, pIndex->GetMessages().front(), searchBase))
            break;
        // Popped only after the write succeeded, so a refused message is not lost.
        ChatMessage taken;
        pIndex->PopMsg(taken);
        ++nTaken;
    }
    return nTaken;
}

// What differs between user, flock and discussion group conversations: how the index object is
// found and how its row is written. StoreCache and WriteCacheAhead share the rest.
struct stConversationKind {
    stMsgIndexInfo* (*find)(uint32_t);
    void (*writeIndex)(const char*, uint32_t);
};
const stConversationKind kUserKind = {FindUserMsgIndex, WriteUserMsgIndex};
const stConversationKind kFlockKind = {FindFlockMsgIndex, WriteFlockMsgIndex};
const stConversationKind kDiscussGroupKind = {FindDiscussGroupMsgIndex, WriteDiscussGroupMsgIndex};

// Stores the whole buffer once it holds nMinimum messages. With no index object for the id, the
// table is still made, but nothing is written.
void StoreCache(const stConversationKind& kind, const wchar_t* pszTable, uint32_t dwID, const wchar_t* pszIndexTable, size_t nMinimum)
{
    // Most saves find fewer messages buffered than they store: they touch
    // nothing.
    stMsgIndexInfo* pIndex = kind.find(dwID);
    // The count is unsigned, so a minimum of 0 never returns here and a flush always goes on.
    if (pIndex && pIndex->GetBufferedCount() < nMinimum)
        return;
    const std::string table = ToTableNameA(pszTable);
    if (!KeptInsert(table.c_str(), ChatMsgColumnDefs()) || !pIndex || !pIndex->IsLoaded())
        return;
    // The stored count grows by what was really taken, and before the index row is written, so
    // that a partial store is recorded as such.
    pIndex->AddStoredCount(WriteRows(pIndex, static_cast<int>(pIndex->GetBufferedCount()), table.c_str()));
    kind.writeIndex(ToTableNameA(pszIndexTable).c_str(), dwID);
}

// Puts buffered messages into the table without popping them, so they remain in memory while their
// rows already exist. Both tables must be there before the first row goes in.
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
        // Called after the deletion because it reads what the table now holds; the entry of the
        // old row goes with it.
        IndexMsgRow(table, dwNext);
    }
    const std::list<ChatMessage>& buffered = pIndex->GetMessages();
    const int64_t searchBase = SearchEntryBase(table);
    size_t nWritten = pIndex->GetWrittenAheadCount();
    // Resumes behind the rows written by earlier calls; the written count must not exceed the
    // buffer's size. With five buffered and three written, it starts at the fourth, and if the
    // fifth is refused the count becomes 4.
    for (auto it = std::next(buffered.begin(), static_cast<long>(nWritten)); it != buffered.end(); ++it, ++nWritten) {
        if (!WriteBufferedRow(table.c_str(), *it, searchBase))
            break;
    }
    pIndex->SetWrittenAhead(nWritten);
    kind.writeIndex(indexTable.c_str(), dwID);
}
} // namespace

const NameList& ChatMsgColumns()
{
    // ChatRowToMessage reads its cells by these positions.
    static const NameList columns = {"ID", "SRCUSERID", "SRCUSERNAME", "DESUSERID", "DESUSERNAME", "TIME", "MSG"};
    return columns;
}

const NameList& SysMsgColumns()
{
    // SysRowToMessage reads its cells by these positions.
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
    return EnsureTable(pszTable, ChatMsgColumnDefs());
}

bool EnsureSysMsgTable(const char* pszTable)
{
    return EnsureTable(pszTable, SysMsgColumnDefs());
}

void SaveUserMsgCache(const wchar_t* pszTable, uint32_t dwUserID, const wchar_t* pszIndexTable)
{
    // With nine messages buffered nothing happens; with ten, all ten are stored.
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
    // The minimum of 0 stores whatever is buffered, and writes the index row even when the buffer
    // is empty.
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
    // Unlike a save or flush, this neither adds to the stored count nor writes the index row; both
    // are left to the caller, who gets the number taken. An unknown id gives 0.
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
    if (!KeptInsert(table.c_str(), SysMsgColumnDefs()) || !EnsureMsgIndexTable(indexTable.c_str()) ||
        !CSystemMessageManager::GetSingleton())
        return false;
    // The index row is written whether or not the message row was, but the result speaks for the
    // message row alone.
    const bool bWritten = WriteSysMsgRow(table.c_str(), msg);
    WriteSysMsgIndex(indexTable.c_str(), byKind);
    return bWritten;
}

// The message comes by value, so its fields stay usable while the manager drops its own. The row
// is numbered by the manager's counter for the kind, not by the message's id.
bool WriteSysMsgRow(const char* pszTable, SysMessage msg)
{
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    if (!pManager)
        return false;
    const uint8_t byKind = CSystemMessageManager::GetMsgKind(msg.type);
    const uint32_t dwNumber = pManager->GetTypeNumber(byKind);
    const uint32_t dwType = msg.type;
    // These strings live here rather than in the bind function because BindText doesn't copy them.
    const std::string time = TimeText(msg.localTime);
    const std::string content = CodePageToUtf8(msg.text);
    const std::string payload = PayloadToStored(msg.payload);
    const bool bWritten = InsertRow(pszTable, SysMsgColumnDefs(), [&](sqlite3_stmt* pStmt) {
        sqlite3_bind_int64(pStmt, 1, dwNumber);
        sqlite3_bind_int64(pStmt, 2, dwType);
        sqlite3_bind_int64(pStmt, 3, msg.sourceId);
        BindText(pStmt, 4, time);
        BindText(pStmt, 5, content);
        BindText(pStmt, 6, payload);
    });
    if (!bWritten) {
        Release_WriteLogF("system message %u stays pending, %s did not take it: %s\n", msg.id, pszTable, LastError());
        return false;
    }
    // Only a written row uses up its number: if row 7 is refused, the counter stays at 7 and the
    // message stays with the manager for another attempt.
    pManager->AdvanceTypeNumber(byKind);
    pManager->RemoveMessage(msg.id);
    return true;
}

bool ReadMsgRow(const wchar_t* pszTable, uint32_t dwNumber, ChatMessage& msg)
{
    const std::string table = ToTableNameA(pszTable);
    // A missing table is a plain "not found", answered without running the query.
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr))
        return false;
    const std::string condition = "ID=" + std::to_string(dwNumber);
    if (!g_historyDB.SelectColumns(table.c_str(), ChatMsgColumns(), condition.c_str()) || g_historyDB.GetRowCount() < 1)
        return false;
    // The result starts with a row of column names: with seven columns, cells 0 to 6 are names and
    // the message begins at cell 7.
    msg = ChatRowToMessage(g_historyDB.GetResult() + g_historyDB.GetColumnCount());
    // Freed only after the conversion, because the cells point into the result.
    g_historyDB.FreeResult();
    return true;
}

// Expects the seven cells of one row in the order of ChatMsgColumns. A NULL text cell arrives as a
// null pointer and becomes an empty string.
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
    // This is the row's number, which WriteSysMsgRow took from the kind's counter, so it can
    // differ from the id the message had while pending.
    msg.id = CellNumber(cells[0]);
    msg.type = static_cast<uint16_t>(CellNumber(cells[1]));
    msg.sourceId = CellNumber(cells[2]);
    ReadTime(cells[3], msg.localTime);
    msg.text = Utf8ToCodePage(cells[4] ? cells[4] : "");
    msg.payload = StoredToPayload(cells[5]);
    return msg;
}
