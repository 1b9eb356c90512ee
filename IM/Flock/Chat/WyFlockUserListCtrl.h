#pragma once
// The member list of a flock chat's member pane: one row per member with
// his role mark (column 0) and his head and name (column 1, whose cell
// carries his user id as its data word), sorted by presence and role. A
// right click on a member tells the chat window whom it concerns
// (WM_USER+100, WPARAM the flock, LPARAM the user) and shows the menu his
// role and the user's allow; the menus' commands go to the chat window. A
// manager's menu for another member waits for that member's data from the
// server (6/54), which ShowUserMenu then shows. A double click opens a
// conversation; resting on a row shows the user card. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

struct stFlockUser;

// A member menu as it is about to pop up.
struct stFlockMemberMenu {
    UINT nMenu = 0;
    std::set<UINT> grayed;
    // The text of the channel invitation item; empty for menus without it.
    std::wstring channelText;
    // The position (from 1) that shows the shield mark, 0 for none.
    int nShieldPosition = 0;
    // A further position with the mark, 0 for none.
    int nSecondMark = 0;
    CPoint ptScreen;

    bool IsGrayed(UINT nID) const { return grayed.count(nID) != 0; }
};

// Tracks the skinned menu with its greyed entries, texts and marks; the
// commands go to the owner.
void TrackFlockMenu(const stFlockMemberMenu& menu, CWnd* pOwner);

class CWyFlockUserListCtrl : public CFreeFlexListCtrl {
public:
    enum { WM_MEMBER_MENU = WM_USER + 100 };
    enum { TIMER_SHOW_TIPS = 1, TIMER_HIDE_TIPS = 2, TIPS_MS = 1000 };
    enum { COLUMN_ROLE = 0, COLUMN_MEMBER = 1 };
    enum { IMAGE_CREATOR = 3, IMAGE_ADMIN = 4, IMAGE_NONE = 255 };
    static constexpr COLORREF kNameColor = RGB(39, 69, 90);

    CWyFlockUserListCtrl();
    ~CWyFlockUserListCtrl() override;

    // Reported and nothing done without a parent window; else the image
    // list, no rows and the two columns.
    void InitList();
    // Every member of the flock anew, sorted once; false for an unknown flock.
    bool InternalAddFlockUser();
    // Every member's rows refreshed (missing ones added), sorted once.
    bool InternalUpdateUserList();
    // False when the user is listed already, the flock is unknown or he
    // is no member.
    bool AddUser(uint32_t dwUserID, bool bSort);
    // Refreshes every row of the member, or adds him when he has none.
    bool UpdateUser(const stFlockUser* pMember, bool bSort);
    void RemoveUser(uint32_t dwUserID);
    // The member's row becomes the only selected one, scrolled into view.
    void SelectUser(uint32_t dwUserID);
    // The reply to 6/54: shows the manager's menu for the pending member.
    void ShowUserMenu(uint32_t dwUserID, bool bCardEditable);
    void ShowUserInfoTips();

    // SortItems over two column-1 cells, with the list as data: negative
    // puts the first member first. States 6, 3, 7, 5, 4, 2 lead in that
    // order (another's invisible counts as offline); within a state the
    // creator, the administrators and the own user come first, then the
    // texts, case-sensitively, then the smaller id.
    static int S_ListCompare(void* pFirst, void* pSecond, void* pData);

    // The row of the user, -1 when he has none.
    int FindUserRow(uint32_t dwUserID);

    uint32_t m_dwFlockID = 0;
    CWnd* m_pActualParent = nullptr;
    // Pops a menu with the chat window as its owner; the skinned menu
    // tracked unless a test puts its own.
    std::function<void(const stFlockMemberMenu& menu, CWnd* pOwner)> m_showMenu;
    // The pending manager menu.
    bool m_bPendingMenu = false;
    uint32_t m_dwPendingUser = 0;
    CPoint m_ptPending{0, 0};

protected:
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void SetUserItem(int nRow, const stFlockUser& member);
    void Sort();
    void PopMenu(const stFlockMemberMenu& menu);
    void BuildOwnMenu(bool bCreator, stFlockMemberMenu& menu) const;
    void BuildManagerMenu(const stFlockUser& member, bool bOffline, bool bCardEditable, stFlockMemberMenu& menu) const;
    void BuildMemberMenu(const stFlockUser& member, bool bOffline, stFlockMemberMenu& menu) const;
    void RestartTimer(UINT_PTR nID);
    void StopTimer(UINT_PTR nID);
    void HideTips();

    int m_nDataColumn = -1;
    int m_nHoverRow = -1;
    int m_nTipsRow = -1;
    bool m_bTipsShown = false;
    bool m_bMouseLeft = false;
};
