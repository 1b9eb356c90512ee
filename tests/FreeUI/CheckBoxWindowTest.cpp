// The skinned check box, radio button and group box over real system
// buttons: the value notice of a click and its timing, repaints on code
// changes, which styles take the skin, the state bitmap, mark, caption and
// focus frame as painted, and the picture of a small panel of them.
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinCheckBox.h"
#include "FreeUI/SkinGroupBox.h"
#include "FreeUI/SkinRadioButton.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"
#include "IMLib/AssertProbe.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Colours looked for by exact value in the painted pixels. The first three are frame colours of
// the state bitmap; kAccent occurs in the box only with a mark, which is how the tests tell
// whether one was drawn.
const COLORREF kBorder = RGB(112, 154, 192);
const COLORREF kHot = RGB(58, 136, 214);
const COLORREF kDisabledBorder = RGB(196, 200, 204);
const COLORREF kAccent = RGB(44, 120, 196);
const int kW = 120, kH = 20;

// Gives each test a parent window for its buttons. The controls are locals of the test body, so
// they are destroyed before TearDown takes the parent away.
class StateButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 320, 150));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no window.
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // A system button of the parent taken over, as from a dialog template.
    void Subclass(CButton& button, DWORD dwStyle, const CRect& rc, LPCWSTR text, int nID)
    {
        // The window exists before the C++ object is attached, so the object sees none of the
        // creation messages; RadioMadeWithCreateReportsOnceAndWorks takes the other way.
        HWND hButton = ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | dwStyle, rc.left, rc.top,
                                         rc.Width(), rc.Height(), m_parent.m_hWnd,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), nullptr, nullptr);
        ASSERT_TRUE(button.SubclassWindow(hButton));
        button.SetFont(g_pDefaultFont);
    }
    // Runs a drawing method on a memory bitmap, so neither a visible window nor a WM_PAINT is
    // needed. The bitmap isn't filled beforehand, so draw has to cover every pixel a test reads.
    static CPixelBuffer Paint(int cx, int cy, const std::function<void(CDC*)>& draw)
    {
        CClientDC screen(nullptr);
        CBitmap bitmap;
        // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
        // monochrome.
        bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        draw(&dc);
        // GDI wants a bitmap out of its DC before its bits are read.
        dc.SelectObject(pOld);
        return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    }
    // Pixels whose every channel is below nLevel.
    static int CountDarkerThan(const CPixelBuffer& shot, const CRect& rc, int nLevel)
    {
        // Each pixel adds 0 or 1, with the right and bottom edges excluded. At level 0xA0 (160) a
        // grey of 128 counts, while RGB(44, 120, 196) doesn't because of its blue.
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                COLORREF c = shot.Pixel(x, y);
                n += GetRValue(c) < nLevel && GetGValue(c) < nLevel && GetBValue(c) < nLevel;
            }
        }
        return n;
    }
    static bool HasUpdate(CWnd& wnd)
    {
        RECT rc;
        // FALSE asks for no erase, and the query leaves the update region as it is, so asking
        // doesn't change the answer.
        return ::GetUpdateRect(wnd.m_hWnd, &rc, FALSE) != FALSE;
    }

    CFakeInput m_input;
    CWnd m_parent;
};

} // namespace

TEST_F(StateButtons, PressPostsOneNoticeBeforeTheSystemChangesTheState)
{
    CSkinCheckBox check;
    CSkinRadioButton first, second;
    Subclass(check, BS_AUTOCHECKBOX, CRect(10, 10, 130, 30), L"check", 101);
    // WS_GROUP starts the radio group here, and second joins it by following without that style.
    Subclass(first, BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 40, 130, 60), L"one", 102);
    Subclass(second, BS_AUTORADIOBUTTON, CRect(10, 70, 130, 90), L"two", 103);
    // Checked at the start, so that the click on second has something to clear.
    first.SetCheck(BST_CHECKED);

    struct Case {
        const char* name;
        CButton* pButton;
        int nBefore;
        int nAfter;
    };
    // The rows run in order on the same controls: "check box off" starts from the state that
    // "check box on" left behind.
    const Case kCases[] = {
        {"check box on", &check, BST_UNCHECKED, BST_CHECKED},
        {"check box off", &check, BST_CHECKED, BST_UNCHECKED},
        {"second radio", &second, BST_UNCHECKED, BST_CHECKED},
    };
    for (const Case& c : kCases) {
        // A new recorder for each row keeps the notices of earlier rows out of the counts.
        CMessageRecorder recorder(m_parent.m_hWnd);
        c.pButton->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        // The notice is posted, not sent, so it arrives only once the queue is pumped. The button
        // is still held down then, which is why the old state is expected.
        PumpPending();
        EXPECT_EQ(1, recorder.Count(WM_FREEUI_VALUECHANGED)) << c.name;
        EXPECT_EQ(c.nBefore, c.pButton->GetCheck()) << c.name << ": the parent reads the old state";
        // The release lies inside the button as well; outside it the system wouldn't take it as a
        // click.
        c.pButton->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PumpPending();
        EXPECT_EQ(c.nAfter, c.pButton->GetCheck()) << c.name;
        EXPECT_EQ(1, recorder.Count(WM_FREEUI_VALUECHANGED)) << c.name << ": nothing at the release";
        const stSeenMessage* pSeen = recorder.Last(WM_FREEUI_VALUECHANGED);
        ASSERT_NE(nullptr, pSeen);
        EXPECT_TRUE(pSeen->bPosted);
        EXPECT_EQ(0u, pSeen->wParam);
        EXPECT_EQ(0, pSeen->lParam);
    }
    EXPECT_EQ(BST_UNCHECKED, first.GetCheck()) << "the system clears the rest of the group";
}

