#pragma once
// The groups page's tree: every flock a top-level item (data: flock id),
// and one last top-level node "讨论组 [n]" (data 0) whose children are the
// discussion groups (data: group id). The flock and discussion-group
// handlers call the operations below when their model changed.
#include "FreeUI/wyRichTreeCtrl.h"

#include <cstdint>
#include <map>

class CFlock;

class CGroupTree : public wyRichTreeCtrl {
public:
    enum {
        MENU_BLANK = 210, MENU_CREATOR = 211, MENU_MEMBER = 212, MENU_DISCUSS_NODE = 240, MENU_DISCUSS = 241,
        MENU_ADMIN = 258,
    };
    enum {
        ID_CREATE_FLOCK = 32888, ID_CREATE_DISCUSS = 32889, ID_FLOCK_SEND = 32897, ID_FLOCK_INFO = 32898,
        ID_FLOCK_RECORDS = 32900, ID_FLOCK_DISMISS = 32902, ID_FLOCK_TRANSFER = 32903, ID_FLOCK_QUIT = 32904,
        ID_FLOCK_MEMBERS = 32945, ID_FIND_FLOCK = 32947, ID_DISCUSS_SEND = 32957, ID_DISCUSS_QUIT = 32959,
        ID_TOGGLE_EXPAND = 32967, ID_FLOCK_CARD = 32973, ID_FLOCK_NOTIFY = 33083, ID_FLOCK_COUNT_ONLY = 33085,
        ID_FLOCK_NO_NOTIFY = 33086, ID_FLOCK_BLOCK = 33087, ID_DISCUSS_NOTIFY = 33109, ID_DISCUSS_COUNT_ONLY = 33110,
        ID_DISCUSS_NO_NOTIFY = 33111, ID_DISCUSS_BLOCK = 33112, ID_DISCUSS_RENAME = 33118, ID_DISCUSS_RECORDS = 33119,
        ID_BLOCK_PICTURES = 33387, ID_BIG_HEADS = 33397, ID_SMALL_HEADS = 33398,
    };
    enum { kMaxFlocks = 20, kCheckIcon = 514, kInfoIcon = 700, kCardIcon = 701 };
    // The root images: the discussion node's two arrows, then a flock that
    // notifies of its messages and a quiet one.
    enum { IMAGE_FLOCK = 2, IMAGE_QUIET_FLOCK = 3 };
    static constexpr UINT kFlockImageID = 741, kQuietFlockImageID = 742;

    CGroupTree();
    ~CGroupTree() override;

    // The discussion node and every group and flock of the model.
    void InitTree(bool bExpandDiscussNode);
    void AddDiscussGroup(uint32_t dwGroupID, const char* pszName);
    void UpdateDiscussRootText();
    void UpdateDiscussGroupText(uint32_t dwGroupID);
    // The group's item goes; the node's text follows the model.
    void DeleteDiscussGroup(uint32_t dwGroupID);
    void AddFlock(uint32_t dwFlockID, const char* pszName);
    void DeleteFlock(uint32_t dwFlockID);
    void UpdateFlockText(uint32_t dwFlockID);
    void UpdateFlockIcons();
    // The flock's root image by its receive mode.
    static int FlockImage(const CFlock* pFlock);
    // Among the children of pParent (RTI_ROOT for the top level).
    wyRichTreeCtrlItem* FindItem(wyRichTreeCtrlItem* pParent, uint32_t dwID);
    void PopFlockChatDlg(wyRichTreeCtrlItem* pItem);
    // False with no item or while offline.
    bool OpenItem(wyRichTreeCtrlItem* pItem);
    void ShowPageMenu(CPoint ptScreen);
    // The right click at a client point; a flock out of date asks the
    // server first and shows its menu when the reply came.
    void RightClick(CPoint point);
    void OnFlockReply(uint32_t dwFlockID);
    uint32_t GetWaitingFlock() const { return m_dwWaitingFlock; }

    // "创建群": refused at the flock limit, else 6/1. pOwner owns the box.
    static void CreateFlock(CWnd* pOwner);
    // "创建讨论组" and "查找添加群": refused offline.
    static void CreateDiscussGroup(CWnd* pOwner);
    static void FindFlock(CWnd* pOwner);

    // Flocks in ascending id, the discussion node (data 0) last.
    static int CALLBACK MyCompareProc(LPARAM lItemA, LPARAM lItemB, LPARAM lParamSort);

    wyRichTreeCtrlItem* m_hDiscussGrp = nullptr;
    std::map<wyRichTreeCtrlItem*, uint32_t> m_flockItems;
    CImageList m_rootImages;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnItemActivate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SortLevel(wyRichTreeCtrlItem* pParent);
    void ShowFlockMenu(wyRichTreeCtrlItem* pItem, CPoint point, CPoint ptScreen);
    wyRichTreeCtrlItem* ItemAt(CPoint point);

    uint32_t m_dwWaitingFlock = 0;
    CPoint m_ptWaiting;
};
