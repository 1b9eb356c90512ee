/*
 * Holds received system messages in arrival order and, apart from them, a next row number for each
 * kind. Messages join at the back with a fresh id and leave from the front or by id. A kind's
 * numbering is loaded by SetTypeState or RenumberType; then GetTypeNumber gives the number to
 * store under and AdvanceTypeNumber moves past it. The queue and the numbering never touch each
 * other here, so the caller keeps them in step.
 */
#include "IMBaseLib/SystemMessageManager.h"

#include <cstring>

void CSystemMessageManager::SystemMessage::SetData(size_t nCount, const void* pSource)
{
    // Cleared before the append, so a zero count or null source leaves the payload empty.
    payload.clear();
    AppendData(nCount, pSource);
}

void CSystemMessageManager::SystemMessage::AppendData(size_t nCount, const void* pSource)
{
    if (!nCount || !pSource)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(pSource);
    payload.insert(payload.end(), p, p + nCount);
}

CSystemMessageManager::CSystemMessageManager() : m_nextID(1) {}

CSystemMessageManager::~CSystemMessageManager() = default;

void CSystemMessageManager::AddSystemMessage(const SystemMessage& msg)
{
    m_messages.push_back(msg);
    // The id goes on the queued copy; the caller's msg keeps its own.
    m_messages.back().id = m_nextID++;
}

CSystemMessageManager::SystemMessage* CSystemMessageManager::GetFirstMessage()
{
    return m_messages.empty() ? nullptr : &m_messages.front();
}

bool CSystemMessageManager::PopFirstMessage(SystemMessage* pOut)
{
    if (m_messages.empty())
        return false;
    if (pOut)
        *pOut = m_messages.front();
    m_messages.pop_front();
    return true;
}

bool CSystemMessageManager::RemoveMessage(uint32_t dwID)
{
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        if (it->id == dwID) {
            m_messages.erase(it);
            return true;
        }
    }
    return false;
}

uint8_t CSystemMessageManager::GetMsgKind(uint16_t wType)
{
    if (wType >= 1 && wType <= 19)
        return 1;
    if (wType >= 100 && wType <= 106)
        return 2;
    if (wType >= 200 && wType <= 203)
        return 3;
    return 0;
}

const CSystemMessageManager::stKindNumbering& CSystemMessageManager::Numbering(uint8_t byKind) const
{
    // An out-of-range kind reads as kind 0, whereas the setters ignore it.
    return byKind < KIND_COUNT ? m_kinds[byKind] : m_kinds[0];
}

void CSystemMessageManager::SetTypeState(uint8_t byFull, uint32_t dwNext, uint8_t byKind)
{
    // Only the first load of a kind counts, so a late index row cannot undo numbers already
    // advanced.
    if (byKind >= KIND_COUNT || m_kinds[byKind].loaded)
        return;
    m_kinds[byKind].full = byFull;
    m_kinds[byKind].next = dwNext % kRingSize;
    m_kinds[byKind].loaded = 1;
}

void CSystemMessageManager::RenumberType(uint8_t byKind, int n)
{
    if (byKind >= KIND_COUNT)
        return;
    // Clamped to 0 to 10,000: 300 rows give next 300 and full 1, while 12,000 rows give next 0 and
    // full 2.
    uint32_t rows = n < 0 ? 0 : (static_cast<uint32_t>(n) < kRingSize ? static_cast<uint32_t>(n) : kRingSize);
    m_kinds[byKind].next = rows % kRingSize;
    m_kinds[byKind].full = rows >= kRingSize ? 2 : 1;
    m_kinds[byKind].loaded = 1;
}

uint32_t CSystemMessageManager::GetTypeNumber(uint8_t byKind) const
{
    return Numbering(byKind).next;
}

uint8_t CSystemMessageManager::GetTypeState(uint8_t byKind) const
{
    return Numbering(byKind).full;
}

bool CSystemMessageManager::IsTypeLoaded(uint8_t byKind) const
{
    return Numbering(byKind).loaded != 0;
}

void CSystemMessageManager::AdvanceTypeNumber(uint8_t byKind)
{
    if (byKind >= KIND_COUNT)
        return;
    stKindNumbering& kind = m_kinds[byKind];
    uint32_t next = kind.next + 1;
    // Storing under 9999 wraps next to 0 and sets full to 2, which later advances leave as it is.
    if (next > kRingSize - 1)
        kind.full = 2;
    kind.next = next % kRingSize;
}
