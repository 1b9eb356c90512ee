// The skinned tab bar with three page windows: tab layout and page area,
// clicks that switch, re-click and press-elsewhere, the five-step slide on
// a driven clock, the drop-down button, the description tip's timers, and
// what the bar paints.
#include "FreeUI/FreeTab.h"
#include "FreeUI/FreeUIHelper.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The bar sits at (10, 5) of the parent, so page places are converted.
const CPoint kBarAt(10, 5);
// The three tabs share 200 pixels and take the top 30 rows, which leaves a page area of 200 by 100
// at (10, 35) of the parent.
const int kBarW = 200, kBarH = 130, kTabH = 30;
const int kDropW = 10;

// The pages are children of the parent, siblings of the bar and not its children. Cursor and
// timers go through m_input, so a test moves time on with Advance and no real waiting.
class FreeTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 240, 160));
        ASSERT_TRUE(m_tab.CreateEx(0, L"FreeTab", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, kBarAt.x,
                                   kBarAt.y, kBarW, kBarH, m_parent.m_hWnd, reinterpret_cast<HMENU>(300)));
        m_tab.m_nTabHeight = kTabH;
        const wchar_t* captions[3] = {L"联系人", L"群/讨论组", L"最近联系人"};
        for (int i = 0; i < 3; ++i) {
            // The pages start hidden and 10 by 10, so a page seen visible or at full size got that
            // from the bar.
            ASSERT_TRUE(m_pages[i].Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), &m_parent, 400 + i));
            m_tab.InsertTab(&m_pages[i], captions[i], -1);
        }
        m_tab.RecalcLayout();
        m_tab.SetActiveTab(0);
    }
    void TearDown() override
    {
        // Destroying the parent takes the bar and the pages with it. The handle is null when SetUp
        // failed before the parent was made.
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // A drop-down button kDropW wide in both looks.
    void GiveDropDownButton()
    {
        // Red for the normal look and green for the hover look let one pixel tell which was
        // painted. UpdateColorize follows the change of the source bitmaps.
        m_tab.m_bmpDropDownSrc.Attach(MakeBitmap(kDropW, kTabH, [](int, int) { return RGB(200, 40, 40); }));
        m_tab.m_bmpDropHoverSrc.Attach(MakeBitmap(kDropW, kTabH, [](int, int) { return RGB(40, 200, 40); }));
        m_tab.UpdateColorize();
    }
    void Move(CPoint pt) { m_tab.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y)); }
    void Click(CPoint pt)
    {
        // The move comes first, as with a real mouse, so the bar knows the tab under the cursor
        // before the press.
        Move(pt);
        m_tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        // The fake cursor is put at the same point before the release, so a query for the cursor
        // agrees with the message.
        m_input.PlaceCursor(m_tab.m_hWnd, pt);
        m_tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    CRect PageRect(int i)
    {
        CRect rc;
        m_pages[i].GetWindowRect(&rc);
        // Pages are placed in the parent's coordinates, so a page in line with the bar has its
        // left edge at kBarAt.x and not at 0.
        m_parent.ScreenToClient(&rc);
        return rc;
    }

    CFakeInput m_input;
    CWnd m_parent;
    CFreeTab m_tab;
    CWnd m_pages[3];
};

} // namespace

TEST_F(FreeTab, TabsShareTheWidthAndThePageFillsTheRest)
{
    // 200 / 3 gives 66 for each tab; the last takes the 2 pixels left over and is 68 wide.
    EXPECT_EQ(CRect(0, 0, 66, kTabH), m_tab.GetTab(0)->m_rcItem);
    EXPECT_EQ(CRect(66, 0, 132, kTabH), m_tab.GetTab(1)->m_rcItem);
    EXPECT_EQ(CRect(132, 0, 200, kTabH), m_tab.GetTab(2)->m_rcItem) << "the last tab reaches the right edge";
    EXPECT_EQ(CRect(kBarAt.x, kBarAt.y + kTabH, kBarAt.x + kBarW, kBarAt.y + kBarH), PageRect(0))
        << "in the page parent's coordinates";
    // IsWindowVisible also depends on the parent being shown, so the page's own style bit is what
    // the next line checks.
    EXPECT_TRUE(m_pages[0].IsWindowVisible() || !m_parent.IsWindowVisible());
    EXPECT_TRUE(m_pages[0].GetStyle() & WS_VISIBLE);

    // With a fixed width of 50 the first two tabs end at 50 and 100, and the last still stretches
    // to the right edge.
    m_tab.m_nTabWidth = 50;
    m_tab.RecalcLayout();
    EXPECT_EQ(CRect(50, 0, 100, kTabH), m_tab.GetTab(1)->m_rcItem);
    EXPECT_EQ(CRect(100, 0, 200, kTabH), m_tab.GetTab(2)->m_rcItem);
}

