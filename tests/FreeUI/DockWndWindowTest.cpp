// The edge-docking window: where a drag near each screen edge docks it,
// where its slides into and out of the edge end, what starts and stops
// them, and how it comes back on screen. Timers, the cursor and the left
// button are the test's; windows are placed exactly (no window manager).
#include "FreeUI/DockWnd.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

// CPoint lives in the global namespace, so gtest finds this printer only there, by
// argument-dependent lookup; inside the unnamed namespace below it would be missed and failures
// would print raw bytes.
inline void PrintTo(const CPoint& pt, std::ostream* os)
{
    *os << "(" << pt.x << "," << pt.y << ")";
}

namespace {

// The edge distances in the tables follow from this size: half of 300 is the 150 pixels at which a
// side docks.
const int kW = 300, kH = 200;

// Lets a test veto a slide in either direction while it runs and keeps a log of the slides that
// finished.
class CTestDockWnd : public CDockWnd {
public:
    BOOL CanAutoHide() override { return m_bCanHide; }
    BOOL CanAutoShow() override { return m_bCanShow; }
    // Entries are appended, never replaced, so comparing the whole vector also catches a second
    // notification for one slide.
    void OnDockSlideEnd(int nValue, BOOL bHidden) override { m_vecEnds.emplace_back(nValue, bHidden); }

    BOOL m_bCanHide = TRUE;
    BOOL m_bCanShow = TRUE;
    std::vector<std::pair<int, BOOL>> m_vecEnds;
};

// A side-docked window is expected to lose this height once it has slid in. Without a taskbar
// window the result is 0 and the full desktop height applies.
int TaskbarHeight()
{
    CRect rc;
    HWND hTray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!hTray)
        return 0;
    ::GetWindowRect(hTray, &rc);
    return rc.Height();
}

class DockWnd : public ::testing::Test {
public:
    // The cursor starts at (10, 500), outside the window at 100..400 by 100..300. Desktop sizes
    // come from the window's own record, so expectations use the rectangle it docks against.
    void SetUp() override
    {
        ASSERT_TRUE(m_dock.Create(133, nullptr));
        Place(CRect(100, 100, 100 + kW, 100 + kH));
        m_input.PlaceCursor(CPoint(10, 500));
        m_dock.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        m_dw = m_dock.m_rcDesktop.Width();
        m_dh = m_dock.m_rcDesktop.Height();
    }
    void TearDown() override
    {
        // TearDown also runs when the ASSERT in SetUp failed, and then there may be no window to
        // destroy.
        if (m_dock.m_hWnd)
            m_dock.DestroyWindow();
    }
    void Place(const CRect& rc) { m_dock.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE); }
    CRect Rect()
    {
        CRect rc;
        m_dock.GetWindowRect(&rc);
        return rc;
    }
    // What a drag to rc makes of it, the window then placed there.
    CRect Drag(CRect rc)
    {
        // WM_MOVING hands over a pointer to the proposed rectangle and the handler may rewrite it.
        // Sending the message moves nothing, so the rewritten rectangle is applied by Place.
        // DockLeft proposes a left of -200 and ends at (0, 0), 300 wide and as high as the
        // desktop.
        m_dock.SendMessage(WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rc));
        Place(rc);
        return rc;
    }
    // The left of 400 is far from the side edge, which would otherwise win over the top.
    void DockTop() { Drag(CRect(400, -20, 400 + kW, -20 + kH)); }
    void DockLeft() { Drag(CRect(-200, 50, -200 + kW, 50 + kH)); }
    void DockRight() { Drag(CRect(m_dw - 100, 50, m_dw - 100 + kW, 50 + kH)); }
    // The cursor leaves with the button up and the leave watch runs.
    void LeaveAndHide()
    {
        // The button press arms the leave watch. It ticks after 10 ms and the slide then steps
        // every millisecond, so 500 ms is ample for the window to be fully hidden on return.
        m_dock.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        m_input.PlaceCursor(CPoint(640, 700));
        m_input.Advance(500);
    }
    // Ticks of 1 ms until the timer is armed, at most nMax; whether it is.
    bool AdvanceUntilArmed(UINT_PTR nTimer, int nMax = 10)
    {
        // A timer armed during a 1 ms step is due in a later one, so on success the slide has been
        // started but has not yet moved the window.
        for (int n = 0; n < nMax && !m_input.Armed(m_dock.m_hWnd, nTimer); ++n)
            m_input.Advance(1);
        return m_input.Armed(m_dock.m_hWnd, nTimer);
    }
    // Ticks of 1 ms until the slide timer stops, at most nMax; how many.
    int RunSlide(UINT_PTR nTimer, int nMax = 100)
    {
        int n = 0;
        // The cap turns a slide that never stops into a failed check afterwards instead of an
        // endless loop.
        while (m_input.Armed(m_dock.m_hWnd, nTimer) && n < nMax) {
            m_input.Advance(1);
            ++n;
        }
        return n;
    }

    // Must stay declared before m_dock: it is then installed before the window is constructed and
    // removed only after the window is destroyed, so no real timer is set in between.
    CFakeInput m_input;
    CTestDockWnd m_dock;
    int m_dw = 0, m_dh = 0;
};

} // namespace

