// Press, move and release sequences on each tool, with what the tool holds
// after every step.
#include "Easel/Easel.h"

#include "EaselTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Replays tables of mouse events on a single tool, without a canvas or a window, and compares the
// tool's return value, rectangle and state after every event. Send turns a table row into the
// matching tool call and plays the canvas's part for PAINT; RunSequence walks the rows and checks
// them. The parameterized suites feed it sequences for the rectangle tool, the pencil and the
// selection, and plain tests cover axis-parallel lines, detaching and cursors. The rows of a
// sequence build on each other, so their order matters. Coordinates are the tool's own.
enum Event { PRESS, DRAG, RELEASE, RIGHT_RELEASE, DOUBLE, PAINT };

// A step and what follows it. PAINT stands for the canvas's next paint: a
// tool that is done becomes a step there and is told OnDrawEnd. A mode of
// -1 is not checked (the shape tools and the pencil have none).
struct Step {
    Event event;
    CPoint point;
    // What the handler returns: true when the tool took the event. For PAINT it is whether there
    // was a finished shape to keep.
    bool result;
    CRect rect;
    // The tool's m_nDrawState as a number: 1 is idle, 2 drawing and 3 done.
    int state;
    // The selection's m_nMode: 0 is no selection, 1 being drawn, 2 shown, 3 being moved or
    // resized.
    int mode;
};