TEST_F(StateButtons, ChangesFromCodeRepaint)
{
    CSkinCheckBox check;
    CSkinRadioButton radio;
    Subclass(check, BS_AUTOCHECKBOX, CRect(10, 10, 130, 30), L"check", 101);
    Subclass(radio, BS_AUTORADIOBUTTON, CRect(10, 40, 130, 60), L"radio", 102);
    // A window with a hidden parent collects no update region, so HasUpdate would stay false.
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    struct Case {
        const char* name;
        CButton* pButton;
        UINT nMsg;
        WPARAM wParam;
    };
    // Each row sets a value the control doesn't have yet. BM_SETSTATE changes the pressed look and
    // not the check state.
    const Case kCases[] = {
        {"check box BM_SETCHECK", &check, BM_SETCHECK, BST_CHECKED},
        {"check box BM_SETSTATE", &check, BM_SETSTATE, TRUE},
        {"radio BM_SETCHECK", &radio, BM_SETCHECK, BST_CHECKED},
    };
    for (const Case& c : kCases) {
        // Paints what is pending, so that a region found afterwards can only come from the message
        // sent.
        c.pButton->UpdateWindow();
        ASSERT_FALSE(HasUpdate(*c.pButton)) << c.name;
        c.pButton->SendMessage(c.nMsg, c.wParam);
        EXPECT_TRUE(HasUpdate(*c.pButton)) << c.name;
    }
}

TEST_F(StateButtons, OnlyCheckAndRadioStylesTakeTheSkin)
{
    struct Case {
        const char* name;
        bool bRadio;
        DWORD dwStyle;
        bool bSkinned;
    };
    // The style decides, not the class: BS_AUTO3STATE takes the skin while BS_3STATE keeps the
    // system look, and a push button style turns it off for both classes.
    const Case kCases[] = {
        {"BS_CHECKBOX", false, BS_CHECKBOX, true},        {"BS_AUTOCHECKBOX", false, BS_AUTOCHECKBOX, true},
        {"BS_AUTO3STATE", false, BS_AUTO3STATE, true},    {"BS_PUSHBUTTON", false, BS_PUSHBUTTON, false},
        {"BS_3STATE", false, BS_3STATE, false},           {"BS_RADIOBUTTON", true, BS_RADIOBUTTON, true},
        {"BS_AUTORADIOBUTTON", true, BS_AUTORADIOBUTTON, true}, {"radio as push button", true, BS_PUSHBUTTON, false},
    };
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    for (const Case& c : kCases) {
        CSkinCheckBox check;
        CSkinRadioButton radio;
        // The cast gives both branches the type CButton&, so the reference binds to the control
        // itself and the virtual calls reach its own class.
        CButton& button = c.bRadio ? static_cast<CButton&>(radio) : check;
        // The empty caption keeps text away from the pixel read as the white face, at (115, 10).
        Subclass(button, c.dwStyle, CRect(10, 10, 10 + kW, 10 + kH), L"", 101);
        // Paints before returning, so the capture below doesn't depend on the message queue.
        button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CPixelBuffer shot = CaptureWindow(button.m_hWnd);
        // The skin's frame lies one pixel in from the box's corner.
        bool bSkinFrame = shot.Pixel(7, 1) == kBorder;
        bool bWhiteFace = shot.Pixel(kW - 5, kH / 2) == RGB(255, 255, 255);
        EXPECT_EQ(c.bSkinned, bSkinFrame && bWhiteFace) << c.name;
        button.DestroyWindow();
    }
    CSkinRadioButton plain;
    // Switched off before the window is attached, so it never paints with the skin.
    plain.m_bSkin = FALSE;
    Subclass(plain, BS_AUTORADIOBUTTON, CRect(10, 10, 10 + kW, 10 + kH), L"", 101);
    plain.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_NE(kBorder, CaptureWindow(plain.m_hWnd).Pixel(7, 1)) << "m_bSkin off";
}

