/*
 * Keeps a tree of heap-allocated items under one hidden root and shows it as scrolling rows. An
 * item holds leaves and groups in two lists, and layout, painting and hit tests all walk the
 * leaves first. A layout pass gives the rows rectangles in content coordinates; painting and hit
 * tests shift them by m_nScrollY. Mouse input goes through the hit test to hover marks, to
 * ClickItem for selecting and collapsing, or to a drag that ends in OnDragItemToRoot. Selection,
 * hover, focus and drag state hold raw item pointers, so deletion must clear them through Forget.
 */
#include "FreeUI/wyCommonTreeCtrl.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIInput.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <cstdlib>
#include <new>

IMPLEMENT_DYNAMIC(wyCommonTreeCtrl, CFreeTreeWnd)

BEGIN_MESSAGE_MAP(wyCommonTreeCtrl, CFreeTreeWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CFont* wyCommonTreeCtrl::s_pTreeFont = nullptr;

namespace {
const int kLayoutTickMs = 50;
const int kAutoScrollMs = 5;
const int kHoverExpandMs = 1000;
// In pixels, on either axis. A move of exactly 10 is still a click; 11 starts a drag.
const int kDragDistance = 10;

bool HasChildren(const wyCommonTreeCtrlItem* p)
{
    return !p->m_listItems.empty() || !p->m_listGroups.empty();
}

// Layout, painting and hit testing share this test to decide whether to go below an item. If one
// of them used another rule, rows would be drawn or hit where none was laid out.
bool IsExpandedWithChildren(const wyCommonTreeCtrlItem* p)
{
    return p->m_bRoot && !p->m_bCollapsed && HasChildren(p);
}

bool Contains(const std::vector<wyCommonTreeCtrlItem*>& items, const wyCommonTreeCtrlItem* p)
{
    return std::find(items.begin(), items.end(), p) != items.end();
}
} // namespace

wyCommonTreeCtrl::wyCommonTreeCtrl()
{
    CFreeUIHelper::RegisterWindowClass(L"FreeCommonTree");
    // The hidden root is made here, not with the window, so items can be inserted before the
    // window exists.
    WY_CHECK(EnsureRoot(), "m_hRoot");
    // Comes before UpdateColours, which passes m_colorizeParam to each conversion.
    LoadColorizeParam();
    UpdateColours();
}

wyCommonTreeCtrl::~wyCommonTreeCtrl()
{
    // The window goes while the items still exist, since OnDestroy and other handlers may run
    // during the call.
    if (m_hWnd)
        DestroyWindow();
    if (m_hRoot)
        DeleteTree(m_hRoot);
    if (m_hDraggingCursor)
        ::DestroyCursor(m_hDraggingCursor);
    // A list handed in through SetImageList belongs to the caller and is left alone.
    if (m_bOwnRootImageList)
        delete m_pRootImageList;
}

bool wyCommonTreeCtrl::EnsureRoot()
{
    return EnsureHiddenRoot(m_hRoot, CTI_ROOT);
}

// ---------------------------------------------------------------------------
// Colours.

void wyCommonTreeCtrl::UpdateColours()
{
    // The drawn colours are kept apart from m_clrHover and m_clrSel, so each call starts from the
    // plain colours and repeated calls do not tint them twice.
    m_clrHoverDraw = CFreeUIHelper::ColorizeColor(m_clrHover, m_colorizeParam);
    m_clrSelDraw = CFreeUIHelper::ColorizeColor(m_clrSel, m_colorizeParam);
    RemakeBrush(m_brHover, m_clrHoverDraw);
    RemakeBrush(m_brSel, m_clrSelDraw);
    if (m_bOwnRootImageList && m_pRootImageList) {
        // With a null window CClientDC takes the screen DC, so this also works before creation.
        CClientDC dc(m_hWnd ? this : nullptr);
        CFreeUIHelper::GetColorizeImageList(&dc, m_pRootImageListSrc, m_pRootImageList);
    }
}

void wyCommonTreeCtrl::ResetHoverColor()
{
    m_clrHover = RGB(185, 237, 253);
    UpdateColours();
}

void wyCommonTreeCtrl::ResetSelectColor()
{
    m_clrSel = RGB(145, 203, 255);
    UpdateColours();
}

// ---------------------------------------------------------------------------
// Items.

wyCommonTreeCtrlItem* wyCommonTreeCtrl::InsertItem(UINT nMask, LPCTSTR pszText, int nImage, int nHeadImage, bool bIndent,
                                                   wyCommonTreeCtrlItem* hParent)
{
    // Top-level items pass CTI_ROOT, which is a marker and not null; a null parent is an error and
    // inserts nothing.
    if (!WY_CHECK(hParent, "hParent") || !WY_CHECK(m_hRoot, "m_hRoot"))
        return nullptr;
    auto* pItem = new wyCommonTreeCtrlItem;
    pItem->m_nMask = nMask;
    pItem->m_strText = pszText;
    pItem->m_nImage = nImage;
    pItem->m_nHeadImage = nHeadImage;
    return LinkItem(pItem, hParent, bIndent);
}

wyCommonTreeCtrlItem* wyCommonTreeCtrl::InsertRootItem(LPCTSTR pszText, int nExpandedImage, int nCollapsedImage, wyCommonTreeCtrlItem* hParent)
{
    if (!WY_CHECK(hParent, "hParent") || !WY_CHECK(m_hRoot, "m_hRoot"))
        return nullptr;
    auto* pItem = new wyCommonTreeCtrlItem;
    pItem->m_nMask = COMMONTREE_MASK_TEXT | COMMONTREE_MASK_IMAGE;
    pItem->m_strText = pszText;
    // Must be set before LinkItem, which picks the parent's leaf or group list by this flag.
    pItem->m_bRoot = true;
    pItem->m_nExpandedImage = nExpandedImage;
    pItem->m_nCollapsedImage = nCollapsedImage;
    return LinkItem(pItem, hParent, true);
}

// Takes ownership of pItem: from here on it is freed by DeleteTree. CTI_ROOT is turned into the
// hidden root, so a linked item's m_hParent is a real item.
wyCommonTreeCtrlItem* wyCommonTreeCtrl::LinkItem(wyCommonTreeCtrlItem* pItem, wyCommonTreeCtrlItem* hParent, bool bIndent)
{
    if (!s_pTreeFont)
        s_pTreeFont = g_pDefaultFont;
    wyCommonTreeCtrlItem* pParent = hParent == CTI_ROOT ? m_hRoot : hParent;
    // A leaf that gets its first child turns into a group here. It is then laid out and drawn as
    // one, but stays in its own parent's m_listItems, so code that looks for it must not pick the
    // list by m_bRoot.
    pParent->m_bRoot = true;
    pItem->m_hParent = pParent;
    // IDs count upward, which lets GetItemRect refuse an nID at or above m_nNextID without a
    // search.
    pItem->m_nID = m_nNextID++;
    ++m_nItemCount;
    // Children of the hidden root keep their default indent. Below that it adds up: with a step of
    // 16 and a parent at 16, the child gets 32 with bIndent and 16 without.
    if (pParent != m_hRoot)
        pItem->m_nIndent = pParent->m_nIndent + (bIndent ? m_metrics.nIndentStep : 0);
    ::SetRectEmpty(&pItem->m_rect);
    (pItem->m_bRoot ? pParent->m_listGroups : pParent->m_listItems).push_back(pItem);
    // Until the next layout the rectangle is empty, so the mouse cannot hit the new item.
    MarkLayoutChanged();
    return pItem;
}

// Clears the control's stored pointers to an item about to be freed. A new member that keeps an
// item pointer has to be added here. m_vecRows is not covered; AfterDelete deals with the rows.
void wyCommonTreeCtrl::Forget(wyCommonTreeCtrlItem* pItem)
{
    for (wyCommonTreeCtrlItem** pp : {&m_hFocusRoot, &m_hHoverItem, &m_hHoverRoot, &m_hExpandPending, &m_pDropTarget}) {
        if (*pp == pItem)
            *pp = nullptr;
    }
    for (std::vector<wyCommonTreeCtrlItem*>* pList : {&m_vecSelItems, &m_vecDragItems})
        pList->erase(std::remove(pList->begin(), pList->end(), pItem), pList->end());
}

// Frees the children before the item itself. It does not unlink pItem from its parent's list, so
// the caller must have done that or be about to clear the list.
void wyCommonTreeCtrl::DeleteTree(wyCommonTreeCtrlItem* pItem)
{
    for (std::list<wyCommonTreeCtrlItem*>* pList : {&pItem->m_listItems, &pItem->m_listGroups}) {
        for (wyCommonTreeCtrlItem* pChild : *pList)
            DeleteTree(pChild);
        pList->clear();
    }
    Forget(pItem);
    // LinkItem counts inserted items only, so the hidden root is left out here as well.
    if (pItem != m_hRoot)
        --m_nItemCount;
    delete pItem;
}

void wyCommonTreeCtrl::AfterDelete()
{
    MarkLayoutChanged();
    // Without a window no layout runs to drop the old rows.
    if (!m_hWnd) {
        m_vecRows.clear();
        return;
    }
    if (ViewHeight() >= m_nContentHeight)
        ClampScrollPos();
}

BOOL wyCommonTreeCtrl::DeleteItem(wyCommonTreeCtrlItem* hItem)
{
    // The hidden root cannot be deleted this way, because the other methods go on using m_hRoot.
    if (!WY_CHECK(m_hRoot, "m_hRoot") || !WY_CHECK(hItem, "hItem") || !WY_CHECK(hItem != m_hRoot, "hItem != m_hRoot"))
        return FALSE;
    // A leaf that became a group still sits among the leaves.
    if (wyCommonTreeCtrlItem* pParent = hItem->m_hParent; pParent && pParent != CTI_ROOT) {
        pParent->m_listItems.remove(hItem);
        pParent->m_listGroups.remove(hItem);
    }
    DeleteTree(hItem);
    AfterDelete();
    return TRUE;
}

BOOL wyCommonTreeCtrl::DeleteNoRootChildItems(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(m_hRoot, "m_hRoot") || !WY_CHECK(hItem, "hItem"))
        return FALSE;
    std::list<wyCommonTreeCtrlItem*> leaves;
    // The list is emptied first, so the parent holds no pointer to a leaf being freed. A leaf that
    // has since become a group is still in this list and goes too, with its whole subtree.
    leaves.swap(hItem->m_listItems);
    for (wyCommonTreeCtrlItem* p : leaves)
        DeleteTree(p);
    AfterDelete();
    return TRUE;
}

