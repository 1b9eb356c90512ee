// What each tool leaves in the picture, pixel by pixel, against the shape
// it should draw.
#include "Easel/Easel.h"

#include "EaselTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);
// The canvas sits 5 pixels into the picture it paints.
const CRect kCanvas(5, 5, 135, 75);

struct Point {
    double x, y;
};

// Points along the ideal outline, in canvas pixel coordinates (a pixel's
// centre is its coordinate).
using Outline = std::vector<Point>;

void AddSegment(Outline& outline, Point a, Point b)
{
    for (int i = 0; i <= 200; ++i)
        outline.push_back({a.x + (b.x - a.x) * i / 200, a.y + (b.y - a.y) * i / 200});
}

void AddArc(Outline& outline, Point centre, double rx, double ry, double from, double to)
{
    for (int i = 0; i <= 400; ++i) {
        double t = from + (to - from) * i / 400;
        outline.push_back({centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)});
    }
}

class ShapePixelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateHost());
        HBITMAP hBackground = MakeFilledBitmap(kCanvas.Width(), kCanvas.Height(), kWhite);
        ASSERT_TRUE(m_canvas.InitCanvas(&m_host, kCanvas, hBackground));
        ::DeleteObject(hBackground);
    }

    // A press at from and a release at to, in canvas coordinates; the
    // paint that follows keeps the shape.
    void Drag(IDrawTool& tool, CPoint from, CPoint to)
    {
        m_canvas.SelDrawTool(&tool);
        m_canvas.OnLeftButtonDown(MK_LBUTTON, from + CSize(kCanvas.left, kCanvas.top));
        m_canvas.OnLeftButtonUp(0, to + CSize(kCanvas.left, kCanvas.top));
        ASSERT_EQ(tool.m_nDrawState, IDrawTool::DRAW_DONE);
        Paint();
        // What shows now comes from the history alone.
        m_canvas.SelDrawTool(nullptr);
        Paint();
    }
    void Paint() { m_canvas.Present(m_picture.DC()); }
    COLORREF At(int x, int y) const { return m_picture.Pixel(x + kCanvas.left, y + kCanvas.top); }
    std::vector<CPoint> PixelsOf(COLORREF colour) const
    {
        std::vector<CPoint> pixels;
        for (int y = 0; y < m_picture.Height(); ++y) {
            for (int x = 0; x < m_picture.Width(); ++x) {
                if (m_picture.Pixel(x, y) == colour)
                    pixels.push_back(CPoint(x - kCanvas.left, y - kCanvas.top));
            }
        }
        return pixels;
    }
    std::string Picture(COLORREF colour) const { return m_picture.Dump(colour, CRect(0, 0, m_picture.Width(), m_picture.Height())); }

    // Every pixel of the colour lies within a pixel of the ideal outline,
    // and the outline has a pixel of the colour beside it all along.
    void ExpectOutline(const Outline& outline, COLORREF colour)
    {
        std::vector<CPoint> pixels = PixelsOf(colour);
        ASSERT_FALSE(pixels.empty());
        auto distance = [](Point p, CPoint q) { return std::hypot(p.x - q.x, p.y - q.y); };
        int nStray = 0, nGaps = 0;
        for (const CPoint& pixel : pixels) {
            double best = 1e9;
            for (const Point& p : outline)
                best = std::min(best, distance(p, pixel));
            nStray += best > 1.0;
        }
        for (const Point& p : outline) {
            double best = 1e9;
            for (const CPoint& pixel : pixels)
                best = std::min(best, distance(p, pixel));
            nGaps += best > 1.0;
        }
        EXPECT_EQ(nStray, 0) << Picture(colour);
        EXPECT_EQ(nGaps, 0) << Picture(colour);
    }

    CCanvasHost m_host;
    CCanvas m_canvas;
    CTestPicture m_picture{140, 80, kWhite};
};

TEST_F(ShapePixelTest, RectangleIsItsOutlineExactly)
{
    CDrawToolRect tool;
    Drag(tool, CPoint(50, 30), CPoint(10, 10));
    std::vector<CPoint> expected;
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 50; ++x) {
            if (x == 10 || x == 49 || y == 10 || y == 29)
                expected.push_back(CPoint(x, y));
        }
    }
    EXPECT_EQ(PixelsOf(kRed), expected) << Picture(kRed);
}

