#pragma once
// The library's general owner-drawn tree: groups (root items) that expand
// and collapse, each holding leaves and further groups, leaves shown before
// the groups of the same parent. Single or multiple selection among the
// leaves of one group, hover marks, and dragging the selected leaves onto a
// group with automatic scrolling near the edges (timer 203) and opening of
// a group the drag rests on (timer 204). The tree never moves items on a
// drop: it reports the drop to OnDragItemToRoot.
//
// Changes only mark the layout; timer 205 lays out once per burst, 50 to
// 100 ms after the last change. Clicks and double clicks reach the tree's
// own window as WM_NOTIFY NM_CLICK, NM_RCLICK and NM_DBLCLK.
// Derived trees and their owners read and write the public members.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeTreeWnd.h"
#include "FreeUI/zCommonTreeCtrlItem.h"

#include <list>
#include <vector>

// Geometry; the derived trees change fields directly.
struct stCommonTreeMetrics {
    // Every leaf image.
    int nImageWidth = 16, nImageHeight = 16;
    // The button's hit area is a square of the width.
    int nRootButtonWidth = 16, nRootButtonHeight = 16;
    // Around images and after texts.
    int nPad = 1;
    int nRowGap = 1;
    // Also the line step of the scroll arrows.
    int nItemHeight = 18;
    int nRootHeight = 18;
    // Before the item's indent.
    int nItemLeft = 1;
    int nRootLeft = 4;
    int nEmptyTextWidth = 40;
    int nIndentStep = 10;
    // Rows are this much narrower on each side than the view;
    // GetCursorPosEnum adds it to the cursor's y.
    int nViewInset = 4;
};

using stCommonTreeRow = stTreeRow<wyCommonTreeCtrlItem>;

