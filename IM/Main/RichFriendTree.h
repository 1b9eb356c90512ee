#pragma once
// The friend list of the main window: the own friend groups as top-level
// nodes and their users under them, kept in step with the relation
// manager's model by whoever changes it (the tree observes nothing). Also
// the tree's context menus and the relation operations behind them, which
// send their request and change the model and the tree at once.
//
// The host (the contact panel) creates the tree in a parent with a
// rectangle, then calls InitTree; what the tree needs of the windows around
// it goes through the host given to Create. Everything runs on the UI thread.
#include "FreeUI/wyRichTreeCtrl.h"
#include "IM/Main/FriendTreeHost.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CIMUser;

class CRichFriendTree : public wyRichTreeCtrl {
public:
    using Item = wyRichTreeCtrlItem;

    // Menu resources and commands.
    enum {
        MENU_FRIEND = 139, MENU_GROUP = 140, MENU_BLANK = 141, MENU_STRANGER = 151, MENU_BLACK = 152, MENU_OPTIONS = 473,
    };
    enum {
        ID_DELETE_FRIEND = 32777, ID_ADD_GROUP = 32781, ID_DELETE_GROUP = 32812, ID_RENAME_GROUP = 32816,
        ID_SEND_MESSAGE = 32817, ID_COPY_FRIEND_DLG = 32836, ID_MOVE_FRIEND_DLG = 32837, ID_DELETE_FROM_GROUP = 32839,
        ID_SEE_INFO = 32845, ID_ADD_TO_BLACK = 32847, ID_SEND_FILE = 32855, ID_MODIFY_REMARK = 32943,
        ID_FIND_FRIEND = 33007, ID_SHOWMODE_NICKNAME = 33095, ID_SHOWMODE_REMARK = 33097, ID_ONLINE_ONLY = 33099,
        ID_STRANGER_ADD = 33121, ID_STRANGER_DELETE = 33123, ID_BLACK_ADD = 33125, ID_BLACK_DELETE = 33127,
        ID_CONCISE_INFO = 33132, ID_CHAT_RECORD = 33308, ID_MOVE_TO_MY_FRIENDS = 33313, ID_COPY_TO_MY_FRIENDS = 33314,
        ID_ENTER_CHANNEL = 33362, ID_BIG_HEAD = 33376, ID_SMALL_HEAD = 33383, ID_INVITE_TO_CHANNEL = 33413,
        ID_GROUP_UP = 33420, ID_GROUP_DOWN = 33421,
        ID_MOVE_FIRST = 2224, ID_COPY_FIRST = 2274, MENU_GROUP_ENTRIES = 20,
    };
    enum { TIMER_TIPS = 1, TIMER_TIPS_HIDE = 2, TIMER_FLASH = 3, TIMER_CHANNEL_WAIT = 4 };
    static const uint32_t kChannelWaitMs = 2000;
    static const int kFlashStepMs = 100;
    static const int kFlashPhaseMs = 500;

    CRichFriendTree();
    ~CRichFriendTree() override;

    // -- what the host calls --------------------------------------------------
    // The tree window as a child of pParent at rc; the host must outlive it.
    BOOL Create(CWnd* pParent, const CRect& rc, UINT nID, CFriendTreeHost* pHost);
    // The tab page's placing: moves the window and repaints.
    void MoveToRect(int x, int y, int cx, int cy);
    // Builds the groups and users from the model and restores the groups'
    // expansion; once, after Create.
    void InitTree();
    void RefreshAllItems();
    // Applies a flipped online-only setting (ShowOnLineUser).
    void ChangeShowModeByState();
    void ApplyNameMode();
    // Small heads (VIEW_SMALL) or big ones; relayouts.
    void SetSmallHeads(bool bSmall);
    // Description lines shown (the classic display) or not.
    void SetClassicMode(bool bClassic);
    void ToggleCollapseAll();
    void SaveGroupExpandState();
    // Menu 473 at a screen point, for the panel's drop-down.
    void ShowOptionsMenu(CPoint ptScreen);

    // -- updates after the model changed ----------------------------------------
    Item* AddUser(Item* hGroup, CIMUser* pUser);
    void AddNewUser(uint16_t wGroupID, uint32_t dwUserID);
    void UpdateState(uint32_t dwUserID, bool bResort);
    void UpdateUserName(uint32_t dwUserID);
    void RefreshUserItem(uint32_t dwUserID, bool bResort);
    void UpdateSign(uint32_t dwUserID);
    void UpdateHeadImage(uint32_t dwUserID);
    void UpdateTree();
    void SelectUser(uint32_t dwUserID);
    void DeleteUser(uint32_t dwUserID);
    void RemoveUserFromGroupNode(uint32_t dwUserID, uint16_t wGroupID);
    void SortTree();
    void ResortAllGroups();
    void UpdateGroupCaptions();
    void UpdateContactCounter();
    void OnFriendChannelReply(uint32_t dwLow, uint32_t dwHigh);

    // -- relation operations -------------------------------------------------------
    void DeleteFriend(uint32_t dwUserID);
    bool AddToBlackSheet(uint32_t dwUserID);
    void MoveToStranger(uint32_t dwUserID);
    void MoveOrCopyFriend(uint32_t dwUserID, uint16_t wSource, uint16_t wTarget, bool bMove);
    void RequestAddToGroup(uint32_t dwUserID, uint16_t wTarget);
    void MoveBlackToStranger(uint32_t dwUserID);
    void MoveOrCopyToGroup(uint16_t wTarget, uint32_t dwUserID, uint16_t wSource, bool bMove);
    void ClearRemark(uint32_t dwUserID);

