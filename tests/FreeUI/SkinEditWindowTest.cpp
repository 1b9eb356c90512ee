// The skinned edit and the width-limited edit on a window of their own:
// hover notices, the keyboard focus frame, automatic width, the value
// notice, the width limit measured from the font, and what they paint.
#include "FreeUI/EditLine.h"
#include "FreeUI/FreeLimitedEdit.h"
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinEdit.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Puts real EDIT controls under CSkinEdit and CFreeLimitedEdit and checks the styles, rectangles,
// messages, state flags and pixels that result. The SkinEdit fixture supplies the parent, Subclass
// attaches an edit to it and must come before any message or painting, and Paint has DrawEdit fill
// a memory bitmap. LimitedEdit extends that fixture with one attached edit and the measured width
// of a character. Key states come from CFakeInput, and the painting tests set flags such as
// m_bHover directly, so neither real keys nor a real mouse are involved.
const int kEditId = 101;
// A fixed value because the hover frame comes from a bitmap; the other frames are compared with
// the edit's own colour fields.
const COLORREF kHoverFrame = RGB(58, 136, 214);

class SkinEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 320, 84));
    }
    // The handle is null if SetUp failed to make the parent, and TearDown runs in that case too.
    void TearDown() override
    {
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // A plain edit of the parent taken over, as from a dialog template.
    void Subclass(CSkinEdit& edit, const CRect& rc, int nID = kEditId, DWORD dwStyle = 0)
    {
        // Both kinds of system border are asked for, so that there is something to drop on
        // attaching. For a child window the menu argument carries the control ID.
        HWND hEdit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | dwStyle, rc.left,
                                       rc.top, rc.Width(), rc.Height(), m_parent.m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), nullptr, nullptr);
        ASSERT_TRUE(edit.SubclassWindow(hEdit));
    }
    // What the edit paints, on a bitmap of its size.
    static CPixelBuffer Paint(CSkinEdit& edit)
    {
        CRect rc;
        edit.GetWindowRect(&rc);
        CClientDC screen(nullptr);
        CBitmap bitmap;
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and anything
        // compatible with it would be monochrome too.
        bitmap.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        edit.DrawEdit(&dc);
        // Takes the bitmap out of the DC before it is read, since a bitmap can be selected into
        // only one DC at a time.
        dc.SelectObject(pOld);
        return CPixelBuffer::FromBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    }

    CFakeInput m_input;
    CWnd m_parent;
};

// Gives the child's window rectangle in the parent's client coordinates, the same ones Subclass
// takes, so a test can compare it with the box it asked for.
CRect WindowRectIn(CWnd& parent, CWnd& child)
{
    CRect rc;
    child.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST_F(SkinEdit, TakingOverAnEditDropsTheSystemBorder)
{
    CSkinEdit edit;
    Subclass(edit, CRect(10, 10, 130, 32));
    EXPECT_FALSE(edit.GetStyle() & WS_BORDER);
    EXPECT_FALSE(edit.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(g_pDefaultFont->GetSafeHandle(), CGdiObject::GetSafeHandle(edit.GetFont()));
    CRect rcText;
    edit.GetRect(&rcText);
    EXPECT_EQ(4, rcText.left) << "the text keeps clear of the frame";
    // The box is 130 - 10 = 120 wide, which leaves a margin of 2 on the right against 4 on the
    // left.
    EXPECT_EQ(120 - 2, rcText.right);
}

TEST_F(SkinEdit, ASingleLineSitsInTheMiddleOfTheBoxWhateverItsFont)
{
    CFont big;
    // The size is in tenths of a point, so this is 16 points. The font lives outside the loop
    // because an edit only borrows the font it is given and must not outlive it.
    big.CreatePointFont(160, L"宋体");
    struct Case {
        const char* name;
        DWORD dwStyle;
        CFont* pFont;
    };
    const Case kCases[] = {
        {"default font", 0, nullptr}, {"a larger font set later", 0, &big}, {"multi-line", ES_MULTILINE, nullptr}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CSkinEdit edit;
        Subclass(edit, CRect(10, 10, 130, 40), kEditId, c.dwStyle);
        // Set after attaching, so the edit has to centre its line anew for the taller font.
        if (c.pFont)
            edit.SetFont(c.pFont);
        CClientDC dc(&edit);
        CFont* pOld = dc.SelectObject(edit.GetFont());
        TEXTMETRICW tm = {};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        CRect rcClient;
        edit.GetClientRect(&rcClient);
        // Where the client area begins, measured from the window's corner.
        const CPoint ptClient = FreeUIClientOrigin(edit.m_hWnd);
        EXPECT_EQ(0, ptClient.x);
        EXPECT_EQ(120, rcClient.Width());
        if (c.dwStyle & ES_MULTILINE) {
            rcClient.OffsetRect(ptClient);
            EXPECT_EQ(CRect(0, 0, 120, 30), rcClient) << "the whole box";
        } else {
            EXPECT_EQ(tm.tmHeight, rcClient.Height()) << "the client area is the line";
            // With a line height of 13, for example, the client area would start at (30 - 13) / 2
            // = 8, leaving 8 pixels above the line and 9 below.
            EXPECT_EQ((30 - tm.tmHeight) / 2, ptClient.y);
        }
        // A click on the band above the line reaches the edit as a click on its text.
        CRect rcWindow;
        edit.GetWindowRect(&rcWindow);
        // WM_NCHITTEST takes screen coordinates. One pixel below the window's top lies outside the
        // client area of a single-line edit, yet must still count as client.
        EXPECT_EQ(HTCLIENT, edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rcWindow.left + 20, rcWindow.top + 1)));
        edit.DestroyWindow();
    }
}