TEST_F(ShapePixelTest, LineRunsFromStartToEnd)
{
    CDrawToolLine tool;
    Drag(tool, CPoint(10, 10), CPoint(50, 30));
    Outline outline;
    AddSegment(outline, {10, 10}, {49, 29.5});
    ExpectOutline(outline, kRed);
    EXPECT_EQ(PixelsOf(kRed).size(), 40u);
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(50, 30), kWhite);
}

TEST_F(ShapePixelTest, EllipseIsInscribedInTheDrag)
{
    CDrawToolEllipse tool;
    Drag(tool, CPoint(10, 10), CPoint(50, 30));
    Outline outline;
    AddArc(outline, {29.5, 19.5}, 19.5, 9.5, 0, 2 * M_PI);
    ExpectOutline(outline, kRed);
    EXPECT_EQ(At(30, 20), kWhite);
}

// 90 by 30 pixels: the corners round with an ellipse 45 wide and 10 high.
TEST_F(ShapePixelTest, RoundedRectangleCorners)
{
    CDrawToolRoundRect tool;
    Drag(tool, CPoint(10, 10), CPoint(100, 40));
    const double left = 10, top = 10, right = 99, bottom = 39, rx = 22.5, ry = 5;
    Outline outline;
    AddSegment(outline, {left + rx, top}, {right - rx, top});
    AddSegment(outline, {left + rx, bottom}, {right - rx, bottom});
    AddSegment(outline, {left, top + ry}, {left, bottom - ry});
    AddSegment(outline, {right, top + ry}, {right, bottom - ry});
    AddArc(outline, {left + rx, top + ry}, rx, ry, M_PI, 1.5 * M_PI);
    AddArc(outline, {right - rx, top + ry}, rx, ry, 1.5 * M_PI, 2 * M_PI);
    AddArc(outline, {right - rx, bottom - ry}, rx, ry, 0, 0.5 * M_PI);
    AddArc(outline, {left + rx, bottom - ry}, rx, ry, 0.5 * M_PI, M_PI);
    ExpectOutline(outline, kRed);
}

// The head of an arrow from (10, 10) to (110, 10) has its corners at
// (110, 10), (102, 13) and (102, 7), and is filled.
TEST_F(ShapePixelTest, ArrowHeadIsAFilledTriangleAtTheEnd)
{
    CDrawToolArrow tool;
    Drag(tool, CPoint(10, 10), CPoint(110, 10));
    const Point corners[] = {{110, 10}, {102, 13}, {102, 7}};
    // How far a point lies outside the triangle: the largest of its signed
    // distances to the three sides (negative inside).
    auto outside = [&](Point p) {
        double worst = -1e9;
        for (int i = 0; i < 3; ++i) {
            Point q = corners[i], r = corners[(i + 1) % 3];
            double length = std::hypot(r.x - q.x, r.y - q.y);
            worst = std::max(worst, ((r.y - q.y) * (p.x - q.x) - (r.x - q.x) * (p.y - q.y)) / length);
        }
        return worst;
    };
    int nMissing = 0, nStray = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 95; x < 120; ++x) {
            double d = outside({double(x), double(y)});
            bool onLine = y == 10 && x < 110;
            bool red = At(x, y) == kRed;
            nMissing += d <= -0.75 && !red;
            nStray += red && d > 1.0 && !onLine;
        }
    }
    EXPECT_EQ(nMissing, 0) << Picture(kRed);
    EXPECT_EQ(nStray, 0) << Picture(kRed);
    EXPECT_EQ(At(102, 13), kRed);
    EXPECT_EQ(At(102, 7), kRed);
    EXPECT_EQ(At(10, 10), kRed);
}

TEST_F(ShapePixelTest, ShapesTakeTheCanvasColour)
{
    m_canvas.SetColor(RGB(0, 128, 0));
    CDrawToolEllipse tool;
    Drag(tool, CPoint(10, 10), CPoint(50, 30));
    EXPECT_TRUE(PixelsOf(kRed).empty());
    EXPECT_EQ(At(10, 20), RGB(0, 128, 0));
}

