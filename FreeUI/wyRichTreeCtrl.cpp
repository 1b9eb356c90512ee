/*
 * Implements a tree of groups and leaves that keeps each row's rectangle in content coordinates
 * and paints, hit-tests and scrolls from those rectangles. Edits to the item lists mostly just
 * mark the layout, which the layout timer carries out later; Invalidate and RecalcLayout_Do lay
 * out at once where the next step reads the rows. Selection is held in two pointers, the selected
 * leaf and the current group, and clicks, arrow keys and SelectItem change it through
 * DoSelectItem. A press on a leaf can grow into a drag that collapses the groups, reports the drop
 * and reopens them. Renaming a group places one shared edit over its row when that row is painted,
 * and CommitEdit or CancelEdit ends it.
 */
#include "FreeUI/wyRichTreeCtrl.h"

#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIInput.h"

#include "WySystem/Log.h"

#include <algorithm>
#include <cstdlib>
#include <new>

IMPLEMENT_DYNAMIC(wyRichTreeCtrl, CFreeTreeWnd)

BEGIN_MESSAGE_MAP(wyRichTreeCtrl, CFreeTreeWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
    ON_EN_KILLFOCUS(wyRichTreeCtrl::EDIT_ID, OnEditKillFocus)
END_MESSAGE_MAP()

namespace {
const COLORREF kViewBack = RGB(250, 253, 255);
const int kLayoutTickMs = 100;
// A press turns into a drag after the cursor moved more than this.
const int kDragDistance = 10;
const int kEditHeight = 21;
const int kEditLimitChars = 8;

// Layout, painting, hit tests and the arrow keys share this test and must go on agreeing. Items in
// a collapsed group are not laid out and keep their last rectangles, so a walk that entered such a
// group would find rows that are not on the screen.
bool IsExpandedGroup(const wyRichTreeCtrlItem* p)
{
    return p->m_bRoot && !p->m_bCollapsed && !p->m_lstChildren.empty();
}
} // namespace

wyRichTreeCtrl::wyRichTreeCtrl()
{
    CFreeUIHelper::RegisterWindowClass(L"FreeRichTree");
    WY_CHECK(EnsureRoot(), "m_hRoot");
    // Loaded before UpdateColours, which computes the effective colours from m_colorizeParam.
    LoadColorizeParam();
    UpdateColours();
}

wyRichTreeCtrl::~wyRichTreeCtrl()
{
    // While the object is whole, so WM_DESTROY still reaches this class.
    if (m_hWnd)
        DestroyWindow();
    // Deletes the hidden root with everything below it. The big and small image lists are left
    // alone here; of the lists, just the arrow list can belong to the tree.
    if (m_hRoot)
        DeleteSubtree(m_hRoot);
    delete m_pEdit;
    if (m_bOwnRootImageList)
        delete m_pRootImageList;
    if (m_hDraggingCursor)
        ::DestroyCursor(m_hDraggingCursor);
}

bool wyRichTreeCtrl::EnsureRoot()
{
    return EnsureHiddenRoot(m_hRoot, RTI_ROOT);
}

// ---------------------------------------------------------------------------
// Resources and colours.

std::vector<stColorizeCopy> wyRichTreeCtrl::ColorizeCopies()
{
    // Pairs the untouched bitmap with the recoloured one that SelectImage hands out.
    return {{&m_bmpSelectOrig, &m_bmpSelect}};
}

void wyRichTreeCtrl::SetBackImage(HINSTANCE hModule)
{
    // The old bitmap goes first, because Attach needs an object that holds no handle. The
    // recoloured copy is then made from the new original.
    m_bmpSelectOrig.DeleteObject();
    m_bmpSelectOrig.Attach(AfxLoadScreenBitmap(hModule, MAKEINTRESOURCEW(125)));
    CreateColorizeBitmaps();
    UpdateColorize();
}

// Switches the tree to an arrow list of its own, built from pList. The source is kept by pointer
// and read again at each colour change, so it must outlive its use here.
void wyRichTreeCtrl::SetRootImageList(CImageList* pList)
{
    m_pRootImageListSrc = pList;
    // A list the tree does not own is let go without being deleted; otherwise
    // RebuildRootImageList, which deletes the old list, would free somebody else's. The flag is
    // set before that call because the method returns at once while it is false.
    if (!m_bOwnRootImageList)
        m_pRootImageList = nullptr;
    m_bOwnRootImageList = true;
    RebuildRootImageList();
}

void wyRichTreeCtrl::RebuildRootImageList()
{
    if (!m_bOwnRootImageList)
        return;
    // Starts again from the source list every time, so successive colour changes do not pile up on
    // already recoloured images.
    delete m_pRootImageList;
    m_pRootImageList = new CImageList;
    // Before the window exists a null pointer gives the device context of the whole screen, so the
    // list can be built early.
    CClientDC dc(m_hWnd ? this : nullptr);
    CFreeUIHelper::GetColorizeImageList(&dc, m_pRootImageListSrc, m_pRootImageList);
}

void wyRichTreeCtrl::SetColors(COLORREF clrOverFill, COLORREF clrOverFrame, COLORREF clrSelFill, COLORREF clrSelFrame)
{
    m_clrOverFill = clrOverFill;
    m_clrOverFrame = clrOverFrame;
    m_clrSelFill = clrSelFill;
    m_clrSelFrame = clrSelFrame;
    UpdateColours();
}

void wyRichTreeCtrl::RecolourColours()
{
    UpdateColours();
}

// The hover colours pass through ColorizeColor, while the selection colours are used exactly as
// given. The brushes are remade from the results, so a change to one of the source colours takes
// effect after this method has run.
void wyRichTreeCtrl::UpdateColours()
{
    m_clrOverFillEff = CFreeUIHelper::ColorizeColor(m_clrOverFill, m_colorizeParam);
    m_clrOverFrameEff = CFreeUIHelper::ColorizeColor(m_clrOverFrame, m_colorizeParam);
    m_clrSelFillEff = m_clrSelFill;
    m_clrSelFrameEff = m_clrSelFrame;
    m_clrKeyColorized = CFreeUIHelper::ColorizeColor(m_clrKey, m_colorizeParam);
    RemakeBrush(m_brOverFill, m_clrOverFillEff);
    RemakeBrush(m_brOverFrame, m_clrOverFrameEff);
    RemakeBrush(m_brSelFill, m_clrSelFillEff);
    RemakeBrush(m_brSelFrame, m_clrSelFrameEff);
}

void wyRichTreeCtrl::SetDraggingCursor(HINSTANCE hInst, UINT nID)
{
    m_hDraggingCursor = ReplaceCursor(m_hDraggingCursor, hInst, nID);
}

// Prefers the tree's own recoloured bitmap and falls back to the shared one. CBitmap::FromHandle
// may return a temporary MFC object, so use the result at once and do not store it. Null means
// that neither image exists.
CBitmap* wyRichTreeCtrl::SelectImage()
{
    if (m_bmpSelect.GetSafeHandle())
        return &m_bmpSelect;
    HBITMAP hShared = CFreeUIHelper::s_ItemSelect.hCopy;
    return hShared ? CBitmap::FromHandle(hShared) : nullptr;
}

// Asks for the ready colorized key colour first and computes one only when there is none. The
// answer is also stored in m_clrKeyColorized, replacing the value UpdateColours left there.
COLORREF wyRichTreeCtrl::SelectKeyColor()
{
    COLORREF clr;
    if (!CFreeUIHelper::GetColorizedKeyColor(m_clrKey, clr))
        clr = CFreeUIHelper::ColorizeColor(m_clrKey);
    m_clrKeyColorized = clr;
    return clr;
}

// The shared family recolours the selected-item image and then the colours
// in use; the edit and the arrows follow the same scheme.
BOOL wyRichTreeCtrl::SetShiftRGB(int nShiftR, int nShiftG, int nShiftB)
{
    CFreeColorizeCopies::SetShiftRGB(nShiftR, nShiftG, nShiftB);
    if (m_pEdit)
        m_pEdit->SetShiftRGB(nShiftR, nShiftG, nShiftB);
    RebuildRootImageList();
    return TRUE;
}

BOOL wyRichTreeCtrl::SetColorize(BYTE byHue, BYTE bySaturation, float fAmount)
{
    CFreeColorizeCopies::SetColorize(byHue, bySaturation, fAmount);
    if (m_pEdit)
        m_pEdit->SetColorize(byHue, bySaturation, fAmount);
    RebuildRootImageList();
    return TRUE;
}

BOOL wyRichTreeCtrl::SetBright(int nBright, int nContrast)
{
    CFreeColorizeCopies::SetBright(nBright, nContrast);
    if (m_pEdit)
        m_pEdit->SetBright(nBright, nContrast);
    RebuildRootImageList();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Items.

wyRichTreeCtrlItem* wyRichTreeCtrl::InsertItem(LPCWSTR pszText, LPCWSTR pszDescription, int nBigImage, int nSmallImage,
                                               wyRichTreeCtrlItem* hParent, wyRichTreeCtrlItem* hInsertAfter)
{
    if (!WY_CHECK(hParent, "hParent"))
        return nullptr;
    if (!WY_CHECK(EnsureRoot(), "m_hRoot"))
        return nullptr;
    auto* pItem = new wyRichTreeCtrlItem;
    pItem->m_strText = pszText;
    pItem->m_strDescription = pszDescription;
    pItem->m_nBigImage = nBigImage;
    pItem->m_nSmallImage = nSmallImage;
    return LinkItem(pItem, hParent, hInsertAfter);
}

wyRichTreeCtrlItem* wyRichTreeCtrl::InsertRootItem(LPCWSTR pszText, int nImageExpanded, int nImageCollapsed, wyRichTreeCtrlItem* hInsertAfter)
{
    if (!WY_CHECK(EnsureRoot(), "m_hRoot"))
        return nullptr;
    auto* pItem = new wyRichTreeCtrlItem;
    pItem->m_strText = pszText;
    // A group keeps its two arrow images in the same fields a leaf uses for its pictures:
    // m_nSmallImage for the expanded state, m_nBigImage for the collapsed one. SetItemRootImage
    // follows the same rule.
    pItem->m_nSmallImage = nImageExpanded;
    pItem->m_nBigImage = nImageCollapsed;
    pItem->m_bRoot = true;
    return LinkItem(pItem, RTI_ROOT, hInsertAfter);
}

// Puts a new item into its parent's list; RTI_ROOT stands for the hidden root. A visible parent
// becomes a group by gaining its first child, and the item is indented one step more than that
// parent. Top-level items keep the indent they were created with.
wyRichTreeCtrlItem* wyRichTreeCtrl::LinkItem(wyRichTreeCtrlItem* pItem, wyRichTreeCtrlItem* hParent, wyRichTreeCtrlItem* hInsertAfter)
{
    wyRichTreeCtrlItem* pParent = hParent == RTI_ROOT ? m_hRoot : hParent;
    if (pParent != m_hRoot) {
        pParent->m_bRoot = true;
        pItem->m_nIndent = pParent->m_nIndent + m_metrics.nIndentStep;
    }
    pItem->m_hParent = pParent;
    ::SetRectEmpty(&pItem->m_rcItem);
    std::list<wyRichTreeCtrlItem*>& siblings = pParent->m_lstChildren;
    if (hInsertAfter == RTI_FIRST) {
        siblings.push_front(pItem);
    } else {
        // An insert-after that is no sibling (or null) appends: the item
        // is always shown and always deleted with the tree.
        auto it = hInsertAfter == RTI_LAST ? siblings.end() : std::find(siblings.begin(), siblings.end(), hInsertAfter);
        // A list inserts before the iterator, so the position moves one past the named sibling.
        // The end iterator must not be advanced and already means append.
        if (it != siblings.end())
            ++it;
        siblings.insert(it, pItem);
    }
    // The new row appears with the next layout. A rename in progress is committed, as the edit
    // stands at a fixed place while the rows below the insertion move.
    MarkLayoutChanged();
    CommitEdit();
    return pItem;
}

// Climbs the parent links from pItem, so an item counts as lying in its own subtree.
bool wyRichTreeCtrl::IsInSubtree(wyRichTreeCtrlItem* pItem, wyRichTreeCtrlItem* pTop) const
{
    for (wyRichTreeCtrlItem* p = pItem; p && p != RTI_ROOT; p = p->m_hParent) {
        if (p == pTop)
            return true;
    }
    return false;
}

// Clears the tree's single-item pointers and the list of groups collapsed for a drag wherever they
// name this item. A new member that stores an item pointer must be added here, or it would dangle
// after a deletion. m_vecRows is not touched; DeleteItem takes care of it.
void wyRichTreeCtrl::Forget(wyRichTreeCtrlItem* pItem)
{
    for (wyRichTreeCtrlItem** pp : {&m_hSelItem, &m_hCurRoot, &m_hHoverItem, &m_hHoverRoot, &m_hPressItem}) {
        if (*pp == pItem)
            *pp = nullptr;
    }
    m_lstDragCollapsed.remove(pItem);
}

// Children are deleted before their parent. Nothing is unlinked: the caller must already have
// taken pItem out of its parent's list, while the dead child pointers inside pItem vanish with
// pItem itself.
void wyRichTreeCtrl::DeleteSubtree(wyRichTreeCtrlItem* pItem)
{
    for (wyRichTreeCtrlItem* pChild : pItem->m_lstChildren)
        DeleteSubtree(pChild);
    Forget(pItem);
    delete pItem;
}

// Returns 0 for null and for the hidden root. Otherwise the item is unlinked, deleted with its
// descendants, and the rows are laid out again.
int wyRichTreeCtrl::DeleteItem(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(m_hRoot, "m_hRoot"))
        return 0;
    if (!WY_CHECK(hItem, "hItem"))
        return 0;
    if (!WY_CHECK(hItem != m_hRoot, "hItem != m_hRoot"))
        return 0;
    wyRichTreeCtrlItem* pParent = hItem->m_hParent;
    if (pParent && pParent != RTI_ROOT) {
        std::list<wyRichTreeCtrlItem*>& siblings = pParent->m_lstChildren;
        auto it = std::find(siblings.begin(), siblings.end(), hItem);
        if (it != siblings.end()) {
            // A rename of a group that goes away is dropped, not reported.
            if (m_hCurRoot && m_hCurRoot->m_bEditing && IsInSubtree(m_hCurRoot, hItem))
                CloseEditSilently();
            siblings.erase(it);
            DeleteSubtree(hItem);
            // Without a window no layout runs to drop the old rows.
            if (!m_hWnd)
                m_vecRows.clear();
        }
    }
    // By now a rename still open belongs to a group that survives, so its text is kept. The layout
    // then runs at once instead of waiting for the timer, because m_vecRows still names the
    // deleted items.
    CommitEdit();
    RecalcLayout_Do();
    // With fewer rows everything may fit, and an old scroll offset would leave the view pushed
    // down past the content.
    if (m_hWnd && m_nContentHeight <= ViewHeight())
        ScrollToTop();
    return 1;
}

const CString& wyRichTreeCtrl::GetItemText(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return TreeEmptyText();
    return hItem->m_strText;
}

// Stores the text and repaints nothing; a caller that wants it on the screen at once follows with
// InvalidateItem. The description and text colour setters work the same way.
int wyRichTreeCtrl::SetItemText(wyRichTreeCtrlItem* hItem, LPCWSTR pszText)
{
    if (!WY_CHECK(hItem, "hItem"))
        return 0;
    hItem->m_strText = pszText;
    return 1;
}

int wyRichTreeCtrl::SetItemDescription(wyRichTreeCtrlItem* hItem, LPCWSTR pszDescription)
{
    if (!WY_CHECK(hItem, "hItem"))
        return 0;
    hItem->m_strDescription = pszDescription;
    return 1;
}

int wyRichTreeCtrl::SetItemTextColor(wyRichTreeCtrlItem* hItem, COLORREF clrText)
{
    if (!WY_CHECK(hItem, "hItem"))
        return 0;
    hItem->m_clrText = clrText;
    return 1;
}

int wyRichTreeCtrl::GetItemBigImage(wyRichTreeCtrlItem* hItem, int& nImage)
{
    WY_CHECK(hItem, "hItem");
    if (!WY_CHECK(m_pBigImageList, "m_pBigImageList"))
        return 0;
    if (hItem)
        nImage = hItem->m_nBigImage;
    return 1;
}

int wyRichTreeCtrl::SetItemBigImage(wyRichTreeCtrlItem* hItem, int nImage)
{
    WY_CHECK(hItem, "hItem");
    if (!WY_CHECK(m_pBigImageList, "m_pBigImageList"))
        return 0;
    if (hItem)
        hItem->m_nBigImage = nImage;
    return 1;
}

int wyRichTreeCtrl::SetItemSmallImage(wyRichTreeCtrlItem* hItem, int nImage)
{
    WY_CHECK(hItem, "hItem");
    if (!WY_CHECK(m_pSmallImageList, "m_pSmallImageList"))
        return 0;
    if (hItem)
        hItem->m_nSmallImage = nImage;
    return 1;
}

int wyRichTreeCtrl::SetItemRootImage(wyRichTreeCtrlItem* hItem, int nImageExpanded, int nImageCollapsed)
{
    WY_CHECK(hItem, "hItem");
    if (!WY_CHECK(m_pRootImageList, "m_pRootImageList"))
        return 0;
    if (hItem) {
        hItem->m_nSmallImage = nImageExpanded;
        hItem->m_nBigImage = nImageCollapsed;
    }
    return 1;
}

wyRichTreeCtrlItem* wyRichTreeCtrl::GetParentItem(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return nullptr;
    // The hidden root is not given out: callers see RTI_ROOT, which InsertItem and GetChildItem
    // accept in its place.
    return hItem->m_hParent == m_hRoot ? RTI_ROOT : hItem->m_hParent;
}

wyRichTreeCtrlItem* wyRichTreeCtrl::GetChildItem(wyRichTreeCtrlItem* hParent)
{
    if (!WY_CHECK(hParent, "hParent"))
        return nullptr;
    wyRichTreeCtrlItem* pParent = hParent == RTI_ROOT ? m_hRoot : hParent;
    if (!pParent || pParent->m_lstChildren.empty())
        return nullptr;
    return pParent->m_lstChildren.front();
}

// The next or previous sibling in display order, null at either end of the list. It does not leave
// the parent; KeyTarget adds the steps between levels.
wyRichTreeCtrlItem* wyRichTreeCtrl::GetNextItem(wyRichTreeCtrlItem* hItem, bool bNext)
{
    if (!WY_CHECK(hItem, "hItem"))
        return nullptr;
    if (hItem == m_hRoot)
        return nullptr;
    wyRichTreeCtrlItem* pParent = hItem->m_hParent;
    if (!WY_CHECK(pParent && pParent != RTI_ROOT, "hItem->m_hParent"))
        return nullptr;
    std::list<wyRichTreeCtrlItem*>& siblings = pParent->m_lstChildren;
    auto it = std::find(siblings.begin(), siblings.end(), hItem);
    if (it == siblings.end())
        return nullptr;
    if (bNext)
        return ++it == siblings.end() ? nullptr : *it;
    return it == siblings.begin() ? nullptr : *--it;
}

bool wyRichTreeCtrl::IsRootItem(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return true;
    return hItem->m_bRoot;
}

// Changes the mark and leaves the rows to the timer's next layout. Code that needs the new
// rectangles straight away must call RecalcLayout_Do itself.
int wyRichTreeCtrl::Expand(wyRichTreeCtrlItem* hItem, bool bExpand)
{
    if (!WY_CHECK(hItem, "hItem"))
        return 0;
    WY_CHECK(hItem->m_bRoot, "hItem->m_bRoot");
    hItem->m_bCollapsed = !bExpand;
    MarkLayoutChanged();
    return 1;
}

bool wyRichTreeCtrl::IsExpend(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return false;
    WY_CHECK(hItem->m_bRoot, "hItem->m_bRoot");
    if (hItem->m_hParent != m_hRoot)
        return false;
    return hItem->m_bCollapsed;
}

// Sets the mark on leaves as well as groups, through all levels, and does not mark the layout; the
// caller has to do that.
void wyRichTreeCtrl::ExpandChildren(std::list<wyRichTreeCtrlItem*>& items, bool bExpand)
{
    for (wyRichTreeCtrlItem* p : items) {
        p->m_bCollapsed = !bExpand;
        ExpandChildren(p->m_lstChildren, bExpand);
    }
}

// Records just the groups that were open, so that UnCollapseAll reopens these and leaves the ones
// the user had closed. The walk also goes into groups that are already closed, as open groups may
// lie inside them.
void wyRichTreeCtrl::CollapseAll(std::list<wyRichTreeCtrlItem*>& items)
{
    for (wyRichTreeCtrlItem* p : items) {
        if (p->m_bRoot && !p->m_bCollapsed) {
            p->m_bCollapsed = true;
            m_lstDragCollapsed.push_back(p);
        }
        CollapseAll(p->m_lstChildren);
    }
}

// Items deleted while a drag runs have been taken off this list by Forget, so the pointers here
// still name existing groups.
void wyRichTreeCtrl::UnCollapseAll(bool)
{
    for (wyRichTreeCtrlItem* p : m_lstDragCollapsed) {
        if (WY_CHECK(p, "hItem"))
            p->m_bCollapsed = false;
    }
    m_lstDragCollapsed.clear();
    Invalidate(TRUE);
}

// A null or RTI_ROOT parent means the top level. The comparison receives the tree itself as its
// extra value. Only the order in the list changes; the rows follow at the next layout.
int wyRichTreeCtrl::SortChildrenCB(TVSORTCB* p)
{
    if (!p || !m_hRoot)
        return 1;
    auto* pParent = TreeHandle<wyRichTreeCtrlItem>(p->hParent);
    if (!pParent || pParent == RTI_ROOT)
        pParent = m_hRoot;
    StableSortItems(pParent->m_lstChildren, p->lpfnCompare, reinterpret_cast<LPARAM>(this));
    return 1;
}

// ---------------------------------------------------------------------------
// Layout.

int wyRichTreeCtrl::RowHeight(const wyRichTreeCtrlItem* pItem) const
{
    // Groups have one height in every view mode. Among leaves, the selected-big mode makes just
    // the selected one tall, which is why a change of selection there needs a new layout.
    if (pItem->m_bRoot)
        return m_metrics.nRootRowHeight;
    bool bBig = m_nViewMode == VIEW_BIG || (m_nViewMode == VIEW_SELECTED_BIG && pItem == m_hSelItem);
    return bBig ? m_metrics.nBigRowHeight : m_metrics.nSmallRowHeight;
}

bool wyRichTreeCtrl::IsBigLeaf(const wyRichTreeCtrlItem* pItem) const
{
    const wyRichTreeCtrlItem* pTarget = m_hSelItem ? m_hSelItem : m_hCurRoot;
    return m_nViewMode == VIEW_BIG || (pItem == pTarget && m_nViewMode != VIEW_SMALL);
}

// Gives each row its rectangle in content coordinates, running y through the open groups depth
// first. With a gap of 1 and heights of 24 and 40, the first row spans 0 to 24, the second 25 to
// 65, and y ends at 66. All levels get the same left edge, so the indent is not part of the
// rectangle.
void wyRichTreeCtrl::MoveItems(std::list<wyRichTreeCtrlItem*>& items, int x, int& y, int nRowRight)
{
    for (wyRichTreeCtrlItem* p : items) {
        if (!WY_CHECK(p, "pItem"))
            continue;
        int h = RowHeight(p);
        p->m_rcItem = {x, y, nRowRight, y + h};
        y += h + m_metrics.nRowGap;
        // The height is stored without the gap; ScrollToItem hands the gap to FindTreeRow
        // separately.
        m_vecRows.push_back({p, h});
        if (IsExpandedGroup(p))
            MoveItems(p->m_lstChildren, x, y, nRowRight);
    }
}

void wyRichTreeCtrl::LayoutRows()
{
    m_vecRows.clear();
    CRect rcView;
    GetViewRect(&rcView);
    int y = 0;
    // A view 300 wide with an inset of 4 gives rows a right edge of 300 - 8 + 4 = 296. The content
    // height taken from y includes the gap after the last row.
    MoveItems(m_hRoot->m_lstChildren, 2, y, rcView.Width() - 2 * m_metrics.nViewInset + 4);
    m_nContentHeight = y;
}

void wyRichTreeCtrl::RecalcLayout_Do()
{
    if (!m_hWnd || !m_hRoot)
        return;
    LayoutAndFit();
}

// Lays out now and marks the layout as done, so the timer has no need to repeat it. This method
// hides the one in CWnd; places that need a repaint without a layout, such as scrolling, call
// CWnd::Invalidate by its full name.
void wyRichTreeCtrl::Invalidate(BOOL bErase)
{
    RecalcLayout_Do();
    MarkLayout(TREE_LAYOUT_DONE);
    CWnd::Invalidate(bErase);
}

void wyRichTreeCtrl::InvalidateEffective(int)
{
    MarkLayoutChanged();
}

void wyRichTreeCtrl::InvalidateItem(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return;
    if (!m_hWnd)
        return;
    CRect rc;
    GetActualClient(hItem, rc);
    CWnd::InvalidateRect(&rc, FALSE);
}

// Turns content coordinates into client ones: a row at 120 with the view scrolled by 100 is at 20.
// For a null item rc stays as it was.
void wyRichTreeCtrl::GetActualClient(wyRichTreeCtrlItem* hItem, CRect& rc)
{
    if (!WY_CHECK(hItem, "pItem"))
        return;
    rc = hItem->m_rcItem;
    rc.OffsetRect(0, -m_nScrollY);
}

int wyRichTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The window handle already exists during WM_CREATE, so the timer can start before the base
    // handler runs.
    StartLayoutTimer(kLayoutTickMs);
    return CWnd::OnCreate(lpCreateStruct);
}

