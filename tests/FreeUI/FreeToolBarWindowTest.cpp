// The skinned tool bar over the system tool bar control: which button is
// hovered or pressed after each mouse message, the split look of a
// drop-down button and its arrow, the press that a drop-down ends, what a
// paint puts behind and beside the buttons, and a picture of the bar.
// The cursor and the left button are the test's; the control itself
// takes the mouse messages.
#include "FreeUI/FreeToolBar.h"
#include "FreeUI/FreeUIHelper.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// With a bar 28 high and skin pieces 20 high, a button whose top is 0 gets its background from row
// (28 - 20) / 2 = 4.
const int kBarW = 320, kBarH = 28, kBackH = 20;
const UINT kBarID = 700;
// Each enumerator is both the row in SetUp's button table and the item index in the control, so a
// new button needs the same place in both.
enum { BTN_FONT, BTN_FACE, BTN_SEP, BTN_CUT, BTN_FILE, BTN_COUNT };

// No colour is shared between two sets or between a cap and a middle, so one sampled pixel names
// both the set and the piece that was drawn.
const COLORREF kHotCap = RGB(0, 120, 0), kHotMiddle = RGB(150, 225, 150);
const COLORREF kPressedCap = RGB(150, 0, 0), kPressedMiddle = RGB(240, 150, 150);
const COLORREF kSplitCap = RGB(0, 0, 150), kSplitMiddle = RGB(150, 150, 240);

// Fills only the even slots with source pieces: left cap, middle and right cap. The odd slots hold
// empty bitmaps for the recoloured copies, so UpdateColorize has to run before the bar is painted.
void FillSet(CFreeBitmapSet& set, COLORREF crCap, COLORREF crMiddle, int nHeight)
{
    set.clear();
    for (int i = 0; i < 6; ++i)
        set.push_back(std::make_unique<CBitmap>());
    // A cap is three pixels wide, so LookOf's sample at x + 1 falls inside it and the one at x + 4
    // is past it.
    set[0]->Attach(MakeBitmap(3, nHeight, [&](int, int) { return crCap; }));
    // The middle is one pixel wide and can therefore be repeated to any button width.
    set[2]->Attach(MakeBitmap(1, nHeight, [&](int, int) { return crMiddle; }));
    set[4]->Attach(MakeBitmap(3, nHeight, [&](int, int) { return crCap; }));
}

// What a paint put at the top row of a button's background: the left cap
// (x + 1) and the first middle column (x + 4) of the main part, and the
// middle (x + 1) and right cap (right - 2) of the arrow part.
struct stLook {
    COLORREF crMainCap, crMainMiddle, crArrowMiddle, crArrowCap;
};