// The return value is 1 for a switch made and 0 for an index past the last tab, which leaves the
// active tab as it was. Neither starts the slide timer or tells the parent.
TEST_F(FreeTab, SetActiveTabShowsWithoutSlideOrMessage)
{
    CMessageRecorder recorder(m_parent.m_hWnd, true);
    EXPECT_EQ(1, m_tab.SetActiveTab(2));
    EXPECT_EQ(2, m_tab.m_nActiveTab);
    EXPECT_TRUE(m_pages[2].GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(m_pages[0].GetStyle() & WS_VISIBLE);
    EXPECT_EQ(1, m_tab.SetActiveTab(-1)) << "-1 stands for tab 0";
    EXPECT_EQ(0, m_tab.m_nActiveTab);
    EXPECT_EQ(0, m_tab.SetActiveTab(3));
    EXPECT_EQ(&m_pages[0], m_tab.GetActiveWnd());
    EXPECT_FALSE(m_input.Armed(m_tab.m_hWnd, CFreeTab::TIMER_SLIDE));
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TAB_ACTIVATED));
}

TEST_F(FreeTab, ClicksOnTheActiveTabAndAcrossTabs)
{
    CMessageRecorder recorder(m_parent.m_hWnd, true);
    // Tab 0 is already active, so the click is reported to its page and not as a switch.
    Click(CPoint(30, 10));
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_TAB_RECLICK, m_pages[0].m_hWnd)) << "re-click goes to the page";
    EXPECT_EQ(0, m_tab.m_nActiveTab);
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TAB_ACTIVATED));

    // Pressed on tab 1, released over tab 2: nothing switches.
    recorder.Clear();
    Move(CPoint(100, 10));
    m_tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    Move(CPoint(150, 10));
    m_tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, 10));
    EXPECT_EQ(0, m_tab.m_nActiveTab);
    // The release forgets the pressed tab even when it lands elsewhere, so a later release cannot
    // complete this press.
    EXPECT_EQ(-1, m_tab.m_nPressTab);
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TAB_ACTIVATED));
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TAB_RECLICK));
    EXPECT_FALSE(m_input.Armed(m_tab.m_hWnd, CFreeTab::TIMER_SLIDE));
}

