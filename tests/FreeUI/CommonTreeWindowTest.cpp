// The common tree on the screen: leaves before groups, the click rule with
// Shift and Ctrl among siblings, dragging with auto-scroll and opening of a
// group the drag rests on, ids, and what deleting leaves behind. Keys,
// cursor and timers come from the test's stand-in.
#include "FreeUI/wyCommonTreeCtrl.h"

#include "Support/MessagePump.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Item = wyCommonTreeCtrlItem;
using Items = std::vector<Item*>;

// Counts the layout passes and keeps every reported drop, so that tests can check both without
// looking at the screen.
class CProbeTree : public wyCommonTreeCtrl {
public:
    int m_nLayouts = 0;
    std::vector<std::pair<Item*, Items>> m_drops;

    // The items are copied, because the tree empties its drag list once the drop is over. The base
    // method is not called, so the tree's items stay where they were.
    void OnDragItemToRoot(Item* hRoot, Items& items) override { m_drops.emplace_back(hRoot, items); }

protected:
    void LayoutRows() override
    {
        ++m_nLayouts;
        wyCommonTreeCtrl::LayoutRows();
    }
};

class CommonTree : public ::testing::Test {
public:
    // The items go in before the window exists, so the tree has to hold and later show what it was
    // given without one. Both groups start closed, and tests that need their leaves open them
    // first.
    void SetUp() override
    {
        MakeColourList(m_images, 16, 16, {RGB(70, 130, 180), RGB(200, 120, 60)});
        m_tree.m_pImageList = &m_images;
        m_tree.SetImageList(&m_images);
        m_groupA = m_tree.InsertRootItem(L"频道甲", 0, 1, CTI_ROOT);
        for (int i = 0; i < 30; ++i)
            m_a.push_back(m_tree.InsertItem(5, L"成员", 0, 0, true, m_groupA));
        m_groupB = m_tree.InsertRootItem(L"频道乙", 0, 1, CTI_ROOT);
        for (int i = 0; i < 3; ++i)
            m_b.push_back(m_tree.InsertItem(5, L"来宾", 0, 1, true, m_groupB));
        ASSERT_TRUE(m_tree.CreateEx(0, L"FreeCommonTree", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &m_host, 1000));
        m_tree.Invalidate();
    }

    // Item rectangles are in content coordinates; taking off the scroll position gives client
    // ones. The point is 9 pixels below the row's top and must be computed again after any
    // scrolling.
    POINT RowPoint(Item* p, int x = 60) const { return {x, p->m_rect.top - m_tree.m_nScrollY + 9}; }
    // Calls ClickItem directly instead of sending mouse messages. The cursor is placed first
    // because the part that was hit follows from its position, and the keys are released so that
    // the next click is a plain one.
    void Click(Item* p, std::initializer_list<int> keys = {})
    {
        for (int nKey : keys)
            m_input.Hold(nKey);
        m_input.PlaceCursor(m_tree.m_hWnd, RowPoint(p));
        m_tree.ClickItem(p, true);
        m_input.ReleaseAll();
    }
    void StartDrag(Item* p)
    {
        POINT pt = RowPoint(p);
        SendMouse(m_tree, WM_LBUTTONDOWN, pt, MK_LBUTTON);
        // The press alone starts nothing; the 11 pixels of movement with the button down turn it
        // into a drag.
        SendMouse(m_tree, WM_MOUSEMOVE, {pt.x, pt.y + 11}, MK_LBUTTON);
        ASSERT_TRUE(m_tree.m_bDragging);
    }

    CTreeResources m_resources;
    CFakeInput m_input;
    CTestHost m_host{220, 220};
    CImageList m_images;
    CProbeTree m_tree;
    Item *m_groupA, *m_groupB;
    Items m_a, m_b;
};

