/*
 * Reads, counts, searches and deletes stored messages. The page readers get the newest and oldest
 * number from the numbering in memory, and ReadPageOfRing then walks the ring between them, first
 * counting the rows of earlier pages and then reading those wanted. A search asks the search index
 * for candidate rows and lets LIKE decide among them, or scans the tables when the index cannot
 * answer. Deletions also bring the search index up to date, and their order against that step
 * matters.
 */
#include "IMBaseLib/LocalDB/MsgSearch.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "IMBaseLib/MsgIndexInfo.h"
#include "IMBaseLib/RelationManager.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace {
// Message numbers run from 0 to 9999, and 9999 is followed by 0.
const uint32_t kRing = 10000;
// Has to equal the header length the search index skips (kFontHeaderChars), or the index and the
// LIKE pattern would look at different parts of the text.
const size_t kFontHeaderLength = 70;

// Walks a conversation's ring from its oldest stored number to its newest
// (dwLast), in ranges cut at 9999 and at dwLast.
class CRingWalk {
public:
    // Only the start is reduced into the ring; dwLast is compared as given and must already lie in
    // 0 to 9999.
    CRingWalk(uint32_t dwStart, uint32_t dwLast) : m_pos(dwStart % kRing), m_last(dwLast), m_bExhausted(false) {}

    bool IsExhausted() const { return m_bExhausted; }

    // The next range, at most nLength numbers long; the walk moves past it.
    void Next(uint32_t nLength, uint32_t& dwFirst, uint32_t& dwEnd)
    {
        dwFirst = m_pos;
        // Computed in 64 bits so that a large length cannot wrap. nLength must be at least 1,
        // which the loops of ReadPageOfRing ensure by their conditions.
        uint64_t end = static_cast<uint64_t>(m_pos) + nLength - 1;
        if (end > kRing - 1)
            end = kRing - 1;
        // True once the newest number lies ahead without another wrap. With start 5000 and last
        // 4999 the first stretch runs to 9999 and is not final; the walk then goes on at 0, and
        // the stretch up to 4999 is.
        const bool bFinalStretch = m_pos <= m_last;
        if (bFinalStretch && end >= m_last)
            end = m_last;
        dwEnd = static_cast<uint32_t>(end);
        // The end needs a flag of its own: in a wrapped ring the number after the newest is the
        // oldest, so moving on would look like a fresh start and the walk would never end.
        if (bFinalStretch && dwEnd == m_last)
            m_bExhausted = true;
        else
            m_pos = (dwEnd + 1) % kRing;
    }

private:
    uint32_t m_pos;
    uint32_t m_last;
    bool m_bExhausted;
};

// readRange returns the number of rows between two numbers, inclusive, and appends them only when
// given a list. A range whose query fails counts as empty and the walk goes on.
template <class List, class RangeReader>
void ReadPageOfRing(uint32_t dwStart, uint32_t dwLast, uint32_t nPage, List& list, RangeReader readRange)
{
    CRingWalk walk(dwStart, dwLast);
    // Page 0 is treated like page 1: nothing is skipped.
    uint64_t nSkip = nPage > 0 ? static_cast<uint64_t>(nPage - 1) * kMsgPageSize : 0;
    uint32_t dwFirst = 0, dwEnd = 0;
    while (nSkip > 0 && !walk.IsExhausted()) {
        // A range is never longer than the rows still to skip, so it cannot run into the wanted
        // page. For page 3, 100 rows are to be skipped; if the first 100 numbers hold 90 rows, the
        // next range is 10 numbers long. The subtraction relies on a number having at most one
        // row, as nSkip is unsigned.
        walk.Next(static_cast<uint32_t>(std::min<uint64_t>(nSkip, kRing)), dwFirst, dwEnd);
        nSkip -= readRange(dwFirst, dwEnd, static_cast<List*>(nullptr));
    }
    // The ring ended before the page began, so the page has no stored rows.
    if (nSkip > 0)
        return;
    // Gaps are filled the same way: if the first 50 numbers hold 47 rows, the next range covers 3
    // more, until the page is full or the ring ends.
    uint32_t nWanted = kMsgPageSize;
    while (nWanted > 0 && !walk.IsExhausted()) {
        walk.Next(nWanted, dwFirst, dwEnd);
        nWanted -= readRange(dwFirst, dwEnd, &list);
    }
}