// Works on real windows and reads the bar's fields directly. Painting depends on the polled cursor
// and button as well as on messages, so the helpers below keep the two in step.
class FreeToolBar : public ::testing::Test {
public:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, kBarW, kBarH));
        ASSERT_TRUE(m_bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE,
                                 CRect(0, 0, kBarW, kBarH), &m_parent, kBarID));
        // With TBSTYLE_EX_MIXEDBUTTONS on a list-style bar, text shows only on buttons that have
        // BTNS_SHOWTEXT, so the table below has to set that flag for each text button.
        m_bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS);
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
        const COLORREF kImageColours[3] = {RGB(230, 120, 0), RGB(250, 200, 0), RGB(0, 150, 200)};
        CBitmap strip;
        // Three cells of 16 pixels, each a 12 x 12 square of its own colour inside a two-pixel
        // magenta border. Column 20, for example, is in cell 20 / 16 = 1 at offset 4, so it takes
        // the second colour.
        strip.Attach(MakeBitmap(48, 16, [&](int x, int y) {
            return (x % 16 < 2 || x % 16 > 13 || y < 2 || y > 13) ? RGB(255, 0, 255) : kImageColours[x / 16];
        }));
        // Magenta is given as the mask colour, which makes the borders transparent and leaves 144
        // opaque pixels in each image.
        m_images.Add(&strip, RGB(255, 0, 255));
        m_bar.SetImageList(&m_images);
        const BYTE kText = BTNS_SHOWTEXT | BTNS_AUTOSIZE;
        // The table covers one button of each kind: plain, drop-down, separator, text without an
        // image, and disabled, which is the last row with state 0.
        TBBUTTON buttons[BTN_COUNT] = {
            {0, 801, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"字体")},
            {1, 802, TBSTATE_ENABLED, static_cast<BYTE>(kText | BTNS_DROPDOWN), {}, 0, reinterpret_cast<INT_PTR>(L"表情")},
            {0, 0, 0, BTNS_SEP, {}, 0, 0},
            {I_IMAGENONE, 804, TBSTATE_ENABLED, kText, {}, 0, reinterpret_cast<INT_PTR>(L"截图")},
            {2, 805, 0, kText, {}, 0, reinterpret_cast<INT_PTR>(L"文件")},
        };
        m_bar.AddButtons(BTN_COUNT, buttons);
        m_bar.LoadArrowIcons(::GetModuleHandleW(nullptr));
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
        // The first paint and message pump happen here, so a test starts from a settled bar.
        Shot();
    }
    void TearDown() override
    {
        // An ASSERT in SetUp may have stopped before the parent existed. Destroying the parent
        // also destroys the bar, its child window.
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // Leaves m_vecBkBitmaps empty; a test that wants a skinned bar background adds it itself and
    // recolours again.
    void GiveSkins()
    {
        FillSet(m_bar.m_vecHotBitmaps, kHotCap, kHotMiddle, kBackH);
        FillSet(m_bar.m_vecPressedBitmaps, kPressedCap, kPressedMiddle, kBackH);
        FillSet(m_bar.m_vecSplitHotBitmaps, kSplitCap, kSplitMiddle, kBackH);
        // Has to follow the three fills, because the recoloured copies are made from the pieces
        // they put in place.
        m_bar.UpdateColorize();
    }
    CRect Item(int i)
    {
        CRect rc;
        m_bar.GetItemRect(i, &rc);
        return rc;
    }
    // Three pixels from the left edge is within the main part of a drop-down button, and for a
    // plain button simply within the button.
    CPoint MainOf(int i) { return CPoint(Item(i).left + 3, Item(i).CenterPoint().y); }
    // Four pixels from the right edge lies in the strip of ARROW_WIDTH pixels that belongs to the
    // arrow.
    CPoint ArrowOf(int i) { return CPoint(Item(i).right - 4, Item(i).CenterPoint().y); }
    void Move(CPoint pt)
    {
        // The cursor is placed before the message goes out, so a handler that polls the position
        // sees the same point as the message carries.
        m_input.PlaceCursor(m_bar.m_hWnd, pt);
        m_bar.SendMessage(WM_MOUSEMOVE, m_input.GetAsyncKeyState(VK_LBUTTON) ? MK_LBUTTON : 0, MAKELPARAM(pt.x, pt.y));
    }
    void Press(CPoint pt)
    {
        // The move comes first, while the button is still up, so the item is already hovered when
        // the press arrives.
        Move(pt);
        // The fake button has to be down before the message, since the bar may poll it while
        // handling the press or painting.
        m_input.Hold(VK_LBUTTON);
        m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    void Release(CPoint pt)
    {
        // Sends no mouse move, so the hovered item stays what it was. The mouse table relies on
        // this: after releasing the first button, m_nHot is still BTN_FONT.
        m_input.ReleaseAll();
        m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    CPixelBuffer Shot()
    {
        // RDW_UPDATENOW paints before the call returns. Some tests take a shot only for what the
        // paint does to the bar's state and discard the picture.
        m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpPending();
        return CaptureWindow(m_bar.m_hWnd);
    }
    // The background is centred between the item's top and the bar's bottom, not within the item.
    // An item top of 2 gives 2 + (28 - 2 - 20) / 2 = 5.
    int BackTop(int i) { return Item(i).top + (kBarH - Item(i).top - kBackH) / 2; }
    stLook LookOf(const CPixelBuffer& shot, int i)
    {
        const CRect rc = Item(i);
        const int y = BackTop(i);
        // The arrow part has its cap on the outer side only, so its second column already shows
        // the middle piece. For a plain button only the main cap is a meaningful sample.
        const int nMainRight = rc.right - CFreeToolBar::ARROW_WIDTH;
        return {shot.Pixel(rc.left + 1, y), shot.Pixel(rc.left + 4, y), shot.Pixel(nMainRight + 1, y), shot.Pixel(rc.right - 2, y)};
    }
    bool Invalidated()
    {
        CRect rc;
        // Asking for the update rectangle does not validate it, but a paint does, so this has to
        // be called before Shot.
        return m_bar.GetUpdateRect(&rc) != FALSE;
    }

    CFakeInput m_input;
    CWnd m_parent;
    CFreeToolBar m_bar;
    CImageList m_images;
};

// Compares the four samples separately, so a failure names the part and piece that differ.
void ExpectLook(const stLook& expected, const stLook& actual, const char* name)
{
    EXPECT_EQ(Rgb(expected.crMainCap), Rgb(actual.crMainCap)) << name << ": main part's cap";
    EXPECT_EQ(Rgb(expected.crMainMiddle), Rgb(actual.crMainMiddle)) << name << ": main part's middle";
    EXPECT_EQ(Rgb(expected.crArrowMiddle), Rgb(actual.crArrowMiddle)) << name << ": arrow part's middle";
    EXPECT_EQ(Rgb(expected.crArrowCap), Rgb(actual.crArrowCap)) << name << ": arrow part's cap";
}

} // namespace

// The rows run in order on one bar and each starts from the state the row before left: "releasing
// it" needs the press above it. They cannot be reordered or run alone.
TEST_F(FreeToolBar, HoverAndPressFollowTheMouse)
{
    GiveSkins();
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, which is why the fixture
        // comes in as a parameter.
        void (*act)(FreeToolBar& t);
        // -1 stands for no item.
        int nHot, nPressed;
        bool bPressedOnArrow;
    };
    const Case kCases[] = {
        {"over a plain button", [](FreeToolBar& t) { t.Move(t.MainOf(BTN_FONT)); }, BTN_FONT, -1, false},
        {"over a drop-down's main part", [](FreeToolBar& t) { t.Move(t.MainOf(BTN_FACE)); }, BTN_FACE, -1, false},
        {"over its arrow", [](FreeToolBar& t) { t.Move(t.ArrowOf(BTN_FACE)); }, BTN_FACE, -1, false},
        {"pressing a plain button", [](FreeToolBar& t) { t.Press(t.MainOf(BTN_FONT)); }, BTN_FONT, BTN_FONT, false},
        {"releasing it", [](FreeToolBar& t) { t.Release(t.MainOf(BTN_FONT)); }, BTN_FONT, -1, false},
        {"pressing a drop-down's main part", [](FreeToolBar& t) { t.Press(t.MainOf(BTN_FACE)); }, BTN_FACE, BTN_FACE, false},
        {"releasing it", [](FreeToolBar& t) { t.Release(t.MainOf(BTN_FACE)); }, BTN_FACE, -1, false},
        {"leaving the bar", [](FreeToolBar& t) { t.m_bar.SendMessage(WM_MOUSELEAVE); }, -1, -1, false},
        {"pressing beside the buttons", [](FreeToolBar& t) { t.Press(CPoint(kBarW - 5, 10)); }, -1, -1, false},
    };
    for (const Case& c : kCases) {
        c.act(*this);
        EXPECT_EQ(c.nHot, m_bar.m_nHot) << c.name;
        EXPECT_EQ(c.nPressed, m_bar.m_nPressed) << c.name;
        EXPECT_EQ(c.bPressedOnArrow, m_bar.m_bPressedOnArrow) << c.name;
    }
    // The last row leaves the fake button held, so it is released before the window goes away.
    Release(CPoint(kBarW - 5, 10));
}

