/*
 * Writes buffered messages and changed contacts to the history database in small passes, so that
 * little is missing from it at any moment. Each pass compares the current time with how long a
 * conversation or the contacts have been waiting, writes what is due and commits it at once. A
 * flag can suspend the message part, which also takes back the rows already written ahead;
 * contacts go on being stored meanwhile. The state is kept in plain globals, reset once the model
 * has been read.
 */
#include "IMBaseLib/LocalDB/HistoryDurability.h"

#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMBaseLib/LocalDB/HistoryText.h"
#include "IMBaseLib/LocalDB/MsgSearchIndex.h"
#include "IMBaseLib/LocalDB/MsgTable.h"
#include "IMBaseLib/RelationManager.h"
#include "WySystem/TimeCounter.h"

#include <string>

namespace {
// The contacts' change count the history holds, and since when it lags.
uint32_t g_storedContacts = 0;
bool g_bContactsLag = false;
// Has a meaning only while g_bContactsLag is set.
uint32_t g_contactsLagSince = 0;
bool g_bWriteAheadHeld = false;

uint32_t NowMs()
{
    const CTimeCounter* pClock = CTimeCounter::GetSingleton();
    return pClock ? pClock->GetMilliseconds() : 0;
}

typedef void (*WriteAhead)(const wchar_t*, uint32_t, const wchar_t*);

// Writes ahead every conversation of the map that is due; true when one was.
template <typename Map>
bool WriteDueCaches(const Map& map, const wchar_t* pszPrefix, const wchar_t* pszIndexTable, WriteAhead write, uint32_t dwNow,
                    uint32_t dwHoldMs)
{
    bool bWritten = false;
    for (const auto& entry : map) {
        if (!entry.second.m_msgIndex.IsWriteAheadDue(dwNow, dwHoldMs))
            continue;
        write(MakeMsgTableName(pszPrefix, entry.first).c_str(), entry.first, pszIndexTable);
        bWritten = true;
    }
    return bWritten;
}

// Writing ahead changes no map, so the maps are walked as they are.
bool WriteDueCaches(const CRelationManager& relation, uint32_t dwNow, uint32_t dwHoldMs)
{
    bool bWritten =
        WriteDueCaches(relation.GetUserList(), kUserMsgPrefix, kUserIndexTable, WriteUserMsgCacheAhead, dwNow, dwHoldMs);
    // With |= the call is made whatever bWritten holds; a short-circuiting || would skip the
    // groups and flocks once a user's messages had been written.
    bWritten |= WriteDueCaches(relation.GetDiscussGroups(), kDiscussGroupMsgPrefix, kDiscussGroupIndexTable,
                               WriteDiscussGroupMsgCacheAhead, dwNow, dwHoldMs);
    bWritten |= WriteDueCaches(relation.GetFlocks(), kFlockMsgPrefix, kFlockIndexTable, WriteFlockMsgCacheAhead, dwNow, dwHoldMs);
    return bWritten;
}

// The rows written ahead of every conversation of the map deleted again.
template <typename Map>
void TakeBackWrittenAhead(const Map& map, const wchar_t* pszPrefix, stMsgIndexInfo* (*find)(uint32_t))
{
    for (const auto& entry : map) {
        // The map is read-only here, so the index that gets changed is fetched by id.
        stMsgIndexInfo* pIndex = find(entry.first);
        const size_t nWritten = pIndex ? pIndex->GetWrittenAheadCount() : 0;
        if (nWritten == 0)
            continue;
        const std::string table = ToTableNameA(MakeMsgTableName(pszPrefix, entry.first).c_str());
        // The rows written ahead belong to the first messages of the buffer. With 5 buffered and 2
        // written, the rows of the first two keys are deleted, the count returns to 0 and all 5
        // stay buffered.
        auto it = pIndex->GetMessages().begin();
        for (size_t i = 0; i < nWritten; ++i, ++it) {
            g_historyDB.Delete(table.c_str(), ("ID=" + std::to_string(it->key)).c_str());
            IndexMsgRow(table, it->key);
        }
        pIndex->SetWrittenAhead(0);
    }
}

// True when the contacts were stored.
bool StoreContactsWhenDue(const CRelationManager& relation, uint32_t dwNow, uint32_t dwHoldMs)
{
    // Read once before the write and stored afterwards, so a change counted during the write still
    // shows as a difference at the next pass.
    const uint32_t changes = relation.GetContactChanges();
    if (changes == g_storedContacts) {
        g_bContactsLag = false;
        return false;
    }
    // The start is noted only at the first difference seen. Further changes do not move it, so a
    // steady stream of them cannot put off the write.
    if (!g_bContactsLag) {
        g_bContactsLag = true;
        g_contactsLagSince = dwNow;
    }
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x00000300 gives
    // 0x400, or 1024 ms, past a hold of 1000. A hold of 0 never returns here.
    if (dwNow - g_contactsLagSince < dwHoldMs)
        return false;
    WriteContactsToLocalDB();
    g_storedContacts = changes;
    g_bContactsLag = false;
    return true;
}

// One pass with the given holds; what it wrote is committed at once, since
// a conversation or the contacts only get here once they went quiet.
void StoreDue(uint32_t dwCacheHoldMs, uint32_t dwContactsHoldMs)
{
    CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!g_historyDB.GetDB() || !pRelation)
        return;
    const uint32_t dwNow = NowMs();
    const bool bCaches = !g_bWriteAheadHeld && WriteDueCaches(*pRelation, dwNow, dwCacheHoldMs);
    // The contacts call stands first so that it always runs; behind bCaches it would be skipped
    // whenever messages had been written.
    if (StoreContactsWhenDue(*pRelation, dwNow, dwContactsHoldMs) || bCaches)
        g_historyDB.CommitIfDue(true);
}
} // namespace

void ResetHistoryDurability()
{
    const CRelationManager* pRelation = CRelationManager::GetSingleton();
    g_storedContacts = pRelation ? pRelation->GetContactChanges() : 0;
    g_bContactsLag = false;
    g_bWriteAheadHeld = false;
}

void KeepHistoryDurable()
{
    // This commits only what it wrote itself; the calls below look after other writes waiting on
    // the two connections.
    StoreDue(kCacheHoldMs, kContactsHoldMs);
    g_historyDB.CommitWhenDue();
    g_faceDB.CommitWhenDue();
}

void MakeHistoryDurable()
{
    // With a hold of 0, changed contacts are written in this very pass. A suspended write-ahead
    // stays suspended even here.
    StoreDue(0, 0);
    CommitLocalDBs();
}

void HoldWriteAhead()
{
    // Set before the checks, so the hold is in force even when there is no open database to clean
    // up.
    g_bWriteAheadHeld = true;
    const CRelationManager* pRelation = CRelationManager::GetSingleton();
    if (!g_historyDB.GetDB() || !pRelation)
        return;
    TakeBackWrittenAhead(pRelation->GetUserList(), kUserMsgPrefix, FindUserMsgIndex);
    TakeBackWrittenAhead(pRelation->GetDiscussGroups(), kDiscussGroupMsgPrefix, FindDiscussGroupMsgIndex);
    TakeBackWrittenAhead(pRelation->GetFlocks(), kFlockMsgPrefix, FindFlockMsgIndex);
}

void ResumeWriteAhead()
{
    // Nothing is written here; the counts were set back to 0, so a later pass can write the
    // buffered messages ahead anew.
    g_bWriteAheadHeld = false;
}
