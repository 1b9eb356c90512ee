#pragma once
// The member list of the flock settings window's member page (and of the
// transfer dialog): one row per member with his role mark, his head and
// account, his name in the flock and his sex. Column 2 carries the row's
// data word, the member's user id. Sorted by presence, then role, the own
// user, name and id; the own invisible state counts as online. A release
// of the left button that leaves a row selected has the member page apply
// the rights to its buttons again. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>

struct stFlockUser;

class CFlockMemberManageList : public CFreeFlexListCtrl {
public:
    enum { COLUMN_ROLE = 0, COLUMN_ACCOUNT = 1, COLUMN_NAME = 2, COLUMN_SEX = 3 };
    enum { IMAGE_CREATOR = 3, IMAGE_ADMIN = 4, IMAGE_NONE = -1 };
    enum { ROW_HEIGHT = 20 };

    CFlockMemberManageList();

    // The image list and the four columns; call once the window exists.
    void InitColumns();
    // Every member of the flock anew, sorted; false for an unknown flock.
    bool InternalAddFlockUser();
    // True without change when the user has a row; else his row, unsorted.
    // False for an unknown flock or a user who is no member.
    bool AddUser(uint32_t dwUserID, bool bSort);
    // The member's rows refreshed in place, or his row added; then sorted.
    bool UpdateUser(const stFlockUser* pMember, bool bSort);
    // The row of the user, -1 without one.
    int FindUserRow(uint32_t dwUserID);
    // The user of the first selected row, 0 without a selection.
    uint32_t GetSelectedUser();

    // Column 2 whatever column is asked for.
    INT_PTR GetItemData(int nRow, int nCol) override;
    BOOL SetItemData(int nRow, INT_PTR nData, int nCol) override;

    // SortItems over two column-2 cells with the list as data: negative
    // puts the first member first.
    static int S_ListCompare(void* pFirst, void* pSecond, void* pData);

    uint32_t m_dwFlockID = 0;
    const int m_nDataColumn = COLUMN_NAME;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void SetUserItem(int nRow, const stFlockUser& member);
    void Sort();
};