void wyRichTreeCtrl::OnDestroy()
{
    StopLayoutTimer();
    CWnd::OnDestroy();
}

void wyRichTreeCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_LAYOUT) {
        TickLayout();
        return;
    }
    // The base's bar timers: pressed arrows and tracks repeat.
    CFreeScrollWnd::OnTimer(nIDEvent);
}

void wyRichTreeCtrl::OnSize(UINT nType, int cx, int cy)
{
    CFreeScrollWnd::OnSize(nType, cx, cy);
    // Keeps the view from ending below the content. With 500 of content scrolled to 300, a new
    // height of 250 allows at most 250, so the view goes to the bottom. The next test covers
    // content that fits entirely and belongs at the top.
    if (m_nContentHeight - cy < m_nScrollY)
        ScrollToBottom();
    if (m_nContentHeight <= ViewHeight())
        ScrollToTop();
    // Row widths are derived from the view, so the rectangles need a new layout after a resize.
    MarkLayoutDue();
}

// ---------------------------------------------------------------------------
// Painting.

CImageList* wyRichTreeCtrl::ImageListFor(wyRichTreeCtrlItem* pItem)
{
    CImageList* pList;
    const char* pszName;
    // Tested before the group case, so the selected item takes the big list in both modes that
    // show big rows. A null result makes DrawItems leave the row out.
    if (pItem == m_hSelItem && m_nViewMode != VIEW_SMALL) {
        pList = m_pBigImageList;
        pszName = "m_pBigImageList";
    } else if (pItem->m_bRoot) {
        pList = m_pRootImageList;
        pszName = "m_pRootImageList";
    } else if (m_nViewMode == VIEW_BIG) {
        pList = m_pBigImageList;
        pszName = "m_pBigImageList";
    } else {
        pList = m_pSmallImageList;
        pszName = "m_pSmallImageList";
    }
    WY_CHECK(pList, pszName);
    return pList;
}

