/*
 * Finds and calls the message-map handlers of a command target. The first lookup through a map
 * flattens its chain, most derived first, into an index kept behind the map's cache pointer.
 * OnCmdMsg unpacks a command or notification code and hands it to DispatchCmdMsg, which tries the
 * matching entries until a handler accepts. FindMessageEntry only looks up an entry, and walks the
 * chain itself for registered messages. A published index is never changed, so threads read it
 * without a lock.
 */
#include "Platform/Afx/CmdTarget.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

typedef std::vector<const AFX_MSGMAP_ENTRY*> AFX_ENTRY_LIST;

// The entries of one message and code, for commands and notifications, each
// list in the order a walk from the most derived map meets them.
struct AFX_CMD_GROUP {
    // For each id that an entry names alone: every entry that covers it.
    std::unordered_map<UINT, AFX_ENTRY_LIST> m_byId;
    // The entries of id ranges and reflected messages, for the other ids.
    AFX_ENTRY_LIST m_ranges;
};

struct AFX_MSGMAP_INDEX {
    // The first entry of each message.
    std::unordered_map<UINT, const AFX_MSGMAP_ENTRY*> m_messages;
    std::unordered_map<uint64_t, AFX_CMD_GROUP> m_commands;
};

namespace {
// Registered message numbers start here.
const UINT kFirstRegistered = 0xC000;

const AFX_MSGMAP* BaseOf(const AFX_MSGMAP* pMap)
{
    return pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr;
}

uint64_t CommandKey(UINT nMessage, UINT nCode)
{
    // The code must arrive unsigned: a sign-extended 64-bit value would overwrite the message half
    // of the key.
    return (static_cast<uint64_t>(nMessage) << 32) | nCode;
}

bool CoversId(const AFX_MSGMAP_ENTRY* p, UINT nID)
{
    // A reflected message comes from the control itself, whatever its id.
    return p->nMessage >= WM_REFLECT_BASE || (nID >= p->nID && nID <= p->nLastID);
}

bool NamesOneId(const AFX_MSGMAP_ENTRY* p)
{
    return p->nMessage < WM_REFLECT_BASE && p->nID == p->nLastID;
}

// Precomputes the candidates so that dispatch needs one lookup and still keeps the chain order.
// With a derived range 100-110 and a base entry for 105, id 105 gets both, range first, while id
// 106 falls back to m_ranges.
void FillGroup(const AFX_ENTRY_LIST& entries, AFX_CMD_GROUP& group)
{
    for (const AFX_MSGMAP_ENTRY* p : entries) {
        if (!NamesOneId(p)) {
            group.m_ranges.push_back(p);
            continue;
        }
        AFX_ENTRY_LIST& list = group.m_byId[p->nID];
        // An entry covers its own id, so a filled list means an earlier entry with this id has
        // already gathered them all.
        if (!list.empty())
            continue;
        for (const AFX_MSGMAP_ENTRY* q : entries) {
            if (CoversId(q, p->nID))
                list.push_back(q);
        }
    }
}

const AFX_MSGMAP_INDEX* BuildIndex(const AFX_MSGMAP* pMap)
{
    AFX_MSGMAP_INDEX* pIndex = new AFX_MSGMAP_INDEX;
    std::unordered_map<uint64_t, AFX_ENTRY_LIST> commands;
    for (; pMap; pMap = BaseOf(pMap)) {
        // A null pfn marks the end of a map's entries.
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->pfn; ++p) {
            // A registered message's number is read through a pointer at lookup time, so it cannot
            // serve as a key here.
            if (p->pnRegistered)
                continue;
            // emplace leaves an existing key alone, so the most derived entry for a message wins.
            pIndex->m_messages.emplace(p->nMessage, p);
            commands[CommandKey(p->nMessage, p->nCode)].push_back(p);
        }
    }
    for (const auto& entry : commands)
        FillGroup(entry.second, pIndex->m_commands[entry.first]);
    return pIndex;
}

// The chain's index, made by the first thread that needs it. Threads that
// race here each build one; the first published wins.
const AFX_MSGMAP_INDEX* IndexOf(const AFX_MSGMAP* pMap)
{
    AFX_MSGMAP_CACHE* pCache = pMap->pCache;
    const AFX_MSGMAP_INDEX* pIndex = pCache->pIndex.load(std::memory_order_acquire);
    if (pIndex)
        return pIndex;
    const AFX_MSGMAP_INDEX* pNew = BuildIndex(pMap);
    // On failure the exchange loads the winner's pointer into pIndex, which is what the losing
    // thread returns.
    if (pCache->pIndex.compare_exchange_strong(pIndex, pNew, std::memory_order_acq_rel))
        return pNew;
    delete pNew;
    return pIndex;
}

bool MatchesMessage(const AFX_MSGMAP_ENTRY* p, UINT nMessage)
{
    return p->pnRegistered ? (*p->pnRegistered == nMessage) : (p->nMessage == nMessage);
}

} // namespace

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static AFX_MSGMAP_CACHE s_cache{};
    static const AFX_MSGMAP s_map = {nullptr, &s_entries[0], &s_cache};
    return &s_map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const
{
    const AFX_MSGMAP* pMap = GetMessageMap();
    if (nMessage < kFirstRegistered) {
        const AFX_MSGMAP_INDEX* pIndex = IndexOf(pMap);
        auto it = pIndex->m_messages.find(nMessage);
        return it == pIndex->m_messages.end() ? nullptr : it->second;
    }
    for (; pMap; pMap = BaseOf(pMap)) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->pfn; ++p) {
            if (MatchesMessage(p, nMessage))
                return p;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = HIWORD(nCode);
    // Notification codes can be negative, so the low word is sign-extended: 0x004EFFFE gives
    // WM_NOTIFY and code -2.
    int code = static_cast<short>(LOWORD(nCode));
    if (nMsg == 0) {
        nMsg = WM_COMMAND;
        code = nCode;
    }
    return DispatchCmdMsg(nMsg, nID, code, pExtra, pHandlerInfo);
}

BOOL CCmdTarget::DispatchCmdMsg(UINT nMessage, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const AFX_MSGMAP_INDEX* pIndex = IndexOf(GetMessageMap());
    auto it = pIndex->m_commands.find(CommandKey(nMessage, static_cast<UINT>(nCode)));
    if (it == pIndex->m_commands.end())
        return FALSE;
    const AFX_CMD_GROUP& group = it->second;
    auto byId = group.m_byId.find(nID);
    // A list from m_byId already includes the ranges that cover the id, so m_ranges need not be
    // searched as well.
    const AFX_ENTRY_LIST& candidates = byId != group.m_byId.end() ? byId->second : group.m_ranges;
    for (const AFX_MSGMAP_ENTRY* p : candidates) {
        if (!CoversId(p, nID))
            continue;
        // A query stops at the first match, before pExtra is read or any handler runs.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = p;
            return TRUE;
        }
        AFX_MSGCALL call{};
        call.message = nMessage;
        call.nID = nID;
        call.nCode = nCode;
        // Only notifications read pExtra, which must then point to an AFX_NOTIFY.
        if (nMessage == WM_NOTIFY || nMessage == WM_REFLECT_BASE + WM_NOTIFY) {
            AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
            call.pNMHDR = pNotify->pNMHDR;
            call.pResult = pNotify->pResult;
        }
        // A handler that returns false passes the command on to the next match, which may be a
        // base class entry.
        if (p->pfn(this, call))
            return TRUE;
    }
    return FALSE;
}
