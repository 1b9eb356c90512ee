#pragma once
#include "WySystem/Lock.h"
#include "WySystem/WySystemDef.h"

#include <deque>

// First-in first-out queue of variable-length byte messages, all kept in one
// contiguous ring with an index of (pointer, length) entries. Pushing copies
// a message once and allocates nothing while the ring has room; the ring only
// grows, and is compacted only when it grows. No synchronisation of its own.
class WYSYSTEM_API CStreamQueue {
public:
    struct stMsg {
        unsigned char* pData;
        unsigned int nLength;
    };
    typedef std::deque<stMsg>::const_iterator const_iterator;

    enum { Pop_Done = 0, Pop_Empty = 1, Pop_TooLong = 2 };

    // No ring: the first push grows it to fit.
    CStreamQueue();
    explicit CStreamQueue(uint32_t nSize);
    virtual ~CStreamQueue();
    CStreamQueue(const CStreamQueue&) = delete;
    CStreamQueue& operator=(const CStreamQueue&) = delete;

    // Replaces the ring of a queue that holds no messages.
    void Init(uint32_t nSize);

    // Reserves nLength bytes at the back and returns where to write them.
    // Null, with nothing queued, for a zero length or when the ring cannot
    // grow. A push may move every queued message.
    unsigned char* Push(uint32_t nLength);
    bool Push(const void* pSource, uint32_t nLength);

    // Pop_Empty (msg untouched); else msg is the oldest message, which stays
    // queued with Pop_TooLong when it is longer than nMaxLength, or leaves
    // with Pop_Done. Its bytes stay valid until the next push.
    int Pop(stMsg& msg, uint32_t nMaxLength);
    // Drops the oldest message: false when one was dropped, true when empty.
    bool Pop();

    // The oldest message's bytes; null (reported) when empty.
    unsigned char* GetFront() const;
    bool Empty() const { return m_index.empty(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_index.size()); }
    uint32_t getMemorySize() const { return m_nCapacity; }
    const_iterator begin() const { return m_index.begin(); }
    const_iterator end() const { return m_index.end(); }

    // Forgets every message; the ring keeps its size.
    void Clear();

private:
    bool HasRoom(uint32_t nLength) const;
    bool Grow(uint32_t nLength);

    unsigned char* m_pBuffer;
    uint32_t m_nHead;
    uint32_t m_nTail;
    uint32_t m_nCapacity;
    uint32_t m_nGrowStep;
    std::deque<stMsg> m_index;
};

// The queue shared by a producer and a consumer thread. No operation locks
// by itself: callers hold Lock around every push, pop (and the copy of the
// popped bytes) and clear.
class WYSYSTEM_API CSafeStreamQueue : public CStreamQueue {
public:
    CSafeStreamQueue() = default;
    explicit CSafeStreamQueue(uint32_t nSize) : CStreamQueue(nSize) {}

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

private:
    zLock m_lock;
};