struct Sequence {
    // Becomes part of the test's name, so it must be letters and digits only and unique within its
    // suite.
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest prints a parameter with this operator when it lists or reports a test; without it the
// output would be the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Sequence& s)
{
    return os << s.name;
}

// Fills the point of a PAINT row, which Send does not read.
const CPoint kNone(0, 0);

bool Send(IDrawTool& tool, const Step& step)
{
    switch (step.event) {
    case PRESS:
        return tool.OnLeftButtonDown(MK_LBUTTON, step.point);
    case DRAG:
        return tool.OnMouseMove(MK_LBUTTON, step.point);
    case RELEASE:
        return tool.OnLeftButtonUp(0, step.point);
    case RIGHT_RELEASE:
        return tool.OnRightButtonUp(0, step.point);
    case DOUBLE:
        return tool.OnLButtonDBClick(MK_LBUTTON, step.point);
    case PAINT:
        // A tool that is not done gets no OnDrawEnd, so a shape still being drawn goes on unharmed
        // and an idle tool keeps its rectangle.
        if (tool.m_nDrawState != IDrawTool::DRAW_DONE)
            return false;
        tool.OnDrawEnd();
        return true;
    }
    return false;
}

template <class TTool>
void RunSequence(TTool& tool, const Sequence& sequence)
{
    for (size_t i = 0; i < sequence.steps.size(); ++i) {
        const Step& step = sequence.steps[i];
        // Counts from 1. In a sequence made by AfterShown the first three steps are the shared
        // ones, so its own rows start at step 4.
        SCOPED_TRACE(testing::Message() << "step " << i + 1);
        // Must come first: the checks below look at the state this event leaves.
        EXPECT_EQ(Send(tool, step), step.result);
        EXPECT_EQ(CRect(tool.m_rect), step.rect);
        EXPECT_EQ(tool.m_nDrawState, step.state);
        // The check has to drop out at compile time, since the shape tools and the pencil have no
        // m_nMode and the line would not compile for them. A plain if would not be enough.
        if constexpr (!std::is_same_v<TTool, CDrawToolPencil> && !std::is_base_of_v<CDrawToolSampleTrackShape, TTool>) {
            if (step.mode != -1) {
                EXPECT_EQ(tool.m_nMode, step.mode);
            }
        }
    }
}

// The capture's selection is the limit: its 3-pixel band is 0-2 and 197-199.
const CRect kLimit(0, 0, 200, 200);

class ShapeToolTest : public testing::TestWithParam<Sequence> {};

TEST_P(ShapeToolTest, OutlineTool)
{
    CDrawToolRect tool;
    // The limit must be in place before the first move, because a move into its band ends the
    // shape.
    tool.m_rcLimit = kLimit;
    tool.OnAttach();
    RunSequence(tool, GetParam());
}

// A shape without area goes back to idle and leaves nothing for PAINT: (20,50)-(120,50) has no
// height. The band ends a drag with the button still down, at x = 197 but not at 196, and at y = 2
// but not at 3; the moves and the release that follow are then refused. x = 200 is past the limit
// and so not in the band, and the drag goes on. After PAINT the rectangle is back to zeros.
INSTANTIATE_TEST_SUITE_P(Sequences, ShapeToolTest, testing::Values(
    Sequence{"ClickWithoutMovingAddsNoStep", {
        {PRESS, {50, 50}, true, {50, 50, 50, 50}, 2, -1},
        {RELEASE, {50, 50}, true, {50, 50, 50, 50}, 1, -1},
        {PAINT, kNone, false, {50, 50, 50, 50}, 1, -1}}},
    Sequence{"DragIsKeptAtRelease", {
        {PRESS, {20, 30}, true, {20, 30, 20, 30}, 2, -1},
        {DRAG, {60, 70}, true, {20, 30, 60, 70}, 2, -1},
        {RELEASE, {80, 90}, true, {20, 30, 80, 90}, 3, -1},
        {PAINT, kNone, true, {0, 0, 0, 0}, 1, -1},
        {DRAG, {90, 90}, false, {0, 0, 0, 0}, 1, -1}}},
    Sequence{"BackwardDragGivesTheSameRectangle", {
        {PRESS, {80, 90}, true, {80, 90, 80, 90}, 2, -1},
        {DRAG, {20, 30}, true, {20, 30, 80, 90}, 2, -1},
        {RELEASE, {20, 30}, true, {20, 30, 80, 90}, 3, -1}}},
    Sequence{"FlatDragDrawsNothingLasting", {
        {PRESS, {20, 50}, true, {20, 50, 20, 50}, 2, -1},
        {RELEASE, {120, 50}, true, {20, 50, 120, 50}, 1, -1}}},
    Sequence{"LimitBandKeepsTheShapeDuringTheDrag", {
        {PRESS, {100, 100}, true, {100, 100, 100, 100}, 2, -1},
        {DRAG, {196, 150}, true, {100, 100, 196, 150}, 2, -1},
        {DRAG, {197, 150}, true, {100, 100, 197, 150}, 3, -1},
        {PAINT, kNone, true, {0, 0, 0, 0}, 1, -1},
        {DRAG, {120, 120}, false, {0, 0, 0, 0}, 1, -1},
        {RELEASE, {120, 120}, false, {0, 0, 0, 0}, 1, -1}}},
    Sequence{"InnerEdgeOfTheBand", {
        {PRESS, {100, 100}, true, {100, 100, 100, 100}, 2, -1},
        {DRAG, {50, 3}, true, {50, 3, 100, 100}, 2, -1},
        {DRAG, {50, 2}, true, {50, 2, 100, 100}, 3, -1}}},
    Sequence{"OutsideTheLimitIsNoBand", {
        {PRESS, {100, 100}, true, {100, 100, 100, 100}, 2, -1},
        {DRAG, {200, 150}, true, {100, 100, 200, 150}, 2, -1}}},
    Sequence{"ReleaseWithoutPress", {
        {RELEASE, {50, 50}, false, {0, 0, 0, 0}, 1, -1},
        {DRAG, {60, 60}, false, {0, 0, 0, 0}, 1, -1}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// A line or an arrow along an axis spans a box without area, yet it is
// drawn: it becomes a step like any other.
TEST(ShapeToolTest, LinesAlongAnAxisAreKept)
{
    CDrawToolLine line;
    CDrawToolArrow arrow;
    CDrawToolRect rect;
    CDrawToolEllipse ellipse;
    struct Case {
        const char* name;
        // The common base class lets one table run different tools. The line tool appears twice,
        // so the loop attaches it anew before the press.
        CDrawToolSampleTrackShape* tool;
        CPoint end;
        int state;
    };
    // From (20,50) to (120,50) the line is kept while the rectangle is dropped, since only the
    // rectangle needs an area. The line needs two different ends: a click, with both at (20,50),
    // leaves it idle.
    const Case cases[] = {
        {"horizontal line", &line, {120, 50}, 3},
        {"vertical arrow", &arrow, {20, 150}, 3},
        {"click line", &line, {20, 50}, 1},
        {"horizontal rectangle", &rect, {120, 50}, 1},
        {"vertical ellipse", &ellipse, {20, 150}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.tool->OnAttach();
        c.tool->OnLeftButtonDown(MK_LBUTTON, CPoint(20, 50));
        EXPECT_TRUE(c.tool->OnLeftButtonUp(0, c.end));
        EXPECT_EQ(c.tool->m_nDrawState, c.state);
    }
}

class PencilTest : public testing::TestWithParam<Sequence> {};

// Here m_rect is the bounding box of the stroke and not a shape from the press to the pointer, so
// it grows with the points and does not shrink when the pointer turns back.
TEST_P(PencilTest, Stroke)
{
    CDrawToolPencil tool;
    tool.m_rcLimit = kLimit;
    tool.OnAttach();
    RunSequence(tool, GetParam());
}

// The box is still empty after the press and takes in the starting point with the next event:
// (100,100) and (60,120) give (60,100)-(100,120), and (80,110) inside it changes nothing. A click
// is widened to one pixel, (50,50)-(51,51), and is a step. A flat stroke such as
// (100,100)-(198,100) is kept as well. Unlike the shape tools, the pencil still has its box after
// PAINT.
INSTANTIATE_TEST_SUITE_P(Sequences, PencilTest, testing::Values(
    Sequence{"ClickIsOnePixelStep", {
        {PRESS, {50, 50}, true, {0, 0, 0, 0}, 2, -1},
        {RELEASE, {50, 50}, true, {50, 50, 51, 51}, 3, -1},
        {PAINT, kNone, true, {50, 50, 51, 51}, 1, -1}}},
    Sequence{"BoxOfTheStrokePoints", {
        {PRESS, {100, 100}, true, {0, 0, 0, 0}, 2, -1},
        {DRAG, {60, 120}, true, {60, 100, 100, 120}, 2, -1},
        {DRAG, {80, 110}, true, {60, 100, 100, 120}, 2, -1},
        {DRAG, {40, 90}, true, {40, 90, 100, 120}, 2, -1},
        {DRAG, {130, 140}, true, {40, 90, 130, 140}, 2, -1},
        {RELEASE, {130, 140}, true, {40, 90, 130, 140}, 3, -1}}},
    Sequence{"LimitBandEndsTheStroke", {
        {PRESS, {100, 100}, true, {0, 0, 0, 0}, 2, -1},
        {DRAG, {150, 100}, true, {100, 100, 150, 100}, 2, -1},
        {DRAG, {198, 100}, true, {100, 100, 198, 100}, 3, -1},
        {DRAG, {150, 150}, false, {100, 100, 198, 100}, 3, -1},
        {RELEASE, {150, 150}, false, {100, 100, 198, 100}, 3, -1},
        {PAINT, kNone, true, {100, 100, 198, 100}, 1, -1}}},
    Sequence{"MoveWithoutPress", {
        {DRAG, {60, 60}, false, {0, 0, 0, 0}, 1, -1},
        {RELEASE, {60, 60}, false, {0, 0, 0, 0}, 1, -1}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

class CatchRectTest : public testing::TestWithParam<Sequence> {};

// Each sequence after CatchRectTest's own starts from the selection
// (50,50)-(150,100) shown, with handles at its corners and side middles
// (100, 75).
const std::vector<Step> kShown = {
    {PRESS, {50, 50}, true, {50, 50, 51, 51}, 2, 1},
    {DRAG, {120, 80}, true, {50, 50, 120, 80}, 2, 1},
    {RELEASE, {150, 100}, true, {50, 50, 150, 100}, 2, 2},
};

Sequence AfterShown(const char* name, std::vector<Step> steps)
{
    // Works on a copy, since kShown is shared by the sequences and by the cursor test.
    std::vector<Step> all = kShown;
    all.insert(all.end(), steps.begin(), steps.end());
    return {name, all};
}

TEST_P(CatchRectTest, Selection)
{
    // No limit is set: the selection is what gives the other tools theirs, and it may itself be
    // moved to negative coordinates.
    CDrawToolCatchRect tool;
    tool.SetRectColor(RGB(0, 0, 0));
    tool.OnAttach();
    RunSequence(tool, GetParam());
}

// A move shifts the rectangle by the pointer's way: pressed at (70,60) and released at (60,40),
// (50,50) becomes (40,30). A resize puts the edge at the pointer instead: the left handle pressed
// at 51 and released at 30 gives 30, not 29. An edge dragged past the opposite one swaps with it,
// and one dragged onto it leaves a pixel, as with bottom 51 for top 50. Where a handle overlaps
// the inside, as at (148,98), the handle wins.
INSTANTIATE_TEST_SUITE_P(Sequences, CatchRectTest, testing::Values(
    Sequence{"ClickIsOneByOneSelection", {
        {PRESS, {30, 40}, true, {30, 40, 31, 41}, 2, 1},
        {RELEASE, {30, 40}, true, {30, 40, 31, 41}, 2, 2}}},
    Sequence{"DragUpAndLeft", {
        {PRESS, {100, 100}, true, {100, 100, 101, 101}, 2, 1},
        {DRAG, {100, 60}, true, {100, 60, 101, 100}, 2, 1},
        {RELEASE, {40, 60}, true, {40, 60, 100, 100}, 2, 2}}},
    AfterShown("MoveKeepsTheSize", {
        {PRESS, {70, 60}, true, {50, 50, 150, 100}, 2, 3},
        {DRAG, {90, 65}, true, {70, 55, 170, 105}, 2, 3},
        {RELEASE, {60, 40}, true, {40, 30, 140, 80}, 2, 2}}),
    AfterShown("MoveOffTheCanvasIsNotClamped", {
        {PRESS, {140, 90}, true, {50, 50, 150, 100}, 2, 3},
        {RELEASE, {20, 10}, true, {-70, -30, 30, 20}, 2, 2},
        {PRESS, {0, 0}, true, {-70, -30, 30, 20}, 2, 3},
        {RELEASE, {5, 5}, true, {-65, -25, 35, 25}, 2, 2}}),
    AfterShown("TopLeftPastBottomRightFlips", {
        {PRESS, {50, 50}, true, {50, 50, 150, 100}, 2, 3},
        {DRAG, {200, 150}, true, {150, 100, 200, 150}, 2, 3},
        {RELEASE, {220, 160}, true, {150, 100, 220, 160}, 2, 2},
        // What was the top-left handle is now the bottom-right one.
        {PRESS, {220, 160}, true, {150, 100, 220, 160}, 2, 3},
        {RELEASE, {230, 170}, true, {150, 100, 230, 170}, 2, 2}}),
    AfterShown("LeftMiddleMovesOnlyTheLeftEdge", {
        {PRESS, {51, 75}, true, {50, 50, 150, 100}, 2, 3},
        {RELEASE, {30, 10}, true, {30, 50, 150, 100}, 2, 2}}),
    AfterShown("BottomMiddleOntoTheTopEdgeKeepsAPixel", {
        {PRESS, {100, 101}, true, {50, 50, 150, 100}, 2, 3},
        {RELEASE, {100, 50}, true, {50, 50, 150, 51}, 2, 2}}),
    AfterShown("CornerSquareInsideTheSelectionGrabsTheHandle", {
        {PRESS, {148, 98}, true, {50, 50, 150, 100}, 2, 3},
        {RELEASE, {160, 110}, true, {50, 50, 160, 110}, 2, 2}}),
    AfterShown("PressOutsideChangesNothing", {
        {PRESS, {10, 10}, false, {50, 50, 150, 100}, 2, 2},
        {DRAG, {20, 20}, false, {50, 50, 150, 100}, 2, 2},
        {RELEASE, {20, 20}, false, {50, 50, 150, 100}, 2, 2}}),
    AfterShown("RightClickInsideIsTheMenusNotTheTools", {
        {RIGHT_RELEASE, {100, 75}, false, {50, 50, 150, 100}, 2, 2},
        {RIGHT_RELEASE, {10, 10}, true, {50, 50, 150, 100}, 3, 2},
        {PAINT, kNone, true, {50, 50, 150, 100}, 1, 0}}),
    AfterShown("DoubleClickInsideKeepsTheFrame", {
        {DOUBLE, {10, 10}, false, {50, 50, 150, 100}, 2, 2},
        {DOUBLE, {100, 75}, true, {50, 50, 150, 100}, 3, 2},
        {PAINT, kNone, true, {50, 50, 150, 100}, 1, 0},
        // After the step the next press starts a new selection.
        {PRESS, {10, 10}, true, {10, 10, 11, 11}, 2, 1}}),
    Sequence{"RightEdgeOfTheSelectionIsOutside", {
        {PRESS, {50, 50}, true, {50, 50, 51, 51}, 2, 1},
        {RELEASE, {150, 100}, true, {50, 50, 150, 100}, 2, 2},
        {RIGHT_RELEASE, {149, 99}, false, {50, 50, 150, 100}, 2, 2},
        {RIGHT_RELEASE, {150, 99}, true, {50, 50, 150, 100}, 3, 2}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(CatchRectTest, DeselectingKeepsTheFrameAsAStep)
{
    CDrawToolCatchRect tool;
    tool.OnAttach();
    tool.OnLeftButtonDown(MK_LBUTTON, CPoint(10, 10));
    tool.OnLeftButtonUp(0, CPoint(60, 40));
    // A shown selection at rest counts as unchanged, although its state is still drawing; it is
    // the detach below that makes it done, ready for the next paint to keep.
    EXPECT_FALSE(tool.IsChange());
    tool.OnDetach();
    EXPECT_EQ(tool.m_nDrawState, IDrawTool::DRAW_DONE);
}

TEST(CatchRectTest, IsChangeWhileDrawingOrAdjusting)
{
    CDrawToolCatchRect tool;
    tool.OnAttach();
    EXPECT_FALSE(tool.IsChange());
    tool.OnLeftButtonDown(MK_LBUTTON, CPoint(10, 10));
    EXPECT_TRUE(tool.IsChange());
    tool.OnLeftButtonUp(0, CPoint(60, 40));
    EXPECT_FALSE(tool.IsChange());
    // The point is inside (10,10)-(60,40) and away from the handles, so the press starts a move;
    // IsChange is true before the pointer has gone anywhere.
    tool.OnLeftButtonDown(MK_LBUTTON, CPoint(30, 30));
    EXPECT_TRUE(tool.IsChange());
}

// The cursor over each handle, inside and outside the selection
// (50,50)-(150,100), and over the handles a selection no longer has.
TEST(CatchRectTest, CursorFollowsWhatAPressWouldGrab)
{
    CDrawToolCatchRect tool;
    tool.OnAttach();
    for (const Step& step : kShown)
        Send(tool, step);
    struct Case {
        CPoint point;
        LPCWSTR cursor;
    };
    // A handle's square is half-open and reaches from 2 pixels before its centre to 1 after it:
    // (48,73) still hits the left middle at (50,75) and (151,101) the corner at (150,100), but
    // (152,102) misses. Opposite corners share a cursor, and so do opposite sides.
    const Case cases[] = {
        {{50, 50}, IDC_SIZENWSE}, {{151, 101}, IDC_SIZENWSE}, {{149, 50}, IDC_SIZENESW}, {{50, 100}, IDC_SIZENESW},
        {{48, 73}, IDC_SIZEWE},   {{150, 76}, IDC_SIZEWE},    {{100, 48}, IDC_SIZENS},   {{101, 101}, IDC_SIZENS},
        {{90, 60}, IDC_SIZEALL},  {{10, 10}, nullptr},        {{152, 102}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        ::SetCursor(nullptr);
        EXPECT_EQ(tool.OnSetCursor(c.point), c.cursor != nullptr);
        // The cursor was cleared before the call, so null here means that a refused point left it
        // alone, and a cursor set by the case before cannot pass for this one's.
        EXPECT_EQ(::GetCursor(), c.cursor ? ::LoadCursorW(nullptr, c.cursor) : nullptr);
    }
    // A new round of the capture starts without a selection: no handle is
    // left behind to grab or to show a sizing cursor.
    tool.OnAttach();
    // (50,50) was the top-left handle a moment ago, so a handle square that outlived OnAttach
    // would answer here.
    EXPECT_FALSE(tool.OnSetCursor(CPoint(50, 50)));
}

} // namespace
