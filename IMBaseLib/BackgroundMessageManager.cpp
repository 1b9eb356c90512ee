/*
 * Queues events until someone collects them: PushMessage appends a pair unless the same one is
 * already waiting, and PopMessage hands out the oldest.
 */
#include "IMBaseLib/BackgroundMessageManager.h"

CBackgroundMessageManager::CBackgroundMessageManager() = default;

CBackgroundMessageManager::~CBackgroundMessageManager() = default;

bool CBackgroundMessageManager::PushMessage(uint32_t dwKind, uint32_t dwID)
{
    for (const stBackgroundMessage& msg : m_messages) {
        if (msg.kind == dwKind && msg.id == dwID)
            return false;
    }
    m_messages.push_back({dwKind, dwID});
    return true;
}

bool CBackgroundMessageManager::PopMessage(stBackgroundMessage* pOut)
{
    if (m_messages.empty())
        return false;
    // With a null pOut the oldest message is still removed, unread.
    if (pOut)
        *pOut = m_messages.front();
    m_messages.pop_front();
    return true;
}