TEST_F(CommonTree, LeavesComeBeforeTheGroupsOfTheirParent)
{
    Item* pTopLeaf = m_tree.InsertItem(1, L"散客", 0, 0, false, CTI_ROOT);
    Item* pSubGroup = m_tree.InsertRootItem(L"子频道", 0, 1, m_groupB);
    Item* pLateLeaf = m_tree.InsertItem(1, L"迟到", 0, 0, true, m_groupB);
    // A leaf under a leaf makes it a group, closed, so the new leaf hides.
    Item* pHidden = m_tree.InsertItem(1, L"隐藏", 0, 0, true, pLateLeaf);
    // Writing the flag does not lay anything out. The Invalidate that follows does, and m_vecRows
    // can be read directly afterwards.
    m_groupB->m_bCollapsed = false;
    m_tree.Invalidate();
    Items rows;
    for (const stCommonTreeRow& r : m_tree.m_vecRows)
        rows.push_back(r.pItem);
    // The top leaf was inserted last but comes before both groups. In 频道乙 the late leaf precedes
    // the subgroup made before it, even though it has become a group itself. The leaves of the
    // closed 频道甲 and the hidden one have no row.
    Items expected = {pTopLeaf, m_groupA, m_groupB, m_b[0], m_b[1], m_b[2], pLateLeaf, pSubGroup};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(pLateLeaf->m_bRoot && pLateLeaf->m_bCollapsed);
    EXPECT_EQ(pHidden->m_nIndent, 20);
    EXPECT_EQ(m_tree.GetNextItem(m_b[2]), pLateLeaf);
    EXPECT_EQ(m_tree.GetNextItem(pLateLeaf), pSubGroup);
    EXPECT_EQ(m_tree.GetChildItem(CTI_ROOT, true), pTopLeaf);
}

TEST_F(CommonTree, ShiftAndCtrlSelectSiblingsOnly)
{
    m_tree.m_bMultiSel = true;
    m_groupA->m_bCollapsed = m_groupB->m_bCollapsed = false;
    m_tree.Invalidate();
    struct Step {
        const char* name;
        std::vector<int> keys;
        bool bGroupB;
        int nIndex;
        std::vector<int> selected;  // indexes among the same group's leaves
    };
    // Each step starts from the selection the previous one left, so their order matters. Shift
    // counts from the last entry of the selection: after {2}, shift on 0 gives {0, 1, 2} in tree
    // order, whose last entry is 2 again, so the final shift on 2 selects that leaf alone.
    const Step kSteps[] = {
        {"plain click", {}, false, 1, {1}},
        {"shift to the fifth", {VK_SHIFT}, false, 4, {1, 2, 3, 4}},
        {"ctrl takes one out", {VK_CONTROL}, false, 3, {1, 2, 4}},
        {"ctrl puts it back at the end", {VK_CONTROL}, false, 3, {1, 2, 4, 3}},
        {"ctrl in another group starts anew", {VK_CONTROL}, true, 0, {0}},
        {"shift in another group takes the leaf alone", {VK_SHIFT}, false, 2, {2}},
        {"shift upwards from the last entry", {VK_SHIFT}, false, 0, {0, 1, 2}},
        {"right shift counts too", {VK_SHIFT, VK_RSHIFT}, false, 2, {2}},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.name);
        Items& leaves = s.bGroupB ? m_b : m_a;
        for (int nKey : s.keys)
            m_input.Hold(nKey);
        m_input.PlaceCursor(m_tree.m_hWnd, RowPoint(leaves[s.nIndex]));
        m_tree.ClickItem(leaves[s.nIndex], true);
        m_input.ReleaseAll();
        Items expected;
        for (int i : s.selected)
            expected.push_back(leaves[i]);
        // Compares the order too, which is how the leaf put back by Ctrl is seen to go to the end.
        EXPECT_EQ(m_tree.m_vecSelItems, expected);
        for (Item* p : m_a)
            EXPECT_EQ(p->m_bSelected, std::count(expected.begin(), expected.end(), p) == 1);
    }
    // A root click focuses the root and ends the multi-selection.
    Click(m_groupB);
    EXPECT_TRUE(m_tree.m_vecSelItems.empty());
    EXPECT_EQ(m_tree.m_hFocusRoot, m_groupB);
    // Without multi-selection Shift changes nothing.
    m_tree.m_bMultiSel = false;
    Click(m_a[1]);
    Click(m_a[4], {VK_SHIFT});
    EXPECT_EQ(m_tree.m_vecSelItems, Items{m_a[4]});
}

