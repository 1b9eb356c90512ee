#pragma once
// The owner-drawn two-level tree of the contact, latest-contact, flock and
// channel trees: groups that collapse, leaves under them with a head image,
// a name and a description, three view modes (every leaf big, the selected
// leaf big, every leaf small), hover and selection marks, keyboard moves,
// renaming a group in place, dragging a leaf onto a group and a stable sort.
//
// Changes only mark the layout; timer 205 lays out and repaints once per
// burst, so a list of thousands can be filled item by item. The tree sends
// nothing to its parent: derived trees learn of events through the virtual
// operations below and two messages to the tree's own window:
//   WM_FREEUI_RICHTREE_EDITCLOSED (wParam the group): the rename closed;
//     posted after a commit (the group holds the new name), sent on Escape.
//   WM_FREEUI_RICHTREE_LEAFENTER (wParam the leaf): Enter on a selected leaf.
// Derived trees and their owners read and write the public members.
#include "FreeUI/ColorizeCopies.h"
#include "FreeUI/FreeTreeWnd.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/wyRichTreeCtrlItem.h"

#include <list>
#include <vector>

class CFreeLimitedEdit;

#define WM_FREEUI_RICHTREE_EDITCLOSED (WM_USER + 630)
#define WM_FREEUI_RICHTREE_LEAFENTER (WM_USER + 631)

// Row geometry; derived trees change fields directly.
struct stRichTreeMetrics {
    int nBigImageWidth = 46, nBigImageHeight = 46;
    int nSmallImageWidth = 25, nSmallImageHeight = 25;
    // The arrow's hit area; the height is not used.
    int nRootImageWidth = 16, nRootImageHeight = 16;
    int nSmallImageTop = 4;
    // Also the top of a big row's name.
    int nBigImageTop = 8;
    // The arrow's hit area: top inset and horizontal margin.
    int nRootImageMargin = 4;
    // Row heights; the small and big ones are also the scroll line steps.
    int nSmallRowHeight = 33;
    int nBigRowHeight = 62;
    int nRootRowHeight = 24;
    int nSmallImageLeft = 5;
    int nBigImageLeft = 8;
    int nRootImageLeft = 5, nRootImageTop = 4;
    int nSmallTextLeft = 42;
    int nBigTextLeft = 66;
    // Also where the in-place edit starts.
    int nRootTextLeft = 21;
    // The hit width of an empty text.
    int nEmptyTextWidth = 0;
    int nRowGap = 1;
    // Rows are this much narrower on each side than the view; the cursor
    // tests add it to the cursor's y.
    int nViewInset = 4;
    int nIndentStep = 0;
    // 1: leaves draw channel lines (identifier and count).
    int nShowChannelInfo = 0;
    bool bImageFrame = false;
};

using stRichTreeRow = stTreeRow<wyRichTreeCtrlItem>;

class wyRichTreeCtrl : public CFreeTreeWnd, public CFreeColorizeCopies {
    DECLARE_DYNAMIC(wyRichTreeCtrl)
public:
    enum { EDIT_ID = 1 };
    enum { VIEW_BIG = 0, VIEW_SELECTED_BIG = 1, VIEW_SMALL = 2 };

    wyRichTreeCtrl();
    ~wyRichTreeCtrl() override;

    // -- resources ----------------------------------------------------------
    // Bitmap 125 of the module becomes the image behind a selected head.
    void SetBackImage(HINSTANCE hModule);
    // Groups draw their arrows from a recoloured copy of the list, which
    // the tree owns and rebuilds on every recolouring.
    void SetRootImageList(CImageList* pList);
    // The hover colours are recoloured before use, the selection ones not.
    void SetColors(COLORREF clrOverFill, COLORREF clrOverFrame, COLORREF clrSelFill, COLORREF clrSelFrame);
    void SetDraggingCursor(HINSTANCE hInst, UINT nID);

