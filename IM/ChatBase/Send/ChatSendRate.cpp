/*
 * Counts sends in a fixed window opened by its first send, and blocks once the count is full.
 */
#include "IM/ChatBase/Send/ChatSendRate.h"

CChatSendRate::Verdict CChatSendRate::Take(uint32_t dwNow)
{
    if (m_bBlocked && dwNow - m_dwBlockedAt < kBlockMs)
        return REFUSE_SILENTLY;
    m_bBlocked = false;
    if (m_nCount > 0 && dwNow - m_dwWindowStart >= kWindowMs)
        m_nCount = 0;
    if (m_nCount == 0)
        m_dwWindowStart = dwNow;
    if (m_nCount < kSendsPerWindow) {
        ++m_nCount;
        return PASS;
    }
    // With the count back at 0, the first attempt after the block opens a new window.
    m_nCount = 0;
    m_bBlocked = true;
    m_dwBlockedAt = dwNow;
    return REFUSE_WITH_NOTICE;
}
