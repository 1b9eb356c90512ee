// The rich tree on the screen: rows per view mode, the deferred layout,
// the keys, the parts under the cursor, dragging a leaf onto a group,
// renaming, sorting and what deleting leaves behind. Keys, cursor and
// timers come from the test's stand-in.
#include "FreeUI/wyRichTreeCtrl.h"

#include "FreeUI/FreeLimitedEdit.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Item = wyRichTreeCtrlItem;

// Watches two hooks of the tree: LayoutRows is counted and then passed on to the base, so rows
// still come out as usual, while a reported drop is only written down. No leaf changes group
// through a drop in these tests.
class CProbeTree : public wyRichTreeCtrl {
public:
    // Grows for the whole life of the tree; a test that counts layouts sets it back to zero first.
    int m_nLayouts = 0;
    // The group comes first in each pair, the dragged leaf second.
    std::vector<std::pair<Item*, Item*>> m_drops;

    void OnDragItemToRoot(Item* hRoot, Item* hItem) override { m_drops.emplace_back(hRoot, hItem); }

protected:
    void LayoutRows() override
    {
        ++m_nLayouts;
        wyRichTreeCtrl::LayoutRows();
    }
};

// Three groups: two open with leaves, the last one closed.
class RichTree : public ::testing::Test {
protected:
    // The groups and leaves go in before the window exists, so the first layout already finds all
    // nine of them. The tree keeps pointers to the image lists, which must therefore outlive it.
    void SetUp() override
    {
        MakeColourList(m_big, 46, 46, {RGB(70, 130, 180), RGB(200, 120, 60)});
        MakeColourList(m_small, 25, 25, {RGB(70, 130, 180), RGB(200, 120, 60)});
        MakeColourList(m_arrows, 16, 16, {RGB(90, 90, 90), RGB(160, 160, 160)});
        m_tree.m_pBigImageList = &m_big;
        m_tree.m_pSmallImageList = &m_small;
        m_tree.SetRootImageList(&m_arrows);
        m_g1 = m_tree.InsertRootItem(L"好友", 0, 1, RTI_LAST);
        m_l1 = m_tree.InsertItem(L"张三", L"签名", 0, 0, m_g1, RTI_LAST);
        m_l2 = m_tree.InsertItem(L"李四", L"", 1, 1, m_g1, RTI_LAST);
        m_l3 = m_tree.InsertItem(L"王五", L"在路上", 0, 0, m_g1, RTI_LAST);
        m_g2 = m_tree.InsertRootItem(L"同学", 0, 1, RTI_LAST);
        m_l4 = m_tree.InsertItem(L"赵六", L"", 1, 1, m_g2, RTI_LAST);
        m_l5 = m_tree.InsertItem(L"钱七", L"", 0, 0, m_g2, RTI_LAST);
        m_g3 = m_tree.InsertRootItem(L"黑名单", 0, 1, RTI_LAST);
        m_l6 = m_tree.InsertItem(L"孙八", L"", 0, 0, m_g3, RTI_LAST);
        // Set straight on the item, so no layout is asked for. It leaves eight rows to start with:
        // three groups and the five leaves of the two open ones.
        m_g3->m_bCollapsed = true;
        // A failure here ends SetUp and GoogleTest skips the test body, so no test works on a tree
        // without a window.
        ASSERT_TRUE(m_tree.CreateEx(0, L"FreeRichTree", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 480), &m_host, 1000));
        m_tree.Invalidate();
        m_tree.UpdateWindow();
    }

    // The centre-left of an item's row, in client coordinates.
    POINT RowPoint(Item* p, int dy = 10) const { return {100, p->m_rcItem.top - m_tree.m_nScrollY + dy}; }
    // The selection lives in two fields: a leaf in m_hSelItem, a group in m_hCurRoot. The leaf
    // wins when both are set.
    Item* Selected() const { return m_tree.m_hSelItem ? m_tree.m_hSelItem : m_tree.m_hCurRoot; }
    BOOL Key(UINT nKey, HWND hWnd = nullptr)
    {
        // Handed straight to the tree's PreTranslateMessage, without the message queue. Giving
        // hWnd makes the key look typed into another window, as the rename test does with the
        // edit.
        MSG msg = {hWnd ? hWnd : m_tree.m_hWnd, WM_KEYDOWN, nKey, 0};
        return m_tree.PreTranslateMessage(&msg);
    }

