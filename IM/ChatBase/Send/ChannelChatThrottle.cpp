/*
 * Measures the gap since the last allowed send to tell a burst from spaced sends, and locks once a
 * burst is full.
 */
#include "IM/ChatBase/Send/ChannelChatThrottle.h"

CChannelChatThrottle::EVerdict CChannelChatThrottle::Check(uint32_t dwNow)
{
    // An expired lock resets the whole state, so the send that finds it passes as the first of a
    // new burst.
    if (m_dwLockTime) {
        if (m_bLocked && dwNow - m_dwLockTime < kLockSeconds)
            return REFUSE_SILENTLY;
        *this = CChannelChatThrottle();
    }
    if (m_dwLastSend) {
        if (dwNow - m_dwLastSend > kGapSeconds) {
            m_dwLastSend = 0;
            m_nBurst = 0;
        } else if (m_nBurst >= kBurstLimit) {
            m_dwLockTime = dwNow;
            m_bLocked = true;
            return REFUSE_WITH_NOTICE;
        } else {
            ++m_nBurst;
        }
    }
    m_dwLastSend = dwNow;
    return ALLOW;
}