TEST_F(SkinEdit, AdjustWidthStaysBetweenTwentyAndTheMaximum)
{
    struct Case {
        bool bAuto;
        int nMaxWidth;
        int nWidth;
        int nExpected;
    };
    // A width of 100 yields 110, ten more than asked; 0 lands on the lower bound of 20 and 500 on
    // the maximum of 200. With m_bAutoWidth off the edit keeps its 120.
    const Case kCases[] = {
        {true, 65535, 0, 20}, {true, 65535, 100, 110}, {true, 200, 500, 200}, {false, 65535, 500, 120},
    };
    for (const Case& c : kCases) {
        CSkinEdit edit;
        Subclass(edit, CRect(10, 10, 130, 32));
        edit.m_bAutoWidth = c.bAuto;
        edit.m_nMaxWidth = c.nMaxWidth;
        edit.AdjustWidth(c.nWidth);
        // Comparing the whole rectangle also shows that only the right edge moved.
        EXPECT_EQ(CRect(10, 10, 10 + c.nExpected, 32), WindowRectIn(m_parent, edit)) << c.nWidth << " of " << c.nMaxWidth;
        edit.DestroyWindow();
    }
}

TEST_F(SkinEdit, HoverNoticesOnceEachWayWhenAskedFor)
{
    for (bool bNotify : {true, false}) {
        CSkinEdit edit;
        Subclass(edit, CRect(10, 10, 130, 32));
        edit.m_bNotifyHover = bNotify;
        // Made anew for each turn and after the edit is attached, so neither creation nor the
        // previous turn adds to the record.
        CMessageRecorder recorder(m_parent.m_hWnd);
        edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        // The second move, like the second leave below, must add no further notice.
        edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
        // The flag is kept in both turns; m_bNotifyHover decides only whether the parent hears of
        // it.
        EXPECT_TRUE(edit.m_bHover);
        edit.SendMessage(WM_MOUSELEAVE);
        edit.SendMessage(WM_MOUSELEAVE);
        EXPECT_FALSE(edit.m_bHover);
        // Collected in order of arrival, so one comparison checks number, kind and sequence.
        std::vector<UINT> codes;
        for (const stSeenMessage& m : recorder.Messages()) {
            if (m.nMsg == WM_NOTIFY)
                codes.push_back(m.nCode);
        }
        if (bNotify)
            EXPECT_EQ((std::vector<UINT>{FREEUI_NM_MOUSEENTER, FREEUI_NM_MOUSELEAVE}), codes);
        else
            EXPECT_TRUE(codes.empty());
        edit.DestroyWindow();
    }
}

TEST_F(SkinEdit, OnlyTabOrArrowsWithAltUpCountAsKeyboardFocus)
{
    struct Case {
        const char* name;
        std::vector<int> held;
        bool bKeyboard;
    };
    const Case kCases[] = {
        {"click", {}, false},          {"Tab", {VK_TAB}, true},
        {"arrow", {VK_DOWN}, true},    {"Alt+Tab", {VK_TAB, VK_MENU}, false},
        {"Shift+Tab", {VK_SHIFT, VK_TAB}, true},
    };
    CSkinEdit edit;
    Subclass(edit, CRect(10, 10, 130, 32));
    for (const Case& c : kCases) {
        // Keys held for the previous case would otherwise count in this one.
        m_input.ReleaseAll();
        for (int nKey : c.held)
            m_input.Hold(nKey);
        // Sent directly, so the handler runs with exactly the held keys and no real change of
        // focus is needed.
        edit.SendMessage(WM_SETFOCUS);
        EXPECT_EQ(c.bKeyboard, edit.m_bKeyboardFocus) << c.name;
        // Losing the focus clears the flag, so the next case starts from false on the same edit.
        edit.SendMessage(WM_KILLFOCUS);
        EXPECT_FALSE(edit.m_bKeyboardFocus) << c.name;
    }
}

