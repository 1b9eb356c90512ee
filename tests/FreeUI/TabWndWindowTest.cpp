// The vertical tab window with real page windows: the button stack and page
// area, the 60-pixel slide between two tabs, the parent's veto, re-click,
// removal keeping the active index and the shown page in step, and the
// solid buttons without skins.
#include "FreeUI/wyTabWnd.h"

#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The width of the tab window and the height given to its buttons. The rectangles expected below
// are worked out from these two, so changing either means recalculating them.
const int kW = 200, kH = 20;

// A page that remembers where it was asked to go.
class CTestPage : public CWnd, public IChildTabWnd {
public:
    // Notes the rectangle before placing the page, so m_placed keeps every request in order, the
    // steps of a slide included; back() is the latest.
    void SetTabRect(const RECT* rect, wyTabWnd* pTabWnd) override
    {
        m_placed.push_back(*rect);
        FreeUIPlaceTabPage(this, rect, pTabWnd);
    }
    CWnd* GetWnd() override { return this; }
    std::vector<CRect> m_placed;
};

// A parent that answers the tab window's question.
class CAnsweringParent : public CWnd {
public:
    LRESULT m_nAnswer = 0;

protected:
    // Returns the answer without passing the question on to CWnd. 0 lets the switch go ahead and
    // -1 refuses it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FREEUI_TABCHANGING)
            return m_nAnswer;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TabWnd : public ::testing::Test {
protected:
    void SetUp() override { TestSkins(); }
    // Also called by hand at the end of a loop pass, so that Build can create the same window
    // objects again. It then runs once more after the test, when the parent's handle is already
    // null.
    void TearDown() override
    {
        m_tabs.DetachAllTab();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // nPages pages in a tab window of height cy, the first one active.
    void Build(int nPages, int cy)
    {
        ASSERT_TRUE(CreateTestParent(m_parent, kW + 20, cy + 20));
        ASSERT_TRUE(m_tabs.Create(&m_parent, 300, CRect(0, 0, kW, cy)));
        // Set before the first tab goes in, so that the buttons are laid out with this height from
        // the start.
        m_tabs.m_nButtonHeight = kH;
        for (int i = 0; i < nPages; ++i) {
            // Created without WS_VISIBLE and at 10 by 10, so a page that is later shown or sized
            // got that from the tab window.
            ASSERT_TRUE(m_pages[i].Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), &m_parent, 400 + i));
            CString label;
            label.Format(L"页 %d", i);
            // Index -1 appends, which keeps tab i on m_pages[i]; only the first is inserted as
            // active.
            m_tabs.InsertTab(&m_pages[i], label, -1, static_cast<UINT>(-1), i == 0);
        }
    }
    void Click(int nTab)
    {
        // The button's rectangle is looked up at each click because buttons move when the active
        // tab changes.
        CPoint pt = m_tabs.m_vecTabs[nTab]->rcButton.CenterPoint();
        m_tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        m_tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    // Reads the page's own style bit; IsWindowVisible would also depend on whether the windows
    // above it are shown.
    bool Shown(int i) { return (m_pages[i].GetStyle() & WS_VISIBLE) != 0; }

    CAnsweringParent m_parent;
    wyTabWnd m_tabs;
    CTestPage m_pages[4];
};

} // namespace

