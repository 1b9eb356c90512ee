/*
 * Creates the columns and keeps the selection and the sort state for the result lists. SortRows
 * hands the list itself to the compare function, which can then read the sort column and pass its
 * key order through Ordered. A derived list either lets SortOnClick move the state or moves it
 * itself and calls SortRows.
 */
#include "IM/Search/FindFlexList.h"

BOOL CFindFlexList::CreateWithColumns(CWnd* pParent, UINT nID, const RECT& rect, const stFindColumn* pColumns, size_t nColumns)
{
    if (!Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, pParent, nID))
        return FALSE;
    DeleteAllItems();
    for (size_t i = 0; i < nColumns; ++i) {
        stCOLUMN column;
        column.strText = pColumns[i].pszTitle;
        column.nWidth = pColumns[i].nWidth;
        column.nPosition = static_cast<int>(i);
        column.nType = pColumns[i].nKind;
        InsertColumn(&column);
    }
    return TRUE;
}

void CFindFlexList::SelectFirstRow()
{
    if (GetItemCount() == 0)
        return;
    ClearSelVec();
    SetCurSel(0);
    Invalidate();
}

int CFindFlexList::SelectedRow() const
{
    POSITION pos = GetFirstSelectedItemPosition();
    return pos ? GetNextSelectedItem(pos) : -1;
}

INT_PTR CFindFlexList::CellNumber(int nRow, int nColumn) const
{
    // Nothing is checked here: the caller must first rule out the -1 of SelectedRow.
    return m_vecRows[static_cast<size_t>(nRow)]->vecCells[static_cast<size_t>(nColumn)]->m_dwData;
}

int CFindFlexList::Ordered(int nKeyOrder, const CFreeFlexBaseItem& first, const CFreeFlexBaseItem& second) const
{
    // Tops grow downwards: with the first cell at 40 and the second at 20 the result is -1, and
    // the first cell goes ahead.
    if (nKeyOrder == 0)
        return first.m_rect.top > second.m_rect.top ? -1 : 1;
    return m_bAscending ? nKeyOrder : -nKeyOrder;
}

void CFindFlexList::SortRows(PFNFLEXCOMPARE pfnCompare)
{
    SortItems(pfnCompare, this, m_nSortColumn);
    Invalidate();
}

void CFindFlexList::SortOnClick(int nColumn, PFNFLEXCOMPARE pfnCompare)
{
    if (m_bSort && nColumn == m_nSortColumn) {
        m_bAscending = !m_bAscending;
    } else {
        m_nSortColumn = nColumn;
        m_bSort = true;
    }
    SortRows(pfnCompare);
}
