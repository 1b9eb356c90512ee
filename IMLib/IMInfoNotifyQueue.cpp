/*
 * Keeps waiting notifications in one vector, oldest first, with at most one entry per
 * conversation. Pushes and searches work from the newest end, and each method here holds m_lock
 * throughout, so an index found by a search is still valid when the entry is erased.
 */
#include "IMLib/IMInfoNotifyQueue.h"

namespace {
bool NamesConversation(uint32_t dwKind)
{
    return dwKind >= IMNOTIFY_PRIVATE && dwKind <= IMNOTIFY_TEMPCHAT;
}

bool Matches(const stIMInfoNotifyItem& item, uint32_t dwKind, uint32_t dwID)
{
    if (item.dwKind != dwKind)
        return false;
    if (dwKind == IMNOTIFY_SYSTEM || dwKind == IMNOTIFY_BACKGROUND)
        return true;
    return NamesConversation(dwKind) && item.dwID == dwID;
}
} // namespace

CIMInfoNotifyQueue::~CIMInfoNotifyQueue() = default;

bool CIMInfoNotifyQueue::PushNotify(const stIMInfoNotifyItem& item)
{
    CSafeLock guard(&m_lock);
    if (!NamesConversation(item.dwKind)) {
        m_items.push_back(item);
        return true;
    }
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
    for (size_t i = m_items.size(); i-- > 0;) {
        if (m_items[i].dwKind != item.dwKind || m_items[i].dwID != item.dwID)
            continue;
        if (i + 1 == m_items.size())
            return false;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    m_items.push_back(item);
    return true;
}

bool CIMInfoNotifyQueue::GetLatestNotifies(std::vector<stIMInfoNotifyItem>& out)
{
    CSafeLock guard(&m_lock);
    // With 7 entries nStop is 2 and indexes 6 down to 2 are copied. With 5 or fewer it is 0, which
    // also keeps the subtraction from underflowing.
    const size_t nStop = m_items.size() > kLatestCount ? m_items.size() - kLatestCount : 0;
    for (size_t i = m_items.size(); i-- > nStop;)
        out.push_back(m_items[i]);
    return true;
}

bool CIMInfoNotifyQueue::GetLastNotify(bool bRemove, stIMInfoNotifyItem& out)
{
    CSafeLock guard(&m_lock);
    if (m_items.empty())
        return false;
    out = m_items.back();
    if (bRemove)
        m_items.pop_back();
    return true;
}

bool CIMInfoNotifyQueue::GetNotify(bool bRemove, uint32_t dwKind, uint32_t dwID, stIMInfoNotifyItem& out)
{
    CSafeLock guard(&m_lock);
    for (size_t i = m_items.size(); i-- > 0;) {
        if (!Matches(m_items[i], dwKind, dwID))
            continue;
        out = m_items[i];
        if (bRemove)
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}
