#pragma once
// What the owner-drawn trees share outside their window: the tree-view
// API's special handles as item pointers, the stable sort of a child list
// with the caller's compare function, the rows of a layout, and measuring
// texts as they are painted.
#include "Platform/Afx/Afx.h"

#include <list>
#include <new>
#include <vector>

// TVI_ROOT, TVI_FIRST and TVI_LAST as handles of a tree of TItem.
template <class TItem>
TItem* TreeHandle(HTREEITEM hSpecial)
{
    return reinterpret_cast<TItem*>(hSpecial);
}

// Sorts with a stable merge: an item moves before another only when
// pfnCompare(item, other, lTree) answers exactly -1, so items the function
// calls equal (or answers anything else for) keep their order.
template <class TItem>
void StableSortItems(std::list<TItem*>& items, PFNTVCOMPARE pfnCompare, LPARAM lTree)
{
    if (!pfnCompare || items.size() < 2)
        return;
    items.sort([&](TItem* pA, TItem* pB) {
        return pfnCompare(reinterpret_cast<LPARAM>(pA), reinterpret_cast<LPARAM>(pB), lTree) == -1;
    });
}

// Makes the hidden item whose children are the top level, once; false when
// it cannot be made.
template <class TItem>
bool EnsureHiddenRoot(TItem*& pRoot, TItem* pTopParent)
{
    if (pRoot)
        return true;
    pRoot = new (std::nothrow) TItem;
    if (!pRoot)
        return false;
    pRoot->m_bRoot = true;
    pRoot->m_hParent = pTopParent;
    return true;
}

// What the text getters answer for a null item.
const CString& TreeEmptyText();

// One row of the last layout.
template <class TItem>
struct stTreeRow {
    TItem* pItem;
    int nHeight;
};

// The top of the item's row, adding up the rows above it and a gap after
// each; false when the item has no row (it lies in a collapsed group).
template <class TItem>
bool FindTreeRow(const std::vector<stTreeRow<TItem>>& rows, const TItem* pItem, int nGap, int& nTop, int& nHeight)
{
    nTop = 0;
    for (const stTreeRow<TItem>& row : rows) {
        if (row.pItem == pItem) {
            nHeight = row.nHeight;
            return true;
        }
        nTop += row.nHeight + nGap;
    }
    return false;
}

// The size a hit test gives a text: an empty one is nEmptyWidth wide and
// as high as "1".
CSize TreeHitTextSize(CDC* pDC, const CString& text, int nEmptyWidth);

// A client DC of the window with a font selected, for measuring texts as
// they are painted; a null font keeps the DC's own.
class CTreeMeasureDC : public CClientDC {
public:
    CTreeMeasureDC(CWnd* pWnd, CFont* pFont);
    ~CTreeMeasureDC() override;

private:
    CFont* m_pOldFont = nullptr;
};
