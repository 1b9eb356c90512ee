#pragma once
// What the result lists of the find pages share: their columns from a
// table, the first row selected after a fill, the row chosen, and the sort
// state a header click moves, with the order two sort keys give.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstddef>

struct stFindColumn {
    const wchar_t* pszTitle;
    int nWidth;
    int nKind;
};

class CFindFlexList : public CFreeFlexListCtrl {
public:
    // The window on the rectangle, with its columns.
    BOOL CreateWithColumns(CWnd* pParent, UINT nID, const RECT& rect, const stFindColumn* pColumns, size_t nColumns);
    // Row 0 alone selected and the list repainted, when there are rows.
    void SelectFirstRow();
    // The first selected row, or -1.
    int SelectedRow() const;
    // The number a row's cell carries.
    INT_PTR CellNumber(int nRow, int nColumn) const;

    bool m_bSort = false;
    int m_nSortColumn = 0;
    bool m_bAscending = true;

protected:
    // The sort column's order for a key comparison (negative, 0, positive)
    // of two cells: the direction applied, and equal keys putting the lower
    // cell on the screen first in either direction.
    int Ordered(int nKeyOrder, const CFreeFlexBaseItem& first, const CFreeFlexBaseItem& second) const;
    // Sorts the rows by the sort column and repaints.
    void SortRows(PFNFLEXCOMPARE pfnCompare);
    // A header click: the same column again reverses the order, another
    // one becomes the sort column in the direction kept; then the rows are
    // sorted.
    void SortOnClick(int nColumn, PFNFLEXCOMPARE pfnCompare);
};

// -1, 0 or 1 as a is below, equal to or above b.
template <class T>
int CompareKeys(const T& a, const T& b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
