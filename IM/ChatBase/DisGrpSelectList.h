#pragma once
// The list of the people chosen for a discussion group: column 0 holds
// "*" for a row its owner may remove and nothing for a fixed one, column 1
// the head and the text; each row's data is the user id (the row's own
// data word). A released left button tells the notify window with
// WM_DISGRPSELECT_CLICK: WPARAM TRUE when a selected row has "*", LPARAM
// 1 when any row is selected. UI thread only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>

const UINT WM_DISGRPSELECT_CLICK = WM_USER + 211;

class CDisGrpSelectList : public CFreeFlexListCtrl {
    DECLARE_DYNAMIC(CDisGrpSelectList)
public:
    enum { COLUMN_MARK = 0, COLUMN_NAME = 1 };

    CDisGrpSelectList();
    ~CDisGrpSelectList() override;

    // Orders two rows (stFLEXROW*) by their user ids: the own user first
    // whatever his state, then by presence 6, 3, 7, 5, 4 and every other
    // state, equal states by id. Negative puts the first before the second.
    static int S_ListCompare(void* pRow1, void* pRow2, void* pSortData);

    // Appends a row; its index.
    int AddRow(uint32_t dwUserID, const wchar_t* pszText, int nHeadImage, bool bRemovable);
    bool IsRemovable(int nRow);
    uint32_t UserOf(int nRow);
    void Sort();

    HWND m_hNotifyWnd = nullptr;
    // The column of the row data setter; -1 the whole row.
    int m_nDataColumn = -1;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
