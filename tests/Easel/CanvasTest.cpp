// The canvas: routing in client coordinates, repainting, and the undo and
// redo history of whole pictures.
#include "Easel/Easel.h"

#include "EaselTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives a canvas with synthetic mouse events and checks the result by reading pixels of a memory
// picture it presents itself on. The fixture owns the host window, the background bitmap, a
// rectangle tool and the canvas. A test first calls Init, then DrawStep sends a press and a
// release and paints, because a finished shape enters the history only at a paint. Shown turns the
// picture into a string of steps, so undo and redo can be compared as whole pictures. Points sent
// to the canvas are client coordinates, while the tools hold canvas coordinates.
const COLORREF kBackground = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
// The canvas rectangle in the host's client area.
const CRect kCanvas(10, 20, 130, 60);

class CanvasTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateHost());
        m_hBackground = MakeFilledBitmap(kCanvas.Width(), kCanvas.Height(), kBackground);
        // The tool receives points relative to the canvas, so its limit starts at (0, 0) and ends
        // at (120, 40), not at kCanvas's own corners.
        m_rect.m_rcLimit = CRect(0, 0, kCanvas.Width(), kCanvas.Height());
    }
    void TearDown() override { ::DeleteObject(m_hBackground); }

    void Init()
    {
        ASSERT_TRUE(m_canvas.InitCanvas(&m_host, kCanvas, m_hBackground));
        m_canvas.SelDrawTool(&m_rect);
    }
    // Step n draws a small rectangle of its own, left of step n + 1's;
    // the canvas keeps it at the paint that follows the release.
    void DrawStep(int n)
    {
        // Step 1 starts at client (14, 28) and ends at (20, 38), step 2 starts at x = 23. Step 12
        // ends at x = 119, still inside the canvas's right edge of 130, so twelve steps fit
        // without touching.
        CPoint topLeft = kCanvas.TopLeft() + CSize(4 + 9 * (n - 1), 8);
        m_canvas.OnLeftButtonDown(MK_LBUTTON, topLeft);
        m_canvas.OnLeftButtonUp(0, topLeft + CSize(6, 10));
        ASSERT_EQ(m_rect.m_nDrawState, IDrawTool::DRAW_DONE);
        Paint();
        ASSERT_EQ(m_rect.m_nDrawState, IDrawTool::DRAW_IDLE);
    }
    void Paint() { m_canvas.Present(m_screen.DC()); }
    // Which of the steps 1 to 12 the picture shows, as "1" or "0" each.
    std::string Shown()
    {
        Paint();
        std::string steps;
        // The sample lies on the left edge of step n's outline, 4 pixels below its top: (14, 32)
        // for step 1. The inside of the outline would not do, as it keeps the background colour.
        for (int n = 1; n <= 12; ++n)
            steps += m_screen.Pixel(kCanvas.left + 4 + 9 * (n - 1), kCanvas.top + 12) == kRed ? '1' : '0';
        return steps;
    }
    // Counts the undos that succeed; the call that fails ends the loop, so the canvas is left on
    // its oldest picture.
    int UndoAll()
    {
        int n = 0;
        while (m_canvas.UnDo())
            ++n;
        return n;
    }
    int RedoAll()
    {
        int n = 0;
        while (m_canvas.ReDo())
            ++n;
        return n;
    }

    CCanvasHost m_host;
    HBITMAP m_hBackground = nullptr;
    CTestPicture m_screen{140, 70, RGB(255, 255, 255)};
    CDrawToolRect m_rect;
    // Declared last and so destroyed first, while the host and the rectangle tool it was given
    // still exist.
    CCanvas m_canvas;
};

TEST_F(CanvasTest, NothingHappensBeforeInitCanvas)
{
    m_canvas.SelDrawTool(&m_rect);
    // The point lies inside kCanvas, so only the missing InitCanvas can keep the press from the
    // tool.
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(30, 30));
    EXPECT_EQ(m_rect.m_nDrawState, IDrawTool::DRAW_IDLE);
    EXPECT_FALSE(m_canvas.OnSetCursor(CPoint(30, 30)));
    Paint();
    EXPECT_EQ(m_screen.Count(RGB(255, 255, 255)), 140 * 70);
    EXPECT_FALSE(m_canvas.UnDo());
}

