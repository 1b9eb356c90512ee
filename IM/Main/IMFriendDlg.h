#pragma once
// The contact panel in the lower part of the main window: the friend,
// groups and recent pages in one of two layouts (the classic curtain on a
// wyTabWnd, or page tabs on a CFreeTab), the tab counters, the flashing of
// items with unread messages, the coalesced re-sort of the friend and
// recent trees and the batched refresh of users whose data changed. One
// per process; never deleted before exit.
#include "FreeUI/ColourTarget.h"
#include "FreeUI/FreeTab.h"
#include "FreeUI/SingleDialogTL.h"
#include "FreeUI/wyTabWnd.h"
#include "IM/Main/ContactPages.h"
#include "IM/Main/FriendTreeHost.h"
#include "IM/Main/MainIds.h"
#include "IM/Main/ObscureSearchFuncBaseDlg.h"
#include "WySystem/Lock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>

class CRelationWindows;

class CIMFriendDlg : public CColourTargetWithParts<CObscureSearchFuncBaseDlg>, public CSingleDialog<CIMFriendDlg> {
public:
    enum { IDD = IDD_IM_FRIEND };
    enum { TIMER_FLASH = 1324, TIMER_BATCH = 1325, TIMER_BATCH_HOLD = 1326, TIMER_RESORT = 1327 };
    enum { kFlashMs = 400, kBatchMs = 200, kBatchHoldMs = 1500, kResortMs = 300, kBatchSize = 25 };
    enum { LAYOUT_CURTAIN = 0, LAYOUT_PAGE_TABS = 1 };

    // One flashing item of a tree.
    struct stFlashEntry {
        wyRichTreeCtrlItem* pItem;
        uint32_t dwID;
        int nSmallImage;
        int nBigImage;
    };

    // What the friend tree asks of the panel. A member, not a base: the
    // head size picked in the tree's menu goes to the main frame first (it
    // keeps the mode and tells the server), then to SetTreeShowMode.
    class CTreeHost : public CFriendTreeHost {
    public:
        explicit CTreeHost(CIMFriendDlg& panel) : m_panel(panel) {}
        void SetContactTabCount(int nOnline, int nTotal) override;
        void FriendFlashNode_Add(uint32_t dwUserID) override { m_panel.FriendFlashNode_Add(dwUserID); }
        void FriendFlashNode_Remove(uint32_t dwUserID) override { m_panel.FriendFlashNode_Remove(dwUserID); }
        void ToggleConciseInfo() override { m_panel.ToggleConciseInfo(); }
        void RefreshLatestTree() override { m_panel.RefreshLatestTree(); }
        bool IsSmallHeads() override;
        // The user card beside the item, opened from the friend list.
        void ShowUserTips(uint32_t dwUserID, const CRect& rcItemScreen) override;
        void HideTips() override;
        // His conversation, with its unread messages.
        void OpenPrivateChat(uint32_t dwUserID) override;
        // The private window's send-file button, when the window is open.
        void SendFileTo(uint32_t dwUserID) override;
        // The tray-corner notice, unless the user switched them off.
        void ShowOnlineNotice(uint32_t dwUserID) override;
        void RemoveChatNotices(uint32_t dwUserID) override;
        void CloseChat(uint32_t dwUserID, int nFlag) override;
        void CloseTempChat(uint32_t dwUserID) override;
        void EnterVoiceChannel(uint64_t qwChannelID) override;
        void RemarkChanged(uint32_t dwUserID) override;

    private:
        CIMFriendDlg& m_panel;
    };

    CIMFriendDlg();
    ~CIMFriendDlg() override;

    // The panel when it exists (with or without its window).
    static CIMFriendDlg* GetSingleton() { return s_tSingleDialog; }
    // The panel while its window exists, else null.
    static CIMFriendDlg* WithWindow()
    {
        return s_tSingleDialog && s_tSingleDialog->GetSafeHwnd() ? s_tSingleDialog : nullptr;
    }

