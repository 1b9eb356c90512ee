/*
 * Shows a message at once while credit lasts and otherwise parks it for Flush, which releases one
 * waiting message per call.
 */
#include "IM/VoiceChannel/Chat/ChannelChatQueue.h"

void CChannelChatQueue::Queue(const Message& msg, bool bShowNow)
{
    if (bShowNow) {
        m_show(msg);
        return;
    }
    if (m_nCredit > 0) {
        --m_nCredit;
        m_show(msg);
        return;
    }
    if (m_queue.size() >= kMaxQueued)
        m_queue.pop_front();
    m_queue.push_back(msg);
}

void CChannelChatQueue::Flush()
{
    if (m_nCredit > 0) {
        m_nCredit = 1;
        return;
    }
    // With no credit and nothing waiting there is nothing to take.
    if (!m_queue.empty()) {
        // Copied before the pop, which would destroy the element a reference named.
        const Message msg = m_queue.front();
        m_queue.pop_front();
        m_show(msg);
    }
    if (m_queue.empty())
        m_nCredit = 1;
}