public:
    CTreeResources m_resources;
    CFakeInput m_input;
    CTestHost m_host{260, 500};
    CImageList m_big, m_small, m_arrows;
    CProbeTree m_tree;
    Item *m_g1, *m_g2, *m_g3, *m_l1, *m_l2, *m_l3, *m_l4, *m_l5, *m_l6;
};

// Each row starts one pixel below the end of the row before: in the big view the first leaf ends
// at 25 + 62 = 87 and the next one starts at 88. The content height counts that pixel after the
// last row too: 365 + 24 + 1 = 390.
TEST_F(RichTree, RowsOfEachViewMode)
{
    struct Case {
        int nMode;
        std::vector<std::pair<int, int>> rows;  // top, height
        int nContent;
    };
    const Case kCases[] = {
        {wyRichTreeCtrl::VIEW_BIG, {{0, 24}, {25, 62}, {88, 62}, {151, 62}, {214, 24}, {239, 62}, {302, 62}, {365, 24}}, 390},
        // The selected leaf (the second) is the tall one.
        {wyRichTreeCtrl::VIEW_SELECTED_BIG, {{0, 24}, {25, 33}, {59, 62}, {122, 33}, {156, 24}, {181, 33}, {215, 33}, {249, 24}}, 274},
        {wyRichTreeCtrl::VIEW_SMALL, {{0, 24}, {25, 33}, {59, 33}, {93, 33}, {127, 24}, {152, 33}, {186, 33}, {220, 24}}, 245},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nMode);
        m_tree.m_nViewMode = c.nMode;
        // Only the selected-big view depends on this: m_l2 gets 62 pixels there and the other
        // leaves 33.
        m_tree.DoSelectItem(m_l2, false);
        // The rows are read right after this call with no timer tick between, so it must have laid
        // them out by the time it returns.
        m_tree.Invalidate();
        // Must stop the test on a mismatch, as the loop below indexes the rows by the length of
        // the expected list.
        ASSERT_EQ(m_tree.m_vecRows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const Item* p = m_tree.m_vecRows[i].pItem;
            EXPECT_EQ(p->m_rcItem.top, c.rows[i].first) << i;
            EXPECT_EQ(p->m_rcItem.bottom - p->m_rcItem.top, c.rows[i].second) << i;
            EXPECT_EQ(p->m_rcItem.left, 2);
            EXPECT_EQ(p->m_rcItem.right, 236);
        }
        EXPECT_EQ(m_tree.m_nContentHeight, c.nContent);
    }
    // The closed group's leaf has no row.
    EXPECT_TRUE(std::none_of(m_tree.m_vecRows.begin(), m_tree.m_vecRows.end(), [&](const stRichTreeRow& r) { return r.pItem == m_l6; }));
}