// Rectangles are in content coordinates and the update area in client ones, hence the scroll
// offset in the comparisons. Scrolled to 100 in a view 200 high, a row is visible when its bottom
// is at least 100 and its top below 300.
void wyRichTreeCtrl::DrawItems(std::list<wyRichTreeCtrlItem*>& items, CDC& dc, const CRect& rcUpdate, const CRect& rcView)
{
    bool bSeenVisible = false;
    for (wyRichTreeCtrlItem* p : items) {
        if (!WY_CHECK(p, "pItem"))
            continue;
        const RECT& r = p->m_rcItem;
        bool bVisible = r.bottom >= m_nScrollY && r.top < m_nScrollY + rcView.Height();
        // Siblings run downwards, so after a visible one the first invisible one ends the list.
        // The flag belongs to one sibling list; each nested call starts with its own.
        if (!bVisible && bSeenVisible)
            return;
        if (bVisible) {
            bSeenVisible = true;
            bool bInUpdate = r.bottom >= rcUpdate.top + m_nScrollY && r.top <= rcUpdate.bottom + m_nScrollY && r.left <= rcUpdate.right &&
                             r.right >= rcUpdate.left;
            CImageList* pList = bInUpdate ? ImageListFor(p) : nullptr;
            if (pList) {
                CPoint offset(0, -m_nScrollY);
                p->DrawItem(pList, dc, offset, this);
            }
        }
        // A group above the view may have visible children.
        if (IsExpandedGroup(p))
            DrawItems(p->m_lstChildren, dc, rcUpdate, rcView);
    }
}