TEST_F(CommonTree, ARootTogglesOnItsButtonOrOnAnyClick)
{
    struct Case {
        bool bByButton;
        int x;  // client x on the root's row
        bool bToggles;
        E_CommonCursorPos part;
    };
    // The x values fall on the button, on the text and on the row beyond the text. When the button
    // alone may toggle, a click on the text must still select the root.
    const Case kCases[] = {{true, 8, true, CCP_ROOTBUTTON}, {true, 30, false, CCP_ROOTTEXT}, {false, 30, true, CCP_ROOTTEXT},
                           {false, 150, true, CCP_ITEM}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x);
        m_tree.m_bExpandByButton = c.bByButton;
        // The rounds share one group and leave it open or closed, so each compares with the state
        // it found.
        bool bWas = m_groupB->m_bCollapsed;
        m_input.PlaceCursor(m_tree.m_hWnd, RowPoint(m_groupB, c.x));
        EXPECT_EQ(m_tree.ClickItem(m_groupB, true), c.part);
        EXPECT_EQ(m_groupB->m_bCollapsed != bWas, c.bToggles);
        EXPECT_TRUE(m_groupB->m_bSelected);
    }
    // Escape takes the mark, not the focus.
    MSG msg = {m_tree.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    m_tree.PreTranslateMessage(&msg);
    EXPECT_FALSE(m_groupB->m_bSelected);
    EXPECT_EQ(m_tree.m_hFocusRoot, m_groupB);
}

TEST_F(CommonTree, ADragBeyondTheViewScrollsByATenthOfTheDistance)
{
    m_groupA->m_bCollapsed = false;
    m_tree.Invalidate();
    int nView = 200;
    ASSERT_GT(m_tree.m_nContentHeight, nView);
    StartDrag(m_a[0]);
    struct Step {
        int y;
        int nTicks;
        int nScrollY;
    };
    // Each move posts one step at once; each tick of the 5 ms timer one more.
    const Step kSteps[] = {{nView + 30, 0, 3}, {nView + 30, 2, 12}, {nView + 5, 0, 13}, {nView + 5, 1, 15}, {-25, 0, 13}, {-5, 1, 11}};
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.y);
        SendMouse(m_tree, WM_MOUSEMOVE, {60, s.y}, MK_LBUTTON);
        PumpPending();
        ASSERT_EQ(m_input.Interval(m_tree.m_hWnd, wyCommonTreeCtrl::TIMER_AUTOSCROLL), 5u);
        for (int i = 0; i < s.nTicks; ++i) {
            m_input.Advance(5);
            // The tick posts its scroll step, so the queue has to be emptied before the position
            // is read.
            PumpPending();
        }
        EXPECT_EQ(m_tree.m_nScrollY, s.nScrollY);
    }
    // Back inside the view the scrolling stops.
    SendMouse(m_tree, WM_MOUSEMOVE, {60, 100}, MK_LBUTTON);
    EXPECT_FALSE(m_input.Armed(m_tree.m_hWnd, wyCommonTreeCtrl::TIMER_AUTOSCROLL));
    SendMouse(m_tree, WM_LBUTTONUP, {60, 100});
    EXPECT_FALSE(m_tree.m_bDragging);
}