// Only the rectangle and the dock side are checked; the window itself stays where SetUp placed it,
// which is where the normal height of 200 comes from.
TEST_F(DockWnd, DraggingNearEachEdge)
{
    const int dw = m_dw, dh = m_dh;
    struct Case {
        const char* name;
        int nSideBefore;
        CRect proposed;
        int nSideAfter;
        CRect result;
    };
    // A side docks when the window's middle reaches the edge: a left of -150 puts the middle at 0
    // and docks, -149 puts it at 1 and does not. Undocking from a side needs just one pixel away
    // from the edge and swaps the desktop height for the normal one. Docking at the top also
    // replaces the proposed height, 250 in one row, by 200.
    const Case kCases[] = {
        {"half out on the left docks left", CDockWnd::DOCK_NONE, {-150, 50, 150, 250}, CDockWnd::DOCK_LEFT, {0, 0, kW, dh}},
        {"one pixel less does not", CDockWnd::DOCK_NONE, {-149, 50, 151, 250}, CDockWnd::DOCK_NONE, {-149, 50, 151, 250}},
        {"half out on the right docks right", CDockWnd::DOCK_NONE, {dw - 150, 50, dw + 150, 250}, CDockWnd::DOCK_RIGHT, {dw - kW, 0, dw, dh}},
        {"one pixel less does not", CDockWnd::DOCK_NONE, {dw - 151, 50, dw + 149, 250}, CDockWnd::DOCK_NONE, {dw - 151, 50, dw + 149, 250}},
        {"docked left stays while at the edge", CDockWnd::DOCK_LEFT, {0, 30, kW, 30 + dh}, CDockWnd::DOCK_LEFT, {0, 0, kW, dh}},
        {"docked left dragged right undocks at its normal size", CDockWnd::DOCK_LEFT, {1, 0, 1 + kW, dh}, CDockWnd::DOCK_NONE, {1, 0, 1 + kW, kH}},
        {"docked right stays while at the edge", CDockWnd::DOCK_RIGHT, {dw - kW, 10, dw, 10 + dh}, CDockWnd::DOCK_RIGHT, {dw - kW, 0, dw, dh}},
        {"docked right dragged left undocks", CDockWnd::DOCK_RIGHT, {dw - kW - 1, 0, dw - 1, dh}, CDockWnd::DOCK_NONE, {dw - kW - 1, 0, dw - 1, kH}},
        {"at the top docks top at its normal height", CDockWnd::DOCK_NONE, {400, -30, 400 + kW, -30 + 250}, CDockWnd::DOCK_TOP, {400, 0, 400 + kW, kH}},
        {"touching the top docks top", CDockWnd::DOCK_NONE, {400, 0, 400 + kW, kH}, CDockWnd::DOCK_TOP, {400, 0, 400 + kW, kH}},
        {"docked top moved down undocks unchanged", CDockWnd::DOCK_TOP, {400, 10, 400 + kW, 10 + kH}, CDockWnd::DOCK_NONE, {400, 10, 400 + kW, 10 + kH}},
        {"left edge wins over the top", CDockWnd::DOCK_NONE, {-160, -10, 140, 190}, CDockWnd::DOCK_LEFT, {0, 0, kW, dh}},
    };
    for (const Case& c : kCases) {
        // Written directly so that a row does not depend on the side the previous row ended with.
        m_dock.m_nDockSide = c.nSideBefore;
        CRect rc = c.proposed;
        m_dock.SendMessage(WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rc));
        EXPECT_EQ(c.nSideAfter, m_dock.m_nDockSide) << c.name;
        EXPECT_EQ(c.result, rc) << c.name;
    }

    m_dock.EnableDock(FALSE);
    // A left of -200 is past the halfway point and would dock if docking were enabled.
    CRect rc(-200, 50, 100, 250);
    m_dock.SendMessage(WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rc));
    EXPECT_EQ(CRect(-200, 50, 100, 250), rc) << "no docking while disabled";
    EXPECT_EQ(CDockWnd::DOCK_NONE, m_dock.m_nDockSide);
    m_dock.EnableDock(TRUE);
    m_dock.SendMessage(WM_MOVING, WMSZ_LEFT, 0);
    EXPECT_EQ(CDockWnd::DOCK_NONE, m_dock.m_nDockSide) << "a move without a rectangle is passed over";
}

