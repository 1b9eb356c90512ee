#pragma once
// The recent-contacts list: one flat row per entry of the relation
// manager's recent list (users, discussion groups, flocks and temporary
// chats), newest first or by presence. It observes nothing: whoever changes
// the recent list or a contact calls the update operations below.
//
// Every row's item data is a serial that names its key record; the serials
// are renewed by every rebuild. They are 32-bit, so commands always find
// their entry however long the list grows.
#include "FreeUI/wyRichTreeCtrl.h"

#include <cstdint>
#include <map>

// An entry's key: the id (a temporary chat's is its user's) and the key
// word: bits 24-31 the kind (1 user, 2 discussion group, 3 flock, 4
// temporary chat), bit 16 online (kinds 1 and 4), bits 0-15 the recent
// list's order index (larger is newer).
struct stLatestKey {
    uint32_t dwSerial = 0;
    uint32_t dwID = 0;
    uint32_t dwKeyWord = 0;

    uint8_t Kind() const { return static_cast<uint8_t>(dwKeyWord >> 24); }
    uint16_t Order() const { return static_cast<uint16_t>(dwKeyWord & 0xFFFF); }
    bool Online() const { return (dwKeyWord & kOnlineBit) != 0; }
    // The 64-bit key: the key word above the id.
    uint64_t LatestKey() const { return (static_cast<uint64_t>(dwKeyWord) << 32) | dwID; }

    static constexpr uint32_t kOnlineBit = 1u << 16;
    static uint32_t MakeKeyWord(uint8_t byKind, bool bOnline, uint16_t wOrder)
    {
        return (static_cast<uint32_t>(byKind) << 24) | (bOnline ? kOnlineBit : 0) | wOrder;
    }
};

class CLatestTree : public wyRichTreeCtrl {
public:
    enum { SORT_BY_TIME = 1, SORT_BY_PRESENCE = 2 };
    enum {
        MENU_FRIEND = 214, MENU_STRANGER = 219, MENU_BLACK = 311, MENU_TEMPCHAT = 401, MENU_OPTIONS = 220,
        MENU_DISCUSS = 269, MENU_FLOCK_ADMIN = 270, MENU_FLOCK_MEMBER = 271, MENU_FLOCK_CREATOR = 272,
    };
    enum {
        ID_DELETE_FRIEND = 32777, ID_SEND_MESSAGE = 32817, ID_COPY_FRIEND = 32836, ID_MOVE_FRIEND = 32837,
        ID_REMOVE_FRIEND_ENTRY = 32839, ID_SEE_INFO = 32845, ID_ADD_TO_BLACK = 32847, ID_SEND_FILE = 32855,
        ID_FLOCK_SEND = 32897, ID_FLOCK_INFO = 32898, ID_FLOCK_RECORDS = 32900, ID_FLOCK_DISMISS = 32902,
        ID_FLOCK_TRANSFER = 32903, ID_FLOCK_QUIT = 32904, ID_CLEAR_ALL = 32926, ID_MODIFY_REMARK = 32943,
        ID_FLOCK_MEMBERS = 32945, ID_DISCUSS_SEND = 32957, ID_FLOCK_CARD = 32973, ID_SORT_BY_TIME = 33015,
        ID_SORT_BY_PRESENCE = 33017, ID_REMOVE_GROUP_ENTRY = 33068, ID_FLOCK_NOTIFY = 33083,
        ID_FLOCK_COUNT_ONLY = 33085, ID_FLOCK_NO_NOTIFY = 33086, ID_FLOCK_BLOCK = 33087, ID_DISCUSS_NOTIFY = 33109,
        ID_DISCUSS_COUNT_ONLY = 33110, ID_DISCUSS_NO_NOTIFY = 33111, ID_DISCUSS_BLOCK = 33112,
        ID_DISCUSS_RENAME = 33118, ID_DISCUSS_RECORDS = 33119, ID_ADD_FRIEND = 33121, ID_REMOVE_STRANGER_ENTRY = 33123,
        ID_BLACK_ADD_FRIEND = 33125, ID_REMOVE_BLACK_ENTRY = 33127, ID_USER_RECORDS = 33308, ID_BIG_HEADS = 33379,
        ID_SMALL_HEADS = 33380, ID_BLOCK_PICTURES = 33387,
    };
    enum { ID_DISCUSS_QUIT = 32959 };
    // Images the head-image lists give discussion groups and flocks.
    enum { IMAGE_DISCUSS = 5, IMAGE_FLOCK = 6 };
    enum { kCheckIcon = 514 };