TEST_F(StateButtons, StateBitmapMarkCaptionAndFocusAsPainted)
{
    CSkinCheckBox check;
    CSkinRadioButton radio;
    // A three-state style, because the end of the test needs BST_INDETERMINATE.
    Subclass(check, BS_AUTO3STATE, CRect(10, 10, 10 + kW, 10 + kH), L"选项 option", 101);
    Subclass(radio, BS_AUTORADIOBUTTON, CRect(10, 40, 10 + kW, 40 + kH), L"选项 option", 102);
    // The bitmap fills the first 15 columns and the caption starts at 19, so a pixel in one
    // rectangle can't be counted in the other.
    const CRect rcBox(0, 0, 15, 15), rcCaption(19, 0, kW, kH);

    // The first four settings are applied to the control, the last three are what the picture must
    // show.
    struct Case {
        const char* name;
        bool bEnabled;
        bool bHover;
        int nCheck;
        bool bKeyboardFocus;
        COLORREF crFrame;
        bool bMark;
        bool bGreyCaption;
    };
    // The last row sets hover and focus on a disabled button: the frame must have the disabled
    // colour and no focus may show, yet the mark stays.
    const Case kCases[] = {
        {"normal", true, false, BST_UNCHECKED, false, kBorder, false, false},
        {"hover", true, true, BST_UNCHECKED, false, kHot, false, false},
        {"checked", true, false, BST_CHECKED, false, kBorder, true, false},
        {"keyboard focus", true, false, BST_UNCHECKED, true, kBorder, false, false},
        {"disabled under the mouse", false, true, BST_CHECKED, true, kDisabledBorder, true, true},
    };
    for (bool bRadio : {false, true}) {
        CButton& button = bRadio ? static_cast<CButton&>(radio) : check;
        for (const Case& c : kCases) {
            std::string name = std::string(bRadio ? "radio " : "check box ") + c.name;
            button.EnableWindow(c.bEnabled);
            button.SetCheck(c.nCheck);
            CPixelBuffer shot;
            // The flags and drawing methods belong to the two skin classes and not to CButton,
            // hence the branches. Setting the flags by hand replaces real mouse and keyboard
            // input.
            if (bRadio) {
                radio.m_bHover = c.bHover;
                radio.m_bKeyboardFocus = c.bKeyboardFocus;
                shot = Paint(kW, kH, [&](CDC* pDC) { radio.DrawButton(pDC); });
            } else {
                check.m_bHover = c.bHover;
                check.m_bKeyboardFocus = c.bKeyboardFocus;
                shot = Paint(kW, kH, [&](CDC* pDC) { check.DrawBox(pDC); });
            }
            // A lower bound instead of an exact count lets the check box and the radio button
            // share the test.
            EXPECT_GT(shot.CountColour(rcBox, c.crFrame), 8) << name;
            EXPECT_EQ(c.bMark, shot.CountColour(rcBox, kAccent) > 0) << name;
            // Smoothed glyphs: black text has near-black pixels, grey text none.
            EXPECT_EQ(!c.bGreyCaption, CountDarkerThan(shot, rcCaption, 0xA0) > 20) << name;
            // The level of 0xE0 takes in grey text too, so the disabled row can't pass by drawing
            // no caption at all.
            EXPECT_GT(CountDarkerThan(shot, rcCaption, 0xE0), 10) << name << ": a caption is drawn";
            const COLORREF crFocus = bRadio ? radio.m_crFocus : check.m_crFocus;
            bool bFocusShown = c.bEnabled && c.bKeyboardFocus;
            // Looks only at the top row of the caption, 101 pixels wide. More than 40 in the focus
            // colour are enough, so a frame line with gaps passes as well.
            EXPECT_EQ(bFocusShown, shot.CountColour(CRect(19, 0, kW, 1), crFocus) > 40) << name;
            EXPECT_EQ(0, shot.CountColour(CRect(0, 0, 19, kH), crFocus)) << name << ": never around the bitmap";
        }
    }
    // The last row left the box disabled and checked, so both are set anew before the third state
    // is drawn.
    check.EnableWindow(TRUE);
    check.SetCheck(BST_INDETERMINATE);
    CPixelBuffer third = Paint(kW, kH, [&](CDC* pDC) { check.DrawBox(pDC); });
    EXPECT_EQ(0, third.CountColour(rcBox, kAccent)) << "the indeterminate state shows no mark";
}

