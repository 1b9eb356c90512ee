#include "IMBaseLib/MsgIndexInfo.h"

namespace {
const int32_t kRing = static_cast<int32_t>(stMsgIndexInfo::kRingSize);
}

void stMsgIndexInfo::SetFromDB(uint8_t byFull, uint32_t dwNext)
{
    if (m_loaded)
        return;
    m_loaded = 1;
    m_nextNumber = dwNext % kRingSize;
    m_fullState = byFull;
    if (m_nextNumber > 0)
        m_lastStored = static_cast<int32_t>(m_nextNumber) - 1;
    else
        m_lastStored = byFull == FULL_WRAPPED ? kRing - 1 : kNoneStored;
}

size_t stMsgIndexInfo::AddMsg(const Message& msg)
{
    m_messages.push_back(msg);
    m_messages.back().key = m_nextNumber;
    m_nextNumber = (m_nextNumber + 1) % kRingSize;
    return m_messages.size();
}

stMsgIndexInfo::Message* stMsgIndexInfo::FindMsg(uint32_t dwNumber)
{
    for (Message& msg : m_messages) {
        if (msg.key == dwNumber)
            return &msg;
    }
    return nullptr;
}

int stMsgIndexInfo::PopMsg(Message& msgOut)
{
    if (m_messages.empty())
        return -1;
    msgOut = m_messages.front();
    m_messages.pop_front();
    if (!msgOut.localTime.IsPlausible() || msgOut.bGlimmer)
        return -1;
    return static_cast<int>(m_messages.size());
}

void stMsgIndexInfo::AddStoredCount(int n)
{
    if (n < 1)
        return;
    int64_t last = static_cast<int64_t>(m_lastStored) + n;
    if (last >= kRing - 1)
        m_fullState = FULL_WRAPPED;
    m_lastStored = static_cast<int32_t>(last % kRing);
}

void stMsgIndexInfo::RemoveMsg(uint32_t dwNumber)
{
    auto it = m_messages.begin();
    while (it != m_messages.end() && it->key != dwNumber)
        ++it;
    if (it == m_messages.end())
        return;
    uint32_t dwFree = it->key;
    for (auto later = std::next(it); later != m_messages.end(); ++later) {
        uint32_t dwOwn = later->key;
        later->key = dwFree;
        dwFree = dwOwn;
    }
    m_messages.erase(it);
    // A buffered message held the number before the next one, so stepping
    // back on the ring is always right, also across the wrap.
    m_nextNumber = (m_nextNumber + kRingSize - 1) % kRingSize;
}

void stMsgIndexInfo::Renumber(int n)
{
    int32_t rows = n < 0 ? 0 : (n < kRing ? n : kRing);
    m_lastStored = rows > 0 ? rows - 1 : kNoneStored;
    m_fullState = rows >= kRing ? FULL_WRAPPED : FULL_NOT_WRAPPED;
    NumberBufferFrom(static_cast<uint32_t>(rows) % kRingSize);
}

void stMsgIndexInfo::NumberBufferFrom(uint32_t dwFirst)
{
    uint32_t dwNumber = dwFirst;
    for (Message& msg : m_messages) {
        msg.key = dwNumber;
        dwNumber = (dwNumber + 1) % kRingSize;
    }
    m_nextNumber = dwNumber;
}

int64_t stMsgIndexInfo::GetMsgTime(const Message& msg)
{
    return msg.localTime.ToCalendarTime();
}