// The list is taken by value on purpose: a caller may pass an item's own child list, which
// DeleteItem shortens during the loop. It must not hold an item after one of its ancestors, as
// deleting the ancestor has already freed it.
void wyCommonTreeCtrl::DeleteChildItems(std::list<wyCommonTreeCtrlItem*> items)
{
    for (wyCommonTreeCtrlItem* p : items)
        DeleteItem(p);
}

// The reference points into the item and is valid only as long as the item lives. A null item
// gives the shared empty text.
const CString& wyCommonTreeCtrl::GetItemText(wyCommonTreeCtrlItem* hItem)
{
    return WY_CHECK(hItem, "hItem") ? hItem->m_strText : TreeEmptyText();
}

// Only stores the text. Unlike SetItemImage it does not invalidate the row, so the new text shows
// at the next repaint.
BOOL wyCommonTreeCtrl::SetItemText(wyCommonTreeCtrlItem* hItem, LPCTSTR pszText)
{
    if (!WY_CHECK(hItem, "hItem"))
        return FALSE;
    hItem->m_strText = pszText;
    return TRUE;
}

// The result tells only whether an image list is set: a null item is reported and skipped but
// still gives TRUE. SetHeadImage and SetItemRootImage follow the same pattern.
BOOL wyCommonTreeCtrl::SetItemImage(wyCommonTreeCtrlItem* hItem, int nImage)
{
    WY_CHECK(hItem, "hItem");
    if (!WY_CHECK(m_pImageList, "m_pImageList"))
        return FALSE;
    if (hItem) {
        hItem->m_nImage = nImage;
        InvalidateItem(static_cast<int>(hItem->m_nID));
    }
    return TRUE;
}