void wyRichTreeCtrl::DrawRows(CDC& dc, const CRect& rcUpdate, const CRect& rcView)
{
    DrawItems(m_hRoot->m_lstChildren, dc, rcUpdate, rcView);
}

void wyRichTreeCtrl::OnPaint()
{
    // Without a root there is nothing to draw, but a CPaintDC must still be created: it validates
    // the update area, and without that Windows would keep sending WM_PAINT.
    if (m_hRoot)
        PaintView(kViewBack);
    else
        CPaintDC dc(this);
}

// ---------------------------------------------------------------------------
// Scrolling.

int wyRichTreeCtrl::LineStep() const
{
    // One arrow click moves by one leaf row. The selected-big mode uses the small height, as all
    // leaves but the selected one have it.
    return m_nViewMode == VIEW_BIG ? m_metrics.nBigRowHeight : m_metrics.nSmallRowHeight;
}

void wyRichTreeCtrl::ScrollToItem(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return;
    int nView = ViewHeight();
    if (m_nContentHeight <= nView)
        return;
    int nTop, nHeight;
    // Only rows of the last layout can be found. An item inside a closed group, or one inserted
    // since, is not among them and nothing scrolls, so SelectItem opens the ancestors and lays out
    // first.
    if (!FindTreeRow(m_vecRows, hItem, m_metrics.nRowGap, nTop, nHeight))
        return;
    int nBottom = nTop + nHeight;
    // Scrolls by the least distance that shows the row. In a view 200 high at offset 0, a row from
    // 250 to 290 gives 290 - 200 = 90; a row above the view is brought to its top edge.
    if (nBottom > m_nScrollY + nView)
        m_nScrollY = nBottom - nView;
    else if (nTop < m_nScrollY)
        m_nScrollY = nTop;
    else
        return;
    SetBar();
    CWnd::Invalidate(TRUE);
}

void wyRichTreeCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // The rename edit stays at its place in the window while the rows move under it, so the rename
    // ends before the scroll.
    CommitEdit();
    if (m_vBar.m_si.nMax == 0 || m_nContentHeight <= ViewHeight())
        return;
    if (ScrollByCode(nSBCode, nPos, LineStep()))
        CWnd::Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
// Hit tests and selection.

wyRichTreeCtrlItem* wyRichTreeCtrl::GetItemFromPoint(std::list<wyRichTreeCtrlItem*>& items, CPoint& pt)
{
    // pt stays in client coordinates and is converted at each level, so the recursion must be
    // given pt and not ptContent. A point in the gap between rows hits nothing and yields null.
    CPoint ptContent(pt.x, pt.y + m_nScrollY);
    for (wyRichTreeCtrlItem* p : items) {
        if (!WY_CHECK(p, "pItem"))
            continue;
        if (::PtInRect(&p->m_rcItem, ptContent))
            return p;
        if (IsExpandedGroup(p)) {
            if (wyRichTreeCtrlItem* pChild = GetItemFromPoint(p->m_lstChildren, pt))
                return pChild;
        }
    }
    return nullptr;
}

E_CursorPos wyRichTreeCtrl::CursorPart(wyRichTreeCtrlItem* pItem)
{
    CPoint pt = FreeUICursorInClient(m_hWnd);
    pt.y += m_metrics.nViewInset + m_nScrollY;
    // Measured in the font the rows are painted with.
    CTreeMeasureDC dc(this, g_pDefaultFont);
    return pItem->HitTest(this, pt, &dc);
}