std::string RangeCondition(uint32_t dwFirst, uint32_t dwLast)
{
    return " ID BETWEEN " + std::to_string(dwFirst) + " AND " + std::to_string(dwLast);
}

// Without a list the rows are only counted, so skipping pages converts no messages. With one,
// convert gets a pointer to the first cell of each row and relies on the order of columns.
template <class List, class Convert>
uint32_t ReadRange(const char* pszTable, uint32_t dwFirst, uint32_t dwLast, List* pList, const NameList& columns, Convert convert)
{
    const std::string condition = RangeCondition(dwFirst, dwLast);
    if (!pList)
        return g_historyDB.GetCountWhere(pszTable, condition.c_str());
    if (!g_historyDB.SelectOrdered(pszTable, columns, condition.c_str(), "ID", false))
        return 0;
    const int32_t nRows = g_historyDB.GetRowCount();
    const int32_t nColumns = g_historyDB.GetColumnCount();
    const char* const* cells = g_historyDB.GetResult();
    // Row 0 of the result holds the column names, hence r + 1. The cells belong to the result, so
    // every row is converted before it is freed.
    for (int32_t r = 0; r < nRows; ++r)
        pList->push_back(convert(cells + (r + 1) * nColumns));
    g_historyDB.FreeResult();
    return static_cast<uint32_t>(nRows);
}

// Expects a select to have just succeeded on db; it takes over that result and frees it.
template <class List, class Convert>
void AppendAllRows(SQLiteDBConnHandle& db, List& list, Convert convert)
{
    const int32_t nRows = db.GetRowCount();
    const int32_t nColumns = db.GetColumnCount();
    const char* const* cells = db.GetResult();
    for (int32_t r = 0; r < nRows; ++r)
        list.push_back(convert(cells + (r + 1) * nColumns));
    db.FreeResult();
}

bool ReadChatPage(const wchar_t* pszTable, ChatMessageList& list, const stMsgIndexInfo* pIndex, uint32_t nPage, uint32_t nPageCount)
{
    // An unknown conversation leaves the list as it is and still counts as success.
    if (!pIndex)
        return true;
    const std::string table = ToTableNameA(pszTable);
    const int32_t nLast = pIndex->GetLastStored();
    if (g_historyDB.IsTableExist(table.c_str(), nullptr) && nLast >= 0) {
        const uint32_t dwLast = static_cast<uint32_t>(nLast);
        // State 1 means the ring has not wrapped and starts at 0. Otherwise the oldest row is the
        // one after the newest: last 4999 starts at 5000, last 9999 starts at 0.
        const uint32_t dwStart = pIndex->GetFullState() == 1 ? 0 : (dwLast + 1) % kRing;
        ReadPageOfRing(dwStart, dwLast, nPage, list, [&](uint32_t a, uint32_t b, ChatMessageList* p) {
            return ReadMsgRange(table.c_str(), a, b, p);
        });
    }
    // Outside the table check on purpose of order and reach: buffered messages follow the stored
    // rows, and they appear even when no message table exists yet.
    if (nPage == nPageCount) {
        for (const CChatMessageManager::stP2PChatMessage& msg : pIndex->GetMessages()) {
            if (!msg.bGlimmer)
                list.push_back(msg);
        }
    }
    return true;
}

// Must match the number and order of the columns in SelectChatSql, since ChatRowToMessage gets
// them by position.
const int kChatColumns = 7;

// The search's statement: the columns of the rows of the condition whose
// text holds the keyword, oldest first.
std::string SelectChatSql(const std::string& table, const std::string& condition)
{
    // A condition that is not empty has to end in " AND ", as in "ID IN (3,7) AND ", because the
    // LIKE follows it directly.
    return "SELECT ID, SRCUSERID, SRCUSERNAME, DESUSERID, DESUSERNAME, TIME, MSG FROM " + table + " WHERE " + condition +
           "MSG LIKE ? ORDER BY TIME ASC;";
}