TEST_F(FreeToolBar, DropDownPressEndsWithNothingPressed)
{
    GiveSkins();
    // Has to exist before the press, because the notification reaches the parent while the button
    // message is still being handled.
    CMessageRecorder recorder(m_parent.m_hWnd);
    Press(ArrowOf(BTN_FACE));
    int nDropDowns = 0;
    // Each comparison adds 0 or 1, so the sum counts drop-down notifications from this bar alone.
    for (const stSeenMessage& seen : recorder.Messages())
        nDropDowns += seen.nMsg == WM_NOTIFY && seen.nId == kBarID && seen.nCode == static_cast<UINT>(TBN_DROPDOWN);
    ASSERT_EQ(1, nDropDowns) << "the parent still sees the drop-down";
    EXPECT_EQ(-1, m_bar.m_nPressed);
    // The hover is dropped as well, although the cursor has not left the arrow.
    EXPECT_EQ(-1, m_bar.m_nHot);
    EXPECT_FALSE(m_bar.m_bPressedOnArrow);
    EXPECT_FALSE(m_bar.m_bDropDownShown);
    Release(ArrowOf(BTN_FACE));
    CPixelBuffer shot = Shot();
    // White at all four points means no skin piece was drawn, even with the cursor still over the
    // button.
    ExpectLook({RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}, LookOf(shot, BTN_FACE),
               "after the menu");
}