E_CursorPos wyRichTreeCtrl::GetCursorPosEnum(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return CursorPos_Item;
    return CursorPart(hItem);
}

// Keeps m_hCurRoot and m_hSelItem in step with the marks the rows are drawn from. A selected group
// has m_bSelected and no leaf is selected; with a selected leaf its parent is the current group
// and has m_bChildSelected instead. bToggle matters for groups alone and flips their open state.
E_CursorPos wyRichTreeCtrl::DoSelectItem(wyRichTreeCtrlItem* hItem, bool bToggle)
{
    if (!hItem) {
        // Null removes a leaf's selection along with its group's marks. When just a group is
        // selected, a click on empty space changes nothing.
        if (!m_hSelItem)
            return CursorPos_Item;
        m_hSelItem->m_bSelected = false;
        m_hSelItem = nullptr;
        if (m_hCurRoot) {
            m_hCurRoot->m_bSelected = m_hCurRoot->m_bChildSelected = false;
            m_hCurRoot = nullptr;
        }
        Invalidate(TRUE);
        return CursorPos_Item;
    }
    if (hItem->m_bRoot) {
        if (m_hSelItem) {
            m_hSelItem->m_bSelected = false;
            m_hSelItem = nullptr;
        }
        if (m_hCurRoot) {
            m_hCurRoot->m_bSelected = m_hCurRoot->m_bHover = m_hCurRoot->m_bChildSelected = false;
            m_hCurRoot = nullptr;
        }
        m_hCurRoot = hItem;
        hItem->m_bSelected = true;
        hItem->m_bChildSelected = false;
        // Asked before Invalidate, because the new layout can move this row: in the selected-big
        // mode a tall leaf above it has just lost its selection and shrinks.
        E_CursorPos part = CursorPart(hItem);
        if (!bToggle) {
            Invalidate(TRUE);
            return part;
        }
        hItem->m_bCollapsed = !hItem->m_bCollapsed;
        Invalidate(TRUE);
        // Closing a group can make the content fit the view, and the old offset would then be too
        // large.
        if (m_nContentHeight <= ViewHeight())
            ScrollToTop();
        return part;
    }
    wyRichTreeCtrlItem* pParent = hItem->m_hParent;
    if (m_hCurRoot && m_hCurRoot != pParent)
        m_hCurRoot->m_bSelected = m_hCurRoot->m_bChildSelected = false;
    // For a top-level leaf this is the hidden root, so m_hCurRoot does not always name a visible
    // group.
    m_hCurRoot = pParent;
    if (pParent) {
        pParent->m_bSelected = false;
        pParent->m_bChildSelected = true;
    }
    hItem->m_bSelected = true;
    E_CursorPos part = CursorPart(hItem);
    // Selecting the same leaf again changes neither its height nor its images, so the layout and
    // repaint are spared.
    if (hItem == m_hSelItem && m_nViewMode != VIEW_SMALL)
        return part;
    if (m_hSelItem && m_hSelItem != hItem)
        m_hSelItem->m_bSelected = false;
    m_hSelItem = hItem;
    // In the selected-big mode this lays the rows out anew: the selected
    // row is the tall one.
    Invalidate(TRUE);
    return part;
}

bool wyRichTreeCtrl::SelectItem(wyRichTreeCtrlItem* hItem)
{
    if (!hItem) {
        if (m_hSelItem)
            m_hSelItem->m_bSelected = false;
        if (m_nViewMode != VIEW_BIG)
            Invalidate(TRUE);
        else if (m_hSelItem)
            InvalidateItem(m_hSelItem);
        return true;
    }
    // Opens every ancestor below the hidden root. The layout must follow at once, since
    // ScrollToItem looks the row up in m_vecRows.
    for (wyRichTreeCtrlItem* p = hItem->m_hParent; p && p != RTI_ROOT && p != m_hRoot; p = p->m_hParent)
        p->m_bCollapsed = false;
    RecalcLayout_Do();
    ScrollToItem(hItem);
    DoSelectItem(hItem, true);
    return true;
}

// ---------------------------------------------------------------------------
// The mouse.

void wyRichTreeCtrl::ClearHover()
{
    for (wyRichTreeCtrlItem** pp : {&m_hHoverItem, &m_hHoverRoot}) {
        if (!*pp)
            continue;
        (*pp)->m_bHover = false;
        InvalidateItem(*pp);
        *pp = nullptr;
    }
}

// A hovered leaf is kept in m_hHoverItem and a hovered group in m_hHoverRoot. ClearHover runs
// before either is set, so at most one is in use, and clearing that one is enough when the cursor
// leaves the rows.
void wyRichTreeCtrl::UpdateHover(wyRichTreeCtrlItem* pItem)
{
    if (pItem && (pItem == m_hHoverItem || pItem == m_hHoverRoot))
        return;
    if (!pItem) {
        wyRichTreeCtrlItem** pp = m_hHoverItem ? &m_hHoverItem : &m_hHoverRoot;
        if (*pp) {
            (*pp)->m_bHover = false;
            InvalidateItem(*pp);
            *pp = nullptr;
        }
        return;
    }
    ClearHover();
    (pItem->m_bRoot ? m_hHoverRoot : m_hHoverItem) = pItem;
    pItem->m_bHover = true;
    InvalidateItem(pItem);
}