TEST_F(CanvasTest, InitCanvasNeedsAWindow)
{
    EXPECT_FALSE(m_canvas.InitCanvas(nullptr, kCanvas, m_hBackground));
    Paint();
    EXPECT_EQ(m_screen.Count(kBackground), 0);
}

TEST_F(CanvasTest, PaintsTheBackgroundCopyAtTheCanvasRectangle)
{
    Init();
    // The canvas has its own copy: the caller's bitmap may go.
    ::DeleteObject(m_hBackground);
    // TearDown deletes this handle too; cleared, it cannot name a bitmap that is already gone.
    m_hBackground = nullptr;
    Paint();
    EXPECT_EQ(m_screen.Count(kBackground, kCanvas), kCanvas.Width() * kCanvas.Height());
    // The first count shows that the canvas rectangle is filled, and this equal one over the whole
    // screen that nothing was painted outside it.
    EXPECT_EQ(m_screen.Count(kBackground), kCanvas.Width() * kCanvas.Height());
    EXPECT_FALSE(m_canvas.CanUnDo());
    EXPECT_FALSE(m_canvas.UnDo());
}

TEST_F(CanvasTest, ToolGetsCanvasCoordinatesOfPointsInsideTheCanvas)
{
    Init();
    struct Case {
        const char* name;
        CPoint client;
        bool routed;
    };
    // The rectangle is half-open, as CRect's are: client (129, 59) becomes canvas (119, 39), while
    // x = 130 or y = 60 is already outside.
    const Case cases[] = {
        {"top-left corner", {10, 20}, true},
        {"last pixel", {129, 59}, true},
        {"right edge", {130, 40}, false},
        {"bottom edge", {50, 60}, false},
        {"left of it", {9, 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the tool back to idle; otherwise the drawing state of the case before would make an
        // unrouted press look routed.
        m_rect.OnDrawEnd();
        m_canvas.OnLeftButtonDown(MK_LBUTTON, c.client);
        EXPECT_EQ(m_rect.m_nDrawState == IDrawTool::DRAW_DRAWING, c.routed);
        if (c.routed) {
            CPoint inCanvas = c.client - CSize(kCanvas.left, kCanvas.top);
            EXPECT_EQ(CRect(m_rect.m_rect), CRect(inCanvas, inCanvas));
        }
    }
}

TEST_F(CanvasTest, UndoTwiceOfThreeAndRedoBoth)
{
    Init();
    for (int n = 1; n <= 3; ++n)
        DrawStep(n);
    EXPECT_EQ(Shown(), "111000000000");
    EXPECT_TRUE(m_canvas.UnDo());
    EXPECT_TRUE(m_canvas.UnDo());
    // Shown paints between the undo and the redo. With the tool idle such a paint adds no picture,
    // so the redo list is still there afterwards.
    EXPECT_EQ(Shown(), "100000000000");
    EXPECT_TRUE(m_canvas.CanUnDo());
    EXPECT_TRUE(m_canvas.ReDo());
    EXPECT_EQ(Shown(), "110000000000");
    EXPECT_TRUE(m_canvas.ReDo());
    EXPECT_EQ(Shown(), "111000000000");
    EXPECT_FALSE(m_canvas.ReDo());
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(Shown(), "000000000000");
}

// A new step leaves the redo list alone: a redo then puts the undone
// picture back on top, and one undo more shows the new step again.
TEST_F(CanvasTest, RedoAfterANewStepShowsTheUndonePicture)
{
    Init();
    DrawStep(1);
    ASSERT_TRUE(m_canvas.UnDo());
    DrawStep(2);
    EXPECT_EQ(Shown(), "010000000000");
    EXPECT_TRUE(m_canvas.ReDo());
    // A history entry is a whole picture, not a single shape: the redone one was taken before step
    // 2 and so shows step 1 alone.
    EXPECT_EQ(Shown(), "100000000000");
    EXPECT_TRUE(m_canvas.UnDo());
    EXPECT_EQ(Shown(), "010000000000");
}

TEST_F(CanvasTest, ElevenStepsLeaveNoWayBackToTheBackground)
{
    Init();
    for (int n = 1; n <= 11; ++n)
        DrawStep(n);
    EXPECT_EQ(Shown(), "111111111110");
    // The background and eleven steps would be twelve pictures, but eleven are kept. The
    // background drops out, and ten undos end on the picture of step 1, which has nothing below
    // it.
    EXPECT_EQ(UndoAll(), 10);
    EXPECT_EQ(Shown(), "100000000000");
    EXPECT_FALSE(m_canvas.CanUnDo());
    EXPECT_EQ(RedoAll(), 10);
    EXPECT_EQ(Shown(), "111111111110");
}

TEST_F(CanvasTest, TwelveStepsTenUndosTenRedos)
{
    Init();
    for (int n = 1; n <= 12; ++n)
        DrawStep(n);
    EXPECT_EQ(UndoAll(), 10);
    // The eleven pictures kept are those of two to twelve steps, so the oldest one still shows
    // steps 1 and 2.
    EXPECT_EQ(Shown(), "110000000000");
    EXPECT_EQ(RedoAll(), 10);
    EXPECT_EQ(Shown(), "111111111111");
}

// Steps between undos push the redo list past eleven: its oldest picture
// (the one of twelve steps) goes, and eleven redos are all there are.
TEST_F(CanvasTest, RedoListKeepsElevenPictures)
{
    Init();
    for (int n = 1; n <= 12; ++n)
        DrawStep(n);
    // The redo list now holds ten pictures, those of three to twelve steps. The two undos below
    // add an eleventh and a twelfth, which pushes one out.
    ASSERT_EQ(UndoAll(), 10);
    DrawStep(3);
    ASSERT_TRUE(m_canvas.UnDo());
    DrawStep(4);
    ASSERT_TRUE(m_canvas.UnDo());
    EXPECT_EQ(Shown(), "110000000000");
    EXPECT_EQ(RedoAll(), 11);
    EXPECT_EQ(Shown(), "111111111110");
}

TEST_F(CanvasTest, InitCanvasStartsOver)
{
    Init();
    DrawStep(1);
    DrawStep(2);
    // Leaves one picture to undo to and one to redo, so both lists have something for the second
    // Init to clear.
    ASSERT_TRUE(m_canvas.UnDo());
    Init();
    EXPECT_FALSE(m_canvas.UnDo());
    EXPECT_FALSE(m_canvas.ReDo());
    EXPECT_EQ(Shown(), "000000000000");
}

TEST_F(CanvasTest, WithoutBackgroundTheFirstStepIsTheOnlyPicture)
{
    ASSERT_TRUE(m_canvas.InitCanvas(&m_host, kCanvas, nullptr));
    m_canvas.SelDrawTool(&m_rect);
    DrawStep(1);
    EXPECT_EQ(Shown(), "100000000000");
    // With no background below it, step 1 is the oldest picture, and an undo needs an older one to
    // go back to.
    EXPECT_FALSE(m_canvas.UnDo());
}

TEST_F(CanvasTest, LockedCanvasPaintsNothingAndTheToolStaysDone)
{
    Init();
    // Lock and UnLock return whether the canvas was locked before the call. The lock is a flag and
    // not a count: one UnLock ends it after two Locks.
    EXPECT_FALSE(m_canvas.Lock());
    EXPECT_TRUE(m_canvas.Lock());
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(20, 30));
    m_canvas.OnLeftButtonUp(0, CPoint(40, 50));
    Paint();
    EXPECT_EQ(m_screen.Count(kBackground), 0);
    // Mouse events still reach the tool under the lock. Its finished shape waits as done until the
    // first paint after UnLock makes it a step.
    EXPECT_EQ(m_rect.m_nDrawState, IDrawTool::DRAW_DONE);
    EXPECT_TRUE(m_canvas.UnLock());
    EXPECT_FALSE(m_canvas.UnLock());
    Paint();
    EXPECT_EQ(m_rect.m_nDrawState, IDrawTool::DRAW_IDLE);
    EXPECT_TRUE(m_canvas.CanUnDo());
}

TEST_F(CanvasTest, DeselectingTheSelectionKeepsItsFrameAsAStep)
{
    Init();
    CDrawToolCatchRect selection;
    selection.SetRectColor(RGB(0, 0, 0));
    m_canvas.SelDrawTool(&selection);
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(30, 30));
    m_canvas.OnLeftButtonUp(0, CPoint(80, 50));
    m_canvas.SelDrawTool(&m_rect);
    // No paint was asked for here, yet the selection has already ended: changing the tool keeps
    // the frame by itself. The rectangle stays readable, client (30, 30)-(80, 50) less the canvas
    // origin.
    EXPECT_EQ(selection.m_nMode, CDrawToolCatchRect::MODE_NONE);
    EXPECT_EQ(CRect(selection.m_rect), CRect(20, 10, 70, 30));
    Paint();
    EXPECT_EQ(m_screen.Pixel(30, 40), RGB(0, 0, 0));
    EXPECT_EQ(m_screen.Pixel(55, 40), kBackground);
    ASSERT_TRUE(m_canvas.UnDo());
    Paint();
    EXPECT_EQ(m_screen.Count(RGB(0, 0, 0)), 0);
}