TEST_F(FreeToolBar, SplitLooksOfADropDownButton)
{
    GiveSkins();
    Move(MainOf(BTN_FACE));
    // The part under the cursor takes the split set and the other part the plain hover set. Moving
    // to the arrow swaps the two.
    ExpectLook({kSplitCap, kSplitMiddle, kHotMiddle, kHotCap}, LookOf(Shot(), BTN_FACE), "hovered on the main part");

    // Empties the update region, so the next check reports only what the following move
    // invalidates.
    m_bar.ValidateRect(nullptr);
    Move(ArrowOf(BTN_FACE));
    EXPECT_TRUE(Invalidated()) << "crossing to the arrow repaints";
    ExpectLook({kHotCap, kHotMiddle, kSplitMiddle, kSplitCap}, LookOf(Shot(), BTN_FACE), "hovered on the arrow");
    m_bar.ValidateRect(nullptr);
    // One pixel further right is still on the arrow; neither the item nor the part changes, so no
    // repaint is due.
    Move(ArrowOf(BTN_FACE) + CPoint(1, 0));
    EXPECT_FALSE(Invalidated()) << "moving within the arrow does not";

    Press(MainOf(BTN_FACE));
    CPixelBuffer pressedMain = Shot();
    // A press changes only the pressed part; the other keeps its hover look.
    ExpectLook({kPressedCap, kPressedMiddle, kHotMiddle, kHotCap}, LookOf(pressedMain, BTN_FACE), "pressed on the main part");
    Release(MainOf(BTN_FACE));

    // The arrow's pressed look shows while the parent's menu is up.
    m_bar.m_nHot = m_bar.m_nPressed = BTN_FACE;
    // The fields are set by hand because a real press on the arrow is already over when the button
    // message returns, as the drop-down test shows.
    m_bar.m_bPressedOnArrow = true;
    // A paint can clear a press after polling the input, so the fake button has to agree with the
    // fields set above.
    m_input.Hold(VK_LBUTTON);
    CPixelBuffer pressedArrow = Shot();
    ExpectLook({kHotCap, kHotMiddle, kPressedMiddle, kPressedCap}, LookOf(pressedArrow, BTN_FACE), "pressed on the arrow");
    const CRect rc = Item(BTN_FACE);
    // The point is five pixels into the arrow part and 6 + 2 = 8 rows below the background's top,
    // where 6 centres an icon 8 high in 20 rows. Both shots are sampled here, so only the icon can
    // account for the difference.
    const CPoint arrow(rc.right - CFreeToolBar::ARROW_WIDTH + 2 + 3, BackTop(BTN_FACE) + (kBackH - 8) / 2 + 2);
    EXPECT_EQ(Rgb(RGB(250, 250, 250)), Rgb(pressedArrow.Pixel(arrow.x, arrow.y))) << "the pressed arrow icon";
    EXPECT_EQ(Rgb(RGB(40, 40, 40)), Rgb(pressedMain.Pixel(arrow.x, arrow.y))) << "the normal arrow icon";
    m_input.ReleaseAll();
    m_bar.m_nPressed = -1;
    m_bar.m_bPressedOnArrow = false;
}