TEST_F(FreeTab, ASwitchSlidesInFiveStepsFromTheSideOfTheNewTab)
{
    struct Case {
        const char* name;
        int nFrom;
        int nTo;
        // The new page's left edge in the bar at each of the five frames.
        std::vector<int> newLefts;
        // The old page leaves in step with the new one. Each frame moves both by 200 / 5 = 40
        // pixels, and their edges stay 200 apart, so they touch without a gap.
        std::vector<int> oldLefts;
    };
    const Case kCases[] = {
        {"to the right", 0, 2, {200, 160, 120, 80, 40}, {0, -40, -80, -120, -160}},
        {"to the left", 2, 1, {-200, -160, -120, -80, -40}, {0, 40, 80, 120, 160}},
    };
    for (const Case& c : kCases) {
        // Sets the starting tab at once, without a slide, so each case begins with no animation
        // running.
        m_tab.SetActiveTab(c.nFrom);
        CMessageRecorder recorder(m_parent.m_hWnd);
        Click(m_tab.GetTab(c.nTo)->m_rcItem.CenterPoint());
        const stSeenMessage* pSeen = recorder.Last(WM_FREEUI_TAB_ACTIVATED);
        ASSERT_NE(nullptr, pSeen) << c.name;
        EXPECT_EQ(static_cast<LPARAM>(c.nTo), pSeen->lParam) << c.name;
        EXPECT_EQ(c.nTo, m_tab.m_nActiveTab) << c.name << ": the index moves at the start";
        ASSERT_EQ(10u, m_input.Interval(m_tab.m_hWnd, CFreeTab::TIMER_SLIDE)) << c.name;
        for (size_t i = 0; i < c.newLefts.size(); ++i) {
            // One timer interval, so exactly one frame per pass. The first frame still shows the
            // old page in place and the new one just outside.
            m_input.Advance(10);
            EXPECT_EQ(kBarAt.x + c.newLefts[i], PageRect(c.nTo).left) << c.name << " frame " << i;
            EXPECT_EQ(kBarAt.x + c.oldLefts[i], PageRect(c.nFrom).left) << c.name << " frame " << i;
            EXPECT_EQ(kBarW, PageRect(c.nTo).Width());
        }
        // After five frames the new page is still 40 pixels short. The sixth tick puts it in
        // place, hides the old page and stops the timer.
        EXPECT_TRUE(m_tab.m_bAnimating);
        m_input.Advance(10);
        EXPECT_FALSE(m_tab.m_bAnimating) << c.name << ": done at the sixth tick";
        EXPECT_FALSE(m_input.Armed(m_tab.m_hWnd, CFreeTab::TIMER_SLIDE));
        EXPECT_EQ(CRect(kBarAt.x, kBarAt.y + kTabH, kBarAt.x + kBarW, kBarAt.y + kBarH), PageRect(c.nTo)) << c.name;
        EXPECT_TRUE(m_pages[c.nTo].GetStyle() & WS_VISIBLE);
        EXPECT_FALSE(m_pages[c.nFrom].GetStyle() & WS_VISIBLE) << c.name;
    }
}

// With animation off the click itself swaps the pages, and no timer is started.
TEST_F(FreeTab, WithoutAnimationTheSwitchIsImmediate)
{
    m_tab.m_bAnimate = false;
    Click(CPoint(100, 10));
    EXPECT_EQ(1, m_tab.m_nActiveTab);
    EXPECT_FALSE(m_input.Armed(m_tab.m_hWnd, CFreeTab::TIMER_SLIDE));
    EXPECT_TRUE(m_pages[1].GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(m_pages[0].GetStyle() & WS_VISIBLE);
}

TEST_F(FreeTab, DropDownPressTellsTheOwnerDrawnPressedAndIsNoClick)
{
    GiveDropDownButton();
    CRect rcDrop;
    m_tab.GetDropDownRect(&rcDrop, -1);
    // The button takes the right end of the active tab, here x from 56 to 66 of tab 0.
    EXPECT_EQ(CRect(66 - kDropW, 0, 66, kTabH), rcDrop);

    bool bPressedDuring = false;
    CMessageRecorder recorder(m_parent.m_hWnd, true);
    // The pressed look lasts only while the owner handles the message, so it has to be read from
    // inside the recorder. After the press returns, the flag is down again.
    recorder.Keep([&](const stSeenMessage& m) {
        if (m.nMsg == WM_FREEUI_TAB_DROPDOWN)
            bPressedDuring = m_tab.m_bDropDownPressed;
        return true;
    });
    CPoint pt(60, 10);
    Move(pt);
    m_input.PlaceCursor(m_tab.m_hWnd, pt);
    m_tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // Counted before the release: the owner is told on the press.
    EXPECT_EQ(1, recorder.Count(WM_FREEUI_TAB_DROPDOWN, m_parent.m_hWnd));
    EXPECT_TRUE(bPressedDuring);
    EXPECT_FALSE(m_tab.m_bDropDownPressed);
    // No tab is remembered as pressed, which is why the release that follows is not taken for a
    // click on the active tab.
    EXPECT_EQ(-1, m_tab.m_nPressTab);
    m_tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TAB_RECLICK)) << "the release is no click";

    // On another tab the button is not there: a press is a plain press.
    recorder.Clear();
    // x = 129 lies in the last ten pixels of tab 1, where the button would be if that tab were
    // active. Tab 0 is active, so the click switches.
    Click(CPoint(132 - 3, 10));
    EXPECT_FALSE(recorder.Saw(WM_FREEUI_TAB_DROPDOWN));
    EXPECT_EQ(1, m_tab.m_nActiveTab);
}