TEST_F(CanvasTest, NullToolDetachesTheCurrentOne)
{
    Init();
    CDrawToolCatchRect selection;
    m_canvas.SelDrawTool(&selection);
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(30, 30));
    m_canvas.OnLeftButtonUp(0, CPoint(80, 50));
    m_canvas.SelDrawTool(nullptr);
    EXPECT_TRUE(m_canvas.CanUnDo());
    // The point is inside the old selection, where a tool still attached would start a move.
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(40, 40));
    EXPECT_EQ(selection.m_nMode, CDrawToolCatchRect::MODE_NONE);
    EXPECT_FALSE(m_canvas.OnSetCursor(CPoint(30, 30)));
}

TEST_F(CanvasTest, CursorComesFromTheToolInCanvasCoordinates)
{
    Init();
    CDrawToolCatchRect selection;
    m_canvas.SelDrawTool(&selection);
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(30, 30));
    m_canvas.OnLeftButtonUp(0, CPoint(80, 50));
    // Client (50, 40) is canvas (40, 20), inside the selection (20, 10)-(70, 30). Taken
    // untranslated it would lie below it. The next two points are outside the selection and
    // outside the canvas.
    EXPECT_TRUE(m_canvas.OnSetCursor(CPoint(50, 40)));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_SIZEALL));
    EXPECT_FALSE(m_canvas.OnSetCursor(CPoint(100, 55)));
    EXPECT_FALSE(m_canvas.OnSetCursor(CPoint(5, 5)));
}

// The selection's and the text tool's exported helper: the square of half
// side n around a point.
template <class Tool>
void ExpectSquareAroundThePoint()
{
    // The using-declaration makes the helper public in this struct, so it can be called from here
    // whatever access the tool gives it.
    struct CExposed : Tool {
        using Tool::SetRectFromCenter;
    };
    // The starting values differ from the expected ones on every side, so a side left unwritten
    // would show.
    CRect r(1, 2, 3, 4);
    CExposed::SetRectFromCenter(CPoint(10, 20), r, 3);
    EXPECT_EQ(CRect(7, 17, 13, 23), r);
    CExposed::SetRectFromCenter(CPoint(-5, 0), r, 0);
    EXPECT_EQ(CRect(-5, 0, -5, 0), r);
}

TEST(DrawToolCatchRect, SetRectFromCenterMakesTheSquareAroundThePoint)
{
    ExpectSquareAroundThePoint<CDrawToolCatchRect>();
    ExpectSquareAroundThePoint<CDrawToolText>();
}

} // namespace
