/*
 * Keeps a list of recent contacts of four kinds, told apart by id and kind together. AddItem puts
 * an object at the front with the next index, while AddUserByIndex sorts in an entry that brings
 * its own. Both find the id with ObjectID and make room through EvictOldestWhenFull, then raise
 * the user's count if the kind is 1. RemoveItem takes that count back, also for evicted entries.
 */
#include "IMBaseLib/LatestGroup.h"

#include "IMBaseLib/DiscussGroup.h"
#include "IMBaseLib/Flock.h"
#include "IMBaseLib/TempChatGroup.h"
#include "WySystem/Log.h"

#include <algorithm>

CDiscussGroup* stLatestItem::GetDiscussGroup() const
{
    return byKind == LATEST_KIND_DISCUSS ? static_cast<CDiscussGroup*>(pObject) : nullptr;
}

CFlock* stLatestItem::GetFlock() const
{
    return byKind == LATEST_KIND_FLOCK ? static_cast<CFlock*>(pObject) : nullptr;
}

stTempChatInfo* stLatestItem::GetTempChat() const
{
    return byKind == LATEST_KIND_TEMPCHAT ? static_cast<stTempChatInfo*>(pObject) : nullptr;
}

// The void pointer must have been made from exactly the type the kind names, as the casts here
// cannot check it.
bool CLatestGroup::ObjectID(uint8_t byKind, void* pObject, uint32_t* pdwID)
{
    if (!pObject)
        return false;
    switch (byKind) {
    case LATEST_KIND_USER:
        *pdwID = static_cast<CIMUser*>(pObject)->m_id;
        return true;
    case LATEST_KIND_DISCUSS:
        *pdwID = static_cast<CDiscussGroup*>(pObject)->m_id;
        return true;
    case LATEST_KIND_FLOCK:
        *pdwID = static_cast<CFlock*>(pObject)->m_id;
        return true;
    case LATEST_KIND_TEMPCHAT:
        *pdwID = static_cast<stTempChatInfo*>(pObject)->dwUserID;
        return true;
    default:
        return false;
    }
}

void CLatestGroup::EvictOldestWhenFull(stLatestItem* pEvicted)
{
    if (pEvicted)
        *pEvicted = stLatestItem();
    if (m_items.size() < kMaxItems)
        return;
    // Copied first because RemoveItem destroys the list node; a user's count is already lowered
    // when the caller gets this copy.
    stLatestItem oldest = m_items.back();
    RemoveItem(oldest.dwID, oldest.byKind);
    if (pEvicted)
        *pEvicted = oldest;
}

bool CLatestGroup::AddItem(uint8_t byKind, void* pObject, stLatestItem* pEvicted)
{
    if (pEvicted)
        *pEvicted = stLatestItem();
    uint32_t dwID = 0;
    if (!ObjectID(byKind, pObject, &dwID))
        return false;
    // An object already in front keeps its index, and no new index is used up.
    if (!m_items.empty() && m_items.front().dwID == dwID && m_items.front().byKind == byKind)
        return false;
    // Must come before the eviction: with 30 entries, taking out the one to be moved leaves 29, so
    // no other contact is dropped.
    RemoveItem(dwID, byKind);
    EvictOldestWhenFull(pEvicted);
    if (byKind == LATEST_KIND_USER)
        ++static_cast<CIMUser*>(pObject)->m_refCount;
    stLatestItem item;
    item.dwID = dwID;
    item.wIndex = m_nextIndex++;
    item.byKind = byKind;
    item.pObject = pObject;
    m_items.push_front(item);
    return true;
}

void CLatestGroup::AddUserByIndex(void* pObject, uint8_t byKind, uint16_t wIndex, stLatestItem* pEvicted)
{
    if (pEvicted)
        *pEvicted = stLatestItem();
    uint32_t dwID = 0;
    // An entry already listed keeps its place and index.
    if (!ObjectID(byKind, pObject, &dwID) || HasItem(dwID, byKind))
        return;
    if (byKind == LATEST_KIND_TEMPCHAT && !static_cast<stTempChatInfo*>(pObject)->pUser) {
        appAssertReleaseReport("pUser", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return;
    }
    EvictOldestWhenFull(pEvicted);
    if (byKind == LATEST_KIND_USER)
        ++static_cast<CIMUser*>(pObject)->m_refCount;
    stLatestItem item;
    item.dwID = dwID;
    item.wIndex = wIndex;
    item.byKind = byKind;
    item.pObject = pObject;
    // The first entry with a smaller index marks the place: 7 put into 9, 7, 4 lands just before
    // the 4.
    auto it = std::find_if(m_items.begin(), m_items.end(), [wIndex](const stLatestItem& e) { return e.wIndex < wIndex; });
    m_items.insert(it, item);
}

bool CLatestGroup::RemoveItem(uint32_t dwID, uint8_t byKind)
{
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [&](const stLatestItem& e) { return e.dwID == dwID && e.byKind == byKind; });
    if (it == m_items.end())
        return false;
    // GetUser gives null for the other kinds, which hold no count.
    if (CIMUser* pUser = it->GetUser())
        --pUser->m_refCount;
    m_items.erase(it);
    return true;
}

CIMUser* CLatestGroup::HasUser(uint32_t dwUserID) const
{
    for (const stLatestItem& item : m_items) {
        if (item.byKind == LATEST_KIND_USER && item.dwID == dwUserID)
            return item.GetUser();
    }
    return nullptr;
}

bool CLatestGroup::HasItem(uint32_t dwID, uint8_t byKind) const
{
    for (const stLatestItem& item : m_items) {
        if (item.dwID == dwID && item.byKind == byKind)
            return true;
    }
    return false;
}
