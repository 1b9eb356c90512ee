// The canvas in a window of its own: what each event leaves to repaint,
// and the paint message that keeps a finished shape.
#include "CanvasWindow.h"
#include "EaselTestSupport.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kBackground = RGB(0, 0, 255);
const CRect kCanvas(10, 20, 130, 60);

class CanvasWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateShown(160, 80));
        HBITMAP hBackground = MakeFilledBitmap(kCanvas.Width(), kCanvas.Height(), kBackground);
        ASSERT_TRUE(m_canvas.InitCanvas(&m_window, kCanvas, hBackground));
        ::DeleteObject(hBackground);
        m_canvas.SelDrawTool(&m_rect);
        m_window.TakeUpdateRect();
    }
    // The window's pixel as the screen shows it.
    COLORREF ScreenPixel(int x, int y)
    {
        CClientDC dc(&m_window);
        return dc.GetPixel(x, y);
    }

    CCanvas m_canvas;
    CCanvasWindow m_window{m_canvas};
    CDrawToolRect m_rect;
};

TEST_F(CanvasWindowTest, RepaintsWhatTheToolDrewBeforeAndAfterAnEvent)
{
    // Before the press the tool's rectangle is the empty one at the
    // canvas origin: its margin is repainted too.
    m_window.Mouse(WM_LBUTTONDOWN, CPoint(30, 40));
    EXPECT_EQ(m_window.TakeUpdateRect(), CRect(5, 15, 35, 45));
    m_window.Mouse(WM_MOUSEMOVE, CPoint(60, 50));
    EXPECT_EQ(m_window.TakeUpdateRect(), CRect(25, 35, 65, 55));
    // Shrinking the shape repaints where it was as well.
    m_window.Mouse(WM_MOUSEMOVE, CPoint(40, 45));
    EXPECT_EQ(m_window.TakeUpdateRect(), CRect(25, 35, 65, 55));
    // An event the tool does not take repaints nothing, and neither does
    // one outside the canvas.
    m_window.Mouse(WM_RBUTTONUP, CPoint(40, 45));
    EXPECT_TRUE(m_window.TakeUpdateRect().IsRectEmpty());
    m_window.Mouse(WM_MOUSEMOVE, CPoint(140, 45));
    EXPECT_TRUE(m_window.TakeUpdateRect().IsRectEmpty());
}

TEST_F(CanvasWindowTest, UndoAndRedoRepaintTheWholeCanvas)
{
    m_window.Mouse(WM_LBUTTONDOWN, CPoint(30, 40));
    m_window.Mouse(WM_LBUTTONUP, CPoint(60, 50));
    m_window.UpdateWindow();
    ASSERT_TRUE(m_canvas.CanUnDo());
    ASSERT_TRUE(m_canvas.UnDo());
    EXPECT_EQ(m_window.TakeUpdateRect(), kCanvas);
    ASSERT_TRUE(m_canvas.ReDo());
    EXPECT_EQ(m_window.TakeUpdateRect(), kCanvas);
    EXPECT_FALSE(m_canvas.ReDo());
    EXPECT_TRUE(m_window.TakeUpdateRect().IsRectEmpty());
}

TEST_F(CanvasWindowTest, PaintKeepsAFinishedShapeOnScreenAndInTheHistory)
{
    m_window.Invalidate(FALSE);
    m_window.UpdateWindow();
    EXPECT_EQ(ScreenPixel(12, 22), kBackground);
    m_window.Mouse(WM_LBUTTONDOWN, CPoint(30, 40));
    m_window.Mouse(WM_MOUSEMOVE, CPoint(50, 50));
    m_window.Mouse(WM_LBUTTONUP, CPoint(60, 50));
    EXPECT_EQ(m_rect.m_nDrawState, IDrawTool::DRAW_DONE);
    m_window.UpdateWindow();
    EXPECT_EQ(m_rect.m_nDrawState, IDrawTool::DRAW_IDLE);
    EXPECT_EQ(ScreenPixel(30, 45), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(45, 45), kBackground);
    ASSERT_TRUE(m_canvas.UnDo());
    m_window.UpdateWindow();
    EXPECT_EQ(ScreenPixel(30, 45), kBackground);
}

// Changing tools paints through the window's own DC, so the selection's
// frame is kept even though no paint message came.
TEST_F(CanvasWindowTest, ChangingToolsPaintsAtOnce)
{
    CDrawToolCatchRect selection;
    m_canvas.SelDrawTool(&selection);
    m_window.Mouse(WM_LBUTTONDOWN, CPoint(30, 30));
    m_window.Mouse(WM_LBUTTONUP, CPoint(80, 50));
    m_window.TakeUpdateRect();
    m_canvas.SelDrawTool(&m_rect);
    EXPECT_EQ(ScreenPixel(30, 40), RGB(0, 0, 0));
    EXPECT_TRUE(m_canvas.CanUnDo());
}

} // namespace