    // Flashing of friends (user ids), discussion groups and flocks.
    virtual void FriendFlashNode_Add(uint32_t dwUserID);
    void FriendFlashNode_Remove(uint32_t dwUserID);
    // True when another entry of the same user still flashes.
    bool FriendFlashNode_Remove(wyRichTreeCtrlItem* pItem);
    void DiscussFlashNode_Add(uint32_t dwGroupID);
    void DiscussFlashNode_Remove(uint32_t dwGroupID);
    virtual void FlockFlashNode_Add(uint32_t dwFlockID);
    void FlockFlashNode_Remove(uint32_t dwFlockID);

    void SetContactTabCount(unsigned nOnline, unsigned nTotal);
    void SetGroupTabCount(unsigned nFlocks, unsigned nDiscussions);
    // Sums the friend groups but the black list and sets tab 0's counter.
    void UpdateContactCounter();
    // The own presence changed: the friend tree's heads and online-only view.
    void OwnStateChanged();
    // After a new logon: every friend item again from the model.
    void RefreshAllFriendItems();

    // A re-sort of the friend and recent trees now, or when timer 1327
    // fires if one just ran.
    void DelayUpdateTrees();
    virtual void RefreshLatestTree();
    // A user's data changed: his items are refreshed in the next batch.
    void AddDelayUpdateUser(uint32_t dwUserID);
    // The logon completed: the batches may start 1500 ms from now.
    void StartBatchHoldTimer();

    // The layout of the user's setting TabStyleUI, built or switched to.
    void InitTabs();
    int GetLayout() const { return m_nLayout; }
    // The active page: 0 friends, 1 groups, 2 recent.
    int GetActivePage() const;
    bool IsGroupPageActive() const { return GetActivePage() == 1; }
    void ToggleConciseInfo();
    virtual void SetTreeShowMode(bool bSmallHeads);
    void HideSearchResults();
    // The flock's line in the groups tree, with its unread count.
    virtual void UpdateFlockText(uint32_t dwFlockID);
    // The friend groups' and the groups tree's expanded states, into the
    // user's settings.
    virtual void SaveExpandStates();


    BOOL PreTranslateMessage(MSG* pMsg) override;

    CTreeHost m_treeHost{*this};
    CFlockTreeDlg m_flockPage;
    CFriendTreeDlg m_friendPage{m_treeHost};
    CLatestTreeDlg m_latestPage;
    CImageList m_tabIcons;
    std::unique_ptr<wyTabWnd> m_pTabWnd;
    std::unique_ptr<CFreeTab> m_pFreeTab;
    // Non-zero: the next flash tick shows.
    uint8_t m_byFlashShow = 1;
    std::list<stFlashEntry> m_friendFlash;
    std::list<stFlashEntry> m_discussFlash;
    std::list<stFlashEntry> m_flockFlash;
    zLock m_flashLock;
    COLORREF m_clrTabText = 0;
    COLORREF m_clrSelBk = 0, m_clrSelBorder = 0, m_clrOverBk = 0, m_clrOverBorder = 0;
    bool m_bBatchHold = true;
    bool m_bBatchTimerRunning = false;
    bool m_bResortPending = false;
    bool m_bResortNow = true;
    std::deque<uint32_t> m_batchQueue;

protected:
    // The panel's parts beyond itself: its pages, their trees and the tab
    // windows.
    void ColourParts(const CColourChange& change) override;
    BOOL OnInitDialog() override;
    // Sorts the users of every friend group and the recent tree.
    virtual void ResortTrees();
    // A user's items in the friend and recent trees, without sorting.
    virtual void RefreshUserItems(uint32_t dwUserID);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnTabChanging(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFreeTabChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFreeTabDropDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void OnHideAndShowHead();
    void OnBatchTick();
    void KillFlashTimerWhenIdle();
    void InitPageTabs();
    void InitCurtain();
    void LoadTabImages();
    void RestoreGroupCaptions();
    void RestoreDiscussCaption();
    void RestoreFriendEntry(const stFlashEntry& entry);
    void SetFlockImage(const stFlashEntry& entry, bool bShow);
    void RepaintItem(wyRichTreeCtrl& tree, wyRichTreeCtrlItem* pItem);
    int m_nLayout = -1;
};

// The relation events' way to the panel (its batch of user-list updates);
// lives for the process.
CRelationWindows& ContactPanelRelationWindows();
