/*
 * Passes records from worker threads to the UI thread through one queue shared by the whole
 * process. A worker queues a copy tagged with the frame's window and sends that window a message,
 * whose handler calls Drain to take the records out and send them. The lock covers the queue alone
 * and is held neither during the message nor during the send callback.
 */
#include "IMLib/Net/FrameSendQueue.h"

#include "IMLib/P2P/P2PHost.h"
#include "WySystem/Lock.h"

#include <deque>
#include <string>
#include <utility>

namespace {
struct stQueued {
    HWND hFrame;
    std::string record;
};

struct stQueue {
    zLock lock;
    std::deque<stQueued> records;
};

stQueue& Queue()
{
    static stQueue s_queue;
    return s_queue;
}

// The oldest record queued for hFrame, taken out; false when none is left.
bool TakeOldest(HWND hFrame, std::string& out)
{
    stQueue& q = Queue();
    CSafeLock guard(&q.lock);
    for (std::deque<stQueued>::iterator it = q.records.begin(); it != q.records.end(); ++it) {
        if (it->hFrame != hFrame)
            continue;
        out = std::move(it->record);
        q.records.erase(it);
        return true;
    }
    return false;
}
} // namespace

namespace FrameSendQueue {

bool SendThroughFrame(HWND hFrame, const void* pRecord, size_t nLen)
{
    if (!hFrame || !pRecord || nLen <= sizeof(stNullUserCmd))
        return false;
    {
        stQueue& q = Queue();
        CSafeLock guard(&q.lock);
        q.records.push_back({hFrame, std::string(static_cast<const char*>(pRecord), nLen)});
    }
    // The lock is already released here. The handler takes it on the frame's thread while this
    // thread waits, so keeping it would deadlock both.
    SendMessageW(hFrame, WM_IM_SEND_NET_COMMAND, 0, 0);
    // A frame that went away meanwhile drains nothing any more.
    if (!IsWindow(hFrame)) {
        stQueue& q = Queue();
        CSafeLock guard(&q.lock);
        for (std::deque<stQueued>::iterator it = q.records.begin(); it != q.records.end();)
            it = it->hFrame == hFrame ? q.records.erase(it) : it + 1;
    }
    return true;
}

void Drain(HWND hFrame, const std::function<void(const stNullUserCmd*, int)>& send)
{
    std::string record;
    // The lock is free while send runs, so send may queue further records; those for the same
    // frame go out in this loop too. The pointer is valid only during the call, as the next record
    // reuses the buffer.
    while (TakeOldest(hFrame, record))
        send(reinterpret_cast<const stNullUserCmd*>(record.data()), static_cast<int>(record.size()));
}

} // namespace FrameSendQueue