TEST_F(DockWnd, SlidesIntoEachEdgeLeavingTwoPixels)
{
    // The docked window is as high as the desktop, but the hidden one stops short of the taskbar.
    const int nSideH = m_dh - TaskbarHeight();
    struct Case {
        const char* name;
        void (DockWnd::*dock)();
        CPoint firstStep;
        CRect hidden;
    };
    // The hidden rectangles leave two pixels in view: the top one runs from -198 to 2, the left
    // one from -298 to 2, and the right one starts at m_dw - 2. The first step is one tick's
    // movement away from the docked position.
    const Case kCases[] = {
        {"top, by 50", &DockWnd::DockTop, {400, -50}, {400, -kH + 2, 400 + kW, 2}},
        {"left, by 20", &DockWnd::DockLeft, {-20, 0}, {-kW + 2, 0, 2, nSideH}},
        {"right, by 20", &DockWnd::DockRight, {m_dw - kW + 20, 0}, {m_dw - 2, 0, m_dw - 2 + kW, nSideH}},
    };
    for (const Case& c : kCases) {
        (this->*c.dock)();
        // The slide back out at the end of the previous row was logged too.
        m_dock.m_vecEnds.clear();
        m_dock.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(10u, m_input.Interval(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE)) << c.name;
        m_input.PlaceCursor(CPoint(640, 700));
        // Exactly one tick of the leave watch. It stops itself and arms the slide, whose first
        // step is due a millisecond later, so the next Advance(1) shows a single step.
        m_input.Advance(10);
        EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE)) << c.name;
        ASSERT_EQ(1u, m_input.Interval(m_dock.m_hWnd, CDockWnd::TIMER_SLIDE_IN)) << c.name;
        m_input.Advance(1);
        EXPECT_EQ(c.firstStep, Rect().TopLeft()) << c.name;
        RunSlide(CDockWnd::TIMER_SLIDE_IN);
        EXPECT_EQ(c.hidden, Rect()) << c.name;
        EXPECT_FALSE(m_dock.m_bShown) << c.name;
        EXPECT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_EDGE)) << c.name;
        EXPECT_EQ((std::vector<std::pair<int, BOOL>>{{0, TRUE}}), m_dock.m_vecEnds) << c.name;

        // Back out for the next side.
        m_dock.ShowFromEdge();
        RunSlide(CDockWnd::TIMER_SLIDE_OUT);
        m_dock.ResumeDockTimer();
        // The cursor is still at (640, 700), so the resumed watch would start another hide on this
        // tick; the held button prevents it. The clock then stands still until the next row has
        // docked.
        m_input.Hold(VK_LBUTTON);
        m_input.Advance(10);
        m_input.ReleaseAll();
    }
}

