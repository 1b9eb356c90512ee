#pragma once
// The owner-drawn user list the member lists of multi-person chats derive
// from: the library's flex list as a page of a tab window, with the one
// order member lists are sorted by. A row's column-0 cell carries the
// member's user id as its data word and his row text; his presence is read
// from the contact model at each comparison.
#include "FreeUI/FreeFlexListCtrl.h"
#include "FreeUI/wyTabWnd.h"

class CWyUserListCtrl : public CFreeFlexListCtrl, public IChildTabWnd {
public:
    CWyUserListCtrl() = default;
    ~CWyUserListCtrl() override;

    // The rectangle is already in the parent's client coordinates.
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override;
    CWnd* GetWnd() override { return this; }

    // For SortItems with sort data 0, over two column-0 cells: -1 puts the
    // first row first, else 1; never 0. Online states first, in the order
    // 6, 3, 7, 5, 4, then the own user's invisible state, then everything
    // else (another user's invisible counts as offline). The own user leads
    // among equal states; otherwise the row texts decide, case-sensitively,
    // and equal texts the smaller id. A member the model does not know is
    // reported and the pair answers -1.
    static int S_ListCompare(void* pFirst, void* pSecond, void* pData);
};