    CLatestTree();
    ~CLatestTree() override;

    // Rebuilds every row from the recent list.
    void UpdateTree();
    // Sorts by the sort mode and marks the layout.
    void Resort();
    void SetSortMode(uint8_t byMode);
    uint8_t GetSortMode() const { return m_bySortMode; }

    void UpdateState(uint32_t dwUserID, bool bResort);
    void RefreshUserItem(uint32_t dwUserID);
    void UpdateUserName(uint32_t dwID, uint8_t byKind);
    void UpdateSign(uint32_t dwUserID);
    void UpdateHeadImage(uint32_t dwUserID);
    void UpdateAllHeads();
    void DeleteLatestItem(uint8_t byKind, uint32_t dwID);
    void ShowOptionsMenu(CPoint ptScreen);
    // Asks the server to add the user as a friend (5/10); its answer comes
    // through the relation category.
    static void OnMenuStrange_AddFriend(uint32_t dwUserID);

    // Opens the entry's conversation; false when nothing was opened (a
    // black-listed user, a group while offline, no key).
    bool OpenItem(wyRichTreeCtrlItem* pItem);
    // The right click at a client point. A flock whose member list is out
    // of date asks the server and shows its menu once the data came.
    void RightClick(UINT nFlags, CPoint point);
    // The flock's data arrived: a right click waiting for it runs again.
    void OnFlockReply(uint32_t dwFlockID);
    // The flock a right click waits for; 0 when none.
    uint32_t GetWaitingFlock() const { return m_waiting.dwFlockID; }

    const stLatestKey* KeyOf(wyRichTreeCtrlItem* pItem) const;
    wyRichTreeCtrlItem* FindItem(uint32_t dwID, uint8_t byKind);
    // The item a command acts on: the hovered one, else the selected one.
    wyRichTreeCtrlItem* CommandItem();

    // The two orders, -1 when a comes first. The presence order is total:
    // kind, then for users the presence rank, then the key word, then the id.
    static int CompareByTime(const stLatestKey& a, const stLatestKey& b);
    static int CompareByPresence(const stLatestKey& a, const stLatestKey& b);

    bool m_bTipsShown = false;
    bool m_bPointerOutside = false;
    bool m_bRightClickRunning = false;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnItemActivate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct stWaitingClick {
        uint32_t dwFlockID = 0;
        UINT nFlags = 0;
        CPoint point;
    };

    static int CALLBACK CompareItems(LPARAM lItemA, LPARAM lItemB, LPARAM lTree);
    void InsertEntry(uint8_t byKind, uint32_t dwID, uint16_t wOrder, void* pObject);
    void SetUserRow(wyRichTreeCtrlItem* pItem, uint32_t dwUserID, bool bAccountName);
    void ShowItemMenu(const stLatestKey& key, UINT nFlags, CPoint point, CPoint ptScreen);
    // Asks the server first when the flock's member list is out of date.
    void ShowFlockMenu(uint32_t dwFlockID, UINT nFlags, CPoint point, CPoint ptScreen);
    // Asks first; on OK the entry leaves the recent list and the tree.
    void RemoveEntry(const stLatestKey& key);
    void RunItemCommand(UINT nID, const stLatestKey& key, wyRichTreeCtrlItem* pItem);

    uint8_t m_bySortMode = SORT_BY_TIME;
    std::map<uint32_t, stLatestKey> m_keys;
    stWaitingClick m_waiting;
};
