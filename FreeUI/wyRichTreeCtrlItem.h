#pragma once
// One row of the rich tree: a group (root item) or a leaf under it. Items
// are made and deleted only by their tree, which reads and writes their
// fields directly; an item paints its own row and tells which part of the
// row a point falls on.
#include "FreeUI/TreeSupport.h"
#include "Platform/Afx/Afx.h"

#include <list>

class wyRichTreeCtrl;

// The part of a row under a point.
enum E_CursorPos {
    CursorPos_Item = 1,         // the row, on none of the parts below
    CursorPos_Name = 2,         // a leaf's name
    CursorPos_Description = 3,  // a leaf's description, while descriptions are shown
    CursorPos_Image = 4,        // a leaf's head image
    CursorPos_Root = 5,         // a group's arrow or name
};

class wyRichTreeCtrlItem {
public:
    wyRichTreeCtrlItem() = default;
    // Frees the item's own data, not its children: the tree deletes those.
    virtual ~wyRichTreeCtrlItem() = default;
    wyRichTreeCtrlItem(const wyRichTreeCtrlItem&) = delete;
    wyRichTreeCtrlItem& operator=(const wyRichTreeCtrlItem&) = delete;

    // Paints the row at offset (client = content + offset) with the image
    // list the tree chose for it; 0 without painting for a null list.
    int DrawItem(CImageList* pImageList, CDC& dc, CPoint& offset, wyRichTreeCtrl* pTreeCtrl);
    // The selection and hover backgrounds: rc with its corners cut.
    static void DrawSelEffect(CDC* pDC, const CRect& rc, wyRichTreeCtrl* pTreeCtrl);
    static void DrawOverEffect(CDC* pDC, const CRect& rc, wyRichTreeCtrl* pTreeCtrl);
    // The part under pt: client x, content y that already carries the
    // tree's view inset. The boxes are measured from the indent rather
    // than from the row's left edge, so the leaf boxes lie 2 pixels left of
    // the painted parts, and the inset puts every box 4 pixels above them.
    E_CursorPos HitTest(wyRichTreeCtrl* pTreeCtrl, CPoint pt, CDC* pDC) const;

    std::list<wyRichTreeCtrlItem*> m_lstChildren;
    CString m_strText;
    CString m_strDescription;
    // Leaf: index in the small list. Group: the arrow while expanded.
    int m_nSmallImage = 0;
    // Leaf: index in the big list, -1 for none. Group: the arrow while collapsed.
    int m_nBigImage = 0;
    int m_nIndent = 0;
    COLORREF m_clrText = RGB(39, 69, 90);
    COLORREF m_clrDescription = RGB(129, 129, 129);
    COLORREF m_clrFrame = RGB(200, 210, 230);
    bool m_bEditing = false;
    bool m_bSelected = false;
    bool m_bChildSelected = false;
    bool m_bHover = false;
    // Content coordinates, set by the layout.
    RECT m_rcItem = {0, 0, 0, 0};
    // The owner's data; derived trees keep a pointer to their record here.
    DWORD_PTR m_dwData = 0;
    bool m_bRoot = false;
    bool m_bCollapsed = false;
    // Null until inserted; the hidden root's parent is TVI_ROOT.
    wyRichTreeCtrlItem* m_hParent = nullptr;

private:
    void DrawRootRow(CImageList* pImageList, CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree);
    void DrawBigRow(CImageList* pImageList, CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree);
    void DrawSmallRow(CImageList* pImageList, CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree);
    void DrawBigLines(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree);
    void DrawBigChannelLines(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree);
    void DrawSmallLine(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree);
    void DrawSmallChannelLine(CDC& dc, const CRect& rc, wyRichTreeCtrl* pTree);
    void DrawImageFrame(CDC& dc, int x, int y, int w, int h) const;
};

// The tree-view API's special handles as rich tree items.
inline wyRichTreeCtrlItem* const RTI_ROOT = TreeHandle<wyRichTreeCtrlItem>(TVI_ROOT);
inline wyRichTreeCtrlItem* const RTI_FIRST = TreeHandle<wyRichTreeCtrlItem>(TVI_FIRST);
inline wyRichTreeCtrlItem* const RTI_LAST = TreeHandle<wyRichTreeCtrlItem>(TVI_LAST);