// The search's statement over a whole table, kept: the scan.
sqlite3_stmt* SelectByScan(const std::string& table)
{
    return g_historyDB.KeptStatement(SelectChatSql(table, ""));
}

// The search's statement over the rows of those numbers only, which the
// caller finalizes.
sqlite3_stmt* SelectByNumbers(const std::string& table, const std::vector<unsigned int>& numbers)
{
    std::string list;
    for (const unsigned int nNumber : numbers)
        list += (list.empty() ? "" : ",") + std::to_string(nNumber);
    // Prepared for this call and not kept, since the list of numbers makes the SQL text differ
    // from search to search.
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(g_historyDB.GetDB(), SelectChatSql(table, "ID IN (" + list + ") AND ").c_str(), -1, &pStmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(pStmt);
        return nullptr;
    }
    return pStmt;
}

// Steps the search's statement with the pattern bound, each row a message,
// and ends with it: a kept one is reset, any other finalized.
void AppendFoundRows(sqlite3_stmt* pStmt, bool bKept, const std::string& pattern, ChatMessageList& list)
{
    // A statement that could not be prepared, for example because the table is missing, simply
    // yields no hits.
    if (!pStmt)
        return;
    sqlite3_bind_text(pStmt, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_STATIC);
    const char* cells[kChatColumns];
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        // These pointers are valid only until the next step, so the row is turned into a message
        // before the loop goes on.
        for (int c = 0; c < kChatColumns; ++c)
            cells[c] = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, c));
        list.push_back(ChatRowToMessage(cells));
    }
    if (bKept)
        sqlite3_reset(pStmt);
    else
        sqlite3_finalize(pStmt);
}

CRelationManager* Relation()
{
    return CRelationManager::GetSingleton();
}
} // namespace

uint32_t GetMsgPageCount(const wchar_t* pszIndexTable, const wchar_t* pszTable, uint32_t& dwPageCount, uint32_t dwID)
{
    const std::string indexTable = ToTableNameA(pszIndexTable);
    const std::string table = ToTableNameA(pszTable);
    // Set first, so the early return below also reports one page.
    dwPageCount = 1;
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr) || !EnsureMsgIndexTable(indexTable.c_str()))
        return dwPageCount;
    uint32_t dwNext = 0;
    uint8_t byFull = 1;
    bool bFound = false;
    // The result is not checked: after a failed query or without a row the values are 0 and 1, and
    // only a row numbered 0 is counted.
    ReadMsgIndexRow(indexTable.c_str(), dwID, dwNext, byFull, bFound);
    // Before the ring has wrapped, rows numbered above NEXTID are left out of the count; in any
    // other state every numbered row counts.
    const std::string condition = byFull == 1 ? "ID >= 0 AND ID <= " + std::to_string(dwNext) : std::string("ID IS NOT NULL");
    const uint32_t nRows = g_historyDB.GetCountWhere(table.c_str(), condition.c_str());
    // Rounds up: 101 rows make 2 full pages and a third with one message.
    dwPageCount = nRows / kMsgPageSize + (nRows % kMsgPageSize ? 1 : 0);
    if (dwPageCount == 0)
        dwPageCount = 1;
    return dwPageCount;
}

uint32_t ReadMsgRange(const char* pszTable, uint32_t dwFirst, uint32_t dwLast, ChatMessageList* pList)
{
    return ReadRange(pszTable, dwFirst, dwLast, pList, ChatMsgColumns(), ChatRowToMessage);
}

uint32_t ReadSysMsgRange(const char* pszTable, uint32_t dwFirst, uint32_t dwLast, SysMessageList* pList)
{
    return ReadRange(pszTable, dwFirst, dwLast, pList, SysMsgColumns(), SysRowToMessage);
}

