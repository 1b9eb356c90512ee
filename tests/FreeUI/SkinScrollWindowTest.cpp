// A system tree view wrapped in the scroll container: where the container
// and the skin bars go, the bars following the tree's items, the skin
// bars driving the tree, and how it looks. Timers come from the test's
// stand-in.
#include "FreeUI/SkinScrollControlContainer.h"
#include "FreeUI/SkinTree.h"

#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace {

const int kCell = 14;

// Nine columns of cells, rows normal, hot and pressed, each cell a colour
// of its own with a dark edge, so a picture shows which cell went where.
HBITMAP MakeSkinTreeBitmap()
{
    return MakeBitmap(9 * kCell, 3 * kCell, [](int x, int y) {
        int nColumn = x / kCell, nRow = y / kCell;
        if (x % kCell == 0 || y % kCell == kCell - 1)
            return RGB(60, 80, 100);
        return RGB(120 + nColumn * 14, 200 - nRow * 50, 90 + nColumn * 18);
    });
}

CRect RectIn(HWND hWnd, HWND hParent)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

SCROLLINFO TreeBar(HWND hTree, int nBar = SB_VERT)
{
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ::GetScrollInfo(hTree, nBar, &si);
    return si;
}

class SkinScroll : public ::testing::Test {
public:
    void SetUp() override
    {
        static bool s_bSkin = false;
        if (!s_bSkin)
            CFreeUIHelper::SetSkinTreeImage(MakeSkinTreeBitmap());
        s_bSkin = true;
    }

    void Fill(CSkinTree& tree, int n)
    {
        HTREEITEM hParent = tree.InsertItem(L"消息记录");
        for (int i = 0; i < n; ++i) {
            CString text;
            text.Format(L"第 %d 条", i + 1);
            tree.InsertItem(text, hParent);
        }
        tree.Expand(hParent, TVE_EXPAND);
    }

    CSkinScrollControlContainer* ContainerOf(CSkinTree& tree) { return CSkinScrollControlContainer::FromControl(tree.m_hWnd); }

    CTreeResources m_resources;
    CFakeInput m_input;
    CTestHost m_host{300, 360};
};

TEST_F(SkinScroll, CreateWrapsTheTreeWhereItWasAskedToBe)
{
    CSkinTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(10, 10, 210, 310), &m_host, 77));
    CSkinScrollControlContainer* pContainer = ContainerOf(tree);
    ASSERT_NE(pContainer, nullptr);
    EXPECT_EQ(RectIn(pContainer->m_hWnd, m_host.m_hWnd), CRect(10, 10, 210, 310));
    EXPECT_EQ(pContainer->GetDlgCtrlID(), 77);
    EXPECT_EQ(::GetParent(tree.m_hWnd), pContainer->m_wndClip.m_hWnd);
    EXPECT_EQ(pContainer->m_nBarWidth, kCell);
    // Nothing to scroll yet: no skin bar, and the clip covers the container.
    PumpPending();
    EXPECT_FALSE(pContainer->m_vertBar.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(pContainer->m_horzBar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(pContainer->m_nCorner, 0);
    EXPECT_EQ(RectIn(pContainer->m_wndClip.m_hWnd, pContainer->m_hWnd), CRect(0, 0, 200, 300));
    // Placing goes through the container.
    tree.MoveContainer(CRect(20, 30, 220, 230));
    EXPECT_EQ(RectIn(pContainer->m_hWnd, m_host.m_hWnd), CRect(20, 30, 220, 230));
}

TEST_F(SkinScroll, TheSkinBarFollowsTheTreeWithinHalfASecond)
{
    struct Case {
        const char* name;
        DWORD dwExStyle;
        int nBarLeft;  // in the container
    };
    const Case kCases[] = {{"bar on the right", 0, 200 - kCell}, {"bar on the left", WS_EX_LEFTSCROLLBAR, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CSkinTree tree;
        ASSERT_TRUE(tree.CreateEx(c.dwExStyle, WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 310), &m_host, 77));
        CSkinScrollControlContainer* pContainer = ContainerOf(tree);
        ASSERT_NE(pContainer, nullptr);
        EXPECT_EQ(m_input.Interval(pContainer->m_hWnd, CSkinScrollControlContainer::TIMER_RESYNC), 500u);
        Fill(tree, 60);
        tree.UpdateWindow();
        PumpPending();
        CSkinScrollBar& bar = pContainer->m_vertBar;
        ASSERT_TRUE(bar.GetStyle() & WS_VISIBLE);
        EXPECT_EQ(RectIn(bar.m_hWnd, pContainer->m_hWnd), CRect(c.nBarLeft, 0, c.nBarLeft + kCell, 300));
        CRect rcClip = RectIn(pContainer->m_wndClip.m_hWnd, pContainer->m_hWnd);
        EXPECT_EQ(rcClip.left, c.dwExStyle ? kCell : 0);
        EXPECT_EQ(rcClip.Width(), 200 - kCell);
        EXPECT_EQ(bar.m_si.nMax, TreeBar(tree.m_hWnd).nMax);

        // The tree scrolls without painting: the bar catches up at the tick.
        tree.SetRedraw(FALSE);
        tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
        SCROLLINFO si = TreeBar(tree.m_hWnd);
        ASSERT_GT(si.nPos, 0);
        EXPECT_NE(bar.m_si.nPos, si.nPos);
        m_input.Advance(499);
        EXPECT_NE(bar.m_si.nPos, si.nPos);
        m_input.Advance(1);
        EXPECT_EQ(bar.m_si.nPos, si.nPos);
        EXPECT_EQ(bar.m_si.nPage, si.nPage);
        tree.SetRedraw(TRUE);
    }
}

TEST_F(SkinScroll, TheSkinBarDrivesTheTree)
{
    CSkinTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 310), &m_host, 77));
    Fill(tree, 60);
    tree.UpdateWindow();
    PumpPending();
    CSkinScrollBar& bar = ContainerOf(tree)->m_vertBar;
    // The down arrow: one line.
    CPoint ptDown(kCell / 2, 300 - kCell / 2);
    SendMouse(bar, WM_LBUTTONDOWN, ptDown, MK_LBUTTON);
    SendMouse(bar, WM_LBUTTONUP, ptDown);
    EXPECT_EQ(TreeBar(tree.m_hWnd).nPos, 1);
    EXPECT_EQ(bar.m_si.nPos, 1);
    // Dragging the thumb moves the track position only, until the release.
    HTREEITEM hFirst = tree.GetFirstVisibleItem();
    CRect rcThumb = bar.GetRect(SB_THUMBTRACK);
    CPoint ptThumb = rcThumb.CenterPoint();
    SendMouse(bar, WM_LBUTTONDOWN, ptThumb, MK_LBUTTON);
    SendMouse(bar, WM_MOUSEMOVE, {ptThumb.x, ptThumb.y + 60}, MK_LBUTTON);
    EXPECT_EQ(bar.m_si.nPos, 1);
    EXPECT_GT(bar.m_si.nTrackPos, 1);
    int nTrack = bar.m_si.nTrackPos;
    // The tree's view follows the track (its own bar moves at the release).
    EXPECT_NE(tree.GetFirstVisibleItem(), hFirst);
    SendMouse(bar, WM_LBUTTONUP, {ptThumb.x, ptThumb.y + 60});
    EXPECT_EQ(bar.m_si.nTrackPos, -1);
    EXPECT_EQ(bar.m_si.nPos, TreeBar(tree.m_hWnd).nPos);
    EXPECT_EQ(bar.m_si.nPos, nTrack);
}