TEST_F(TabWnd, ActiveButtonOnTopAndTheRestAtTheBottom)
{
    Build(3, 300);
    // Inner rectangle (1, 1, 199, 299).
    EXPECT_EQ(CRect(1, 1, 200, 21), m_tabs.m_vecTabs[0]->rcButton);
    // The height adds up as 1 pixel of edge, three buttons of 20, three gaps of 1 and the page:
    // 300 - 64 = 236, from 22 to 258. Buttons reach x = 200, one pixel further right than the
    // page.
    EXPECT_EQ(CRect(1, 22, 199, 258), m_tabs.m_rcPage) << "one pixel below the button";
    EXPECT_EQ(CRect(1, 259, 200, 279), m_tabs.m_vecTabs[1]->rcButton);
    EXPECT_EQ(CRect(1, 280, 200, 300), m_tabs.m_vecTabs[2]->rcButton) << "the last ends at inner.bottom + 1";
    EXPECT_EQ(m_tabs.m_rcPage, m_pages[0].m_placed.back());
    EXPECT_TRUE(Shown(0));

    // Inserting past the count appends; a hidden tab window is shown.
    m_tabs.ShowWindow(SW_HIDE);
    // Index 99 with three tabs lands at 3, and the active tab stays as it was.
    m_tabs.InsertTab(&m_pages[3], L"末", 99, 0, false);
    EXPECT_EQ(&m_pages[3], m_tabs.m_vecTabs[3]->pPage);
    EXPECT_EQ(4, m_tabs.m_nTabCount);
    EXPECT_TRUE(m_tabs.GetStyle() & WS_VISIBLE);
}

TEST_F(TabWnd, SwitchingSlidesTheButtonsBetweenInSixtyPixelSteps)
{
    struct Case {
        const char* name;
        int cy;
        int nSteps;
    };
    // The page is cy − 64 pixels high.
    const Case kCases[] = {{"300-pixel page", 364, 5}, {"59-pixel page", 123, 0}};
    for (const Case& c : kCases) {
        Build(3, c.cy);
        const CRect rcStart = m_tabs.m_rcPage;
        // Drops the placements made while building, so that the count below covers this switch
        // alone.
        m_pages[0].m_placed.clear();
        EXPECT_EQ(1, m_tabs.SetActiveTab(2));
        // Up: the old page shrinks from the bottom, one step at a time.
        ASSERT_EQ(static_cast<size_t>(c.nSteps + 1), m_pages[0].m_placed.size()) << c.name;
        // For the 300-pixel page the bottom starts at 322 and goes 262, 202, 142, 82, 22, where it
        // meets the top. One more placement follows the steps, hence nSteps + 1.
        for (int i = 0; i < c.nSteps; ++i)
            EXPECT_EQ(rcStart.bottom - 60 * (i + 1), m_pages[0].m_placed[i].bottom) << c.name << " step " << i;
        EXPECT_EQ(2, m_tabs.m_nActiveTab);
        EXPECT_TRUE(Shown(2));
        EXPECT_FALSE(Shown(0));
        // Button 1 has left the bottom stack and now sits one pixel below button 0.
        EXPECT_EQ(CRect(1, 22, 200, 42), m_tabs.m_vecTabs[1]->rcButton) << c.name;

        // Back down: the old page's top moves.
        const CRect rcThird = m_tabs.m_rcPage;
        m_pages[2].m_placed.clear();
        EXPECT_EQ(1, m_tabs.SetActiveTab(0));
        ASSERT_EQ(static_cast<size_t>(c.nSteps + 1), m_pages[2].m_placed.size()) << c.name;
        // Without steps the first placement is not part of a slide, so its top says nothing about
        // one.
        if (c.nSteps) {
            EXPECT_EQ(rcThird.top + 60, m_pages[2].m_placed[0].top) << c.name;
        }
        EXPECT_TRUE(Shown(0));
        EXPECT_FALSE(Shown(2));
        EXPECT_EQ(rcStart, m_tabs.m_rcPage);

        EXPECT_EQ(1, m_tabs.SetActiveTab(0)) << "the active one again";
        // -1 and 3 lie just outside the three valid indices and are turned down with 0, while
        // choosing the active tab again still counts as success.
        EXPECT_EQ(0, m_tabs.SetActiveTab(-1));
        EXPECT_EQ(0, m_tabs.SetActiveTab(3));
        TearDown();
    }
}