bool ReadUserMsgPage(const wchar_t* pszTable, ChatMessageList& list, uint32_t dwUserID, uint32_t nPage, uint32_t nPageCount)
{
    // A missing manager and an unknown user both end as a null index, which ReadChatPage answers
    // with nothing added. The flock and discussion group readers work the same way.
    CIMUser* pUser = Relation() ? Relation()->GetUser(dwUserID) : nullptr;
    return ReadChatPage(pszTable, list, pUser ? &pUser->m_msgIndex : nullptr, nPage, nPageCount);
}

bool ReadFlockMsgPage(const wchar_t* pszTable, ChatMessageList& list, uint32_t dwFlockID, uint32_t nPage, uint32_t nPageCount)
{
    CFlock* pFlock = Relation() ? Relation()->GetFlock(dwFlockID) : nullptr;
    return ReadChatPage(pszTable, list, pFlock ? &pFlock->m_msgIndex : nullptr, nPage, nPageCount);
}

bool ReadDiscussGroupMsgPage(const wchar_t* pszTable, ChatMessageList& list, uint32_t dwGroupID, uint32_t nPage,
                             uint32_t nPageCount)
{
    CDiscussGroup* pGroup = Relation() ? Relation()->GetDiscussGroup(dwGroupID) : nullptr;
    return ReadChatPage(pszTable, list, pGroup ? &pGroup->m_msgIndex : nullptr, nPage, nPageCount);
}

bool ReadSysMsgPage(uint32_t nPage, SysMessageList& list, const wchar_t* pszTable, uint8_t byKind)
{
    const std::string table = ToTableNameA(pszTable);
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr))
        return true;
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    if (!pManager)
        return false;
    const uint32_t dwNext = pManager->GetTypeNumber(byKind);
    const uint8_t byFull = pManager->GetTypeState(byKind);
    // Not wrapped and next number 0 means nothing was stored; without this return the line below
    // would take 9999 as the newest number.
    if (byFull == 1 && dwNext == 0)
        return true;
    // The newest row is the one before the next number. Wrapped with next 300, the walk covers 300
    // to 9999 and then 0 to 299; wrapped with next 0, it covers 0 to 9999 in one stretch.
    const uint32_t dwLast = dwNext == 0 ? kRing - 1 : dwNext - 1;
    const uint32_t dwStart = byFull == 1 ? 0 : dwNext;
    ReadPageOfRing(dwStart, dwLast, nPage, list, [&](uint32_t a, uint32_t b, SysMessageList* p) {
        return ReadSysMsgRange(table.c_str(), a, b, p);
    });
    return true;
}

bool ReadAllMsgRows(const wchar_t* pszTable, ChatMessageList& list)
{
    return ReadAllMsgRows(g_historyDB, pszTable, list);
}

bool ReadAllSysMsgRows(const wchar_t* pszTable, SysMessageList& list)
{
    return ReadAllSysMsgRows(g_historyDB, pszTable, list);
}

bool ReadAllMsgRows(SQLiteDBConnHandle& db, const wchar_t* pszTable, ChatMessageList& list)
{
    const std::string table = ToTableNameA(pszTable);
    if (!db.IsTableExist(table.c_str(), nullptr) || !db.SelectAll(table.c_str()))
        return false;
    AppendAllRows(db, list, ChatRowToMessage);
    return true;
}

// There is no separate check for the table here; a missing one shows as a failed select.
bool ReadAllSysMsgRows(SQLiteDBConnHandle& db, const wchar_t* pszTable, SysMessageList& list)
{
    const std::string table = ToTableNameA(pszTable);
    if (!db.SelectAll(table.c_str()))
        return false;
    AppendAllRows(db, list, SysRowToMessage);
    return true;
}

// The table stands between the two times in the parameter list. Both ends are included in the
// count.
uint32_t CountMsgRowsBetween(const wchar_t* pszFrom, const wchar_t* pszTable, const wchar_t* pszTo)
{
    const std::string table = ToTableNameA(pszTable);
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr))
        return 0;
    const std::string from = ToTimeTextA(pszFrom);
    const std::string to = ToTimeTextA(pszTo);
    return g_historyDB.GetCountWhere(table.c_str(), " TIME BETWEEN ? AND ?", {stBindValue::Text(from), stBindValue::Text(to)});
}

