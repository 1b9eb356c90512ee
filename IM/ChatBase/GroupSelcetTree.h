#pragma once
// The tree of contacts to choose people from: friend groups or flocks as
// group nodes, their people as leaves. The discussion-group contact
// selection and the flock invitation use it. Each leaf's item data points
// to a stGroupSelectRecord its owner allocates and frees; group nodes are
// root items. Clicks go to the notify window with SendMessage:
// - WM_GROUPSELECT_CLICK after a released left button: WPARAM -1 when the
//   first selected item (else the focused item) has children, the user id
//   when it is a leaf with a record, else 0; LPARAM 1 for a leaf with a
//   record, else 0;
// - WM_GROUPSELECT_RCLICK and WM_GROUPSELECT_DBLCLK, both 0, 0.
// A leaf whose text is 145 pixels wide or more shows it in the signature
// tip while the pointer rests on it. UI thread only.
#include "FreeUI/wyCommonTreeCtrl.h"

#include <cstdint>
#include <vector>

const UINT WM_GROUPSELECT_CLICK = WM_USER + 201;
const UINT WM_GROUPSELECT_RCLICK = WM_USER + 202;
const UINT WM_GROUPSELECT_DBLCLK = WM_USER + 203;

// A leaf's person: the flock he is shown from, 0 among the friend groups.
struct stGroupSelectRecord {
    uint32_t dwUserID = 0;
    uint32_t dwFlockID = 0;
};

class CGroupSelectTree : public wyCommonTreeCtrl {
    DECLARE_DYNAMIC(CGroupSelectTree)
public:
    // Leaves narrower than this show no tip.
    enum { TIP_MIN_WIDTH = 145 };

    CGroupSelectTree();
    ~CGroupSelectTree() override;

    // The leaf's record, or null for a group node or a leaf without one.
    static stGroupSelectRecord* RecordOf(wyCommonTreeCtrlItem* hItem);
    // Orders two leaves (LPARAMs of wyCommonTreeCtrlItem*) for
    // SortChildrenCB: present users before absent ones (states 0, 1 and 2
    // count as absent), then by name code unit by code unit, then by id.
    // In flock mode names and states come from the tree's flock, which
    // when gone answers 1; otherwise from the contact model. -1 puts the
    // first before the second.
    static int CALLBACK S_TreeCompare(LPARAM lItem1, LPARAM lItem2, LPARAM lTree);
    // Clears the leaves' selection and the focused node.
    void ClearSelection();
    // The selected items, or else the focused node; empty with neither.
    std::vector<wyCommonTreeCtrlItem*> SelectedItems() const;
    // Every node and leaf goes, the selection and the focus with them; the
    // owner frees the leaves' records.
    void DeleteAllNodes();

    HWND m_hNotifyWnd = nullptr;
    bool m_bFlockMode = false;
    uint32_t m_dwFlockID = 0xFFFFFFFFu;

protected:
    // The base tree tells its right clicks and double clicks to itself.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void Notify(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void ShowTipFor(wyCommonTreeCtrlItem* hItem);
};
