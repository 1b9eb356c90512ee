#pragma once
// The member list of a discussion-group chat window: one image-and-text
// cell a row (head and "name(id)"), the member's id as the row's data. A
// right click selects the row and pops the own menu (251) or the member
// menu (243), then tells the chat window whom the menu concerned
// (WM_USER+100); a double click starts a conversation with the member.
// The right pane sets the window and the group before creating it.
#include "IM/ChatBase/WyUserListCtrl.h"

#include <cstdint>

class CMultiChatUserList : public CWyUserListCtrl {
public:
    enum { WM_MEMBER_MENU = WM_USER + 100 };

    CMultiChatUserList();
    ~CMultiChatUserList() override;

    // The user of a row; 0 outside the rows.
    uint32_t UserAt(int nRow);
    // The row of a user, the last one when there are several; -1 for none.
    int LastRowOf(uint32_t dwUserID);
    void Sort();

    CWnd* m_pMainWnd = nullptr;
    uint32_t m_dwGroupID = 0;

protected:
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