TEST_F(SkinScroll, ATreeFromATemplateStartsInTheCorner)
{
    HWND hTree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE, 30, 40, 180, 240, m_host.m_hWnd, reinterpret_cast<HMENU>(55),
                                   nullptr, nullptr);
    CSkinTree tree;
    ASSERT_TRUE(tree.SubclassWindow(hTree));
    CSkinScrollControlContainer* pContainer = ContainerOf(tree);
    ASSERT_NE(pContainer, nullptr);
    EXPECT_EQ(RectIn(pContainer->m_hWnd, m_host.m_hWnd), CRect(0, 0, 180, 240));
    EXPECT_TRUE(tree.m_bSkinned);
    // Expanding asks nobody and goes ahead.
    HTREEITEM hParent = tree.InsertItem(L"父");
    tree.InsertItem(L"子", hParent);
    EXPECT_TRUE(tree.Expand(hParent, TVE_EXPAND));
    EXPECT_TRUE(tree.GetItemState(hParent, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(SkinScroll, DestroyingTheTreeTakesTheContainerAlong)
{
    auto* pTree = new CSkinTree;
    ASSERT_TRUE(pTree->Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 310), &m_host, 77));
    HWND hContainer = ContainerOf(*pTree)->m_hWnd;
    delete pTree;
    PumpPending();
    EXPECT_FALSE(::IsWindow(hContainer));
}

TEST_F(SkinScroll, LooksAsDrawn)
{
    CSkinTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 200, 240), &m_host, 77));
    Fill(tree, 30);
    CSkinScrollControlContainer* pContainer = ContainerOf(tree);
    pContainer->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    pContainer->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CPixelBuffer picture = CaptureWindow(pContainer->m_hWnd);
    // The skin bar's cells: the up arrow at the top, the down arrow at the bottom.
    EXPECT_EQ(picture.Pixel(200 - kCell + 5, 5), RGB(120, 200, 90));
    EXPECT_EQ(picture.Pixel(200 - kCell + 5, 240 - 5), RGB(134, 200, 108));
    EXPECT_TRUE(MatchesReference(picture, L"SkinTree_wrapped", {24, 200}));
}

} // namespace
