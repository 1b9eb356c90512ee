#pragma once
#include "IMBaseLib/ChatMessage.h"

#include <cstdint>
#include <list>

// Numbering of one conversation's messages on a ring of 10,000 numbers, and
// the buffer of numbered messages that the history has not stored yet. The
// persistent side is the conversation's index row: NEXTID is the next
// number, FULL the FULL state.
//
// FULL state 2 means every number of the ring holds a stored message, so
// the oldest stored message is the one the next number overwrites. It is
// reached when the stored numbers reach 9999, which also keeps an empty
// conversation (next 0, FULL 1) apart from one that ended at 9999 (next 0,
// FULL 2).
struct stMsgIndexInfo {
    typedef CChatMessageManager::stP2PChatMessage Message;

    static constexpr uint32_t kRingSize = 10000;
    static constexpr int32_t kNoneStored = -1;
    enum { FULL_NOT_WRAPPED = 1, FULL_WRAPPED = 2 };

    // Takes the index row once; later calls change nothing.
    void SetFromDB(uint8_t byFull, uint32_t dwNext);

    // Numbers a copy of the message, buffers it and returns the buffered count.
    size_t AddMsg(const Message& msg);
    Message* FindMsg(uint32_t dwNumber);

    // Takes the oldest buffered message into msgOut. -1 when the buffer was
    // empty, and also when the message must not be stored (a date the
    // history cannot hold, or an animated emoticon) — it is consumed all the
    // same. Otherwise the number of messages still buffered.
    int PopMsg(Message& msgOut);

    // The history stored n more messages, oldest first.
    void AddStoredCount(int n);

    // Drops a buffered message; the later ones close the gap.
    void RemoveMsg(uint32_t dwNumber);

    // After an import merge: the conversation's table now holds exactly n
    // rows numbered 0 to n - 1 in time order (more than 10,000 count as the
    // newest 10,000). The buffered messages follow them.
    void Renumber(int n);

    static int64_t GetMsgTime(const Message& msg);

    const std::list<Message>& GetMessages() const { return m_messages; }
    size_t GetBufferedCount() const { return m_messages.size(); }
    // Ring position of the newest stored message; kNoneStored when none.
    int32_t GetLastStored() const { return m_lastStored; }
    uint32_t GetNextNumber() const { return m_nextNumber; }
    uint8_t GetFullState() const { return m_fullState; }
    bool IsLoaded() const { return m_loaded != 0; }

private:
    void NumberBufferFrom(uint32_t dwFirst);

    std::list<Message> m_messages;
    int32_t m_lastStored = kNoneStored;
    uint32_t m_nextNumber = 0;
    uint8_t m_fullState = FULL_NOT_WRAPPED;
    uint8_t m_loaded = 0;
};
