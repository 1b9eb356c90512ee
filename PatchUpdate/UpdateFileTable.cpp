/*
 * Keeps the file entries by path, a processing order that points into them, and a locked first-in,
 * first-out queue of progress items. Map nodes do not move, so the pointers stay good until Clear.
 * BuildOrder has to follow the last FindOrAdd, since a later entry is missing from both order and
 * total.
 */
#include "PatchUpdate/UpdateFileTable.h"

void UpdateFileTable::Clear()
{
    m_order.clear();
    m_entries.clear();
    m_nProcessed = 0;
    m_nTotal = 0;
}

FListEntry& UpdateFileTable::FindOrAdd(const std::string& path)
{
    FListEntry& entry = m_entries[path];
    entry.path = path;
    return entry;
}

void UpdateFileTable::BuildOrder()
{
    m_order.clear();
    for (auto& item : m_entries)
        m_order.push_back(&item.second);
    m_nTotal = static_cast<int>(m_order.size());
}

int UpdateFileTable::GetOverallPercent() const
{
    int nTotal = m_nTotal;
    // 3 of 8 processed gives 37; an empty table gives 1, and 8 of 8 is held at 99.
    int nPercent = nTotal ? m_nProcessed * 100 / nTotal : 1;
    if (nPercent <= 1)
        return 1;
    return nPercent >= 99 ? 99 : nPercent;
}

void UpdateFileTable::PushProgress(const ProgressItem& item)
{
    CSafeLock guard(&m_lock);
    m_progress.push_back(item);
}

bool UpdateFileTable::PopProgress(ProgressItem& item)
{
    CSafeLock guard(&m_lock);
    if (m_progress.empty())
        return false;
    item = m_progress.front();
    m_progress.pop_front();
    return true;
}
