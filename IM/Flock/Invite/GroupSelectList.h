#pragma once
// The list of the people about to be invited into a flock: one column of
// head and "name(id)", each row's data the user id. A released left button
// tells the notify window with WM_GROUPSELECTLIST_CLICK: WPARAM TRUE when a
// selected row's text is "*", LPARAM 1 when any row is selected. UI thread
// only.
#include "FreeUI/FreeFlexListCtrl.h"

#include <cstdint>

const UINT WM_GROUPSELECTLIST_CLICK = WM_USER + 211;

class CGroupSelectList : public CFreeFlexListCtrl {
    DECLARE_DYNAMIC(CGroupSelectList)
public:
    CGroupSelectList();
    ~CGroupSelectList() override;

    // Appends a row; its index.
    int AddRow(uint32_t dwUserID, const wchar_t* pszText, int nHeadImage);
    uint32_t UserOf(int nRow);

    HWND m_hNotifyWnd = nullptr;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
