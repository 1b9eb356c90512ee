/*
 * Turns a conversation's kind byte and id into its message table and index table, runs the table
 * code on them, and reports writes so that the batch commit can count them. The kind is tested
 * before a table name is built, because a kind without tables has a null prefix. Contact and group
 * functions need no such lookup and pass fixed table names. A search first moves the buffered
 * messages of the conversations it visits into their tables, then looks through those tables.
 * Found and loaded messages are added to the caller's lists, which are not cleared here.
 */
#include "IMBaseLib/LocalDB/HistoryStore.h"

#include "IMBaseLib/LocalDB/DiscussGroupTable.h"
#include "IMBaseLib/LocalDB/FlockTable.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/LatestTable.h"
#include "IMBaseLib/LocalDB/MsgIndexTable.h"
#include "IMBaseLib/LocalDB/MsgSearch.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "IMBaseLib/LocalDB/UserTable.h"
#include "IMBaseLib/RelationManager.h"

#include <string>
#include <utility>
#include <vector>

namespace {
typedef CChatMessageManager::stP2PChatMessage ChatMessage;
typedef CSystemMessageManager::SystemMessage SysMessage;

void ReportWrite()
{
    // The batch counts reports, not rows, so a group saved together with its members is still one
    // step.
    g_historyDB.CommitIfDue(false);
}

// The tables of one kind of conversation; null prefix for a kind that has
// none.
struct stKindTables {
    const wchar_t* pszPrefix;
    const wchar_t* pszIndexTable;
};

stKindTables TablesOf(uint8_t byKind)
{
    switch (byKind) {
    // Both system kinds lead to the same tables but are accepted in different places: IsStoredKind
    // takes only MSGKIND_SYSTEM, SaveMsgIndexInfo only MSGKIND_SYSTEM_TRANSFER.
    case MSGKIND_SYSTEM:
    case MSGKIND_SYSTEM_TRANSFER:
        return {kSysMsgPrefix, kSysIndexTable};
    case MSGKIND_USER:
        return {kUserMsgPrefix, kUserIndexTable};
    case MSGKIND_FLOCK:
        return {kFlockMsgPrefix, kFlockIndexTable};
    case MSGKIND_DISCUSSGROUP:
        return {kDiscussGroupMsgPrefix, kDiscussGroupIndexTable};
    default:
        return {nullptr, nullptr};
    }
}

bool IsChatKind(uint8_t byKind)
{
    return byKind == MSGKIND_USER || byKind == MSGKIND_FLOCK || byKind == MSGKIND_DISCUSSGROUP;
}

bool IsStoredKind(uint8_t byKind)
{
    return byKind == MSGKIND_SYSTEM || IsChatKind(byKind);
}

// The kind must have passed IsChatKind or IsStoredKind, since building a string from a null prefix
// is undefined. MSGKIND_FLOCK with id 123 gives FLOCKMSG_123.
std::wstring TableOf(uint8_t byKind, uint32_t dwID)
{
    return MakeMsgTableName(TablesOf(byKind).pszPrefix, dwID);
}

void StoreCache(uint32_t dwID, uint8_t byKind, bool bFlush)
{
    typedef void (*Store)(const wchar_t*, uint32_t, const wchar_t*);
    // Both arrays follow the kind values 6, 7 and 8, so MSGKIND_DISCUSSGROUP picks entry 8 - 6 =
    // 2. Reordering an array or renumbering a kind would still compile but run the table code of
    // another conversation type. The check below keeps the index within the three entries.
    static const Store kSave[] = {SaveUserMsgCache, SaveFlockMsgCache, SaveDiscussGroupMsgCache};
    static const Store kFlush[] = {FlushUserMsgCache, FlushFlockMsgCache, FlushDiscussGroupMsgCache};
    if (!IsChatKind(byKind))
        return;
    const Store store = (bFlush ? kFlush : kSave)[byKind - MSGKIND_USER];
    store(TableOf(byKind, dwID).c_str(), dwID, TablesOf(byKind).pszIndexTable);
    ReportWrite();
}

bool StoreSysMsg(const SysMessage& msg)
{
    // The table number comes from the message's own type. The same number goes into the table name
    // and to SaveSysMsg, so the two cannot disagree.
    const uint8_t byTable = CSystemMessageManager::GetMsgKind(msg.type);
    return SaveSysMsg(TableOf(MSGKIND_SYSTEM, byTable).c_str(), kSysIndexTable, msg, byTable);
}

// A conversation a search visits.
struct stSearched {
    // Hit kinds and table kinds are numbered differently: a discussion group is 1 as a hit and 8
    // as a table kind, a flock 2 and 7. Both are carried because no fixed offset leads from one to
    // the other.
    uint8_t byHitKind;
    uint8_t byKind;
    uint32_t dwID;
};

template <typename Map>
void AddEach(std::vector<stSearched>& searched, uint8_t byHitKind, uint8_t byKind, const Map& map)
{
    for (const auto& entry : map)
        searched.push_back({byHitKind, byKind, entry.first});
}

// The conversations of the scope, in the order their hits come.
std::vector<stSearched> ConversationsOf(const CRelationManager& relation, int nScope, uint32_t dwID)
{
    std::vector<stSearched> searched;
    if (nScope == MSGSEARCH_ALL || nScope == MSGSEARCH_USERS)
        AddEach(searched, stLocalMsgSearchHit::USER, MSGKIND_USER, relation.GetUserList());
    if (nScope == MSGSEARCH_ALL || nScope == MSGSEARCH_DISCUSSGROUPS)
        AddEach(searched, stLocalMsgSearchHit::DISCUSSGROUP, MSGKIND_DISCUSSGROUP, relation.GetDiscussGroups());
    if (nScope == MSGSEARCH_ALL || nScope == MSGSEARCH_FLOCKS)
        AddEach(searched, stLocalMsgSearchHit::FLOCK, MSGKIND_FLOCK, relation.GetFlocks());
    // A single conversation is taken by its id alone, without asking the relation manager, so its
    // table is searched even when the model does not hold it. An unlisted scope leaves the list
    // empty.
    if (nScope == MSGSEARCH_ONE_USER)
        searched.push_back({stLocalMsgSearchHit::USER, MSGKIND_USER, dwID});
    else if (nScope == MSGSEARCH_ONE_FLOCK)
        searched.push_back({stLocalMsgSearchHit::FLOCK, MSGKIND_FLOCK, dwID});
    else if (nScope == MSGSEARCH_ONE_DISCUSSGROUP)
        searched.push_back({stLocalMsgSearchHit::DISCUSSGROUP, MSGKIND_DISCUSSGROUP, dwID});
    return searched;
}
} // namespace