BOOL wyCommonTreeCtrl::SetHeadImage(wyCommonTreeCtrlItem* hItem, int nImage)
{
    WY_CHECK(hItem, "hItem");
    if (!WY_CHECK(m_pImageList, "m_pImageList"))
        return FALSE;
    if (hItem) {
        hItem->m_nHeadImage = nImage;
        InvalidateItem(static_cast<int>(hItem->m_nID));
    }
    return TRUE;
}

BOOL wyCommonTreeCtrl::SetItemRootImage(wyCommonTreeCtrlItem* hItem, int nExpandedImage, int nCollapsedImage)
{
    WY_CHECK(hItem, "hItem");
    if (!WY_CHECK(m_pRootImageList, "m_pRootImageList"))
        return FALSE;
    if (hItem) {
        hItem->m_nExpandedImage = nExpandedImage;
        hItem->m_nCollapsedImage = nCollapsedImage;
        InvalidateItem(static_cast<int>(hItem->m_nID));
    }
    return TRUE;
}

void wyCommonTreeCtrl::SetItemClrText(wyCommonTreeCtrlItem* hItem, COLORREF clrText)
{
    bool bItem = WY_CHECK(hItem, "hItem");
    if (WY_CHECK(m_pImageList, "m_pImageList") && bItem)
        hItem->m_clrText = clrText;
}

void wyCommonTreeCtrl::SetImageList(CImageList* pImageList)
{
    if (m_bOwnRootImageList)
        delete m_pRootImageList;
    // With the flag off, UpdateColours does not recolour the caller's list, and the destructor
    // does not free it.
    m_bOwnRootImageList = false;
    m_pRootImageList = m_pRootImageListSrc = pImageList;
}

void wyCommonTreeCtrl::SetDraggingCursor(HINSTANCE hModule, UINT nID)
{
    m_hDraggingCursor = ReplaceCursor(m_hDraggingCursor, hModule, nID);
}

// Hides the internal root from callers: a top-level item reports CTI_ROOT. GetItemParent returns
// the stored pointer instead, which for the same item is m_hRoot.
wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetParentItem(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return nullptr;
    return hItem->m_hParent == m_hRoot ? CTI_ROOT : hItem->m_hParent;
}

wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetItemParent(wyCommonTreeCtrlItem* hItem)
{
    return WY_CHECK(hItem, "hItem") ? hItem->m_hParent : nullptr;
}

wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetChildItem(wyCommonTreeCtrlItem* hParent, bool bFirst)
{
    if (!WY_CHECK(hParent, "hParent"))
        return nullptr;
    wyCommonTreeCtrlItem* p = hParent == CTI_ROOT ? m_hRoot : hParent;
    if (bFirst) {
        if (!p->m_listItems.empty())
            return p->m_listItems.front();
        return p->m_listGroups.empty() ? nullptr : p->m_listGroups.front();
    }
    if (!p->m_listItems.empty())
        return p->m_listItems.back();
    return p->m_listGroups.empty() ? nullptr : p->m_listGroups.back();
}

// Steps through siblings in display order and ignores the flag argument. With leaves A, B and
// groups G, H the sequence is A, B, G, H, then null.
wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetNextItem(wyCommonTreeCtrlItem* hItem, UINT)
{
    if (!WY_CHECK(hItem, "hItem") || hItem == m_hRoot)
        return nullptr;
    wyCommonTreeCtrlItem* pParent = hItem->m_hParent;
    if (!WY_CHECK(pParent && pParent != CTI_ROOT, "hItem->m_hParent"))
        return nullptr;
    std::list<wyCommonTreeCtrlItem*>& leaves = pParent->m_listItems;
    // Found by searching, not by m_bRoot, since a leaf that became a group is still in this list.
    auto it = std::find(leaves.begin(), leaves.end(), hItem);
    if (it != leaves.end()) {
        if (++it != leaves.end())
            return *it;
        return pParent->m_listGroups.empty() ? nullptr : pParent->m_listGroups.front();
    }
    std::list<wyCommonTreeCtrlItem*>& groups = pParent->m_listGroups;
    it = std::find(groups.begin(), groups.end(), hItem);
    if (it == groups.end() || ++it == groups.end())
        return nullptr;
    return *it;
}

BOOL wyCommonTreeCtrl::IsRootItem(wyCommonTreeCtrlItem* hItem)
{
    return WY_CHECK(hItem, "hItem") && hItem->m_bRoot;
}

// A plain leaf is reported by the check but still answered from m_bCollapsed, so TRUE does not
// mean that the item has children.
BOOL wyCommonTreeCtrl::IsRootExpand(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return FALSE;
    WY_CHECK(hItem->m_bRoot, "hItem->m_bRoot");
    return !hItem->m_bCollapsed;
}

BOOL wyCommonTreeCtrl::ItemHasChildren(wyCommonTreeCtrlItem* hItem)
{
    return WY_CHECK(hItem, "hItem") && HasChildren(hItem);
}

