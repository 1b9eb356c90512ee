// The custom-drawn tool bar on a window of its own: the bar from its three
// skin pieces or a flat colour, button backgrounds by state, and the
// answers its custom draw gives the tool bar.
#include "FreeUI/ToolBarXP.h"

#include "FreeUITestSupport.h"
#include "PaintSupport.h"
#include "Support/PixelBuffer.h"

#include <gtest/gtest.h>

namespace {

// The colour expected where DrawButtonBack paints nothing, so it has to match what the paint
// surface starts out with.
const COLORREF kGreen = RGB(0, 255, 0);

// Only the custom draw test creates a tool bar window on m_parent. The others call the drawing and
// colour methods on a CToolBarXP without a window, so those methods must work with no handle.
class ToolBarXP : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 200, 60));
    }
    void TearDown() override
    {
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }

    CWnd m_parent;
};

TEST_F(ToolBarXP, BarFromItsThreePiecesOrFlatWhenAnyIsMissing)
{
    CToolBarXP bar;
    // A null name gives the module of the running program, so the skin pieces come from the test's
    // own resources.
    bar.LoadSkin(::GetModuleHandleW(nullptr));
    CRect rc(0, 0, 100, 24);
    CPixelBuffer skinned = PaintWith(100, 24, [&](CDC* pDC) { bar.DrawBar(pDC, rc); });
    EXPECT_EQ(RGB(200, 60, 60), skinned.Pixel(1, 10));
    EXPECT_EQ(RGB(60, 200, 60), skinned.Pixel(50, 10));
    EXPECT_EQ(RGB(60, 60, 200), skinned.Pixel(98, 10));

    // The left and middle pieces are still loaded, yet all 2400 pixels must take the flat colour.
    bar.m_bmpRight.DeleteObject();
    bar.m_crBarBack = RGB(10, 20, 30);
    CPixelBuffer flat = PaintWith(100, 24, [&](CDC* pDC) { bar.DrawBar(pDC, rc); });
    EXPECT_EQ(100 * 24, flat.CountColour(rc, RGB(10, 20, 30))) << "with only two pieces the bar is flat";
}

TEST_F(ToolBarXP, ColourSettersRebuildFromTheBarsOwnRecord)
{
    CTestColorizeManager manager;
    CToolBarXP bar;
    bar.LoadSkin(::GetModuleHandleW(nullptr));
    EXPECT_EQ(RGB(60, 200, 60), PixelOf(static_cast<HBITMAP>(bar.m_bmpMiddle.GetSafeHandle()), 0, 0)) << "a zero record";

    EXPECT_TRUE(bar.SetColorize(0, 240, 1.0f));
    const COLORREF crTinted = PixelOf(static_cast<HBITMAP>(bar.m_bmpMiddle.GetSafeHandle()), 0, 0);
    EXPECT_NE(RGB(60, 200, 60), crTinted) << "tinted by the bar's record, not the manager's";
    // The fills and the text colour are derived from a fixed grey and white through the bar's
    // record, so they change along with the bitmaps.
    EXPECT_EQ(bar.ColorizeColor(0x7D7D7D), bar.m_crHotFill);
    EXPECT_EQ(bar.m_crHotFill, bar.m_crCheckedFill);
    EXPECT_EQ(bar.ColorizeColor(0xFFFFFF), bar.m_crText);

    // The same record is applied a second time. Tinting the already tinted bitmap could shift the
    // colour further, so an equal pixel shows that the rebuild starts afresh.
    bar.UpdateColorize();
    EXPECT_FALSE(bar.m_bColorizeOnly);
    EXPECT_EQ(crTinted, PixelOf(static_cast<HBITMAP>(bar.m_bmpMiddle.GetSafeHandle()), 0, 0)) << "rebuilt from the plain bitmap";
    // A zero shift replaces the tint from before; one unit per channel is allowed for rounding.
    EXPECT_TRUE(bar.SetShiftRGB(0, 0, 0));
    const COLORREF crShifted = PixelOf(static_cast<HBITMAP>(bar.m_bmpMiddle.GetSafeHandle()), 0, 0);
    EXPECT_NEAR(60, GetRValue(crShifted), 1) << "no shift: the plain colours";
    EXPECT_NEAR(200, GetGValue(crShifted), 1);
    EXPECT_NEAR(60, GetBValue(crShifted), 1);
}

TEST_F(ToolBarXP, ButtonBackgroundsByState)
{
    CToolBarXP bar;
    bar.m_crHotFill = RGB(200, 0, 0);
    bar.m_crCheckedFill = RGB(0, 0, 200);
    struct Case {
        UINT nState;
        COLORREF crInside;
    };
    // Hot wins over checked, and checked wins over selected. Selected alone gives a grey that is
    // neither of the two fills set above, and state 0 leaves the surface untouched.
    const Case kCases[] = {
        {CDIS_HOT, RGB(200, 0, 0)},           {CDIS_HOT | CDIS_CHECKED, RGB(200, 0, 0)},
        {CDIS_CHECKED, RGB(0, 0, 200)},       {CDIS_SELECTED, RGB(0x7D, 0x7D, 0x7D)},
        {CDIS_CHECKED | CDIS_SELECTED, RGB(0, 0, 200)}, {0, kGreen},
    };
    CRect rc(2, 2, 22, 22);
    for (const Case& c : kCases) {
        CPixelBuffer image = PaintWith(24, 24, [&](CDC* pDC) { bar.DrawButtonBack(pDC, rc, c.nState); });
        EXPECT_EQ(c.crInside, image.Pixel(12, 12)) << "state " << c.nState;
        // x = 2 is the rectangle's left column, where the white frame runs for every state but 0.
        EXPECT_EQ(c.nState ? RGB(255, 255, 255) : kGreen, image.Pixel(2, 12)) << "frame, state " << c.nState;
    }
}

TEST_F(ToolBarXP, CustomDrawAsksForItemsAndSetsTheTextColour)
{
    CToolBarXP bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, CRect(0, 0, 200, 30), &m_parent, 601));
    bar.m_crText = RGB(1, 2, 3);
    CClientDC dc(&bar);
    NMTBCUSTOMDRAW draw{};
    // MFC passes WM_NOTIFY back to the control named in hwndFrom, so the parent's return value is
    // the bar's own answer.
    draw.nmcd.hdr.hwndFrom = bar.m_hWnd;
    draw.nmcd.hdr.idFrom = 601;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.hdc = dc.GetSafeHdc();
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    // Without this answer the tool bar would send no notices for the single buttons.
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW, m_parent.SendMessage(WM_NOTIFY, 601, reinterpret_cast<LPARAM>(&draw)));
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.rc = CRect(0, 0, 24, 24);
    EXPECT_EQ(TBCDRF_NOEDGES | CDRF_NEWFONT, m_parent.SendMessage(WM_NOTIFY, 601, reinterpret_cast<LPARAM>(&draw)));
    // The colour travels back in the structure itself, not in the return value.
    EXPECT_EQ(RGB(1, 2, 3), draw.clrText);
    bar.DestroyWindow();
}

} // namespace