TEST_F(StateButtons, CheckedWithoutAMarkReportsAndDrawsNone)
{
    CSkinCheckBox check;
    Subclass(check, BS_AUTOCHECKBOX, CRect(10, 10, 10 + kW, 10 + kH), L"", 101);
    // Takes the mark away while the state stays checked, which leads DrawBox into the branch that
    // asserts.
    check.m_hCheckIcon = nullptr;
    check.SetCheck(BST_CHECKED);
    CPixelBuffer shot;
    // The picture is assigned inside the probe, so the same drawing yields both the log and the
    // pixels: the assertion must not keep DrawBox from finishing without a mark.
    std::string log = AssertionsBy([&] { shot = Paint(kW, kH, [&](CDC* pDC) { check.DrawBox(pDC); }); });
    EXPECT_TRUE(Recorded(log, "0")) << log;
    EXPECT_NE(std::string::npos, log.find("CSkinCheckBox::DrawBox")) << log;
    EXPECT_EQ(0, shot.CountColour(CRect(0, 0, 15, 15), kAccent));
}

// Create attaches the C++ object while the window is being made, so creation messages already
// reach its WindowProc, unlike with Subclass. The test expects an assertion there and a button
// that still reacts to a click.
TEST_F(StateButtons, RadioMadeWithCreateReportsOnceAndWorks)
{
    CSkinRadioButton radio;
    std::string log = AssertionsBy([&] {
        ASSERT_TRUE(radio.Create(L"r", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 10, 130, 30), &m_parent, 101));
    });
    EXPECT_TRUE(Recorded(log, "FALSE")) << log;
    EXPECT_NE(std::string::npos, log.find("CSkinRadioButton::WindowProc")) << log;
    radio.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    radio.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(BST_CHECKED, radio.GetCheck());
}

TEST_F(StateButtons, HoverRepaintsOnceEachWay)
{
    CSkinCheckBox check;
    Subclass(check, BS_AUTOCHECKBOX, CRect(10, 10, 130, 30), L"c", 101);
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    // Empties the update region, so that the first move alone accounts for the next one.
    check.UpdateWindow();
    check.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(check.m_bHover);
    EXPECT_TRUE(HasUpdate(check));
    check.UpdateWindow();
    // Another position inside the button: only entering may repaint, or each mouse move would
    // cause a paint.
    check.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    EXPECT_FALSE(HasUpdate(check)) << "already hovered";
    // Sent by hand, without waiting for the system to track the mouse. The region was just found
    // empty, so the update seen afterwards comes from leaving.
    EXPECT_EQ(0, check.SendMessage(WM_MOUSELEAVE));
    EXPECT_FALSE(check.m_bHover);
    EXPECT_TRUE(HasUpdate(check));
}

TEST_F(StateButtons, PanelMatchesItsReference)
{
    // A group box paints only its frame and caption; the parent fills the rest.
    m_parent.ModifyStyle(WS_CLIPCHILDREN, 0);
    CSkinGroupBox group;
    CSkinCheckBox normal, checked, disabled;
    CSkinRadioButton one, two;
    Subclass(group, BS_GROUPBOX, CRect(6, 12, 314, 142), L"分组 group", 100);
    // A colour used nowhere else in the test, so the pixel check below can tell the caption's
    // background from the parent's.
    group.m_crTextBack = RGB(255, 240, 200);
    // The controls stand in two columns, from x 16 and x 166, with rows 26 pixels apart, all
    // within the group box.
    Subclass(normal, BS_AUTOCHECKBOX, CRect(16, 26, 156, 46), L"普通 normal", 101);
    Subclass(checked, BS_AUTOCHECKBOX, CRect(16, 52, 156, 72), L"选中 checked", 102);
    Subclass(disabled, BS_AUTOCHECKBOX, CRect(16, 78, 156, 98), L"禁用 disabled", 103);
    Subclass(one, BS_AUTORADIOBUTTON | WS_GROUP, CRect(166, 26, 306, 46), L"一 one", 104);
    Subclass(two, BS_AUTORADIOBUTTON, CRect(166, 52, 306, 72), L"二 two", 105);
    checked.SetCheck(BST_CHECKED);
    disabled.SetCheck(BST_CHECKED);
    // Disabled after being checked, so the picture includes a mark in the disabled state.
    disabled.EnableWindow(FALSE);
    two.SetCheck(BST_CHECKED);
    // The flags are set directly to get one focused and one hovered button into the same picture,
    // wherever the real mouse and focus are.
    two.m_bKeyboardFocus = true;
    one.m_bHover = true;
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    // RDW_ALLCHILDREN and RDW_UPDATENOW have the parent and its controls painted before the
    // capture.
    m_parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    CPixelBuffer shot = CaptureWindow(m_parent.m_hWnd);
    // The group box starts at (6, 12), so this reads (12, 14), a point in its caption strip.
    EXPECT_EQ(RGB(255, 240, 200), shot.Pixel(6 + 6, 12 + 2)) << "the caption's own background";
    EXPECT_TRUE(MatchesReference(shot, L"CheckBox_panel", {8, 40}));
}
