// The skinned progress bar on a window of its own: the percentage it
// shows for a position, how much of the full bar it reveals, the bar's
// thickness taken from the skin, and what it paints.
#include "FreeUI/FreeProgressCtrl.h"

#include "FreeUITestSupport.h"
#include "PaintSupport.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

namespace {

const int kBarId = 201;
const COLORREF kFullInside = RGB(90, 160, 230);
const COLORREF kEmptyInside = RGB(230, 230, 230);

// The fixture owns only the parent. Each bar is a local of its test and so is gone before TearDown
// destroys the parent.
class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 320, 60));
    }
    void TearDown() override
    {
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // The skin is loaded after the window exists because loading it also changes the window's
    // thickness: a rectangle 20 high ends up 11 high.
    void Create(CFreeProgressCtrl& bar, DWORD dwStyle = 0, const CRect& rc = CRect(10, 10, 210, 30))
    {
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | dwStyle, rc, &m_parent, kBarId));
        bar.LoadSkin(::GetModuleHandleW(nullptr));
    }
    static CPixelBuffer Paint(CFreeProgressCtrl& bar)
    {
        return PaintClient(bar, [&](CDC* pDC) { bar.DrawBar(pDC); });
    }

    CWnd m_parent;
};

TEST_F(Progress, PercentCountsFromTheLowerEndAndAFullBarIsAHundred)
{
    struct Case {
        int nLower, nUpper, nPos, nPercent;
    };
    // Percentages are cut, not rounded: 96 of 97 is 98.97 and shows 98. Positions outside the
    // range stop at 0 or 100, an empty range gives 0, and a reversed one still works: 15 between
    // 20 and 10 is 50.
    const Case kCases[] = {
        {0, 100, 0, 0},    {0, 100, 100, 100}, {0, 100, 150, 100}, {0, 97, 97, 100}, {0, 97, 96, 98},
        {10, 20, 10, 0},   {10, 20, 15, 50},   {10, 20, 20, 100},  {-50, 50, 0, 50}, {-50, 50, 50, 100},
        {5, 5, 5, 0},      {0, 3, 1, 33},      {20, 10, 15, 50},   {0, 100, -5, 0},
    };
    CFreeProgressCtrl bar;
    Create(bar);
    for (const Case& c : kCases) {
        // One bar goes through all the cases, so the range is set first; otherwise the position
        // would meet the range of the case before.
        bar.SetRange(c.nLower, c.nUpper);
        bar.SetPos(c.nPos);
        EXPECT_EQ(c.nPercent, bar.Percent()) << c.nPos << " in " << c.nLower << ".." << c.nUpper;
    }
}

TEST_F(Progress, FillGrowsAlongTheBarAndAVerticalOneFromTheBottom)
{
    CFreeProgressCtrl across, upright;
    Create(across);
    Create(upright, PBS_VERTICAL, CRect(240, 5, 260, 55));
    CRect rcAcross, rcUp;
    across.GetClientRect(&rcAcross);
    upright.GetClientRect(&rcUp);
    EXPECT_EQ(11, rcAcross.Height()) << "thickness from the empty-bar bitmap";
    EXPECT_EQ(200, rcAcross.Width());
    EXPECT_EQ(8, rcUp.Width());
    EXPECT_EQ(50, rcUp.Height());
    EXPECT_EQ(CRect(0, 0, 100, 11), across.FillRect(rcAcross, 50));
    EXPECT_EQ(CRect(0, 0, 200, 11), across.FillRect(rcAcross, 100)) << "a full bar is filled to the end";
    // Half of the height of 50 is 25, and an upright bar fills from the bottom, so the filled part
    // runs from y 25 to 50.
    EXPECT_EQ(CRect(0, 25, 8, 50), upright.FillRect(rcUp, 50));
    EXPECT_EQ(CRect(0, 0, 8, 50), upright.FillRect(rcUp, 100));
}

TEST_F(Progress, TextOnlyOnceThereIsProgressAndWhenAskedFor)
{
    CFreeProgressCtrl bar;
    Create(bar);
    bar.m_clrText = RGB(200, 0, 100);
    struct Case {
        int nPos;
        BOOL bShowText;
        bool bText;
    };
    const Case kCases[] = {{0, TRUE, false}, {40, TRUE, true}, {100, TRUE, true}, {40, FALSE, false}};
    for (const Case& c : kCases) {
        bar.SetPos(c.nPos);
        // The bar is painted twice at the same position, with only m_bShowText changed, so any
        // difference between the images must be the text.
        bar.m_bShowText = FALSE;
        CPixelBuffer plain = Paint(bar);
        bar.m_bShowText = c.bShowText;
        CPixelBuffer image = Paint(bar);
        EXPECT_EQ(c.bText, plain.Pixels() != image.Pixels()) << c.nPos << " show " << c.bShowText;
    }
    bar.m_bShowText = FALSE;
    bar.SetPos(40);
    CPixelBuffer image = Paint(bar);
    // 40 percent of 200 pixels is 80, so x 79 is still filled and x 81 is not. The text is off so
    // that it can't cover these pixels.
    EXPECT_EQ(kFullInside, image.Pixel(79, 5)) << "the full bar up to the position";
    EXPECT_EQ(kEmptyInside, image.Pixel(81, 5)) << "the empty bar after it";
}

TEST_F(Progress, PaintsLikeTheReference)
{
    CFreeProgressCtrl bar;
    Create(bar);
    bar.SetPos(100);
    EXPECT_TRUE(MatchesReference(Paint(bar), L"Progress_full"));
    // The same bar goes back from full to 35 percent, or 70 of 200 pixels, so the picture also
    // shows that nothing of the full state stays.
    bar.SetPos(35);
    EXPECT_TRUE(MatchesReference(Paint(bar), L"Progress_part"));
}

} // namespace