TEST_F(RichTree, ABurstOfInsertsIsLaidOutOnceWithinTwoTicks)
{
    // Small rows: the content keeps fitting, so no bar comes to change the
    // rows' width mid-layout.
    m_tree.m_nViewMode = wyRichTreeCtrl::VIEW_SMALL;
    // Setting up may leave a layout pending. It is run to its end here so that the count below
    // belongs to the inserts alone.
    m_tree.Invalidate();
    while (m_tree.m_nLayoutState != TREE_LAYOUT_DONE)
        m_input.Advance(100);
    m_tree.m_nLayouts = 0;
    // The three inserts cover the three ways to give a place: last, first and after a named
    // sibling. Together they turn l4, l5 into B, C, l4, l5, A.
    Item* pA = m_tree.InsertItem(L"甲", L"", 0, 0, m_g2, RTI_LAST);
    Item* pB = m_tree.InsertItem(L"乙", L"", 0, 0, m_g2, RTI_FIRST);
    Item* pC = m_tree.InsertItem(L"丙", L"", 0, 0, m_g2, pB);
    ASSERT_EQ(m_input.Interval(m_tree.m_hWnd, wyRichTreeCtrl::TIMER_LAYOUT), 100u);
    m_input.Advance(100);
    // The first tick after a change lays out nothing and the second does the work, so inserts
    // arriving close together share one layout.
    EXPECT_EQ(m_tree.m_nLayouts, 0);
    m_input.Advance(100);
    EXPECT_EQ(m_tree.m_nLayouts, 1);
    // Three more ticks show that the finished layout is not repeated.
    for (int i = 0; i < 3; ++i)
        m_input.Advance(100);
    EXPECT_EQ(m_tree.m_nLayouts, 1);
    // Laid out, an idle tree wakes nobody; the next change arms it again.
    EXPECT_FALSE(m_input.Armed(m_tree.m_hWnd, wyRichTreeCtrl::TIMER_LAYOUT));
    m_tree.Expand(m_g2, true);
    EXPECT_EQ(m_input.Interval(m_tree.m_hWnd, wyRichTreeCtrl::TIMER_LAYOUT), 100u);
    std::vector<Item*> expected = {pB, pC, m_l4, m_l5, pA};
    EXPECT_EQ(std::vector<Item*>(m_g2->m_lstChildren.begin(), m_g2->m_lstChildren.end()), expected);
    // The eight rows of the fixture and the three new leaves.
    EXPECT_EQ(m_tree.m_vecRows.size(), 11u);
}

TEST_F(RichTree, AnInsertAfterAnItemThatIsNoSiblingAppends)
{
    // m_l4 is a leaf of m_g2, so it gives no place within m_g1. The new leaf goes to the end, and
    // the one with a null predecessor goes after it.
    Item* pAfterStranger = m_tree.InsertItem(L"甲", L"", 0, 0, m_g1, m_l4);
    Item* pAfterNull = m_tree.InsertItem(L"乙", L"", 0, 0, m_g1, nullptr);
    std::vector<Item*> expected = {m_l1, m_l2, m_l3, pAfterStranger, pAfterNull};
    EXPECT_EQ(std::vector<Item*>(m_g1->m_lstChildren.begin(), m_g1->m_lstChildren.end()), expected);
    m_tree.Invalidate();
    // Eight rows from the fixture and the two appended leaves.
    EXPECT_EQ(m_tree.m_vecRows.size(), 10u);
}

TEST_F(RichTree, UpAndDownWalkGroupsAndLeaves)
{
    // The expected item is named by its fixture field and looked up through this when the step
    // runs.
    struct Step {
        UINT nKey;
        Item* RichTree::*pExpected;
    };
    const Step kSteps[] = {
        {VK_DOWN, &RichTree::m_g1},  // nothing selected: the first row
        {VK_DOWN, &RichTree::m_l1},  // into the open group
        {VK_DOWN, &RichTree::m_l2}, {VK_DOWN, &RichTree::m_l3},
        {VK_DOWN, &RichTree::m_g2},  // past the last leaf: the next group
        {VK_UP, &RichTree::m_l3},    // up from a group: the open group's last leaf
        {VK_UP, &RichTree::m_l2},   {VK_UP, &RichTree::m_l1},
        {VK_UP, &RichTree::m_g1},    // the first leaf: its group
        {VK_UP, &RichTree::m_g1},    // nothing above
        {VK_DOWN, &RichTree::m_l1},
    };
    // Each step starts from the selection the one before left, so one wrong step can make the
    // later ones fail as well.
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        EXPECT_TRUE(Key(kSteps[i].nKey));
        EXPECT_EQ(Selected(), this->*kSteps[i].pExpected) << "step " << i;
    }
    // A closed group is walked over, and the last group leads nowhere.
    m_tree.DoSelectItem(m_l5, false);
    // m_l5 is the last leaf of m_g2, so Down leads to m_g3. That group is closed, and its leaf
    // m_l6 is not entered by the second Down.
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), m_g3);
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), m_g3);
}

