#pragma once
// The received channel messages waiting to be shown, with the display
// credit: staff and own messages show at once, others at most one per
// flush tick (20 ms), at most kMaxQueued waiting, the oldest dropped
// first. The queue owns its copies. UI thread only.
#include "IMBaseLib/ChatMessage.h"

#include <deque>
#include <functional>

class CChannelChatQueue {
public:
    static constexpr size_t kMaxQueued = 300;
    typedef CChatMessageManager::stP2PChatMessage Message;
    typedef std::function<void(const Message&)> ShowFn;

    explicit CChannelChatQueue(ShowFn show) : m_show(std::move(show)) {}

    void Queue(const Message& msg, bool bShowNow);
    // The tick: restores the credit, or shows the oldest waiting message.
    void Flush();

    size_t Size() const { return m_queue.size(); }
    unsigned Credit() const { return m_nCredit; }

private:
    ShowFn m_show;
    std::deque<Message> m_queue;
    unsigned m_nCredit = 1;
};