    // -- items ----------------------------------------------------------------
    // hParent: a group or RTI_ROOT. hInsertAfter: RTI_FIRST, RTI_LAST or a
    // sibling; null or an item that is no sibling appends at the end.
    wyRichTreeCtrlItem* InsertItem(LPCWSTR pszText, LPCWSTR pszDescription, int nBigImage, int nSmallImage,
                                   wyRichTreeCtrlItem* hParent, wyRichTreeCtrlItem* hInsertAfter);
    wyRichTreeCtrlItem* InsertRootItem(LPCWSTR pszText, int nImageExpanded, int nImageCollapsed, wyRichTreeCtrlItem* hInsertAfter);
    // The item and its subtree; every reference the tree holds to any of
    // them is cleared. 0 for null and for the hidden root.
    int DeleteItem(wyRichTreeCtrlItem* hItem);
    const CString& GetItemText(wyRichTreeCtrlItem* hItem);
    // None of the setters repaints.
    int SetItemText(wyRichTreeCtrlItem* hItem, LPCWSTR pszText);
    int SetItemDescription(wyRichTreeCtrlItem* hItem, LPCWSTR pszDescription);
    int SetItemTextColor(wyRichTreeCtrlItem* hItem, COLORREF clrText);
    int GetItemBigImage(wyRichTreeCtrlItem* hItem, int& nImage);
    // 0 when the list the image belongs to is not set.
    int SetItemBigImage(wyRichTreeCtrlItem* hItem, int nImage);
    int SetItemSmallImage(wyRichTreeCtrlItem* hItem, int nImage);
    int SetItemRootImage(wyRichTreeCtrlItem* hItem, int nImageExpanded, int nImageCollapsed);
    // RTI_ROOT for a top-level item.
    wyRichTreeCtrlItem* GetParentItem(wyRichTreeCtrlItem* hItem);
    // RTI_ROOT: the first top-level item.
    wyRichTreeCtrlItem* GetChildItem(wyRichTreeCtrlItem* hParent);
    wyRichTreeCtrlItem* GetNextItem(wyRichTreeCtrlItem* hItem, bool bNext);
    bool IsRootItem(wyRichTreeCtrlItem* hItem);
    // Marks the layout; the group is redrawn at the next tick.
    int Expand(wyRichTreeCtrlItem* hItem, bool bExpand);
    // True when the group is COLLAPSED, so Expand(g, IsExpend(g)) toggles.
    bool IsExpend(wyRichTreeCtrlItem* hItem);
    void ExpandChildren(std::list<wyRichTreeCtrlItem*>& items, bool bExpand);
    // Collapses the expanded groups and remembers them for UnCollapseAll.
    void CollapseAll(std::list<wyRichTreeCtrlItem*>& items);
    void UnCollapseAll(bool bUnused = true);
    // Sorts the children of p->hParent (RTI_ROOT: the top level); see
    // StableSortItems. No layout; the owner follows with Invalidate.
    int SortChildrenCB(TVSORTCB* p);

    // -- selection, hit tests, editing ------------------------------------
    // The item whose row holds (pt.x, pt.y + scroll), walking the list and
    // the children of its expanded groups.
    wyRichTreeCtrlItem* GetItemFromPoint(std::list<wyRichTreeCtrlItem*>& items, CPoint& pt);
    // Selects a leaf or a group (null clears a selected leaf) and answers
    // the part under the cursor; a group toggles with bToggle.
    E_CursorPos DoSelectItem(wyRichTreeCtrlItem* hItem, bool bToggle);
    // Opens the item's groups, scrolls it into view and selects it.
    bool SelectItem(wyRichTreeCtrlItem* hItem);
    E_CursorPos GetCursorPosEnum(wyRichTreeCtrlItem* hItem);
    // The row in client coordinates.
    void GetActualClient(wyRichTreeCtrlItem* hItem, CRect& rc);
    // The edit appears when the group's row is next painted.
    void EditLabel(wyRichTreeCtrlItem* hItem);
    void ScrollToItem(wyRichTreeCtrlItem* hItem);
    void InvalidateItem(wyRichTreeCtrlItem* hItem);
    // Lays out at once and repaints the whole window.
    void Invalidate(BOOL bErase = TRUE);
    // Only marks the layout changed.
    void InvalidateEffective(int nUnused = 0);
    void RecalcLayout_Do();

    // -- virtual operations for derived trees -----------------------------
    virtual void OnDragItemToRoot(wyRichTreeCtrlItem* hTargetRoot, wyRichTreeCtrlItem* hDraggedItem);
    // Fills the channel texts of a leaf: [0] its identifier, [1] its count.
    virtual void GetExtraInfo(wyRichTreeCtrlItem* hItem, void* pExtraInfo);
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override;
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override;
    BOOL SetBright(int nBright, int nContrast) override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The row height of an item in the current view mode.
    int RowHeight(const wyRichTreeCtrlItem* pItem) const;
    // Whether a leaf is drawn and hit-tested with the big layout.
    bool IsBigLeaf(const wyRichTreeCtrlItem* pItem) const;
    // Places and shows the in-place edit over a group row being renamed.
    void ShowEditOver(wyRichTreeCtrlItem* pItem, const CRect& rcRow);
    // The selected-item image that is drawn: the tree's, else the shared one.
    CBitmap* SelectImage();
    // The key colour of the selected-item image as recoloured now.
    COLORREF SelectKeyColor();