TEST_F(SkinEdit, EveryTextUpdateTellsTheParent)
{
    CSkinEdit edit;
    Subclass(edit, CRect(10, 10, 130, 32));
    CMessageRecorder recorder(m_parent.m_hWnd);
    edit.SendMessage(WM_CHAR, L'a', 1);
    edit.SetWindowText(L"好");
    // The notices are posted, not sent, and reach the parent only once the queue is pumped.
    PumpPending();
    // One for the typed character and one for the replaced text.
    EXPECT_EQ(2, recorder.Count(WM_FREEUI_VALUECHANGED));
    const stSeenMessage* pLast = recorder.Last(WM_FREEUI_VALUECHANGED);
    ASSERT_NE(nullptr, pLast);
    EXPECT_TRUE(pLast->bPosted);
    EXPECT_EQ(0u, pLast->wParam);
}

TEST_F(SkinEdit, FramesAsPainted)
{
    CSkinEdit edit;
    Subclass(edit, CRect(10, 10, 130, 32));
    const int w = 120, h = 22;

    CPixelBuffer plain = Paint(edit);
    EXPECT_EQ(edit.m_crBorder, plain.Pixel(0, 0));
    EXPECT_EQ(edit.m_crBorder, plain.Pixel(w - 1, h / 2));
    // The dotted focus frame would begin at this pixel.
    EXPECT_EQ(RGB(255, 255, 255), plain.Pixel(1, 1)) << "no focus frame after a click";

    // Hover: the two-pixel bitmap frame with the corners left alone.
    edit.m_bHover = true;
    CPixelBuffer hover = Paint(edit);
    EXPECT_EQ(kHoverFrame, hover.Pixel(0, h / 2));
    EXPECT_EQ(kHoverFrame, hover.Pixel(w - 1, h / 2));
    EXPECT_EQ(kHoverFrame, hover.Pixel(w / 2, 0));
    EXPECT_EQ(kHoverFrame, hover.Pixel(w / 2, h - 1));
    EXPECT_EQ(kHoverFrame, hover.Pixel(1, h / 2));
    EXPECT_EQ(kHoverFrame, hover.Pixel(w / 2, h - 2));
    EXPECT_EQ(RGB(255, 255, 255), hover.Pixel(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), hover.Pixel(w - 1, h - 1));

    // Keyboard focus: a dotted frame one pixel inside, every other pixel.
    edit.m_bHover = false;
    edit.m_bKeyboardFocus = true;
    CPixelBuffer focus = Paint(edit);
    // Looks only at the line y = 1, from x = 1 to 118.
    int nDots = focus.CountColour(CRect(1, 1, w - 1, 2), edit.m_crBorder);
    // Half of 118 pixels is 59; the tolerance of 1 leaves open on which pixel the dots start.
    EXPECT_NEAR((w - 2) / 2, nDots, 1);

    // Disabled: the disabled colour, even under the mouse.
    edit.m_bHover = true;
    edit.EnableWindow(FALSE);
    CPixelBuffer disabled = Paint(edit);
    EXPECT_EQ(edit.m_crBorderDisabled, disabled.Pixel(0, h / 2));
    // m_bHover is still set here, so the disabled state must win over it.
    EXPECT_EQ(0, disabled.CountColour(CRect(0, 0, w, h), kHoverFrame));
}

TEST_F(SkinEdit, ColourisingOffKeepsThePlainColours)
{
    CTestColorizeManager manager;
    manager.m_param.byHue = 20;
    manager.m_param.bySaturation = 200;
    manager.m_param.fAmount = 1.0f;
    // Has to follow the three values and precede the edits, which take their tint while being
    // constructed.
    manager.UpdateColorizeTable();

    CSkinEdit tinted;
    EXPECT_NE(tinted.m_crBorderSrc, tinted.m_crBorder);
    EXPECT_TRUE(tinted.SetColorize(20, 200, 1.0f));

    CSkinEdit plain;
    plain.m_bColorizeEnabled = false;
    EXPECT_FALSE(plain.SetColorize(20, 200, 1.0f));
    EXPECT_FALSE(plain.SetBright(10, 10));
    EXPECT_EQ(0xFEC17Du, plain.ColorizeColor(0xFEC17D));
    // Clearing the flag is a bare field write and leaves the border as tinted at construction, so
    // it is worked out again here.
    plain.m_crBorder = plain.ColorizeColor(plain.m_crBorderSrc);
    EXPECT_EQ(plain.m_crBorderSrc, plain.m_crBorder) << "not black";
}

