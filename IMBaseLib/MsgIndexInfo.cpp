/*
 * Numbers a conversation's new messages around the ring and buffers them until the history takes
 * them. AddMsg appends, PopMsg takes the oldest, and AddStoredCount then moves the stored
 * position, which PopMsg leaves alone. The index row has to be taken in before the first AddMsg,
 * or the buffered keys would not lead up to m_nextNumber. The first m_writtenAhead messages are
 * those whose rows are already written.
 */
#include "IMBaseLib/MsgIndexInfo.h"

#include "WySystem/TimeCounter.h"

#include <iterator>

namespace {
const int32_t kRing = static_cast<int32_t>(stMsgIndexInfo::kRingSize);

uint32_t NowMs()
{
    const CTimeCounter* pClock = CTimeCounter::GetSingleton();
    return pClock ? pClock->GetMilliseconds() : 0;
}

bool Wraps(int32_t lastStored, size_t n)
{
    // The sum is 64 bits wide so that a large n cannot overflow it. From 9997, two more messages
    // reach 9999 and give true; one gives false.
    return static_cast<int64_t>(lastStored) + static_cast<int64_t>(n) >= kRing - 1;
}
} // namespace

void stMsgIndexInfo::SetFromDB(uint8_t byFull, uint32_t dwNext)
{
    if (m_loaded)
        return;
    m_loaded = 1;
    m_nextNumber = dwNext % kRingSize;
    m_fullState = byFull;
    // The newest stored number is one below the next, so 5 gives 4; 0 has none below it, and FULL
    // decides.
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
    m_newestAt = NowMs();
    // The new message takes the number whose row a removal left behind.
    m_bStaleRowAtNext = false;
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
    if (m_writtenAhead > 0)
        --m_writtenAhead;
    if (!msgOut.localTime.IsPlausible() || msgOut.bGlimmer)
        return -1;
    return static_cast<int>(m_messages.size());
}

void stMsgIndexInfo::AddStoredCount(int n)
{
    if (n < 1)
        return;
    // Tested before m_lastStored moves, since the wrap is judged from the old position: 9998 and 3
    // more set the wrapped state and leave 1.
    if (Wraps(m_lastStored, static_cast<size_t>(n)))
        m_fullState = FULL_WRAPPED;
    const int64_t last = static_cast<int64_t>(m_lastStored) + n;
    m_lastStored = static_cast<int32_t>(last % kRing);
}

void stMsgIndexInfo::RemoveMsg(uint32_t dwNumber)
{
    auto it = m_messages.begin();
    while (it != m_messages.end() && it->key != dwNumber)
        ++it;
    if (it == m_messages.end())
        return;
    const size_t nAt = static_cast<size_t>(std::distance(m_messages.begin(), it));
    // With keys 5, 6 and 7 all written, removing 6 turns 7 into 6, leaves one row counted as
    // written, and makes 7 the next number with its row marked stale.
    if (nAt < m_writtenAhead) {
        // The later rows now hold the messages of the numbers above theirs;
        // with every row written, the last one is a copy past the buffer.
        m_bStaleRowAtNext = m_writtenAhead == m_messages.size();
        m_writtenAhead = nAt;
    }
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
    // For n = 12000 the last stored number is 9999, the state is wrapped and the buffer starts at
    // 0; for n = 3 it starts at 3.
    int32_t rows = n < 0 ? 0 : (n < kRing ? n : kRing);
    m_lastStored = rows > 0 ? rows - 1 : kNoneStored;
    m_fullState = rows >= kRing ? FULL_WRAPPED : FULL_NOT_WRAPPED;
    m_writtenAhead = 0;
    m_bStaleRowAtNext = false;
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

bool stMsgIndexInfo::IsWriteAheadDue(uint32_t dwNow, uint32_t dwHoldMs) const
{
    // Unsigned subtraction gives the right age even when the millisecond counter has wrapped in
    // between.
    return m_bStaleRowAtNext || (m_writtenAhead < m_messages.size() && dwNow - m_newestAt >= dwHoldMs);
}

void stMsgIndexInfo::SetWrittenAhead(size_t n)
{
    m_writtenAhead = n < m_messages.size() ? n : m_messages.size();
    m_bStaleRowAtNext = false;
    // A pass the history stopped short is tried again after another hold.
    if (m_writtenAhead < m_messages.size())
        m_newestAt = NowMs();
}

uint8_t stMsgIndexInfo::GetFullStateWithBuffered() const
{
    return m_fullState == FULL_WRAPPED || Wraps(m_lastStored, m_messages.size()) ? FULL_WRAPPED : FULL_NOT_WRAPPED;
}

int64_t stMsgIndexInfo::GetMsgTime(const Message& msg)
{
    return msg.localTime.ToCalendarTime();
}