    wyRichTreeCtrlItem* m_hRoot = nullptr;
    std::vector<stRichTreeRow> m_vecRows;
    std::list<wyRichTreeCtrlItem*> m_lstDragCollapsed;
    POINT m_ptPress = {0, 0};
    CBitmap m_bmpSelect;
    CBitmap m_bmpSelectOrig;
    COLORREF m_clrKeyColorized = FREEUI_KEY_COLOR;
    COLORREF m_clrKey = FREEUI_KEY_COLOR;
    wyRichTreeCtrlItem* m_hSelItem = nullptr;
    // The selected group, the group of the selected leaf, or the group
    // being renamed.
    wyRichTreeCtrlItem* m_hCurRoot = nullptr;
    wyRichTreeCtrlItem* m_hHoverItem = nullptr;
    wyRichTreeCtrlItem* m_hHoverRoot = nullptr;
    // The leaf the left button went down on: a drag candidate.
    wyRichTreeCtrlItem* m_hPressItem = nullptr;
    // VIEW_BIG, VIEW_SELECTED_BIG or VIEW_SMALL; owners set it and then
    // mark the layout.
    int m_nViewMode = VIEW_BIG;
    bool m_bDragging = false;
    bool m_bShowDescription = false;
    CImageList* m_pBigImageList = nullptr;    // not owned
    CImageList* m_pSmallImageList = nullptr;  // not owned
    CImageList* m_pRootImageList = nullptr;   // owned while m_bOwnRootImageList
    CImageList* m_pRootImageListSrc = nullptr;
    bool m_bOwnRootImageList = false;
    HCURSOR m_hDraggingCursor = nullptr;
    stRichTreeMetrics m_metrics;
    COLORREF m_clrOverFill = RGB(232, 249, 255);
    COLORREF m_clrOverFrame = RGB(212, 237, 255);
    COLORREF m_clrSelFill = RGB(221, 244, 255);
    COLORREF m_clrSelFrame = RGB(179, 215, 241);
    // The colours in use: the hover ones recoloured, the selection ones as set.
    COLORREF m_clrOverFillEff = 0;
    COLORREF m_clrOverFrameEff = 0;
    COLORREF m_clrSelFillEff = 0;
    COLORREF m_clrSelFrameEff = 0;
    CBrush m_brOverFill;
    CBrush m_brOverFrame;
    CBrush m_brSelFill;
    CBrush m_brSelFrame;
    CFreeLimitedEdit* m_pEdit = nullptr;

protected:
    std::vector<stColorizeCopy> ColorizeCopies() override;
    void RecolourColours() override;
    void LayoutRows() override;
    void DrawRows(CDC& dc, const CRect& rcUpdate, const CRect& rcView) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnEditKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    bool EnsureRoot();
    wyRichTreeCtrlItem* LinkItem(wyRichTreeCtrlItem* pItem, wyRichTreeCtrlItem* hParent, wyRichTreeCtrlItem* hInsertAfter);
    void DeleteSubtree(wyRichTreeCtrlItem* pItem);
    void Forget(wyRichTreeCtrlItem* pItem);
    bool IsInSubtree(wyRichTreeCtrlItem* pItem, wyRichTreeCtrlItem* pTop) const;
    void MoveItems(std::list<wyRichTreeCtrlItem*>& items, int x, int& y, int nRowWidth);
    void DrawItems(std::list<wyRichTreeCtrlItem*>& items, CDC& dc, const CRect& rcUpdate, const CRect& rcView);
    CImageList* ImageListFor(wyRichTreeCtrlItem* pItem);
    int LineStep() const;
    void StartDrag();
    void UpdateHover(wyRichTreeCtrlItem* pItem);
    // The part of the item under the cursor.
    E_CursorPos CursorPart(wyRichTreeCtrlItem* pItem);
    void ClearHover();
    void CommitEdit();
    void CancelEdit();
    void CloseEditSilently();
    bool IsEditVisible() const;
    bool HandleKeyDown(UINT nKey);
    wyRichTreeCtrlItem* KeyTarget(UINT nKey);
    wyRichTreeCtrlItem* SelectedGroup() const;
    wyRichTreeCtrlItem* SelectedLeaf() const;
    void UpdateColours();
    void RebuildRootImageList();
};