TEST_F(RichTree, LeftRightAndEnterOpenAndCloseTheSelectedGroup)
{
    m_tree.DoSelectItem(m_g2, false);
    EXPECT_TRUE(Key(VK_LEFT));
    EXPECT_TRUE(m_g2->m_bCollapsed);
    EXPECT_TRUE(Key(VK_RIGHT));
    EXPECT_FALSE(m_g2->m_bCollapsed);
    // Left and Right answer TRUE, but Enter on a group answers FALSE although it has toggled the
    // group. A caller can't take FALSE to mean that nothing happened.
    EXPECT_FALSE(Key(VK_RETURN));
    EXPECT_TRUE(m_g2->m_bCollapsed);
    // IsExpend is expected to be true while m_bCollapsed is true; go by this and not by its name.
    EXPECT_TRUE(m_tree.IsExpend(m_g2));
    // Enter on a leaf is posted to the tree.
    CMessageRecorder recorder(m_tree.m_hWnd);
    m_tree.DoSelectItem(m_l1, false);
    Key(VK_RETURN);
    // The notice is posted, so it reaches the window, and with it the recorder, only once the
    // queue is pumped.
    PumpPending();
    const stSeenMessage* pSeen = recorder.Last(WM_FREEUI_RICHTREE_LEAFENTER);
    ASSERT_NE(pSeen, nullptr);
    EXPECT_TRUE(pSeen->bPosted);
    EXPECT_EQ(pSeen->wParam, reinterpret_cast<WPARAM>(m_l1));
}

TEST_F(RichTree, PartsUnderTheCursor)
{
    m_tree.m_bShowDescription = true;
    struct Case {
        const char* name;
        int nMode;
        Item* RichTree::*pItem;
        POINT pt;  // client point; the rows start at 0 (groups) and 25 (first leaf)
        E_CursorPos expected;
    };
    // Points are chosen in pairs around an edge: at the same height, x = 30 hits the big head and
    // x = 7 misses it. The arrow and the name of a group count as the same part, while the rest of
    // its row is plain item.
    const Case kCases[] = {
        {"group arrow", 0, &RichTree::m_g1, {10, 2}, CursorPos_Root},
        {"group name", 0, &RichTree::m_g1, {20, 8}, CursorPos_Root},
        {"group row", 0, &RichTree::m_g1, {200, 8}, CursorPos_Item},
        // The leaf boxes lie 4 pixels above the painted parts.
        {"big head", 0, &RichTree::m_l1, {30, 40}, CursorPos_Image},
        {"left of big head", 0, &RichTree::m_l1, {7, 40}, CursorPos_Item},
        {"big name", 0, &RichTree::m_l1, {70, 26}, CursorPos_Name},
        {"big description", 0, &RichTree::m_l1, {70, 46}, CursorPos_Description},
        {"small head", 2, &RichTree::m_l1, {6, 30}, CursorPos_Image},
        {"right of small head", 2, &RichTree::m_l1, {33, 30}, CursorPos_Item},
        {"small name", 2, &RichTree::m_l1, {45, 36}, CursorPos_Name},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_tree.m_nViewMode = c.nMode;
        // The boxes hang on the row's rectangle, which has to be renewed after the view mode
        // changes and before the hit test.
        m_tree.Invalidate();
        // GetCursorPosEnum is given only the item and takes the point from the cursor, so the
        // cursor has to be placed first.
        m_input.PlaceCursor(m_tree.m_hWnd, c.pt);
        EXPECT_EQ(m_tree.GetCursorPosEnum(this->*c.pItem), c.expected);
    }
    // Without descriptions the second line is not hit.
    m_tree.m_bShowDescription = false;
    m_tree.m_nViewMode = 0;
    m_tree.Invalidate();
    m_input.PlaceCursor(m_tree.m_hWnd, {70, 46});
    // The same point gave the description in the table above; only the flag differs.
    EXPECT_EQ(m_tree.GetCursorPosEnum(m_l1), CursorPos_Item);
}