TEST_F(FreeToolBar, WholeButtonLooks)
{
    GiveSkins();
    const COLORREF kWhite = RGB(255, 255, 255);
    Move(MainOf(BTN_FONT));
    EXPECT_EQ(Rgb(kHotCap), Rgb(LookOf(Shot(), BTN_FONT).crMainCap)) << "hovered";

    Press(MainOf(BTN_FONT));
    EXPECT_EQ(Rgb(kPressedCap), Rgb(LookOf(Shot(), BTN_FONT).crMainCap)) << "pressed";
    // The move alone keeps the press; it is the next paint that compares the cursor with the
    // pressed button and drops it.
    Move(MainOf(BTN_CUT));
    EXPECT_EQ(BTN_FONT, m_bar.m_nPressed);
    Shot();
    EXPECT_EQ(-1, m_bar.m_nPressed) << "held and moved off: the next paint clears the press";
    Release(MainOf(BTN_CUT));

    m_bar.m_nChecked = BTN_CUT;
    Press(MainOf(BTN_CUT));
    EXPECT_EQ(Rgb(kPressedCap), Rgb(LookOf(Shot(), BTN_CUT).crMainCap)) << "latched, pressed and hovered: the latched look";
    Release(MainOf(BTN_CUT));
    // The pressed look above could have come from the press itself. With the cursor on another
    // button and nothing held, only the latch can explain it.
    Move(MainOf(BTN_FONT));
    EXPECT_EQ(Rgb(kPressedCap), Rgb(LookOf(Shot(), BTN_CUT).crMainCap)) << "latched, not hovered";
    m_bar.m_nChecked = -1;
    m_bar.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(Rgb(kWhite), Rgb(LookOf(Shot(), BTN_CUT).crMainCap)) << "plain";

    // Without skins: outlined rectangles in the fill colours.
    m_bar.m_vecHotBitmaps.clear();
    m_bar.m_vecPressedBitmaps.clear();
    m_bar.m_vecSplitHotBitmaps.clear();
    Move(MainOf(BTN_FONT));
    CPixelBuffer shot = Shot();
    const CRect rc = Item(BTN_FONT);
    EXPECT_EQ(Rgb(m_bar.m_clr[4]), Rgb(shot.Pixel(rc.left, rc.top + 2))) << "outline, from item top + 2";
    EXPECT_EQ(Rgb(RGB(0x7D, 0x7D, 0x7D)), Rgb(shot.Pixel(rc.left + 1, rc.top + 3))) << "hover fill";
    // The rectangle's bottom, kBarH - 2 = 26, is exclusive, so its last row is 25, which is kBarH
    // - 3.
    EXPECT_EQ(Rgb(m_bar.m_clr[4]), Rgb(shot.Pixel(rc.left + 1, kBarH - 3))) << "down to the bottom - 2";
}