TEST_F(FreeTab, DescriptionTipAfterASecondOfHover)
{
    m_tab.SetTabDescption(L"群/讨论组", 1);
    Move(CPoint(100, 10));
    m_input.PlaceCursor(m_tab.m_hWnd, CPoint(100, 10));
    EXPECT_EQ(1000u, m_input.Interval(m_tab.m_hWnd, CFreeTab::TIMER_TIP_SHOW));
    // One millisecond short of the delay nothing may show. The check passes both for a tip window
    // not yet made and for a hidden one.
    m_input.Advance(999);
    EXPECT_FALSE(m_tab.m_tip.m_hWnd && m_tab.m_tip.IsWindowVisible());
    m_input.Advance(1);
    ASSERT_TRUE(m_tab.m_tip.m_hWnd);
    EXPECT_TRUE(m_tab.m_tip.IsWindowVisible());
    EXPECT_EQ(CString(L"群/讨论组"), m_tab.m_tip.m_strText);
    EXPECT_FALSE(m_input.Armed(m_tab.m_hWnd, CFreeTab::TIMER_TIP_SHOW));

    // The cursor leaves the bar without a move seen: the watch hides it.
    m_input.PlaceCursor(m_tab.m_hWnd, CPoint(100, 80));
    m_input.Advance(1000);
    EXPECT_FALSE(m_tab.m_tip.IsWindowVisible());
    EXPECT_EQ(-1, m_tab.m_nTipTab);
    // The watch has nothing left to do once the tip is hidden, and by a further second its timer
    // must be off.
    m_input.Advance(1000);
    EXPECT_FALSE(m_input.Armed(m_tab.m_hWnd, CFreeTab::TIMER_TIP_WATCH));

    // A tab without a description shows nothing.
    Move(CPoint(150, 10));
    m_input.PlaceCursor(m_tab.m_hWnd, CPoint(150, 10));
    m_input.Advance(1000);
    EXPECT_FALSE(m_tab.m_tip.IsWindowVisible());
}

TEST_F(FreeTab, BarMatchesItsReference)
{
    // Fills slots 0, 2 and 4 of a set with two caps and a middle piece; the other slots hold
    // bitmap objects with nothing attached. The middle has its top two rows in the cap colour, so
    // a wrong vertical placement would show.
    auto set = [](CFreeBitmapSet& s, COLORREF cap, COLORREF middle) {
        s.clear();
        for (int i = 0; i < 6; ++i)
            s.push_back(std::make_unique<CBitmap>());
        s[0]->Attach(MakeBitmap(4, kTabH, [&](int, int) { return cap; }));
        s[2]->Attach(MakeBitmap(2, kTabH, [&](int, int y) { return y < 2 ? cap : middle; }));
        s[4]->Attach(MakeBitmap(4, kTabH, [&](int, int) { return cap; }));
    };
    set(m_tab.m_vecNormalBmps, RGB(160, 190, 220), RGB(230, 238, 246));
    set(m_tab.m_vecHoverBmps, RGB(90, 150, 210), RGB(214, 234, 252));
    set(m_tab.m_vecActiveBmps, RGB(44, 120, 196), RGB(255, 255, 255));
    GiveDropDownButton();
    m_tab.m_nContentMode = 1;
    m_tab.m_nHoverTab = 2;
    m_tab.UpdateColorize();
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    // x = 30 is on the active tab but left of its button, which starts at 56. The button must show
    // its hover look all the same.
    Move(CPoint(30, 10));
    m_parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    CPixelBuffer shot = CaptureWindow(m_tab.m_hWnd);
    // The point (64, 15) is inside the button, whose hover bitmap is this one green throughout.
    EXPECT_EQ(RGB(40, 200, 40), shot.Pixel(66 - 2, 15)) << "the hover look of the active tab's button";
    EXPECT_TRUE(MatchesReference(shot, L"FreeTab_bar", {8, 40}));
}