TEST_F(RichTree, ClicksSelectToggleAndClear)
{
    SendMouse(m_tree, WM_LBUTTONDOWN, RowPoint(m_l2), MK_LBUTTON);
    SendMouse(m_tree, WM_LBUTTONUP, RowPoint(m_l2));
    EXPECT_EQ(m_tree.m_hSelItem, m_l2);
    // Selecting a leaf marks its group as well.
    EXPECT_TRUE(m_g1->m_bChildSelected);
    SendMouse(m_tree, WM_LBUTTONDOWN, RowPoint(m_g2), MK_LBUTTON);
    SendMouse(m_tree, WM_LBUTTONUP, RowPoint(m_g2));
    // A click on a group does three things at once: it drops the selected leaf, makes the group
    // current and toggles it, here from open to closed.
    EXPECT_EQ(m_tree.m_hSelItem, nullptr);
    EXPECT_EQ(m_tree.m_hCurRoot, m_g2);
    EXPECT_TRUE(m_g2->m_bCollapsed);
    // Empty space keeps a selected group.
    SendMouse(m_tree, WM_LBUTTONUP, {100, 470});
    // Even the tallest view fills only 390 pixels, so y = 470 lies below every row.
    EXPECT_EQ(m_tree.m_hCurRoot, m_g2);
}