TEST_F(DockWnd, HidingWaitsForTheButtonTheCursorAndTheOwner)
{
    DockLeft();
    m_dock.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    m_input.Hold(VK_LBUTTON);
    m_input.PlaceCursor(CPoint(640, 700));
    // Long enough for five ticks of the 10 ms watch, each of which must leave it armed.
    m_input.Advance(50);
    EXPECT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE)) << "the button is still held";
    m_input.ReleaseAll();
    m_input.PlaceCursor(CPoint(20, 20));
    m_input.Advance(50);
    EXPECT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE)) << "the cursor is still over it";

    // Deactivation is a second way to start hiding, and it checks the cursor as well: (20, 20) is
    // inside the docked window.
    m_dock.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_SLIDE_IN)) << "losing activation under the cursor";

    m_dock.m_bCanHide = FALSE;
    m_input.PlaceCursor(CPoint(640, 700));
    // No time passes before the check, so the slide is started by the message itself and not by
    // the leave watch. It is armed even though the owner refuses; the refusal is asked for on the
    // slide's ticks.
    m_dock.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    ASSERT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_SLIDE_IN)) << "losing activation with the cursor away";
    m_input.Advance(20);
    EXPECT_EQ(CPoint(0, 0), Rect().TopLeft()) << "the owner holds it out";
    m_dock.m_bCanHide = TRUE;
    // Works only because the refused slide kept its timer running: had it stopped, this would
    // return at once with the window still at 0.
    RunSlide(CDockWnd::TIMER_SLIDE_IN);
    EXPECT_EQ(-kW + 2, Rect().left);
}

TEST_F(DockWnd, HiddenWindowComesOutAtItsEdgeWithinItsSpan)
{
    // The right-hand cursor positions are taken from the screen width, while the window docks by
    // its remembered desktop width.
    const int sw = ::GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        const char* name;
        void (DockWnd::*dock)();
        CPoint cursor;
        bool bComesOut;
    };
    // The cursor must be close to the docked edge and within the hidden window's extent, with the
    // far boundary included: x 2 is the left window's right edge and counts, as does x 700 for the
    // top window at 400..700. At the top the reach is deeper than the two visible rows, up to y 4.
    const Case kCases[] = {
        {"right, 2 from the edge", &DockWnd::DockRight, {sw - 2, 300}, true},
        {"right, 1 from the edge", &DockWnd::DockRight, {sw - 1, 300}, true},
        {"right, 3 from the edge: left of its span", &DockWnd::DockRight, {sw - 3, 300}, false},
        {"right, 4 from the edge", &DockWnd::DockRight, {sw - 4, 300}, false},
        {"left at 0", &DockWnd::DockLeft, {0, 300}, true},
        {"left at 2, its right edge", &DockWnd::DockLeft, {2, 300}, true},
        {"left at 3", &DockWnd::DockLeft, {3, 300}, false},
        {"top at y 4 over it", &DockWnd::DockTop, {450, 4}, true},
        {"top at y 4 at its right edge", &DockWnd::DockTop, {400 + kW, 4}, true},
        {"top at y 5", &DockWnd::DockTop, {450, 5}, false},
        {"top at y 0 beside it", &DockWnd::DockTop, {399, 0}, false},
    };
    for (const Case& c : kCases) {
        (this->*c.dock)();
        LeaveAndHide();
        ASSERT_FALSE(m_dock.m_bShown) << c.name;
        m_input.PlaceCursor(c.cursor);
        EXPECT_EQ(c.bComesOut, AdvanceUntilArmed(CDockWnd::TIMER_SLIDE_OUT)) << c.name;
        // Switching docking off undocks the window and brings it back if hidden, so the next row's
        // drag starts from an undocked window.
        m_dock.EnableDock(FALSE);
        m_dock.EnableDock(TRUE);
    }

    DockLeft();
    LeaveAndHide();
    // (0, 300) brings the window out in the table above, so only the owner's refusal can hold it
    // in here.
    m_dock.m_bCanShow = FALSE;
    m_input.PlaceCursor(CPoint(0, 300));
    m_input.Advance(50);
    EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_SLIDE_OUT)) << "the owner keeps it in";
}