// A row with exactly the given time is not counted, matching what DeleteMsgRowsBefore removes.
uint32_t CountMsgRowsBefore(const wchar_t* pszTime, const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr))
        return 0;
    const std::string time = ToTimeTextA(pszTime);
    return g_historyDB.GetCountWhere(table.c_str(), "TIME<?", {stBindValue::Text(time)});
}

bool SearchMsgTable(const wchar_t* pszKeyword, ChatMessageList& list, const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    // Checked here because SearchMsgTables treats a missing table as one without hits and could
    // not report it.
    if (!g_historyDB.IsTableExist(table.c_str(), nullptr))
        return false;
    std::vector<ChatMessageList> found;
    SearchMsgTables(pszKeyword, {pszTable}, found);
    // One table was passed, so found has exactly one list. Splicing moves its messages to the end
    // of the caller's list without copying them.
    list.splice(list.end(), found.front());
    return true;
}

void SearchMsgTables(const wchar_t* pszKeyword, const std::vector<std::wstring>& tables, std::vector<ChatMessageList>& found)
{
    // Earlier contents of found are discarded, and each table gets a list even when it has no
    // hits.
    found.assign(tables.size(), ChatMessageList());
    std::vector<std::string> names;
    for (const std::wstring& table : tables)
        names.push_back(ToTableNameA(table.c_str()));
    const std::string keyword = WideToUtf8(pszKeyword);
    // Each "_" takes one character of the stored UTF-8 text: the font header.
    const std::string pattern = std::string(kFontHeaderLength, '_') + "%" + keyword + "%";
    std::vector<std::vector<unsigned int>> candidates;
    // When this returns true, candidates has one list per name in the same order. They may include
    // rows that do not match, which the LIKE sorts out, but an empty list rules the table out.
    // When it returns false, whatever it filled in is ignored and each table is scanned.
    const bool bIndexed = FindSearchCandidates(keyword, names, candidates);
    for (size_t i = 0; i < names.size(); ++i) {
        if (bIndexed && candidates[i].empty())
            continue;
        if (bIndexed)
            AppendFoundRows(SelectByNumbers(names[i], candidates[i]), false, pattern, found[i]);
        else
            AppendFoundRows(SelectByScan(names[i]), true, pattern, found[i]);
    }
}

void DeleteMsgRow(const wchar_t* pszTime, const wchar_t* pszTable, uint32_t dwNumber)
{
    const std::string table = ToTableNameA(pszTable);
    const std::string time = ToTimeTextA(pszTime);
    const std::string condition = "ID=" + std::to_string(dwNumber) + " AND TIME=?";
    g_historyDB.Delete(table.c_str(), condition.c_str(), {stBindValue::Text(time)});
    // Has to follow the delete, because it looks at the row as it is now: a row that is gone loses
    // its index entry, while one that survived because its time differs is indexed again.
    IndexMsgRow(table, dwNumber);
}

void DeleteMsgRowsBefore(const wchar_t* pszTime, const wchar_t* pszTable)
{
    const std::string table = ToTableNameA(pszTable);
    const std::string time = ToTimeTextA(pszTime);
    // Has to come before the delete, since it finds the entries to remove by selecting the old
    // rows from the message table itself.
    UnindexMsgRowsBefore(table, time);
    g_historyDB.Delete(table.c_str(), "TIME<?", {stBindValue::Text(time)});
}

void DeleteMsgHistory(const wchar_t* pszIndexTable, uint32_t dwID, const wchar_t* pszTable)
{
    const std::string indexTable = ToTableNameA(pszIndexTable);
    const std::string table = ToTableNameA(pszTable);
    // A later save finds no row to update and inserts a new one from the numbering in memory.
    g_historyDB.Delete(indexTable.c_str(), ("USERID='" + std::to_string(dwID) + "'").c_str());
    UnindexMsgTable(table);
    g_historyDB.DropTable(table.c_str());
    // Kept statements may still refer to the dropped table, so they are released and prepared anew
    // when next needed.
    g_historyDB.ForgetStatements();
}