void LoadUserInfoFromLocalDB(uint32_t dwUserID)
{
    LoadUserFromTable(kUserTable, dwUserID);
}

bool LoadDiscussGroupFromLocalDB(uint32_t dwGroupID)
{
    return LoadDiscussGroupFromTable(kDiscussGroupTable, dwGroupID);
}

bool LoadDiscussUserFromLocalDB(uint32_t dwGroupID, bool bAddAll)
{
    return LoadDiscussUsersFromTable(kDiscussUserTable, dwGroupID, bAddAll);
}

bool LoadFlockFromLocalDB(uint32_t dwFlockID)
{
    return LoadFlockFromTables(kFlockUserTable, kFlockTable, dwFlockID);
}

void LoadLatestItemFromLocalDB(uint32_t dwID, uint8_t byKind)
{
    LoadLatestItemsFromTable(kLatestTable, dwID, byKind);
}

void SaveUserInfoToLocalDB(uint32_t dwUserID)
{
    SaveUserToTable(kUserTable, dwUserID);
    ReportWrite();
}

void SaveDiscussGroupToLocalDB(uint32_t dwGroupID, bool bWithMembers)
{
    SaveDiscussGroupToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, dwGroupID, bWithMembers);
    ReportWrite();
}

void SaveDiscussGroupUserToLocalDB(uint32_t dwGroupID, uint32_t dwUserID)
{
    SaveDiscussGroupUserToTables(kDiscussGroupTable, kDiscussUserTable, kUserTable, dwGroupID, dwUserID);
    ReportWrite();
}

void SaveFlockToLocalDB(uint32_t dwFlockID, bool bWithMembers)
{
    SaveFlockToTables(kFlockTable, kFlockUserTable, kUserTable, dwFlockID, bWithMembers);
    ReportWrite();
}

void SaveFlockUserToLocalDB(uint32_t dwFlockID, uint32_t dwUserID, bool bMember)
{
    SaveFlockUserToTables(kFlockTable, kFlockUserTable, kUserTable, dwFlockID, dwUserID, bMember);
    ReportWrite();
}

void SaveMsgCacheToLocalDB(uint32_t dwID, uint8_t byKind)
{
    StoreCache(dwID, byKind, false);
}

void FlushMsgCacheToLocalDB(uint32_t dwID, uint8_t byKind)
{
    StoreCache(dwID, byKind, true);
}

