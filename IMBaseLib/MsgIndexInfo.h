#pragma once
#include "IMBaseLib/ChatMessage.h"

#include <cstdint>
#include <list>

// Numbering of one conversation's messages on a ring of 10,000 numbers, and
// the buffer of numbered messages that the history has not stored yet. The
// persistent side is the conversation's index row: NEXTID is the next
// number, FULL the FULL state.
//
// A buffered message stays buffered until the history stores it, since the
// chat windows show the unread ones from here; its row may be written ahead
// of that (the oldest GetWrittenAheadCount() of them), so a kill loses
// nothing the user was shown. Storing them later writes the same rows again.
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

    // Numbers a copy of the message, buffers it and returns the buffered
    // count. The time it came is read from CTimeCounter.
    size_t AddMsg(const Message& msg);
    Message* FindMsg(uint32_t dwNumber);

    // Takes the oldest buffered message into msgOut. -1 when the buffer was
    // empty, and also when the message must not be stored (a date the
    // history cannot hold, or an animated emoticon) — it is consumed all the
    // same. Otherwise the number of messages still buffered.
    int PopMsg(Message& msgOut);

    // The history stored n more messages, oldest first.
    void AddStoredCount(int n);

    // Drops a buffered message; the later ones close the gap (and their rows
    // written ahead are written again).
    void RemoveMsg(uint32_t dwNumber);

    // Whether rows are to be written ahead at dwNow (CTimeCounter
    // milliseconds): buffered messages without their rows, the newest of
    // them at least dwHoldMs old; or the row after the buffer left behind
    // by a removal.
    bool IsWriteAheadDue(uint32_t dwNow, uint32_t dwHoldMs) const;
    // The oldest n buffered messages have their rows written; the row after
    // the buffer is no longer in the way. With some left unwritten the hold
    // starts again.
    void SetWrittenAhead(size_t n);
    size_t GetWrittenAheadCount() const { return m_writtenAhead; }
    // The row of the next number holds a message a removal moved down.
    bool HasStaleRowAtNext() const { return m_bStaleRowAtNext; }
    // The FULL state with the buffered messages counted as stored: what the
    // index row holds, since its next number counts them too.
    uint8_t GetFullStateWithBuffered() const;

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
    uint32_t m_newestAt = 0;
    size_t m_writtenAhead = 0;
    bool m_bStaleRowAtNext = false;
    int32_t m_lastStored = kNoneStored;
    uint32_t m_nextNumber = 0;
    uint8_t m_fullState = FULL_NOT_WRAPPED;
    uint8_t m_loaded = 0;
};
