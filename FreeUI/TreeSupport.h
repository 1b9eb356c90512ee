#pragma once
// What the owner-drawn trees share: the tree-view API's special handles as
// item pointers, the stable sort of a child list with the caller's compare
// function, the deferred layout tick and the scroll-bar range in units.
#include "Platform/Afx/Afx.h"

#include <list>

class CFreeScrollWnd;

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

// The layout states of the trees: 0 laid out, 1 changed, 2 due.
enum { TREE_LAYOUT_DONE = 0, TREE_LAYOUT_CHANGED = 1, TREE_LAYOUT_DUE = 2 };

// One tick of a tree's layout timer: a change waits one tick, so a burst
// of changes is laid out once. True when the layout is due now.
inline bool TickTreeLayout(int& nState)
{
    if (nState == TREE_LAYOUT_CHANGED) {
        nState = TREE_LAYOUT_DUE;
        return false;
    }
    if (nState != TREE_LAYOUT_DUE)
        return false;
    nState = TREE_LAYOUT_DONE;
    return true;
}

// Gives the vertical bar the range of nContent pixels and a page of nView
// pixels in units of nUnit pixels. The unit doubles until the range fits in
// 30000 units, so positions survive the 16 bits of WM_VSCROLL; it never
// shrinks again.
void SetTreeScrollRange(CFreeScrollWnd& wnd, int nContent, int nView, int nScrollY, int& nUnit);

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