TEST_F(CommonTree, AGroupTheDragRestsOnOpensAfterASecond)
{
    Item* pLeaf = m_tree.InsertItem(5, L"散客", 0, 0, false, CTI_ROOT);
    m_tree.Invalidate();
    StartDrag(m_groupA);
    SendMouse(m_tree, WM_MOUSEMOVE, RowPoint(m_groupB), MK_LBUTTON);
    EXPECT_EQ(m_input.Interval(m_tree.m_hWnd, wyCommonTreeCtrl::TIMER_HOVER_EXPAND), 1000u);
    // Moving on to a leaf before the second is up keeps the group closed.
    m_input.Advance(900);
    SendMouse(m_tree, WM_MOUSEMOVE, RowPoint(pLeaf), MK_LBUTTON);
    // 900 + 100 makes up the full second, so a timer that was still running for the group would
    // open it here.
    m_input.Advance(100);
    EXPECT_TRUE(m_groupB->m_bCollapsed);
    // Resting on it opens it, a second later and not before.
    SendMouse(m_tree, WM_MOUSEMOVE, RowPoint(m_groupB), MK_LBUTTON);
    // The second is counted anew from the return to the group; the 900 ms of the first visit do
    // not count.
    m_input.Advance(999);
    EXPECT_TRUE(m_groupB->m_bCollapsed);
    m_input.Advance(1);
    EXPECT_FALSE(m_groupB->m_bCollapsed);
    // The timer has done its work and must stop, or it would fire again every second.
    EXPECT_FALSE(m_input.Armed(m_tree.m_hWnd, wyCommonTreeCtrl::TIMER_HOVER_EXPAND));
}