// The frame and its eight 4-by-4 handles, in the frame colour whatever the
// canvas colour.
TEST_F(ShapePixelTest, SelectionFrameAndHandles)
{
    CDrawToolCatchRect tool;
    tool.SetRectColor(kBlack);
    m_canvas.SetColor(kRed);
    m_canvas.SelDrawTool(&tool);
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(20, 20) + CSize(kCanvas.left, kCanvas.top));
    m_canvas.OnLeftButtonUp(0, CPoint(61, 41) + CSize(kCanvas.left, kCanvas.top));
    // Deselecting makes the frame a step.
    m_canvas.SelDrawTool(nullptr);
    Paint();
    std::vector<CPoint> expected;
    const CPoint handles[] = {{20, 20}, {20, 30}, {20, 41}, {40, 20}, {61, 20}, {61, 30}, {61, 41}, {40, 41}};
    for (int y = 0; y < kCanvas.Height(); ++y) {
        for (int x = 0; x < kCanvas.Width(); ++x) {
            bool frame = x >= 20 && x < 61 && y >= 20 && y < 41 && (x == 20 || x == 60 || y == 20 || y == 40);
            bool handle = false;
            for (const CPoint& h : handles)
                handle |= x >= h.x - 2 && x < h.x + 2 && y >= h.y - 2 && y < h.y + 2;
            if (frame || handle)
                expected.push_back(CPoint(x, y));
        }
    }
    EXPECT_EQ(PixelsOf(kBlack), expected) << Picture(kBlack);
    EXPECT_TRUE(PixelsOf(kRed).empty());
}

struct PenCase {
    const char* name;
    int nWidth;
    int nTop, nBottom;
};

// The rows a horizontal stroke at y = 30 covers at column 50.
TEST_F(ShapePixelTest, PencilStrokeHasThePenWidth)
{
    const PenCase cases[] = {{"width 1", 1, 30, 30}, {"width 3", 3, 29, 31}, {"width 7", 7, 27, 33}};
    for (const PenCase& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP hBackground = MakeFilledBitmap(kCanvas.Width(), kCanvas.Height(), kWhite);
        m_canvas.InitCanvas(&m_host, kCanvas, hBackground);
        ::DeleteObject(hBackground);
        CDrawToolPencil pencil;
        pencil.SetPenWidth(c.nWidth);
        // The eraser width is shown by the capture but draws nothing.
        pencil.SetEraserWidth(20);
        m_canvas.SelDrawTool(&pencil);
        m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(20, 30) + CSize(kCanvas.left, kCanvas.top));
        m_canvas.OnMouseMove(MK_LBUTTON, CPoint(50, 30) + CSize(kCanvas.left, kCanvas.top));
        m_canvas.OnLeftButtonUp(0, CPoint(80, 30) + CSize(kCanvas.left, kCanvas.top));
        Paint();
        m_canvas.SelDrawTool(nullptr);
        Paint();
        for (int y = 20; y < 40; ++y)
            EXPECT_EQ(At(50, y) == kRed, y >= c.nTop && y <= c.nBottom) << "row " << y;
    }
}

// The width applies to the whole stroke at the next paint, also to the
// part drawn before it changed.
TEST_F(ShapePixelTest, PenWidthChangedDuringAStroke)
{
    CDrawToolPencil pencil;
    m_canvas.SelDrawTool(&pencil);
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(20, 30) + CSize(kCanvas.left, kCanvas.top));
    m_canvas.OnMouseMove(MK_LBUTTON, CPoint(50, 30) + CSize(kCanvas.left, kCanvas.top));
    Paint();
    EXPECT_EQ(At(30, 32), kWhite);
    pencil.SetPenWidth(7);
    m_canvas.OnLeftButtonUp(0, CPoint(80, 30) + CSize(kCanvas.left, kCanvas.top));
    Paint();
    EXPECT_EQ(At(30, 33), kRed);
    EXPECT_EQ(At(70, 33), kRed);
}

TEST_F(ShapePixelTest, ClickDrawsNothing)
{
    CDrawToolArrow arrow;
    m_canvas.SelDrawTool(&arrow);
    m_canvas.OnLeftButtonDown(MK_LBUTTON, CPoint(40, 40));
    m_canvas.OnLeftButtonUp(0, CPoint(40, 40));
    Paint();
    EXPECT_TRUE(PixelsOf(kRed).empty());
    EXPECT_FALSE(m_canvas.CanUnDo());
}

} // namespace