void SaveSysMsgToLocalDB(CSystemMessageManager::SystemMessage msg)
{
    if (!CSystemMessageManager::GetSingleton())
        return;
    if (StoreSysMsg(msg))
        ReportWrite();
}

void FlushSysMsgToLocalDB()
{
    CSystemMessageManager* pManager = CSystemMessageManager::GetSingleton();
    if (!pManager)
        return;
    // A stored message leaves the queue by itself; one the history refuses
    // stays, and the pass stops there so the queue keeps its order.
    const std::list<SysMessage> queued = pManager->GetMessages();
    // The loop walks a copy, so entries leaving the manager's queue do not disturb it. With three
    // queued and the second refused, the first is stored and the other two wait for the next pass.
    for (const SysMessage& msg : queued) {
        if (!StoreSysMsg(msg))
            break;
    }
    // This is reached with an empty queue and after a refusal too, so a pass counts as one report
    // whatever it stored.
    ReportWrite();
}

void LoadMsgIndexInfo(uint32_t dwID, uint8_t byKind)
{
    switch (byKind) {
    case MSGKIND_USER:
        LoadUserMsgIndex(kUserIndexTable, dwID);
        break;
    case MSGKIND_FLOCK:
        LoadFlockMsgIndex(kFlockIndexTable, dwID);
        break;
    case MSGKIND_DISCUSSGROUP:
        LoadDiscussGroupMsgIndex(kDiscussGroupIndexTable, dwID);
        break;
    default:
        break;
    }
}

void SaveMsgIndexInfo(uint32_t dwID, uint8_t byKind)
{
    const stKindTables tables = TablesOf(byKind);
    // MSGKIND_SYSTEM has an index table but is turned away here. System numbering is written under
    // MSGKIND_SYSTEM_TRANSFER, where dwID is a table number and not a conversation.
    if (!tables.pszIndexTable || byKind == MSGKIND_SYSTEM)
        return;
    const std::string indexTable = ToTableNameA(tables.pszIndexTable);
    switch (byKind) {
    case MSGKIND_USER:
        WriteUserMsgIndex(indexTable.c_str(), dwID);
        break;
    case MSGKIND_FLOCK:
        WriteFlockMsgIndex(indexTable.c_str(), dwID);
        break;
    case MSGKIND_DISCUSSGROUP:
        WriteDiscussGroupMsgIndex(indexTable.c_str(), dwID);
        break;
    case MSGKIND_SYSTEM_TRANSFER:
        // The range is tested on the full 32 bits before the cast; otherwise 256 would narrow to 0
        // and write the index of table 0.
        if (dwID < CSystemMessageManager::KIND_COUNT)
            WriteSysMsgIndex(indexTable.c_str(), static_cast<uint8_t>(dwID));
        break;
    default:
        break;
    }
}

bool LoadMsgRecord(uint32_t dwID, uint8_t byKind, uint32_t dwNumber, CChatMessageManager::stP2PChatMessage& msg)
{
    if (!IsChatKind(byKind))
        return false;
    return ReadMsgRow(TableOf(byKind, dwID).c_str(), dwNumber, msg);
}

bool LoadLocalMsgRecords(uint32_t dwID, uint8_t byKind, LocalMsgList& list, uint32_t nPage, uint32_t nPageCount)
{
    typedef bool (*ReadPage)(const wchar_t*, ChatMessageList&, uint32_t, uint32_t, uint32_t);
    static const ReadPage kReaders[] = {ReadUserMsgPage, ReadFlockMsgPage, ReadDiscussGroupMsgPage};
    if (!IsChatKind(byKind))
        return false;
    // Success is measured by growth, not by the reader's own result. A list that held 50 messages
    // and still holds 50 afterwards gives false, so callers may pass a list that already has
    // entries.
    const size_t nBefore = list.size();
    kReaders[byKind - MSGKIND_USER](TableOf(byKind, dwID).c_str(), list, dwID, nPage, nPageCount);
    return list.size() > nBefore;
}

bool LoadSysMsgRecords(uint8_t byTable, LocalSysMsgList& list, uint32_t nPage)
{
    const size_t nBefore = list.size();
    ReadSysMsgPage(nPage, list, TableOf(MSGKIND_SYSTEM, byTable).c_str(), byTable);
    return list.size() > nBefore;
}

bool LoadAllLocalMsgRecords(uint32_t dwID, uint8_t byKind, LocalMsgList& list)
{
    if (!IsChatKind(byKind))
        return false;
    return ReadAllMsgRows(TableOf(byKind, dwID).c_str(), list);
}