TEST_F(TabWnd, ClicksAskTheParentAndTellTheActivePage)
{
    Build(3, 300);
    CMessageRecorder recorder(m_parent.m_hWnd, true);
    Click(0);
    // A click on the active tab is reported to its page, and the parent is not asked since nothing
    // would change.
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_TABRECLICK, m_pages[0].m_hWnd));
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TABCHANGING));

    m_parent.m_nAnswer = -1;
    Click(2);
    const stSeenMessage* pAsk = recorder.Last(WM_FREEUI_TABCHANGING);
    ASSERT_NE(nullptr, pAsk);
    // The question carries the index of the tab that was clicked in lParam.
    EXPECT_EQ(2, pAsk->lParam);
    EXPECT_EQ(0, m_tabs.m_nActiveTab) << "refused";
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(-1, m_tabs.m_nPressedTab) << "the pressed look goes";

    m_parent.m_nAnswer = 0;
    Click(1);
    EXPECT_EQ(1, m_tabs.m_nActiveTab);
    EXPECT_TRUE(Shown(1));

    // Released below every button: nothing.
    recorder.Clear();
    // With tab 1 active this point lies in the page area, clear of the buttons above and below it.
    // The recorder was cleared first, as the earlier clicks left both messages in it.
    m_tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    m_tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TABCHANGING));
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TABRECLICK));
}

TEST_F(TabWnd, RemovingKeepsTheActiveIndexOnTheShownPage)
{
    struct Case {
        const char* name;
        int nActive;
        int nRemove;
        int nExpectedActive;
        // The page that is active afterwards (by its original number).
        int nExpectedPage;
    };
    // Removing a tab before the active one moves the index down by one while the page stays.
    // Removing the active one brings up the tab that slides into its place, here page 2 at index
    // 1, or the previous one if it was last.
    const Case kCases[] = {
        {"before the active", 1, 0, 0, 1},
        {"after the active", 1, 3, 1, 1},
        {"the active", 1, 1, 1, 2},
        {"the active and last", 3, 3, 2, 2},
    };
    for (const Case& c : kCases) {
        Build(4, 300);
        m_tabs.SetActiveTab(c.nActive);
        EXPECT_EQ(1, m_tabs.RemoveTab(c.nRemove, 1)) << c.name;
        EXPECT_EQ(3, m_tabs.m_nTabCount);
        EXPECT_EQ(c.nExpectedActive, m_tabs.m_nActiveTab) << c.name;
        EXPECT_EQ(&m_pages[c.nExpectedPage], m_tabs.m_vecTabs[m_tabs.m_nActiveTab]->pPage) << c.name;
        EXPECT_TRUE(Shown(c.nExpectedPage)) << c.name;
        // Three tabs are left, so index 3 is one past the end and is refused with 0.
        EXPECT_EQ(0, m_tabs.RemoveTab(3, 1)) << "the count as index";
        TearDown();
    }

    Build(1, 300);
    // Kept aside because MFC clears m_hWnd when the window is destroyed.
    HWND hPage = m_pages[0].m_hWnd;
    EXPECT_EQ(1, m_tabs.RemoveTab(0, 1));
    EXPECT_FALSE(::IsWindow(hPage)) << "the only tab takes its page along";
    EXPECT_EQ(-1, m_tabs.m_nActiveTab);
}

TEST_F(TabWnd, WithoutSkinsButtonsAreSolidWithTheirCaption)
{
    Build(2, 120);
    m_tabs.m_clrBackground = RGB(200, 220, 240);
    // Children of a hidden parent are not painted, so the parent has to be shown before the
    // capture.
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    // RDW_UPDATENOW paints before the call returns, so the capture finds finished buttons.
    m_tabs.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CPixelBuffer shot = CaptureWindow(m_tabs.m_hWnd);
    EXPECT_EQ(RGB(200, 220, 240), shot.Pixel(3, 3));
    // In a window 120 high the lower button spans 100 to 120, so y = 117 is inside it; x = 3 keeps
    // near the left edge.
    EXPECT_EQ(RGB(200, 220, 240), shot.Pixel(3, 117)) << "the lower button";
    EXPECT_EQ(RGB(255, 255, 255), shot.Pixel(0, 0)) << "white around";
    // The button covers 199 by 20 pixels; fewer in the background colour means that something was
    // drawn on top.
    EXPECT_LT(shot.CountColour(CRect(1, 1, 200, 21), RGB(200, 220, 240)), 199 * 20) << "a caption over it";
}