void wyRichTreeCtrl::StartDrag()
{
    // Every group collapsed, so every group is a drop target on the screen.
    ScrollToTop();
    // CollapseAll remembers the open groups for UnCollapseAll. The layout runs at once because the
    // hit tests of the following mouse moves read the new rectangles.
    CollapseAll(m_hRoot->m_lstChildren);
    RecalcLayout_Do();
    ScrollToTop();
    CWnd::Invalidate(TRUE);
    if (m_hDraggingCursor)
        ::SetCursor(m_hDraggingCursor);
    // With the capture, the release reaches OnLButtonUp even outside the window, and the groups
    // are reopened there.
    SetCapture();
    m_bDragging = true;
}

void wyRichTreeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // A leave request is used up once WM_MOUSELEAVE has been sent, so it is renewed on each move;
    // without it the hover mark would stay after the cursor has gone.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 1};
    ::TrackMouseEvent(&tme);
    // A press whose release went to another window is no drag candidate.
    if (m_hPressItem && !m_bDragging && !(nFlags & MK_LBUTTON))
        m_hPressItem = nullptr;
    // Either axis is enough. From a press at x = 100, moving to 110 is still a click, and 111
    // starts the drag.
    if (m_hPressItem && !m_bDragging &&
        (std::abs(point.x - m_ptPress.x) > kDragDistance || std::abs(point.y - m_ptPress.y) > kDragDistance)) {
        StartDrag();
        return;
    }
    UpdateHover(GetItemFromPoint(m_hRoot->m_lstChildren, point));
    CFreeScrollWnd::OnMouseMove(nFlags, point);
}

void wyRichTreeCtrl::OnMouseLeave()
{
    ClearHover();
    CFreeScrollWnd::OnMouseLeave();
}

// The press just remembers a leaf as a drag candidate, so groups cannot be dragged. Selection
// waits for the release, when it is known whether the press became a drag.
void wyRichTreeCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    wyRichTreeCtrlItem* pItem = GetItemFromPoint(m_hRoot->m_lstChildren, point);
    if (pItem && !pItem->m_bRoot) {
        m_hPressItem = pItem;
        m_ptPress = point;
    } else {
        m_hPressItem = nullptr;
    }
}

void wyRichTreeCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        m_hPressItem = nullptr;
        // A release on empty space passes null, which removes a leaf selection. On a group it
        // selects the group and flips its open state.
        DoSelectItem(GetItemFromPoint(m_hRoot->m_lstChildren, point), true);
        return;
    }
    if (m_hDraggingCursor)
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    ::ReleaseCapture();
    // Reported while the groups are still collapsed, as the user saw them.
    wyRichTreeCtrlItem* pTarget = GetItemFromPoint(m_hRoot->m_lstChildren, point);
    // Only a drop on a group is reported. m_hPressItem is tested again because Forget clears it
    // when the dragged leaf is deleted during the drag.
    if (pTarget && pTarget->m_bRoot && m_hPressItem)
        OnDragItemToRoot(pTarget, m_hPressItem);
    UnCollapseAll(true);
    m_hPressItem = nullptr;
    m_bDragging = false;
    CFreeScrollWnd::OnLButtonUp(nFlags, point);
}

// Empty here: a drop by itself moves no item.
void wyRichTreeCtrl::OnDragItemToRoot(wyRichTreeCtrlItem*, wyRichTreeCtrlItem*)
{
}

void wyRichTreeCtrl::GetExtraInfo(wyRichTreeCtrlItem*, void* pExtraInfo)
{
    WY_CHECK(pExtraInfo, "pExtarInfo");
}

// ---------------------------------------------------------------------------
// The keyboard.

wyRichTreeCtrlItem* wyRichTreeCtrl::SelectedGroup() const
{
    // A group that merely contains the selected leaf is also m_hCurRoot, but its m_bSelected is
    // false, so it is not returned. This lets the key handling tell the two cases apart.
    return m_hCurRoot && m_hCurRoot->m_bSelected ? m_hCurRoot : nullptr;
}

wyRichTreeCtrlItem* wyRichTreeCtrl::SelectedLeaf() const
{
    return m_hSelItem && m_hSelItem->m_bSelected ? m_hSelItem : nullptr;
}

// Moves in display order. With an open group A holding a1 and a2, followed by group B, Down goes
// A, a1, a2, B, and Up goes back the same way. A closed group is passed as a single row. With
// nothing selected, either key goes to the first top-level item.
wyRichTreeCtrlItem* wyRichTreeCtrl::KeyTarget(UINT nKey)
{
    bool bDown = nKey == VK_DOWN;
    if (wyRichTreeCtrlItem* pGroup = SelectedGroup()) {
        if (bDown)
            return IsExpandedGroup(pGroup) ? pGroup->m_lstChildren.front() : GetNextItem(pGroup, true);
        wyRichTreeCtrlItem* pPrev = GetNextItem(pGroup, false);
        return pPrev && IsExpandedGroup(pPrev) ? pPrev->m_lstChildren.back() : pPrev;
    }
    if (wyRichTreeCtrlItem* pLeaf = SelectedLeaf()) {
        if (wyRichTreeCtrlItem* pSibling = GetNextItem(pLeaf, bDown))
            return pSibling;
        wyRichTreeCtrlItem* pParent = pLeaf->m_hParent;
        if (!pParent || pParent == m_hRoot)
            return nullptr;
        return bDown ? GetNextItem(pParent, true) : pParent;
    }
    return GetChildItem(RTI_ROOT);
}

// True means the key is used up and PreTranslateMessage stops it there. Left and Right are used up
// even when they change nothing, while Enter acts and is still passed on.
bool wyRichTreeCtrl::HandleKeyDown(UINT nKey)
{
    wyRichTreeCtrlItem* pGroup = SelectedGroup();
    switch (nKey) {
    case VK_RETURN:
        // Passing the collapsed mark as the wish to expand makes Enter a toggle: a closed group
        // opens, an open one closes.
        if (pGroup)
            Expand(pGroup, pGroup->m_bCollapsed);
        else if (wyRichTreeCtrlItem* pLeaf = SelectedLeaf())
            PostMessage(WM_FREEUI_RICHTREE_LEAFENTER, reinterpret_cast<WPARAM>(pLeaf), 0);
        return false;
    case VK_LEFT:
        if (pGroup && !pGroup->m_bCollapsed)
            Expand(pGroup, false);
        return true;
    case VK_RIGHT:
        if (pGroup && pGroup->m_bCollapsed)
            Expand(pGroup, true);
        return true;
    case VK_UP:
    case VK_DOWN:
        if (wyRichTreeCtrlItem* pTarget = KeyTarget(nKey)) {
            // False for bToggle, so that moving onto a group with the arrows selects it without
            // opening or closing it.
            DoSelectItem(pTarget, false);
            ScrollToItem(pTarget);
        }
        return true;
    default:
        return false;
    }
}