// Searches depth first and enters collapsed groups too, so an item is found whether or not it has
// a row.
wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetItemByID(std::list<wyCommonTreeCtrlItem*>& items, UINT nID)
{
    for (wyCommonTreeCtrlItem* p : items) {
        if (p->m_nID == nID)
            return p;
        if (!p->m_bRoot)
            continue;
        for (std::list<wyCommonTreeCtrlItem*>* pList : {&p->m_listItems, &p->m_listGroups}) {
            if (wyCommonTreeCtrlItem* pFound = GetItemByID(*pList, nID))
                return pFound;
        }
    }
    return nullptr;
}

// Gives content coordinates; the caller subtracts m_nScrollY to get a place in the window. An item
// inside a collapsed group still has the rectangle of its last layout, as layout skips it.
BOOL wyCommonTreeCtrl::GetItemRect(UINT nID, RECT& rc)
{
    if (nID >= m_nNextID || !m_hRoot)
        return FALSE;
    wyCommonTreeCtrlItem* pItem = GetItemByID(m_hRoot->m_listItems, nID);
    if (!pItem)
        pItem = GetItemByID(m_hRoot->m_listGroups, nID);
    if (!WY_CHECK(pItem, "pItem"))
        return FALSE;
    rc = pItem->m_rect;
    return TRUE;
}

// Same rectangle as GetItemRect, moved into window coordinates. On a null item rc is left
// unchanged, so the caller should set it beforehand.
void wyCommonTreeCtrl::GetActualClient(wyCommonTreeCtrlItem* hItem, RECT& rc)
{
    if (!WY_CHECK(hItem, "pItem"))
        return;
    rc = hItem->m_rect;
    ::OffsetRect(&rc, 0, -m_nScrollY);
}

// Sorts one level only, and the two lists separately, so groups stay below the leaves. The compare
// function gets this control as its LPARAM. No layout is requested here; rows keep their old
// places until the next one.
BOOL wyCommonTreeCtrl::SortChildrenCB(wyCommonTreeCtrlItem* hItem, PFNTVCOMPARE pfnCompare)
{
    wyCommonTreeCtrlItem* p = !hItem || hItem == CTI_ROOT ? m_hRoot : hItem;
    if (!p)
        return TRUE;
    StableSortItems(p->m_listItems, pfnCompare, reinterpret_cast<LPARAM>(this));
    StableSortItems(p->m_listGroups, pfnCompare, reinterpret_cast<LPARAM>(this));
    return TRUE;
}

BOOL wyCommonTreeCtrl::Expand(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return FALSE;
    WY_CHECK(hItem->m_bRoot, "hItem->m_bRoot");
    hItem->m_bCollapsed = false;
    // Called before Invalidate, so children the hook inserts take part in the layout that follows.
    OnItemExpand(hItem);
    Invalidate();
    return TRUE;
}

void wyCommonTreeCtrl::ExpandChildren(std::list<wyCommonTreeCtrlItem*>& items, bool bExpand)
{
    for (wyCommonTreeCtrlItem* p : items) {
        // Top-level items keep their state, while their descendants are changed at any depth.
        // Leaves get the flag as well: it has no effect on them now, but one that gains a child
        // after a collapse starts out closed.
        if (p->m_hParent != m_hRoot)
            p->m_bCollapsed = !bExpand;
        ExpandChildren(p->m_listItems, bExpand);
        ExpandChildren(p->m_listGroups, bExpand);
    }
}

// Empty here, so a drop by itself moves nothing; an override does the work. It may delete the
// target, which Drop checks for afterwards.
void wyCommonTreeCtrl::OnDragItemToRoot(wyCommonTreeCtrlItem*, std::vector<wyCommonTreeCtrlItem*>&)
{
}

void wyCommonTreeCtrl::OnItemExpand(wyCommonTreeCtrlItem*)
{
}

// ---------------------------------------------------------------------------
// Layout and painting.

void wyCommonTreeCtrl::MoveItems(std::list<wyCommonTreeCtrlItem*>& items, int& y, int nRowRight)
{
    for (wyCommonTreeCtrlItem* p : items) {
        if (!WY_CHECK(p, "pItem"))
            continue;
        // With a root height of 24, an item height of 20 and a gap of 2, a group at y = 0 takes 0
        // to 24, its first leaf 26 to 46, and the next row starts at 48.
        int h = p->m_bRoot ? m_metrics.nRootHeight : m_metrics.nItemHeight;
        p->m_rect = {2, y, nRowRight, y + h};
        y += h + m_metrics.nRowGap;
        // Rows are stored in display order with their height and no gap; ScrollToItem hands the
        // gap to FindTreeRow separately.
        m_vecRows.push_back({p, h});
        if (IsExpandedWithChildren(p)) {
            MoveItems(p->m_listItems, y, nRowRight);
            MoveItems(p->m_listGroups, y, nRowRight);
        }
    }
}

void wyCommonTreeCtrl::LayoutRows()
{
    m_vecRows.clear();
    CRect rcView;
    GetViewRect(&rcView);
    // A view 200 wide with an inset of 3 gives 200 - 6 + 4 = 198 as the right edge.
    int nRowRight = rcView.Width() - 2 * m_metrics.nViewInset + 4;
    int y = 0;
    MoveItems(m_hRoot->m_listItems, y, nRowRight);
    MoveItems(m_hRoot->m_listGroups, y, nRowRight);
    // Includes the gap after the last row. An empty tree gives 0.
    m_nContentHeight = y;
}

void wyCommonTreeCtrl::RecalcLayout_Do()
{
    if (!m_hWnd || !m_hRoot)
        return;
    LayoutAndFit();
}

void wyCommonTreeCtrl::RecountItems()
{
    if (!m_hWnd || !m_hRoot)
        return;
    LayoutRows();
    ClampScrollPos();
}

// Lays out at once and then repaints, so callers can read the new m_nContentHeight right after it.
// Code that only needs a redraw calls CWnd::Invalidate directly. The argument is unused.
void wyCommonTreeCtrl::Invalidate(int)
{
    RecalcLayout_Do();
    CWnd::Invalidate(TRUE);
}