namespace {
class LimitedEdit : public SkinEdit {
protected:
    void SetUp() override
    {
        // Comes first because Subclass needs the parent.
        SkinEdit::SetUp();
        Subclass(m_edit, CRect(10, 10, 300, 32));
        CClientDC dc(&m_edit);
        CFont* pOld = dc.SelectObject(g_pDefaultFont);
        // The unit of the limit: one full-width character in the default font, which an edit takes
        // on when attached.
        m_nCharWidth = dc.GetTextExtent(L"好", 1).cx;
        dc.SelectObject(pOld);
    }
    CString Text()
    {
        CString text;
        m_edit.GetWindowText(text);
        return text;
    }
    CFreeLimitedEdit m_edit;
    int m_nCharWidth = 0;
};
} // namespace

TEST_F(LimitedEdit, CutsAtTheWidthOfNCharactersInItsFont)
{
    ASSERT_GT(m_nCharWidth, 0);
    struct Case {
        int nChars;
        const wchar_t* text;
        const wchar_t* kept;
    };
    // The limit is inclusive: 16 characters at a limit of 16 stay whole, and one more is cut off.
    // Narrow letters are measured like the rest, so "ab" finds no room once two wide characters
    // fill a limit of 2.
    const Case kCases[] = {
        {16, L"好好好好好好好好好好好好好好好好", L"好好好好好好好好好好好好好好好好"},
        {16, L"好好好好好好好好好好好好好好好好好", L"好好好好好好好好好好好好好好好好"},
        {2, L"好好ab", L"好好"},
        // A tab costs 12 pixels on top of its glyph.
        {1, L"好\t", L"好"},
        {0, L"a", L""},
    };
    for (const Case& c : kCases) {
        m_edit.SetLimitChars(c.nChars);
        // The limit is stored in pixels; at 12 pixels a character, 16 characters would give 192.
        EXPECT_EQ(static_cast<uint32_t>(c.nChars * m_nCharWidth), m_edit.m_nLimitWidth);
        m_edit.SetWindowText(c.text);
        EXPECT_EQ(CString(c.kept), Text()) << c.nChars;
        // The caret is checked only where text was cut.
        if (wcscmp(c.text, c.kept) == 0)
            continue;
        // Neither -1 is a valid position, so values left unfilled would fail below.
        int nStart = -1, nEnd = -1;
        m_edit.GetSel(nStart, nEnd);
        EXPECT_EQ(static_cast<int>(wcslen(c.kept)), nEnd) << "the caret behind the last kept character";
        EXPECT_EQ(nStart, nEnd);
    }
}

TEST_F(LimitedEdit, TypingAndPastingStopAtTheLimit)
{
    m_edit.SetLimitChars(3);
    // Each character arrives by itself, so the fourth and fifth meet a text that is already full.
    for (int i = 0; i < 5; ++i)
        m_edit.SendMessage(WM_CHAR, L'好', 1);
    EXPECT_EQ(CString(L"好好好"), Text());
    m_edit.SetWindowText(L"");
    // Inserts all five at once, the way a paste does. These characters are as wide as the measured
    // one, so three fit.
    m_edit.ReplaceSel(L"一二三四五");
    EXPECT_EQ(CString(L"一二三"), Text());
}

TEST_F(SkinEdit, PictureMatchesItsReference)
{
    CSkinEdit normal, hover, focus, disabled;
    Subclass(normal, CRect(10, 10, 150, 32), 101);
    Subclass(hover, CRect(160, 10, 300, 32), 102);
    Subclass(focus, CRect(10, 50, 150, 72), 103);
    Subclass(disabled, CRect(160, 50, 300, 72), 104);
    normal.SetWindowText(L"普通 normal");
    hover.SetWindowText(L"悬停 hover");
    hover.m_bHover = true;
    focus.SetWindowText(L"键盘 focus");
    focus.m_bKeyboardFocus = true;
    disabled.SetWindowText(L"禁用 disabled");
    disabled.EnableWindow(FALSE);
    // Shown without being activated, so that no edit gains the real focus and changes its flag.
    m_parent.ShowWindow(SW_SHOWNOACTIVATE);
    // Setting the flags invalidates nothing, so the parent and all four edits are repainted at
    // once before the capture.
    m_parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_parent.m_hWnd), L"SkinEdit_states", {8, 40}));
}