TEST_F(RichTree, ALeafDraggedOntoAGroupIsReportedAndTheGroupsOpenAgain)
{
    // The cases share one tree, so each must leave the groups, the press and the drag state as it
    // found them.
    struct Case {
        const char* name;
        int nMove;
        bool bOnGroup;
    };
    // The drag starts beyond ten pixels: a move of 10 stays a click and 11 is a drag.
    const Case kCases[] = {{"ten pixels is a click", 10, true}, {"dropped on a group", 11, true}, {"dropped elsewhere", 11, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_tree.m_drops.clear();
        POINT ptPress = RowPoint(m_l1);
        SendMouse(m_tree, WM_LBUTTONDOWN, ptPress, MK_LBUTTON);
        SendMouse(m_tree, WM_MOUSEMOVE, {ptPress.x + c.nMove, ptPress.y}, MK_LBUTTON);
        bool bDrag = c.nMove > 10;
        ASSERT_EQ(m_tree.m_bDragging, bDrag);
        if (bDrag) {
            // Every group closed, the view at the top: each group is a target.
            EXPECT_TRUE(m_g1->m_bCollapsed && m_g2->m_bCollapsed);
            EXPECT_EQ(m_tree.m_nScrollY, 0);
            EXPECT_EQ(::GetCapture(), m_tree.m_hWnd);
        }
        // Worked out only now, because starting the drag closes the groups and so moves the rows.
        // Three closed groups take 3 x 25 = 75 pixels, which leaves y = 400 in empty space.
        POINT ptDrop = !bDrag ? ptPress : c.bOnGroup ? RowPoint(m_g2) : POINT{100, 400};
        SendMouse(m_tree, WM_LBUTTONUP, ptDrop);
        // The extra parentheses around the expected list keep its commas from splitting the
        // macro's arguments.
        if (bDrag && c.bOnGroup)
            EXPECT_EQ(m_tree.m_drops, (std::vector<std::pair<Item*, Item*>>{{m_g2, m_l1}}));
        else
            EXPECT_TRUE(m_tree.m_drops.empty());
        // Exactly the groups that were open are open again.
        EXPECT_FALSE(m_g1->m_bCollapsed);
        EXPECT_FALSE(m_g2->m_bCollapsed);
        EXPECT_TRUE(m_g3->m_bCollapsed);
        EXPECT_FALSE(m_tree.m_bDragging);
        EXPECT_TRUE(m_tree.m_lstDragCollapsed.empty());
        EXPECT_EQ(m_tree.m_hPressItem, nullptr);
    }
}

TEST_F(RichTree, APressReleasedElsewhereStartsNoDrag)
{
    POINT ptPress = RowPoint(m_l1);
    SendMouse(m_tree, WM_LBUTTONDOWN, ptPress, MK_LBUTTON);
    // Thirty pixels would be enough for a drag, but the flags say that the button is up. The tree
    // takes that as a release it did not see and forgets the press.
    SendMouse(m_tree, WM_MOUSEMOVE, {ptPress.x + 30, ptPress.y}, 0);
    EXPECT_FALSE(m_tree.m_bDragging);
    EXPECT_EQ(m_tree.m_hPressItem, nullptr);
}

TEST_F(RichTree, RenamingCommitsOnEnterAndCancelsOnEscape)
{
    struct Case {
        UINT nKey;
        const wchar_t* pszName;
        bool bPosted;
    };
    const Case kCases[] = {{VK_RETURN, L"朋友", true}, {VK_ESCAPE, L"好友", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nKey);
        // The Enter case leaves the new name behind, so the old one is put back for the Escape
        // case.
        m_g1->m_strText = L"好友";
        m_tree.EditLabel(m_g1);
        // The paint is forced before the edit is looked for, here and in the test that deletes a
        // group being renamed; keep this order.
        m_tree.UpdateWindow();
        ASSERT_NE(m_tree.m_pEdit, nullptr);
        ASSERT_TRUE(m_tree.m_pEdit->IsWindowVisible());
        CString shown;
        m_tree.m_pEdit->GetWindowText(shown);
        EXPECT_EQ(shown, L"好友");
        m_tree.m_pEdit->SetWindowText(L"朋友");
        // Started after the edit is open, so that only messages from closing it are counted.
        CMessageRecorder recorder(m_tree.m_hWnd);
        Key(c.nKey, m_tree.m_pEdit->m_hWnd);
        PumpPending();
        EXPECT_EQ(m_g1->m_strText, c.pszName);
        EXPECT_FALSE(m_tree.m_pEdit->IsWindowVisible());
        EXPECT_FALSE(m_g1->m_bEditing);
        const stSeenMessage* pSeen = recorder.Last(WM_FREEUI_RICHTREE_EDITCLOSED);
        ASSERT_NE(pSeen, nullptr);
        // Both keys report the closing exactly once, but Enter posts the notice and Escape sends
        // it. On Escape the owner therefore hears of it before the key call returns.
        EXPECT_EQ(pSeen->bPosted, c.bPosted);
        EXPECT_EQ(pSeen->wParam, reinterpret_cast<WPARAM>(m_g1));
        EXPECT_EQ(recorder.Count(WM_FREEUI_RICHTREE_EDITCLOSED), 1);
    }
}

int CALLBACK ByFirstLetter(LPARAM a, LPARAM b, LPARAM)
{
    // The sort hands over the items themselves as the two values. Only the first character counts,
    // so b1 and b2 are equal and show whether equal items keep their order.
    wchar_t ca = reinterpret_cast<Item*>(a)->m_strText[0], cb = reinterpret_cast<Item*>(b)->m_strText[0];
    return ca < cb ? -1 : ca > cb ? 1 : 0;
}

int CALLBACK AllEqual(LPARAM, LPARAM, LPARAM)
{
    return 0;
}

// "Less" must be exactly -1.
int CALLBACK MinusTwoForLess(LPARAM a, LPARAM b, LPARAM l)
{
    // Turns -1 into -2 and 1 into 2; the sign is still right, but the sort must not take -2 for
    // "less".
    return ByFirstLetter(a, b, l) * 2;
}

TEST_F(RichTree, SortIsStableAndTakesOnlyMinusOneForLess)
{
    Item* pGroup = m_tree.InsertRootItem(L"排序", 0, 1, RTI_LAST);
    std::vector<Item*> items;
    for (const wchar_t* psz : {L"b1", L"a1", L"b2", L"a2", L"c1", L"a3"})
        items.push_back(m_tree.InsertItem(psz, L"", 0, 0, pGroup, RTI_LAST));
    auto names = [&] {
        std::wstring s;
        for (Item* p : pGroup->m_lstChildren)
            s += std::wstring(p->m_strText.GetString()) + L" ";
        return s;
    };
    struct Case {
        PFNTVCOMPARE pfn;
        const wchar_t* pszExpected;
    };
    // The order of the cases matters: the first two must leave the list as inserted, so that the
    // last one starts from b1 a1 b2 a2 c1 a3 and shows that a1, a2, a3 stay in that order.
    const Case kCases[] = {
        {AllEqual, L"b1 a1 b2 a2 c1 a3 "},
        {MinusTwoForLess, L"b1 a1 b2 a2 c1 a3 "},
        {ByFirstLetter, L"a1 a2 a3 b1 b2 c1 "},
    };
    for (const Case& c : kCases) {
        TVSORTCB sort = {reinterpret_cast<HTREEITEM>(pGroup), c.pfn, 0};
        EXPECT_EQ(m_tree.SortChildrenCB(&sort), 1);
        EXPECT_EQ(names(), c.pszExpected);
    }
}

TEST_F(RichTree, DeletingItemsLeavesNoReferenceToThem)
{
    m_tree.DoSelectItem(m_l1, false);
    // The hover has to be set before the press: a move without the button held would make the tree
    // forget the pressed item.
    SendMouse(m_tree, WM_MOUSEMOVE, RowPoint(m_l2), 0);
    ASSERT_EQ(m_tree.m_hHoverItem, m_l2);
    SendMouse(m_tree, WM_LBUTTONDOWN, RowPoint(m_l3), MK_LBUTTON);
    ASSERT_EQ(m_tree.m_hPressItem, m_l3);
    // Selection, hover and press each point to a different leaf of this group, so deleting the
    // group has to clear all three. Its leaves go with it and must not be touched afterwards.
    EXPECT_EQ(m_tree.DeleteItem(m_g1), 1);
    EXPECT_EQ(m_tree.m_hSelItem, nullptr);
    EXPECT_EQ(m_tree.m_hCurRoot, nullptr);
    EXPECT_EQ(m_tree.m_hHoverItem, nullptr);
    EXPECT_EQ(m_tree.m_hPressItem, nullptr);

    // A group deleted while it is renamed closes the edit without a word.
    m_tree.EditLabel(m_g2);
    m_tree.UpdateWindow();
    CMessageRecorder recorder(m_tree.m_hWnd);
    EXPECT_EQ(m_tree.DeleteItem(m_g2), 1);
    // Pumped so that a posted notice would show up too, not just a sent one.
    PumpPending();
    EXPECT_EQ(m_tree.m_hCurRoot, nullptr);
    // The edit window itself outlives the deleted group and is only hidden.
    EXPECT_FALSE(m_tree.m_pEdit->IsWindowVisible());
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_RICHTREE_EDITCLOSED));
    // With the other two groups gone, m_g3 is the first child of the root. The root itself can't
    // be deleted, and the answer is 0.
    EXPECT_EQ(m_tree.GetChildItem(RTI_ROOT), m_g3);
    EXPECT_EQ(m_tree.DeleteItem(m_tree.m_hRoot), 0);
}

TEST_F(RichTree, LooksAsDrawn)
{
    m_tree.m_bShowDescription = true;
    m_tree.m_metrics.bImageFrame = true;
    m_tree.m_nViewMode = wyRichTreeCtrl::VIEW_SELECTED_BIG;
    m_tree.DoSelectItem(m_l1, false);
    // Puts the hover on a leaf other than the selected one, so the picture shows both states.
    SendMouse(m_tree, WM_MOUSEMOVE, RowPoint(m_l3), 0);
    m_tree.Invalidate();
    m_tree.UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_tree.m_hWnd), L"RichTree_selected_big", {16, 40}));
}

} // namespace