void wyCommonTreeCtrl::InvalidateItem(int nID)
{
    if (nID < 0 || !m_hWnd)
        return;
    CRect rc;
    if (!GetItemRect(static_cast<UINT>(nID), rc))
        return;
    rc.OffsetRect(0, -m_nScrollY);
    CWnd::InvalidateRect(&rc, TRUE);
    // Paints the row before returning. The overload taking a pointer leaves this to the next
    // WM_PAINT and does not erase the background.
    UpdateWindow();
}

void wyCommonTreeCtrl::InvalidateItem(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem") || !m_hWnd)
        return;
    CRect rc;
    GetActualClient(hItem, rc);
    CWnd::InvalidateRect(&rc, FALSE);
}

// True while the walk goes on: rows are in display order, so the first
// invisible row after a visible one ends it.
bool wyCommonTreeCtrl::DrawItems(std::list<wyCommonTreeCtrlItem*>& items, CDC& dc, const CRect& rcUpdate, const CRect& rcView,
                                 bool& bSeenVisible)
{
    for (wyCommonTreeCtrlItem* p : items) {
        if (!WY_CHECK(p, "pItem"))
            continue;
        p->m_bClipText = m_bClipText;
        const RECT& r = p->m_rect;
        // Touching the edge is not enough. With a scroll position of 100 and a view height of 200,
        // a row from 76 to 100 is out, 98 to 122 is in, and one starting at 300 is out.
        bool bVisible = r.bottom > m_nScrollY && r.top < m_nScrollY + rcView.Height();
        if (!bVisible && bSeenVisible)
            return false;
        if (bVisible) {
            bSeenVisible = true;
            // rcUpdate is in window coordinates and the row in content coordinates, hence the
            // added scroll position on the vertical sides only.
            if (r.bottom >= rcUpdate.top + m_nScrollY && r.top <= rcUpdate.bottom + m_nScrollY && r.left <= rcUpdate.right &&
                r.right >= rcUpdate.left) {
                CPoint offset(0, -m_nScrollY);
                p->DrawItem(p->m_bRoot ? m_pRootImageList : m_pImageList, dc, offset, this);
            }
        }
        // Children are walked even if the group's own row is scrolled off the top, since they may
        // be in view. A false from below is passed up and ends the whole walk.
        if (IsExpandedWithChildren(p) &&
            (!DrawItems(p->m_listItems, dc, rcUpdate, rcView, bSeenVisible) ||
             !DrawItems(p->m_listGroups, dc, rcUpdate, rcView, bSeenVisible)))
            return false;
    }
    return true;
}

void wyCommonTreeCtrl::DrawRows(CDC& dc, const CRect& rcUpdate, const CRect& rcView)
{
    // One flag serves both lists, so a walk that ended among the leaves also skips the groups.
    bool bSeenVisible = false;
    if (DrawItems(m_hRoot->m_listItems, dc, rcUpdate, rcView, bSeenVisible))
        DrawItems(m_hRoot->m_listGroups, dc, rcUpdate, rcView, bSeenVisible);
}

void wyCommonTreeCtrl::OnPaint()
{
    // Without a root the CPaintDC still has to be made: it validates the window, and otherwise
    // Windows would keep sending WM_PAINT.
    if (m_hRoot)
        PaintView(CFreeUIHelper::ColorizeColor(m_clrBack));
    else
        CPaintDC dc(this);
}

int wyCommonTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    StartLayoutTimer(kLayoutTickMs);
    return CWnd::OnCreate(lpCreateStruct);
}

void wyCommonTreeCtrl::OnDestroy()
{
    StopLayoutTimer();
    FreeUIInput().KillTimer(m_hWnd, TIMER_AUTOSCROLL);
    FreeUIInput().KillTimer(m_hWnd, TIMER_HOVER_EXPAND);
    CWnd::OnDestroy();
}

void wyCommonTreeCtrl::OnSize(UINT nType, int cx, int cy)
{
    CFreeScrollWnd::OnSize(nType, cx, cy);
    if (m_nContentHeight < cy)
        ClampScrollPos();
    // Row widths follow the view width, so a resize needs a new layout and not just a repaint.
    RecalcLayout_Do();
}

// ---------------------------------------------------------------------------
// Scrolling.

int wyCommonTreeCtrl::LastBarPos()
{
    // In scroll bar units, with each division cut off on its own. Content 1005, view 298 and unit
    // 10 give 100 - 29 = 71, where dividing the difference would give 70.
    return m_nContentHeight / m_nScrollUnit - ViewHeight() / m_nScrollUnit;
}

void wyCommonTreeCtrl::ClampScrollPos()
{
    ScrollToTop();
}

void wyCommonTreeCtrl::ScrollToItem(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return;
    int nView = ViewHeight();
    if (m_nContentHeight < nView)
        return;
    int nTop, nHeight;
    // An item inside a collapsed group has no row and leaves the view where it is.
    if (!FindTreeRow(m_vecRows, hItem, m_metrics.nRowGap, nTop, nHeight))
        return;
    // Only the top edge counts: a row that starts inside the view stays put even if its lower part
    // is cut off.
    if (nTop > m_nScrollY && nTop < m_nScrollY + nView)
        return;
    // A row this close to the end cannot stand at the top without empty space below the content.
    if (nTop > ScrollEnd()) {
        ScrollToBottom();
        return;
    }
    m_nScrollY = nTop;
    SetBar();
}

void wyCommonTreeCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // An empty bar range means there is nothing to scroll.
    if (m_vBar.m_si.nMax - m_vBar.m_si.nMin == 0)
        return;
    // Scrolling moves no row in content coordinates, so a repaint without a layout is enough.
    if (ScrollByCode(nSBCode, nPos, m_metrics.nItemHeight))
        CWnd::Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
// Hit tests and the click rule.