TEST_F(FreeToolBar, HeldPressOfADropDownReachesOneButtonFurther)
{
    GiveSkins();
    // The low word of the button size is the width, the distance a held press tolerates to the
    // right of a drop-down button.
    const int nReach = LOWORD(m_bar.GetButtonSize());
    const CRect rc = Item(BTN_FACE);
    Press(MainOf(BTN_FACE));
    // Only the cursor moves and no mouse message is sent, so the result comes from the position
    // the paint polls.
    m_input.PlaceCursor(m_bar.m_hWnd, CPoint(rc.right + nReach - 1, rc.CenterPoint().y));
    Shot();
    EXPECT_EQ(BTN_FACE, m_bar.m_nPressed) << "within a button width right of it";
    m_input.PlaceCursor(m_bar.m_hWnd, CPoint(rc.right + nReach + 1, rc.CenterPoint().y));
    Shot();
    EXPECT_EQ(-1, m_bar.m_nPressed) << "beyond it";
    Release(MainOf(BTN_FACE));
}

TEST_F(FreeToolBar, SkinSetsAndColoursFollowTheColourScheme)
{
    CTestColorizeManager manager;
    m_bar.LoadSkinSet(m_bar.m_vecHotBitmaps, ::GetModuleHandleW(nullptr), 142, 143, 144);
    // Stops the test here if a piece is missing, because the next line dereferences slot 3.
    ASSERT_TRUE(CFreeToolBar::IsSetComplete(m_bar.m_vecHotBitmaps));
    EXPECT_EQ(Rgb(RGB(60, 200, 60)), Rgb(PixelOf(static_cast<HBITMAP>(m_bar.m_vecHotBitmaps[3]->GetSafeHandle()), 0, 0)));
    EXPECT_FALSE(CFreeToolBar::IsSetComplete(m_bar.m_vecPressedBitmaps));

    m_bar.m_clrBase[0] = RGB(236, 233, 216);
    m_bar.m_clrBase[1] = RGB(200, 100, 50);
    // Differs from base entry 1, so the loop below would fail if m_clr[2] were taken from the base
    // entry of the same number.
    m_bar.m_clrBase[2] = RGB(1, 2, 3);
    EXPECT_TRUE(m_bar.SetColorize(20, 220, 1.0f));
    // Slot 3 is the recoloured copy of the middle piece in slot 2. Recolouring starts from slot 2
    // each time, which is why that slot must not change.
    EXPECT_NE(Rgb(RGB(60, 200, 60)), Rgb(PixelOf(static_cast<HBITMAP>(m_bar.m_vecHotBitmaps[3]->GetSafeHandle()), 0, 0)));
    EXPECT_EQ(Rgb(RGB(60, 200, 60)), Rgb(PixelOf(static_cast<HBITMAP>(m_bar.m_vecHotBitmaps[2]->GetSafeHandle()), 0, 0)))
        << "the loaded piece stays as it was";
    EXPECT_EQ(m_bar.ColorizeColor(RGB(236, 233, 216)), m_bar.m_clr[0]);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m_bar.ColorizeColor(RGB(200, 100, 50)), m_bar.m_clr[i]) << "entry " << i << " from base entry 1";
    EXPECT_EQ(m_bar.ColorizeColor(0xFFFFFF), m_bar.m_clr[5]);
}