BOOL wyRichTreeCtrl::PreTranslateMessage(MSG* pMsg)
{
    // The mark is read rather than the edit's visibility because the edit appears only when the
    // row is painted; a click before that must end the rename too.
    bool bEditing = m_hCurRoot && m_hCurRoot->m_bEditing;
    // The target window is not compared here: while the edit is visible it has the focus, and the
    // keys are addressed to it and not to the tree.
    if (pMsg->message == WM_KEYDOWN && IsEditVisible()) {
        if (pMsg->wParam == VK_RETURN)
            CommitEdit();
        else if (pMsg->wParam == VK_ESCAPE)
            CancelEdit();
    } else if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        if (HandleKeyDown(static_cast<UINT>(pMsg->wParam)))
            return TRUE;
    } else if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN) && pMsg->hwnd == m_hWnd && bEditing) {
        CommitEdit();
    }
    return CFreeScrollWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Renaming a group in place.

bool wyRichTreeCtrl::IsEditVisible() const
{
    return m_pEdit && m_pEdit->m_hWnd && m_pEdit->IsWindowVisible();
}

// Ends an earlier rename, clears the selection and makes hItem the current group. That last step
// is essential, as CommitEdit and CancelEdit find the renamed group only through m_hCurRoot.
void wyRichTreeCtrl::EditLabel(wyRichTreeCtrlItem* hItem)
{
    if (!WY_CHECK(hItem, "hItem"))
        return;
    CommitEdit();
    if (m_hCurRoot) {
        m_hCurRoot->m_bSelected = m_hCurRoot->m_bChildSelected = false;
        m_hCurRoot = nullptr;
    }
    if (m_hSelItem) {
        m_hSelItem->m_bSelected = false;
        m_hSelItem = nullptr;
    }
    ScrollToItem(hItem);
    hItem->m_bEditing = true;
    m_hCurRoot = hItem;
    RecalcLayout_Do();
    // The edit opens when the row is painted next.
    InvalidateItem(hItem);
}

void wyRichTreeCtrl::ShowEditOver(wyRichTreeCtrlItem* pItem, const CRect& rcRow)
{
    // Created at the first rename and used again for the later ones; the destructor deletes it.
    if (!m_pEdit) {
        m_pEdit = new CFreeLimitedEdit;
        m_pEdit->Create(WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, EDIT_ID);
        // The font first: the limit is measured in it.
        if (g_pDefaultFont)
            m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_pDefaultFont->GetSafeHandle()), TRUE);
        m_pEdit->SetLimitChars(kEditLimitChars);
    }
    // The row can be painted again during a rename. Returning here keeps what the user has typed
    // instead of loading the old name once more.
    if (m_pEdit->IsWindowVisible())
        return;
    int x = rcRow.left + m_metrics.nRootTextLeft;
    m_pEdit->MoveWindow(x, rcRow.top + 1, rcRow.right - x, kEditHeight);
    m_pEdit->SetWindowText(pItem->m_strText);
    m_pEdit->ShowWindow(SW_SHOW);
    m_pEdit->SetFocus();
    // An empty selection at the end of the text puts the caret behind the last character.
    int nLength = m_pEdit->GetWindowTextLength();
    m_pEdit->SendMessage(EM_SETSEL, nLength, nLength);
    m_pEdit->SendMessage(EM_SCROLLCARET);
}

// Does nothing unless a rename is open, so insertion, deletion, scrolling and loss of focus can
// all call it without asking first.
void wyRichTreeCtrl::CommitEdit()
{
    wyRichTreeCtrlItem* pGroup = m_hCurRoot;
    if (!pGroup || !pGroup->m_bEditing)
        return;
    // Cleared first: hiding the edit moves the focus, and its kill-focus
    // notice comes back here.
    pGroup->m_bEditing = false;
    // If the edit was never shown, the old name stays and no message is posted; only the marks
    // change.
    if (IsEditVisible()) {
        m_pEdit->GetWindowText(pGroup->m_strText);
        PostMessage(WM_FREEUI_RICHTREE_EDITCLOSED, reinterpret_cast<WPARAM>(pGroup), 0);
        m_pEdit->ShowWindow(SW_HIDE);
    }
    // EditLabel had cleared the selection; the renamed group now becomes the selected one.
    pGroup->m_bSelected = true;
    if (m_hWnd) {
        CRect rc;
        GetActualClient(pGroup, rc);
        CWnd::InvalidateRect(&rc, TRUE);
    }
}

// The group keeps its old name because the edit's text is not read. The mark is cleared before the
// edit is hidden, or the loss of focus would go through CommitEdit and store the typed text after
// all.
void wyRichTreeCtrl::CancelEdit()
{
    wyRichTreeCtrlItem* pGroup = m_hCurRoot;
    if (!pGroup || !pGroup->m_bEditing)
        return;
    pGroup->m_bEditing = false;
    SendMessage(WM_FREEUI_RICHTREE_EDITCLOSED, reinterpret_cast<WPARAM>(pGroup), 0);
    if (m_pEdit)
        m_pEdit->ShowWindow(SW_HIDE);
    CRect rc;
    GetActualClient(pGroup, rc);
    CWnd::InvalidateRect(&rc, TRUE);
}

// For a group about to be deleted: no text is stored and no message sent. DeleteItem must call it
// while m_hCurRoot still names the group, as Forget clears that pointer. Clearing the mark first
// makes the kill-focus notice find nothing to commit.
void wyRichTreeCtrl::CloseEditSilently()
{
    m_hCurRoot->m_bEditing = false;
    if (m_pEdit && m_pEdit->m_hWnd)
        m_pEdit->ShowWindow(SW_HIDE);
}

void wyRichTreeCtrl::OnEditKillFocus()
{
    // Moving the focus elsewhere accepts the new name. When the edit is hidden by the closing
    // methods, the mark is already cleared and this call has no effect.
    CommitEdit();
}