    // -- look-ups --------------------------------------------------------------------
    Item* FindUserItem(uint32_t dwUserID, Item* hGroup) const;
    Item* FindGroupNode(uint16_t wGroupID) const;
    static uint16_t GroupOf(const Item* hNode) { return static_cast<uint16_t>(hNode->m_dwData); }
    // The menu state of the last friend menu.
    const std::vector<uint16_t>& MoveMenuIDs() const { return m_moveMenuIDs; }
    const std::vector<uint16_t>& CopyMenuIDs() const { return m_copyMenuIDs; }
    bool IsWaitingForChannel() const { return m_bWaitingForChannel != 0; }
    bool IsFlashIdle() const { return m_bFlashIdle != 0; }
    bool IsOnlineOnly() const;

    // One step of the online flash (timer 3) and of the channel wait (timer 4).
    void OnFlashTick();
    void OnChannelWaitTick();
    // The command as the menus send it.
    void RunCommand(UINT nID);
    // The item that commands act on: the right-clicked one, else the selected one.
    void SetHitItem(Item* hItem) { m_hHitItem = hItem; }
    void OnDragItemToRoot(Item* hTargetRoot, Item* hDraggedItem) override;
    void OpenUserItem(Item* hItem);

    static int CALLBACK CompareUsers(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    static int CALLBACK CompareGroups(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnLabelEdited(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemActivate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct stFlashEntry {
        COLORREF clrText;
        COLORREF clrDescription;
        uint8_t byPhase;
        int nElapsed;
    };
    typedef std::multimap<uint32_t, std::pair<Item*, Item*>> UserIndex;

    CFriendTreeHost& Host() { return *m_pHost; }
    bool IsOffline();
    bool IsHiddenUser(const CIMUser* pUser) const;
    Item* InsertUserItem(Item* hGroup, CIMUser* pUser);
    void FillUserItem(Item* hItem, CIMUser* pUser, bool bText);
    std::wstring UserText(uint32_t dwUserID);
    Item* InsertGroupNode(uint16_t wGroupID, const wchar_t* pszCaption);
    Item* FindOrAddGroupNode(const char* pszName, uint16_t wGroupID);
    Item* InsertNewGroupNode(uint16_t wGroupID);
    void RemoveUserItem(uint32_t dwUserID, Item* hGroup);
    void DeleteGroupNode(uint16_t wGroupID);
    void DeleteItemsWhere(bool (*pred)(CRichFriendTree&, Item*));
    void SortGroup(Item* hGroup);
    void BuildGroup(uint16_t wGroupID, const wchar_t* pszName);
    void RestoreGroupExpandState();
    void AfterChange();
    void MarkForRepaint();
    void StartOnlineFlash(uint32_t dwUserID);
    void SetUserColours(uint32_t dwUserID, COLORREF clrText, COLORREF clrDescription);
    void ForgetItem(Item* hItem);
    void ReflashWhenUnread(uint32_t dwUserID);

    // Menus.
    void ShowFriendMenu(CPoint ptScreen, bool bInChannel);
    void ShowGroupMenu(CPoint ptScreen);
    void ShowBlankMenu(CPoint ptScreen);
    void ShowStrangerMenu(CPoint ptScreen);
    void ShowBlackListMenu(CPoint ptScreen);
    // Menus 140, 141 and 473: the view texts and check marks set.
    bool LoadViewMenu(stFriendMenu& menu, UINT nResource);
    void StartChannelWait(uint32_t dwUserID, CPoint ptScreen);

    // Commands.
    Item* TargetItem() const;
    // The target user item's user id and group; false for anything else.
    bool TargetUser(uint32_t& dwUserID, uint16_t& wGroupID) const;
    Item* TargetGroupNode() const;
    void OnMenuDeleteFriend();
    void OnMenuAddGroup();
    void OnMenuRenameGroup();
    void OnMenuDeleteGroup();
    void OnMenuMoveGroup(bool bUp);
    void OnMenuDeleteFromGroup();
    void OnMenuStrangerDelete();
    void OnMenuBlackDelete();
    void OnMenuMoveToGroup(bool bMove, size_t nIndex, bool bMyFriends);
    void OnMenuInviteToChannel();
    void OnMenuShowMode(int nNickName);
    void OnMenuOnlineOnly();
    void SendGroupName(uint16_t wGroupID, const char* pszName);
    void SendDeleteFriend(uint32_t dwUserID, uint16_t wGroupID);
    void SendUserRecord(uint8_t byPara, uint32_t dwUserID);
    void AfterUserRemoved(uint32_t dwUserID);

    template <class T>
    void Send(const T& record)
    {
        Host().SendRecord(&record, sizeof(record));
    }

    CFriendTreeHost m_defaultHost;
    CFriendTreeHost* m_pHost = &m_defaultHost;
    Item* m_hTipsItem = nullptr;
    Item* m_hHitItem = nullptr;
    uint32_t m_dwFriendChannelLow = 0;
    uint32_t m_dwFriendChannelHigh = 0;
    CPoint m_ptPendingMenu;
    uint32_t m_dwChannelAskedAt = 0;
    uint8_t m_bWaitingForChannel = 0;
    uint8_t m_bTipsShown = 0;
    uint8_t m_bRightClickRunning = 0;
    uint8_t m_bAllCollapsed = 0;
    uint8_t m_bFlashIdle = 1;
    std::vector<uint16_t> m_moveMenuIDs;
    std::vector<uint16_t> m_copyMenuIDs;
    std::map<uint32_t, stFlashEntry> m_onlineFlash;
    UserIndex m_userIndex;
    std::map<uint16_t, Item*> m_groupIndex;
};

// The friend tree while it has a window, else null: how the relation
// category and the dialogs reach it.
CRichFriendTree* GetFriendTree();
