#pragma once
#include "IMBaseLib/FriendGroup.h"

#include <cstdint>
#include <list>

class CDiscussGroup;
class CFlock;
struct stTempChatInfo;

// Kinds of latest contacts.
enum {
    LATEST_KIND_USER = 1,
    LATEST_KIND_DISCUSS = 2,
    LATEST_KIND_FLOCK = 3,
    LATEST_KIND_TEMPCHAT = 4,
};

struct stLatestItem {
    uint32_t dwID = 0;     // object id; a temporary chat's is its partner's user id
    uint16_t wIndex = 0;   // higher is newer
    uint8_t byKind = 0;
    void* pObject = nullptr;  // CIMUser, CDiscussGroup, CFlock or stTempChatInfo by kind

    CIMUser* GetUser() const { return byKind == LATEST_KIND_USER ? static_cast<CIMUser*>(pObject) : nullptr; }
    CDiscussGroup* GetDiscussGroup() const;
    CFlock* GetFlock() const;
    stTempChatInfo* GetTempChat() const;
};

// The latest contacts, most recent first, at most kMaxItems. Only entries of
// kind 1 hold a user, and only they count in his m_refCount.
class CLatestGroup : public CIMUserGroup {
public:
    typedef std::list<stLatestItem> ItemList;
    static constexpr size_t kMaxItems = 30;

    // Puts the object first. False for a kind outside 1 to 4, a missing
    // object, and when it is first already. When the list was full, the
    // oldest entry was removed and is copied to pEvicted (kind 0 otherwise).
    bool AddItem(uint8_t byKind, void* pObject, stLatestItem* pEvicted = nullptr);
    // Places a stored entry by its index, keeping the list in descending
    // index order; the same eviction as AddItem.
    void AddUserByIndex(void* pObject, uint8_t byKind, uint16_t wIndex, stLatestItem* pEvicted = nullptr);
    bool RemoveItem(uint32_t dwID, uint8_t byKind);
    CIMUser* HasUser(uint32_t dwUserID) const;
    bool HasItem(uint32_t dwID, uint8_t byKind) const;

    const ItemList& GetItems() const { return m_items; }
    uint16_t GetNextIndex() const { return m_nextIndex; }

private:
    static bool ObjectID(uint8_t byKind, void* pObject, uint32_t* pdwID);
    void EvictOldestWhenFull(stLatestItem* pEvicted);

    ItemList m_items;
    uint16_t m_nextIndex = kMaxItems;
};