bool LoadAllSysMsgRecords(uint8_t byTable, LocalSysMsgList& list)
{
    return ReadAllSysMsgRows(TableOf(MSGKIND_SYSTEM, byTable).c_str(), list);
}

uint32_t GetLocalMsgCount(uint32_t dwID, uint8_t byKind, uint32_t& dwPageCount)
{
    // For an unlisted kind dwPageCount keeps the caller's value, so only the returned 0 tells that
    // nothing was counted.
    if (!IsStoredKind(byKind))
        return 0;
    return GetMsgPageCount(TablesOf(byKind).pszIndexTable, TableOf(byKind, dwID).c_str(), dwPageCount, dwID);
}

uint32_t GetLocalMsgCountBetween(uint32_t dwID, uint8_t byKind, const wchar_t* pszFrom, const wchar_t* pszTo)
{
    if (!IsStoredKind(byKind))
        return 0;
    return CountMsgRowsBetween(pszFrom, TableOf(byKind, dwID).c_str(), pszTo);
}

uint32_t GetLocalMsgCountBefore(uint32_t dwID, uint8_t byKind, const wchar_t* pszTime)
{
    if (!IsStoredKind(byKind))
        return 0;
    return CountMsgRowsBefore(pszTime, TableOf(byKind, dwID).c_str());
}

void SearchLocalMsgRecords(LocalMsgHitList& hits, int nScope, const wchar_t* pszText, uint32_t dwID)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!pRelation || !pszText)
        return;
    const std::vector<stSearched> searched = ConversationsOf(*pRelation, nScope, dwID);
    std::vector<std::wstring> tables;
    for (const stSearched& c : searched) {
        // The records show a conversation's buffered messages with its
        // stored ones; they are stored first so the search finds them too.
        const stMsgIndexInfo* pIndex = FindMsgIndexInfo(c.dwID, c.byKind);
        // A conversation the model does not know, or one with nothing buffered, is not flushed. A
        // flush with an empty buffer would still write the index row and add a report.
        if (pIndex && pIndex->GetBufferedCount() > 0)
            StoreCache(c.dwID, c.byKind, true);
        // One name is added for each visited conversation, with or without a flush, so that tables
        // and searched keep the same indexes.
        tables.push_back(TableOf(c.byKind, c.dwID));
    }
    std::vector<ChatMessageList> found;
    SearchMsgTables(pszText, tables, found);
    // Results are matched to conversations by position alone: found[i] holds the messages of
    // searched[i]. This relies on SearchMsgTables giving one list per table in the order of the
    // names, empty where nothing matched.
    for (size_t i = 0; i < searched.size(); ++i) {
        for (ChatMessage& msg : found[i])
            hits.push_back({searched[i].byHitKind, searched[i].dwID, std::move(msg)});
    }
}

void DeleteLocalMsgRecord(uint32_t dwID, uint8_t byKind, uint32_t dwNumber, const wchar_t* pszTime)
{
    if (!IsStoredKind(byKind))
        return;
    // The row is deleted first and the numbering updated after it, whatever the delete achieved,
    // so a message that was still only buffered is dropped too. For system tables FindMsgIndexInfo
    // gives null and the row is the only thing removed.
    DeleteMsgRow(pszTime, TableOf(byKind, dwID).c_str(), dwNumber);
    if (stMsgIndexInfo* pIndex = FindMsgIndexInfo(dwID, byKind))
        pIndex->RemoveMsg(dwNumber);
    ReportWrite();
}

void DeleteLocalMsgBefore(uint32_t dwID, uint8_t byKind, const wchar_t* pszTime)
{
    if (!IsStoredKind(byKind))
        return;
    DeleteMsgRowsBefore(pszTime, TableOf(byKind, dwID).c_str());
    if (byKind == MSGKIND_USER)
        ReportWrite();
}

void DeleteLocalMsgTable(uint32_t dwID, uint8_t byKind)
{
    if (IsStoredKind(byKind))
        DeleteMsgHistory(TablesOf(byKind).pszIndexTable, dwID, TableOf(byKind, dwID).c_str());
    ReportWrite();
}

stMsgIndexInfo* FindMsgIndexInfo(uint32_t dwID, uint8_t byKind)
{
    switch (byKind) {
    case MSGKIND_USER:
        return FindUserMsgIndex(dwID);
    case MSGKIND_FLOCK:
        return FindFlockMsgIndex(dwID);
    case MSGKIND_DISCUSSGROUP:
        return FindDiscussGroupMsgIndex(dwID);
    // Both system kinds end here, so a kind that IsStoredKind accepts can still give null and
    // callers must test for it.
    default:
        return nullptr;
    }
}
