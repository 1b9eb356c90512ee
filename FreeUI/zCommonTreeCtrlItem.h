#pragma once
// One item of the common tree: a group (root item) holding leaves and
// further groups, or a leaf drawn from up to three images and a text.
// Items are made and deleted only by their tree, which reads and writes
// their fields directly.
#include "FreeUI/TreeSupport.h"
#include "Platform/Afx/Afx.h"

#include <list>

class wyCommonTreeCtrl;

// The part of an item under a point.
enum E_CommonCursorPos {
    CCP_ITEM = 1,        // the item, on none of the parts below
    CCP_TEXT = 2,        // a leaf's text
    CCP_IMAGE = 4,       // one of a leaf's images
    CCP_ROOTBUTTON = 5,  // a root's expand button
    CCP_ROOTTEXT = 6,    // a root's text
};

// The parts of a leaf to draw (m_nMask).
enum {
    COMMONTREE_MASK_TEXT = 1,
    COMMONTREE_MASK_IMAGE = 2,
    COMMONTREE_MASK_HEAD = 4,
    COMMONTREE_MASK_RIGHT = 8,
};

class wyCommonTreeCtrlItem {
public:
    wyCommonTreeCtrlItem() = default;
    // Frees the item's own data, not the items in its lists.
    virtual ~wyCommonTreeCtrlItem() = default;
    wyCommonTreeCtrlItem(const wyCommonTreeCtrlItem&) = delete;
    wyCommonTreeCtrlItem& operator=(const wyCommonTreeCtrlItem&) = delete;

    // Paints the item at offset (client = content + offset); 1.
    virtual int DrawItem(CImageList* pImageList, CDC& dc, CPoint& ptOffset, wyCommonTreeCtrl* pTreeCtrl);
    // The part under pt, in content coordinates; the tree's font is
    // selected into pDC for measuring.
    E_CommonCursorPos HitTest(wyCommonTreeCtrl* pTreeCtrl, CPoint pt, CDC* pDC) const;

    std::list<wyCommonTreeCtrlItem*> m_listGroups;
    std::list<wyCommonTreeCtrlItem*> m_listItems;
    int m_nImage = 0;
    int m_nHeadImage = 0;
    int m_nRightImage = 0;
    int m_nExpandedImage = 0;
    int m_nCollapsedImage = 0;
    int m_nIndent = 0;
    CString m_strText;
    COLORREF m_clrText = 0;
    bool m_bSelected = false;
    bool m_bHover = false;
    RECT m_rect = {0, 0, 0, 0};
    // Measured at the last draw.
    SIZE m_sizeText = {0, 0};
    bool m_bClipText = false;
    bool m_bTextFits = true;
    UINT m_nID = 0;
    // The owner's data; the derived trees keep a pointer to their record here.
    DWORD_PTR m_dwData = 0;
    UINT m_nMask = 0;
    bool m_bRoot = false;
    bool m_bCollapsed = true;
    wyCommonTreeCtrlItem* m_hParent = nullptr;

private:
    void DrawRoot(CImageList* pImageList, CDC& dc, const CRect& rc, wyCommonTreeCtrl* pTree);
    void DrawSubItem(CImageList* pImageList, CDC& dc, const CRect& rc, wyCommonTreeCtrl* pTree);
};

// The tree-view API's special handles as common tree items.
inline wyCommonTreeCtrlItem* const CTI_ROOT = TreeHandle<wyCommonTreeCtrlItem>(TVI_ROOT);