class wyCommonTreeCtrl : public CFreeTreeWnd, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(wyCommonTreeCtrl)
public:
    enum { TIMER_AUTOSCROLL = 203, TIMER_HOVER_EXPAND = 204 };

    wyCommonTreeCtrl();
    ~wyCommonTreeCtrl() override;

    // -- items ----------------------------------------------------------------
    // hParent: a group, a leaf (which becomes a group) or CTI_ROOT; null is
    // refused. bIndent adds the indent step to the parent's indent.
    wyCommonTreeCtrlItem* InsertItem(UINT nMask, LPCTSTR pszText, int nImage, int nHeadImage, bool bIndent, wyCommonTreeCtrlItem* hParent);
    wyCommonTreeCtrlItem* InsertRootItem(LPCTSTR pszText, int nExpandedImage, int nCollapsedImage, wyCommonTreeCtrlItem* hParent);
    // The item with its descendants; every reference the tree holds to any
    // of them (focus, hover, selection, drag list) is cleared.
    BOOL DeleteItem(wyCommonTreeCtrlItem* hItem);
    // The item's leaves, not its groups.
    BOOL DeleteNoRootChildItems(wyCommonTreeCtrlItem* hItem);
    void DeleteChildItems(std::list<wyCommonTreeCtrlItem*> items);
    const CString& GetItemText(wyCommonTreeCtrlItem* hItem);
    BOOL SetItemText(wyCommonTreeCtrlItem* hItem, LPCTSTR pszText);
    // The image setters repaint the item; FALSE without the list they need.
    BOOL SetItemImage(wyCommonTreeCtrlItem* hItem, int nImage);
    BOOL SetHeadImage(wyCommonTreeCtrlItem* hItem, int nImage);
    BOOL SetItemRootImage(wyCommonTreeCtrlItem* hItem, int nExpandedImage, int nCollapsedImage);
    void SetItemClrText(wyCommonTreeCtrlItem* hItem, COLORREF clrText);
    // The root buttons' list, not owned.
    void SetImageList(CImageList* pImageList);
    void SetDraggingCursor(HINSTANCE hModule, UINT nID);

    // CTI_ROOT for a top-level item.
    wyCommonTreeCtrlItem* GetParentItem(wyCommonTreeCtrlItem* hItem);
    // The parent as stored (the hidden root for a top-level item).
    wyCommonTreeCtrlItem* GetItemParent(wyCommonTreeCtrlItem* hItem);
    // In display order: bFirst the first child, else the last leaf, or the
    // last group when there are no leaves.
    wyCommonTreeCtrlItem* GetChildItem(wyCommonTreeCtrlItem* hParent, bool bFirst);
    // The sibling after the item in display order (after the last leaf,
    // the first group). The code is not looked at.
    wyCommonTreeCtrlItem* GetNextItem(wyCommonTreeCtrlItem* hItem, UINT nCode = TVGN_NEXT);
    BOOL IsRootItem(wyCommonTreeCtrlItem* hItem);
    BOOL IsRootExpand(wyCommonTreeCtrlItem* hItem);
    BOOL ItemHasChildren(wyCommonTreeCtrlItem* hItem);
    // The first item of that id in display order, groups' children after
    // the group itself.
    wyCommonTreeCtrlItem* GetItemByID(std::list<wyCommonTreeCtrlItem*>& items, UINT nID);
    BOOL GetItemRect(UINT nID, RECT& rc);
    void GetActualClient(wyCommonTreeCtrlItem* hItem, RECT& rc);
    // Leaves and groups of the item (null or CTI_ROOT: the top level) each
    // by StableSortItems.
    BOOL SortChildrenCB(wyCommonTreeCtrlItem* hItem, PFNTVCOMPARE pfnCompare);
    // Always opens: clears the collapsed mark, lays out and repaints.
    BOOL Expand(wyCommonTreeCtrlItem* hItem);
    // Every item of the list below the top level, and their descendants.
    void ExpandChildren(std::list<wyCommonTreeCtrlItem*>& items, bool bExpand);
    // Lays out again, bars untouched, and scrolls to the top.
    void RecountItems();
    void ResetHoverColor();
    void ResetSelectColor();

    // -- selection and hit tests ------------------------------------------
    wyCommonTreeCtrlItem* HitTest(POINT pt);
    wyCommonTreeCtrlItem* GetItemFromPoint(std::list<wyCommonTreeCtrlItem*>& items, POINT pt);
    E_CommonCursorPos GetCursorPosEnum(wyCommonTreeCtrlItem* hItem);
    // The click rule: focuses a root or builds a selection of sibling
    // leaves (Shift and Ctrl in a multi-selection tree); answers the part
    // under the cursor.
    E_CommonCursorPos ClickItem(wyCommonTreeCtrlItem* hItem, bool bToggle);
    // Opens the item's ancestors, scrolls it into view and clicks it.
    bool SelectItem(wyCommonTreeCtrlItem* hItem);
    wyCommonTreeCtrlItem* GetSelectedItem();
    wyCommonTreeCtrlItem* GetNextSelectedItem(wyCommonTreeCtrlItem* hItem);
    void DeselectAll();
    void ScrollToItem(wyCommonTreeCtrlItem* hItem);
    void ClampScrollPos();
    // Repaints the item of that id at once.
    void InvalidateItem(int nID);
    void InvalidateItem(wyCommonTreeCtrlItem* hItem);
    // Lays out at once and repaints the whole window.
    void Invalidate(int nUnused = 0);
    void RecalcLayout_Do();

    // -- virtual operations for derived trees -----------------------------
    // A drag of items ended over hRoot or one of its leaves.
    virtual void OnDragItemToRoot(wyCommonTreeCtrlItem* hRoot, std::vector<wyCommonTreeCtrlItem*>& items);
    // A click toggled a root, or Expand opened it; before the layout.
    virtual void OnItemExpand(wyCommonTreeCtrlItem* hItem);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Shared by every common tree; the first insertion takes the
    // application's default font when it is still unset.
    static CFont* s_pTreeFont;

    wyCommonTreeCtrlItem* m_hRoot = nullptr;
    std::vector<stCommonTreeRow> m_vecRows;
    POINT m_ptDragStart = {0, 0};
    // Leaves of one parent.
    std::vector<wyCommonTreeCtrlItem*> m_vecSelItems;
    std::vector<wyCommonTreeCtrlItem*> m_vecDragItems;
    wyCommonTreeCtrlItem* m_hFocusRoot = nullptr;
    wyCommonTreeCtrlItem* m_hHoverItem = nullptr;
    wyCommonTreeCtrlItem* m_hHoverRoot = nullptr;
    wyCommonTreeCtrlItem* m_hExpandPending = nullptr;
    // Items inserted less items deleted.
    int m_nItemCount = 0;
    // The id of the next item: ids only grow, so an id never names two
    // items, deleted ones included.
    UINT m_nNextID = 0;
    int m_nAutoScrollStep = 0;
    bool m_bDragging = false;
    CImageList* m_pImageList = nullptr;      // not owned
    CImageList* m_pRootImageList = nullptr;  // owned while m_bOwnRootImageList
    CImageList* m_pRootImageListSrc = nullptr;
    bool m_bOwnRootImageList = false;
    HCURSOR m_hDraggingCursor = nullptr;
    bool m_bMultiSel = false;
    // A click toggles a root only on its button.
    bool m_bExpandByButton = true;
    // Leaf texts are clipped 5 pixels past the row instead of at their width.
    bool m_bClipText = false;
    COLORREF m_clrHoverDraw = 0;
    COLORREF m_clrHover = RGB(232, 249, 255);
    COLORREF m_clrSelDraw = 0;
    COLORREF m_clrSel = RGB(221, 244, 255);
    CBrush m_brHover;
    CBrush m_brSel;
    COLORREF m_clrBack = RGB(255, 255, 255);
    stCommonTreeMetrics m_metrics;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override { return {}; }
    // The hover and selection colours (and an owned arrow list) follow the
    // tree's own record.
    void RecolourColours() override { UpdateColours(); }
    void LayoutRows() override;
    void DrawRows(CDC& dc, const CRect& rcUpdate, const CRect& rcView) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    bool EnsureRoot();
    wyCommonTreeCtrlItem* LinkItem(wyCommonTreeCtrlItem* pItem, wyCommonTreeCtrlItem* hParent, bool bIndent);
    void DeleteTree(wyCommonTreeCtrlItem* pItem);
    void Forget(wyCommonTreeCtrlItem* pItem);
    void AfterDelete();
    void MoveItems(std::list<wyCommonTreeCtrlItem*>& items, int& y, int nRowRight);
    bool DrawItems(std::list<wyCommonTreeCtrlItem*>& items, CDC& dc, const CRect& rcUpdate, const CRect& rcView, bool& bSeenVisible);
    int LastBarPos();
    E_CommonCursorPos PartAt(wyCommonTreeCtrlItem* pItem, CPoint pt);
    void ClearSelection();
    void AddToSelection(wyCommonTreeCtrlItem* pItem);
    void SelectRange(wyCommonTreeCtrlItem* pAnchor, wyCommonTreeCtrlItem* pItem);
    void ClickLeaf(wyCommonTreeCtrlItem* pItem);
    void AutoScroll(int y);
    void PostThumbTrack(int nStep);
    void UpdateHover(wyCommonTreeCtrlItem* pItem);
    void ClearHoverMark(wyCommonTreeCtrlItem*& pItem);
    void Drop(CPoint point);
    void SendNotify(UINT nCode);
    void UpdateColours();

    // The group a drop goes to, while its report runs: cleared when the
    // report deletes it.
    wyCommonTreeCtrlItem* m_pDropTarget = nullptr;
};