wyCommonTreeCtrlItem* wyCommonTreeCtrl::HitTest(POINT pt)
{
    if (!m_hRoot)
        return nullptr;
    if (wyCommonTreeCtrlItem* p = GetItemFromPoint(m_hRoot->m_listItems, pt))
        return p;
    return GetItemFromPoint(m_hRoot->m_listGroups, pt);
}

wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetItemFromPoint(std::list<wyCommonTreeCtrlItem*>& items, POINT pt)
{
    CRect rcView;
    GetViewRect(&rcView);
    if (!rcView.PtInRect(pt))
        return nullptr;
    // pt itself is passed down in window coordinates, and each level adds the scroll position to
    // its own copy. Passing ptContent down would add it twice. At scroll 200, a click at y = 30
    // tests 230.
    POINT ptContent = {pt.x, pt.y + m_nScrollY};
    for (wyCommonTreeCtrlItem* p : items) {
        if (::PtInRect(&p->m_rect, ptContent))
            return p;
        if (!IsExpandedWithChildren(p))
            continue;
        for (std::list<wyCommonTreeCtrlItem*>* pList : {&p->m_listItems, &p->m_listGroups}) {
            if (wyCommonTreeCtrlItem* pFound = GetItemFromPoint(*pList, pt))
                return pFound;
        }
    }
    return nullptr;
}

// Expects pt in content coordinates, like the item's rectangle, so callers add m_nScrollY first.
E_CommonCursorPos wyCommonTreeCtrl::PartAt(wyCommonTreeCtrlItem* pItem, CPoint pt)
{
    CTreeMeasureDC dc(this, s_pTreeFont);
    return pItem->HitTest(this, pt, &dc);
}

E_CommonCursorPos wyCommonTreeCtrl::GetCursorPosEnum(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return CCP_ITEM;
    CPoint pt = FreeUICursorInClient(m_hWnd);
    pt.y += m_metrics.nViewInset + m_nScrollY;
    return PartAt(hItem, pt);
}

// Covers only the items in m_vecSelItems. A selected group is marked through m_hFocusRoot and has
// to be cleared separately.
void wyCommonTreeCtrl::ClearSelection()
{
    for (wyCommonTreeCtrlItem* p : m_vecSelItems)
        p->m_bSelected = false;
    m_vecSelItems.clear();
}

// Does not look for duplicates; callers clear the selection or search it first.
void wyCommonTreeCtrl::AddToSelection(wyCommonTreeCtrlItem* pItem)
{
    pItem->m_bSelected = true;
    m_vecSelItems.push_back(pItem);
}

// Marks the siblings from whichever end comes first in display order to the other, both included,
// so the anchor may lie above or below. The two must share a parent and differ: with a single end,
// the walk would run on to the last sibling.
void wyCommonTreeCtrl::SelectRange(wyCommonTreeCtrlItem* pAnchor, wyCommonTreeCtrlItem* pItem)
{
    bool bInside = false;
    wyCommonTreeCtrlItem* pParent = pItem->m_hParent;
    for (std::list<wyCommonTreeCtrlItem*>* pList : {&pParent->m_listItems, &pParent->m_listGroups}) {
        for (wyCommonTreeCtrlItem* p : *pList) {
            bool bEnd = p == pAnchor || p == pItem;
            if (!bInside && !bEnd)
                continue;
            AddToSelection(p);
            if (bEnd && bInside)
                return;
            bInside = true;
        }
    }
}

void wyCommonTreeCtrl::ClickLeaf(wyCommonTreeCtrlItem* pItem)
{
    bool bShift = FreeUIKeyDown(VK_SHIFT);
    bool bCtrl = FreeUIKeyDown(VK_CONTROL);
    // The selection is kept to children of one parent, so looking at its first entry is enough.
    bool bOtherParent = !m_vecSelItems.empty() && m_vecSelItems.front()->m_hParent != pItem->m_hParent;
    if (!m_bMultiSel || (!bShift && !bCtrl)) {
        ClearSelection();
        AddToSelection(pItem);
    } else if (bShift) {
        // The last entry is the anchor. After a range this is its lowest row: with siblings A to
        // D, anchor D and a click on B select B, C, D, and D is the anchor again.
        wyCommonTreeCtrlItem* pAnchor = m_vecSelItems.empty() || bOtherParent ? pItem : m_vecSelItems.back();
        ClearSelection();
        if (pAnchor == pItem)
            AddToSelection(pItem);
        else
            SelectRange(pAnchor, pItem);
    } else {
        // A Ctrl click under another parent starts a new selection instead of mixing the two.
        if (bOtherParent)
            ClearSelection();
        auto it = std::find(m_vecSelItems.begin(), m_vecSelItems.end(), pItem);
        if (it != m_vecSelItems.end()) {
            pItem->m_bSelected = false;
            m_vecSelItems.erase(it);
        } else {
            AddToSelection(pItem);
        }
    }
}

// Applies a click and returns the part of the row under the cursor. It reads the current cursor
// position and key state itself, so the result depends on more than hItem. A null item means empty
// space and clears the selection and the focused group.
E_CommonCursorPos wyCommonTreeCtrl::ClickItem(wyCommonTreeCtrlItem* hItem, bool bToggle)
{
    CPoint ptCursor = FreeUICursorInClient(m_hWnd);
    ptCursor.y += m_nScrollY;
    if (!hItem) {
        bool bChanged = !m_vecSelItems.empty() || m_hFocusRoot;
        ClearSelection();
        if (m_hFocusRoot) {
            m_hFocusRoot->m_bSelected = false;
            m_hFocusRoot = nullptr;
        }
        if (bChanged)
            Invalidate();
        return CCP_ITEM;
    }
    if (m_hFocusRoot) {
        m_hFocusRoot->m_bSelected = false;
        m_hFocusRoot = nullptr;
    }
    // Measured before anything collapses, while the row is still where the cursor met it.
    E_CommonCursorPos part = PartAt(hItem, ptCursor);
    if (!hItem->m_bRoot) {
        ClickLeaf(hItem);
        Invalidate();
        return part;
    }
    ClearSelection();
    m_hFocusRoot = hItem;
    hItem->m_bSelected = true;
    if (!bToggle) {
        Invalidate();
        return part;
    }
    // With m_bExpandByButton only the button opens or closes the group; otherwise a click anywhere
    // on its row does.
    if (!m_bExpandByButton || part == CCP_ROOTBUTTON)
        hItem->m_bCollapsed = !hItem->m_bCollapsed;
    // Runs after a collapse too, and after a click that changed nothing, so an override must read
    // m_bCollapsed.
    OnItemExpand(hItem);
    Invalidate();
    // Invalidate has just laid out again, so this compares the height after the toggle.
    if (m_nContentHeight <= ViewHeight())
        ClampScrollPos();
    return part;
}