TEST_F(CommonTree, ADropReportsTheGroupUnderTheCursor)
{
    m_groupA->m_bCollapsed = m_groupB->m_bCollapsed = false;
    m_tree.m_bMultiSel = true;
    m_tree.Invalidate();
    Click(m_a[0]);
    Click(m_a[1], {VK_CONTROL});
    struct Case {
        const char* name;
        bool bOnLeaf;
    };
    const Case kCases[] = {{"on a leaf of a group", true}, {"outside every item", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_tree.m_drops.clear();
        m_tree.ClampScrollPos();
        StartDrag(m_a[1]);
        // The drag began on a leaf that is part of the selection, so it takes the whole selection
        // along, in selection order.
        EXPECT_EQ(m_tree.m_vecDragItems, (Items{m_a[0], m_a[1]}));
        // The leaves of 频道乙 lie below the thirty of 频道甲, far outside a 200 pixel view. RowPoint is
        // therefore evaluated after this call.
        m_tree.ScrollToItem(m_b[1]);
        // Right of the rows, inside the view.
        POINT ptDrop = c.bOnLeaf ? RowPoint(m_b[1]) : POINT{198, 100};
        SendMouse(m_tree, WM_LBUTTONUP, ptDrop);
        if (c.bOnLeaf) {
            ASSERT_EQ(m_tree.m_drops.size(), 1u);
            // The drop was on a leaf, and the group that holds it is reported. Dropping beside the
            // rows reports nothing but still ends the drag.
            EXPECT_EQ(m_tree.m_drops[0].first, m_groupB);
            EXPECT_EQ(m_tree.m_drops[0].second, (Items{m_a[0], m_a[1]}));
        } else {
            EXPECT_TRUE(m_tree.m_drops.empty());
        }
        EXPECT_TRUE(m_tree.m_vecDragItems.empty());
        EXPECT_FALSE(m_tree.m_bDragging);
    }
}

TEST_F(CommonTree, IdsNeverRepeatAfterADelete)
{
    Item* pFirst = m_tree.InsertItem(1, L"一", 0, 0, false, CTI_ROOT);
    Item* pSecond = m_tree.InsertItem(1, L"二", 0, 0, false, CTI_ROOT);
    UINT nFirstID = pFirst->m_nID;
    m_tree.DeleteItem(pFirst);
    Item* pThird = m_tree.InsertItem(1, L"三", 0, 0, false, CTI_ROOT);
    EXPECT_NE(pThird->m_nID, pSecond->m_nID);
    // An id taken from the number of items would repeat that of the second leaf after the delete.
    // The new one goes on from the highest id given so far.
    EXPECT_EQ(pThird->m_nID, pSecond->m_nID + 1);
    EXPECT_EQ(m_tree.GetItemByID(m_tree.m_hRoot->m_listItems, pThird->m_nID), pThird);
    EXPECT_EQ(m_tree.GetItemByID(m_tree.m_hRoot->m_listItems, nFirstID), nullptr);
    // Two groups, 30 and 3 leaves, and two of the three added here; the invisible root is not
    // counted.
    EXPECT_EQ(m_tree.m_nItemCount, 2 + 30 + 3 + 2);
    m_tree.Invalidate();
    RECT rc;
    ASSERT_TRUE(m_tree.GetItemRect(pThird->m_nID, rc));
    EXPECT_EQ(rc.top, pThird->m_rect.top);
}

TEST_F(CommonTree, DeletingItemsLeavesNoReferenceToThem)
{
    m_tree.m_bMultiSel = true;
    m_groupA->m_bCollapsed = false;
    m_tree.Invalidate();
    Click(m_a[0]);
    Click(m_a[1], {VK_CONTROL});
    // The button goes down on one selected leaf and the mouse moves to the next row without a
    // release. This leaves the selection, the drag list and the hover all pointing at items that
    // are then deleted.
    SendMouse(m_tree, WM_LBUTTONDOWN, RowPoint(m_a[1]), MK_LBUTTON);
    SendMouse(m_tree, WM_MOUSEMOVE, RowPoint(m_a[2]), MK_LBUTTON);
    ASSERT_EQ(m_tree.m_hHoverItem, m_a[2]);
    ASSERT_EQ(m_tree.m_vecDragItems.size(), 2u);
    m_tree.DeleteItem(m_a[1]);
    m_tree.DeleteItem(m_a[2]);
    EXPECT_EQ(m_tree.m_vecSelItems, Items{m_a[0]});
    EXPECT_EQ(m_tree.m_vecDragItems, Items{m_a[0]});
    EXPECT_EQ(m_tree.m_hHoverItem, nullptr);
    // The click makes the group the focused root, so deleting it tests that pointer as well.
    Click(m_groupB);
    m_tree.DeleteItem(m_groupB);
    EXPECT_EQ(m_tree.m_hFocusRoot, nullptr);
    // The invisible root holds everything else and cannot be deleted.
    EXPECT_EQ(m_tree.DeleteItem(m_tree.m_hRoot), FALSE);
}

TEST_F(CommonTree, AHundredInsertsAreLaidOutOnceWithinTwoTicks)
{
    ASSERT_EQ(m_input.Interval(m_tree.m_hWnd, CFreeTreeWnd::TIMER_LAYOUT), 50u);
    // Runs out the layout still due from SetUp, so that the counter starts from an idle tree.
    while (m_tree.m_nLayoutState != TREE_LAYOUT_DONE)
        m_input.Advance(50);
    m_tree.m_nLayouts = 0;
    for (int i = 0; i < 100; ++i)
        m_tree.InsertItem(5, L"新人", 0, 0, true, m_groupB);
    m_input.Advance(50);
    // The first tick after a change does not lay out yet; the second does, once for all hundred
    // inserts, and the third finds nothing to do.
    EXPECT_EQ(m_tree.m_nLayouts, 0);
    m_input.Advance(50);
    EXPECT_EQ(m_tree.m_nLayouts, 1);
    m_input.Advance(50);
    EXPECT_EQ(m_tree.m_nLayouts, 1);
    // Laid out, an idle tree wakes nobody; the next change arms it again.
    EXPECT_FALSE(m_input.Armed(m_tree.m_hWnd, CFreeTreeWnd::TIMER_LAYOUT));
    m_tree.InsertItem(5, L"新人", 0, 0, true, m_groupB);
    EXPECT_EQ(m_input.Interval(m_tree.m_hWnd, CFreeTreeWnd::TIMER_LAYOUT), 50u);
}

} // namespace