TEST_F(FreeToolBar, WhatLiesBesideAndBehindTheButtons)
{
    // Written straight into the working colours without a recolouring step, so the exact values
    // can be counted in the picture.
    m_bar.m_clrBase[0] = m_bar.m_clr[0] = RGB(236, 233, 216);
    m_bar.m_clr[4] = RGB(90, 90, 90);
    CPixelBuffer shot = Shot();
    const CRect rcLast = Item(BTN_FILE);
    // The expected count is the whole area right of the last button, so a single pixel of another
    // colour fails the check.
    EXPECT_EQ(kBarH * (kBarW - rcLast.right), shot.CountColour(CRect(rcLast.right, 0, kBarW, kBarH), RGB(236, 233, 216)))
        << "the bar's own colour where nothing else is drawn";

    const CRect rcSep = Item(BTN_SEP);
    const int x = (rcSep.left + rcSep.right) / 2;
    // Each count covers a strip one pixel wide, so it is the line's height: 28 - 10 = 18 rows for
    // an item top of 0. The dark line is in column x - 1 and the white one in column x.
    EXPECT_EQ(kBarH - 10 - rcSep.top, shot.CountColour(CRect(x - 1, 0, x, kBarH), RGB(90, 90, 90))) << "separator's dark line";
    EXPECT_EQ(kBarH - 10 - rcSep.top, shot.CountColour(CRect(x, 0, x + 1, kBarH), RGB(255, 255, 255))) << "and its white one";
    // The line has not yet begun four rows below the item's top, so the bar's colour still shows
    // there.
    EXPECT_EQ(Rgb(RGB(236, 233, 216)), Rgb(shot.Pixel(x, rcSep.top + 4)));

    const CRect rcFile = Item(BTN_FILE);
    EXPECT_EQ(0, shot.CountColour(rcFile, RGB(0, 150, 200))) << "a disabled button shows no colours of its image";
    // All 144 opaque pixels of the image turn into the face colour. The check is a lower bound
    // because other pixels of the item may have that colour too.
    EXPECT_LE(12 * 12, shot.CountColour(rcFile, ::GetSysColor(COLOR_BTNFACE))) << "but its silhouette in the face colour";
    EXPECT_LT(0, shot.CountColour(Item(BTN_FONT), RGB(230, 120, 0))) << "an enabled one does";

    // A picture of the parent's whole window, placed by the bar's offset.
    m_bar.SetWindowPos(nullptr, 0, 6, kBarW, kBarH - 6, SWP_NOZORDER | SWP_NOACTIVATE);
    // The bar now starts six rows down in its parent, so its row 0 must show picture row 6, with
    // blue 60 + 6 = 66. The six red rows above would appear if the offset were ignored.
    m_bar.m_bmpBack.Attach(MakeBitmap(kBarW, kBarH, [](int, int y) { return y < 6 ? RGB(255, 0, 0) : RGB(20, 40, 60 + y); }));
    shot = Shot();
    EXPECT_EQ(Rgb(RGB(20, 40, 66)), Rgb(shot.Pixel(kBarW - 2, 0)));
    EXPECT_EQ(Rgb(RGB(20, 40, 60 + kBarH - 1)), Rgb(shot.Pixel(kBarW - 2, kBarH - 7)));
    ::DeleteObject(m_bar.m_bmpBack.Detach());
}

TEST_F(FreeToolBar, NothingIsPaintedWithoutAnImageList)
{
    m_bar.m_clr[0] = RGB(1, 2, 3);
    CPixelBuffer before = Shot();
    // The colour changes between the two shots, so any repaint of the background would show at the
    // sampled pixel.
    m_bar.m_clr[0] = RGB(200, 0, 0);
    m_bar.SetImageList(nullptr);
    CPixelBuffer after = Shot();
    EXPECT_EQ(Rgb(before.Pixel(kBarW - 3, 3)), Rgb(after.Pixel(kBarW - 3, 3))) << "the previous picture stays";
}

TEST_F(FreeToolBar, BarMatchesItsReference)
{
    GiveSkins();
    FillSet(m_bar.m_vecBkBitmaps, RGB(120, 160, 200), RGB(214, 228, 242), kBarH);
    // Needed again because the background set was filled after GiveSkins had done its recolouring.
    m_bar.UpdateColorize();
    // Set directly after the recolouring, so no derived value replaces these two colours in the
    // picture.
    m_bar.m_clr[5] = RGB(0, 0, 0);
    m_bar.m_clr[4] = RGB(120, 160, 200);
    m_bar.m_nChecked = BTN_CUT;
    // With the latch set above, one picture now holds a latched button, a drop-down hovered on its
    // arrow and the disabled button.
    Move(ArrowOf(BTN_FACE));
    CPixelBuffer shot = Shot();
    EXPECT_TRUE(MatchesReference(shot, L"FreeToolBar_bar", {8, 40}));
}