bool wyCommonTreeCtrl::SelectItem(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return false;
    if (m_hFocusRoot)
        m_hFocusRoot->m_bSelected = false;
    m_hFocusRoot = nullptr;
    ClearSelection();
    if (hItem->m_bRoot) {
        m_hFocusRoot = hItem;
        hItem->m_bSelected = true;
    } else {
        AddToSelection(hItem);
    }
    // Opens every ancestor, as the item has no row to scroll to while one of them is closed.
    for (wyCommonTreeCtrlItem* p = hItem->m_hParent; p && p != CTI_ROOT; p = p->m_hParent) {
        WY_CHECK(p->m_hParent, "hParent->m_hParent");
        Expand(p);
    }
    // ScrollToItem reads m_vecRows, so the rows must be up to date first.
    RecalcLayout_Do();
    ScrollToItem(hItem);
    ClickItem(hItem, true);
    return true;
}

// Selected leaves come before the focused group; with neither, the result is null.
wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetSelectedItem()
{
    return m_vecSelItems.empty() ? m_hFocusRoot : m_vecSelItems.front();
}

// Follows the order in which items were selected, which after Ctrl clicks need not be the display
// order. A focused group is not in the list and gives null.
wyCommonTreeCtrlItem* wyCommonTreeCtrl::GetNextSelectedItem(wyCommonTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem") || hItem == m_hRoot || m_vecSelItems.empty())
        return nullptr;
    if (!WY_CHECK(hItem->m_hParent, "hItem->m_hParent"))
        return nullptr;
    auto it = std::find(m_vecSelItems.begin(), m_vecSelItems.end(), hItem);
    if (it == m_vecSelItems.end() || ++it == m_vecSelItems.end())
        return nullptr;
    return *it;
}

void wyCommonTreeCtrl::DeselectAll()
{
    if (m_vecSelItems.empty())
        return;
    ClearSelection();
    Invalidate();
}

// ---------------------------------------------------------------------------
// The mouse: hover, clicks and dragging.

void wyCommonTreeCtrl::SendNotify(UINT nCode)
{
    // The structure can live on the stack because SendMessage returns only after it has been
    // handled. The message goes to this control's own window.
    NMHDR hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
    SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}

void wyCommonTreeCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    wyCommonTreeCtrlItem* pItem = HitTest(point);
    if (!pItem) {
        m_vecDragItems.clear();
        return;
    }
    // Pressing on a selected item takes the whole selection along. The selection itself changes
    // only on release, or a drag of several items would reduce it to one.
    if (Contains(m_vecSelItems, pItem))
        m_vecDragItems = m_vecSelItems;
    else
        m_vecDragItems.assign(1, pItem);
    m_ptDragStart = point;
}

void wyCommonTreeCtrl::PostThumbTrack(int nStep)
{
    int nBarPos = m_vBar.m_si.nPos;
    // Kept within the bar's range: from position 3 a step of -5 gives 0, and from 70 with a last
    // position of 71 a step of 4 gives 71.
    int nPos = nStep < 0 ? std::max(0, nBarPos + nStep) : std::min(LastBarPos(), nBarPos + nStep);
    PostMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, nPos), 0);
}

void wyCommonTreeCtrl::AutoScroll(int y)
{
    int nView = ViewHeight();
    if (m_nContentHeight <= nView)
        return;
    FreeUIInput().KillTimer(m_hWnd, TIMER_AUTOSCROLL);
    // A tenth of the distance beyond the edge per step, at least one
    // position whatever the unit.
    int nStep = 0;
    // With a view of 300 and a unit of 1, y = 380 gives a step of 8, while y = 305 gives 0 and is
    // raised to 1. Above the view, y = -45 gives -4.
    if (y > nView && m_nScrollY < ScrollEnd())
        nStep = std::max(1, (y - nView) / 10 / m_nScrollUnit);
    else if (y < 0 && m_nScrollY > 0)
        nStep = std::min(-1, y / 10 / m_nScrollUnit);
    m_nAutoScrollStep = nStep;
    if (nStep == 0)
        return;
    // The timer keeps the view moving while the mouse rests outside the edge and sends no moves.
    FreeUIInput().SetTimer(m_hWnd, TIMER_AUTOSCROLL, kAutoScrollMs);
    PostThumbTrack(nStep);
    CWnd::Invalidate(TRUE);
}

// Takes the member by reference so it can be reset, and does so last, as the row is still needed
// for the repaint.
void wyCommonTreeCtrl::ClearHoverMark(wyCommonTreeCtrlItem*& pItem)
{
    if (!pItem)
        return;
    pItem->m_bHover = false;
    InvalidateItem(pItem);
    pItem = nullptr;
}