TEST_F(DockWnd, EverySlideOutEndsShownAtTheEdge)
{
    struct Case {
        const char* name;
        void (DockWnd::*dock)();
        CPoint cursor;
        CPoint out;
    };
    const Case kCases[] = {
        {"top", &DockWnd::DockTop, {450, 0}, {400, 0}},
        {"left", &DockWnd::DockLeft, {0, 300}, {0, 0}},
        {"right", &DockWnd::DockRight, {m_dw - 1, 300}, {m_dw - kW, 0}},
    };
    for (const Case& c : kCases) {
        (this->*c.dock)();
        LeaveAndHide();
        // Taken while hidden because a side-docked window has already lost the taskbar's height;
        // sliding out changes the position and not the size.
        const CSize hiddenSize = Rect().Size();
        m_dock.m_vecEnds.clear();
        m_input.PlaceCursor(c.cursor);
        ASSERT_TRUE(AdvanceUntilArmed(CDockWnd::TIMER_SLIDE_OUT)) << c.name;
        EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_EDGE)) << c.name;
        // The leave watch is armed as the slide begins, not when it ends, so the cursor has to
        // stay over the window during the slide for it to remain out.
        EXPECT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE)) << c.name;
        RunSlide(CDockWnd::TIMER_SLIDE_OUT);
        EXPECT_EQ(CRect(c.out, hiddenSize), Rect()) << c.name;
        EXPECT_TRUE(m_dock.m_bShown) << c.name;
        EXPECT_EQ((std::vector<std::pair<int, BOOL>>{{0, FALSE}}), m_dock.m_vecEnds) << c.name;
        // The cursor stays over it: no new hide.
        m_input.PlaceCursor(Rect().CenterPoint());
        m_input.Advance(30);
        EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_SLIDE_IN)) << c.name;
        m_dock.EnableDock(FALSE);
        m_dock.EnableDock(TRUE);
    }
}

TEST_F(DockWnd, ShownOnRequestHidesOnlyAfterTheCursorCameOver)
{
    DockLeft();
    LeaveAndHide();
    m_dock.ShowFromEdge();
    EXPECT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_SLIDE_OUT));
    // Unlike a slide started by the cursor, this one leaves the watch off: the cursor is still at
    // (640, 700) and the window would hide again straight after coming out.
    EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE));
    EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_EDGE));
    RunSlide(CDockWnd::TIMER_SLIDE_OUT);
    EXPECT_EQ(0, Rect().left);
    m_input.Advance(100);
    EXPECT_EQ(0, Rect().left) << "the cursor never came over it";

    MSG msg = {m_dock.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)};
    // Called directly because a sent message bypasses the message loop, where PreTranslateMessage
    // normally gets it. The message claims (5, 5) but the fake cursor stays at (640, 700), so the
    // first watch tick already finds it gone.
    m_dock.PreTranslateMessage(&msg);
    EXPECT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE));
    m_input.Advance(10);
    RunSlide(CDockWnd::TIMER_SLIDE_IN);
    EXPECT_EQ(-kW + 2, Rect().left) << "then it hides again";

    // The owner re-arms the watch when its pop-up closes instead.
    m_dock.ShowFromEdge();
    RunSlide(CDockWnd::TIMER_SLIDE_OUT);
    m_dock.ResumeDockTimer();
    EXPECT_TRUE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_LEAVE));
    m_dock.ResumeDockTimer();

    // A window no longer at the top edge is undocked by the request.
    DockTop();
    // SetWindowPos sends no WM_MOVING, so the window still counts as docked at the top although it
    // now sits at y 30.
    Place(CRect(400, 30, 400 + kW, 30 + kH));
    m_dock.ShowFromEdge();
    EXPECT_EQ(CDockWnd::DOCK_NONE, m_dock.m_nDockSide);
    m_dock.ResumeDockTimer();
}

