#pragma once
// The lists of the manager and member pages: a role-and-id column and a
// nickname column, sorted by a header click. Column 0 cells keep the
// row's role in their data word, the row's data word is the user id. A
// click on a column sorts by it, ascending first, then flipping at every
// click; rows of equal keys swap their order at each sort. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>
#include <string>

class CChannelRoleList : public CFreeFlexListCtrl {
public:
    enum { COLUMN_ID = 0, COLUMN_NICK = 1 };

    // The two columns with their headers and widths, the role icons as the
    // image list (the head-image manager's, when there is one).
    void InitColumns(const wchar_t* pszIDTitle, int nIDWidth, const wchar_t* pszNickTitle, int nNickWidth);
    // A row at the end: the role's icon of the head-image manager (bAltRow
    // its second row) and the id, the nickname; answers its index. The row
    // takes its place at the next sort (SortRows), which callers run after
    // adding.
    int AddRoleRow(uint32_t dwUserID, uint8_t byRole, bool bAltRow, const std::wstring& nick);
    // The first row of the user, -1 without one.
    int FindUserRow(uint32_t dwUserID);
    uint32_t RowUser(int nRow) { return static_cast<uint32_t>(GetItemData(nRow, -1)); }
    uint8_t RowRole(int nRow) { return static_cast<uint8_t>(GetItemData(nRow, COLUMN_ID)); }
    // The first selected row, -1 without a selection.
    int FirstSelectedRow();

    // Sorts by the sort column in the current direction.
    void SortRows();
    // The header click on nColumn: its mark shows the direction used, the
    // rows are sorted, the next click goes the other way.
    void OnColumnClick(int nColumn);

    bool m_bAscending = true;
    int m_nSortColumn = 0;

private:
    static int CompareCells(void* pFirst, void* pSecond, void* pList);
};

// The list of the manager pages.
class CChannelManagerInfoList : public CChannelRoleList {
};

// The list of the member page.
class CChannelVIPInfoList : public CChannelRoleList {
};