void wyCommonTreeCtrl::UpdateHover(wyCommonTreeCtrlItem* pItem)
{
    if (pItem && pItem == m_hHoverItem)
        return;
    if (!pItem) {
        if (m_hHoverItem) {
            ClearHoverMark(m_hHoverItem);
            m_hExpandPending = nullptr;
        }
        return;
    }
    ClearHoverMark(m_hHoverItem);
    ClearHoverMark(m_hHoverRoot);
    if (pItem->m_bRoot) {
        m_hHoverRoot = pItem;
        // Restarted on every move: the group opens once the drag rests.
        if (m_bDragging && HasChildren(pItem)) {
            FreeUIInput().SetTimer(m_hWnd, TIMER_HOVER_EXPAND, kHoverExpandMs);
            m_hExpandPending = pItem;
        }
    } else {
        m_hHoverItem = pItem;
    }
    pItem->m_bHover = true;
    InvalidateItem(pItem);
}

void wyCommonTreeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // Windows drops a leave request once it has been delivered, so it is made again on each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    // A press whose release went to another window carries nothing.
    if (!m_bDragging && !(nFlags & MK_LBUTTON))
        m_vecDragItems.clear();
    if (!m_vecDragItems.empty() && !m_bDragging &&
        (std::abs(point.x - m_ptDragStart.x) > kDragDistance || std::abs(point.y - m_ptDragStart.y) > kDragDistance)) {
        if (m_hDraggingCursor)
            ::SetCursor(m_hDraggingCursor);
        // Capture keeps moves and the release coming when the mouse is outside the window, which
        // AutoScroll depends on.
        SetCapture();
        m_bDragging = true;
    }
    if (m_bDragging)
        AutoScroll(point.y);
    UpdateHover(HitTest(point));
    CFreeScrollWnd::OnMouseMove(nFlags, point);
}

void wyCommonTreeCtrl::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_AUTOSCROLL:
        // Checked again on each tick, since the drag or the layout may have changed after the
        // timer was set.
        if (m_nContentHeight <= ViewHeight() || !m_bDragging || m_nAutoScrollStep == 0)
            return;
        if ((m_nAutoScrollStep < 0 && m_nScrollY > 0) || (m_nAutoScrollStep > 0 && m_nScrollY < ScrollEnd()))
            PostThumbTrack(m_nAutoScrollStep);
        return;
    case TIMER_HOVER_EXPAND:
        // Windows timers repeat, and this one should fire once.
        FreeUIInput().KillTimer(m_hWnd, TIMER_HOVER_EXPAND);
        // Opens the group only if the mouse is still on it. The pending pointer is cleared before
        // Expand, which calls the hook.
        if (m_hExpandPending && m_hExpandPending == m_hHoverRoot) {
            wyCommonTreeCtrlItem* pRoot = m_hExpandPending;
            m_hExpandPending = nullptr;
            Expand(pRoot);
        }
        return;
    case TIMER_LAYOUT:
        TickLayout();
        return;
    default:
        // The base's bar timers: pressed arrows and tracks repeat.
        CFreeScrollWnd::OnTimer(nIDEvent);
    }
}

void wyCommonTreeCtrl::Drop(CPoint point)
{
    wyCommonTreeCtrlItem* pTarget = HitTest(point);
    // Dropping on a leaf means dropping into its group.
    if (pTarget && !pTarget->m_bRoot)
        pTarget = pTarget->m_hParent;
    // A leaf at the top level has no group to go to.
    if (!pTarget || pTarget == m_hRoot || pTarget == CTI_ROOT)
        return;
    std::vector<wyCommonTreeCtrlItem*> items;
    // Forget edits m_vecDragItems on every deletion. With the items moved to a local vector, the
    // hook can delete some of them without changing the vector it is walking.
    items.swap(m_vecDragItems);
    m_pDropTarget = pTarget;
    OnDragItemToRoot(pTarget, items);
    // Forget sets m_pDropTarget to null if the hook deleted the target; pTarget must then not be
    // touched.
    if (!m_pDropTarget)
        return;
    m_pDropTarget = nullptr;
    pTarget->m_bCollapsed = false;
    // The hook may have moved rows, and the target has just been opened, so layout comes before
    // the scroll.
    RecalcLayout_Do();
    ScrollToItem(pTarget);
}

void wyCommonTreeCtrl::OnLButtonUp(UINT, CPoint point)
{
    // Sent before the click or drop is applied, so a handler still sees the old selection. It is
    // also sent when a drag ends.
    SendNotify(NM_CLICK);
    if (!m_bDragging) {
        m_vecDragItems.clear();
        ClickItem(HitTest(point), true);
        return;
    }
    if (m_hDraggingCursor)
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    ::ReleaseCapture();
    m_bDragging = false;
    FreeUIInput().KillTimer(m_hWnd, TIMER_AUTOSCROLL);
    m_nAutoScrollStep = 0;
    if (!m_vecDragItems.empty())
        Drop(point);
    m_vecDragItems.clear();
    CWnd::Invalidate(TRUE);
}

void wyCommonTreeCtrl::OnRButtonUp(UINT, CPoint)
{
    SendNotify(NM_RCLICK);
    // The default handling of this message is what produces WM_CONTEXTMENU.
    Default();
}

// Takes the place of the second press, so no drag is prepared. The release that follows still
// reaches ClickItem, so a double click on a group can toggle it twice.
void wyCommonTreeCtrl::OnLButtonDblClk(UINT, CPoint)
{
    SendNotify(NM_DBLCLK);
    Default();
}

void wyCommonTreeCtrl::OnMouseLeave()
{
    ClearHoverMark(m_hHoverItem);
    // A pending expansion needs no cancelling: its timer finds m_hHoverRoot null and does nothing.
    ClearHoverMark(m_hHoverRoot);
    CFreeScrollWnd::OnMouseLeave();
}

BOOL wyCommonTreeCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (m_hFocusRoot && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        // The mark goes; the root stays the focused one.
        m_hFocusRoot->m_bSelected = false;
        InvalidateItem(m_hFocusRoot);
    }
    // Escape is not consumed here; the base class still sees it.
    return CFreeScrollWnd::PreTranslateMessage(pMsg);
}