TEST_F(DockWnd, DisablingBringsAHiddenWindowBack)
{
    struct Case {
        const char* name;
        void (DockWnd::*dock)();
        CRect back;
    };
    // The window returns one pixel off the edge, since a top of 0 would count as touching it. Both
    // sides come back at x 1, even the one hidden at the right, and at y 100, the top it was
    // placed at before the drag to y 50.
    const Case kCases[] = {
        {"top", &DockWnd::DockTop, {400, 1, 400 + kW, 1 + kH}},
        {"left", &DockWnd::DockLeft, {1, 100, 1 + kW, 100 + kH}},
        {"right", &DockWnd::DockRight, {1, 100, 1 + kW, 100 + kH}},
    };
    for (const Case& c : kCases) {
        (this->*c.dock)();
        LeaveAndHide();
        ASSERT_FALSE(m_dock.m_bShown) << c.name;
        m_dock.EnableDock(FALSE);
        EXPECT_EQ(c.back, Rect()) << c.name;
        EXPECT_EQ(CDockWnd::DOCK_NONE, m_dock.m_nDockSide) << c.name;
        EXPECT_TRUE(m_dock.m_bShown) << c.name;
        EXPECT_FALSE(m_input.Armed(m_dock.m_hWnd, CDockWnd::TIMER_WATCH_EDGE)) << c.name;
        m_dock.EnableDock(TRUE);
        // Gives the next row the same position to come back to.
        Place(CRect(100, 100, 100 + kW, 100 + kH));
    }
}

TEST_F(DockWnd, DisplayChangeKeepsAnOffScreenWindowAtTheSameDistance)
{
    // The remembered desktop was 500 pixels wider and the window sat in the
    // part that is gone.
    m_dock.m_rcDesktop = CRect(0, 0, m_dw + 500, m_dh + 100);
    // The left edge is 400 pixels short of the remembered right edge, m_dw + 500, and is expected
    // 400 short of the new one, at m_dw - 400. The top at m_dh - 50 is still on the desktop and
    // stays, while the bottom is cut to m_dh, leaving a height of 50.
    Place(CRect(m_dw + 100, m_dh - 50, m_dw + 100 + kW, m_dh - 50 + kH));
    m_dock.m_rcNormal = Rect();
    EXPECT_EQ(0, m_dock.SendMessage(WM_DISPLAYCHANGE, 24, MAKELPARAM(m_dw, m_dh)));
    EXPECT_EQ(CRect(m_dw - 400, m_dh - 50, m_dw - 400 + kW, m_dh), Rect());
    EXPECT_EQ(Rect(), m_dock.m_rcNormal);
    EXPECT_EQ(CRect(0, 0, m_dw, m_dh), m_dock.m_rcDesktop);

    Place(CRect(100, 100, 100 + kW, 100 + kH));
    // The desktop shrinks again, but this window lies inside both the old and the new one.
    m_dock.m_rcDesktop = CRect(0, 0, m_dw + 500, m_dh);
    m_dock.SendMessage(WM_DISPLAYCHANGE, 24, MAKELPARAM(m_dw, m_dh));
    EXPECT_EQ(CRect(100, 100, 100 + kW, 100 + kH), Rect()) << "a window on the screen stays";
}
