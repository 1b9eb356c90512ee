// The transparent edit on a parent with a background image: the width that
// follows its text, the background it copies and its mouse notices; the
// text button's keyboard frame, its Space command and its hover polling.
#include "FreeUI/FreeUIInput.h"
#include "FreeUI/FreeUIMessages.h"
#include "IM/Skin/TextButton.h"
#include "IM/Skin/TransparentEdit.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Drives a transparent edit and a text button as real child windows of a popup whose window
// procedure writes down what reaches it: notice codes here, command words in g_commands. Both
// lists are global because a window procedure has no access to the fixture, and SetUp empties them
// for each test. The button's keys, cursor and timer come from CTestInput, so the tests set them
// by hand and send WM_TIMER themselves.
std::vector<UINT> g_codes;
std::vector<WPARAM> g_commands;

// Held keys, a placed cursor and armed timers, for the text button.
class CTestInput : public IFreeUIInput {
public:
    // Installs itself as FreeUI's input for as long as it lives, so it has to exist before the
    // button asks for anything.
    CTestInput() { FreeUISetInput(this); }
    ~CTestInput() { FreeUISetInput(nullptr); }
    SHORT GetAsyncKeyState(int nVirtKey) override { return m_held.count(nVirtKey) ? SHORT(0x8000) : 0; }
    BOOL GetCursorPos(LPPOINT lpPoint) override
    {
        *lpPoint = m_cursor;
        return TRUE;
    }
    // Notes the id without starting a real timer. A timer armed twice is held once in the set, and
    // returning the id stands for success.
    UINT_PTR SetTimer(HWND, UINT_PTR nIDEvent, UINT nElapse) override
    {
        m_timers.insert(nIDEvent);
        m_nLastElapse = nElapse;
        return nIDEvent;
    }
    BOOL KillTimer(HWND, UINT_PTR nIDEvent) override { return m_timers.erase(nIDEvent) > 0; }

    std::set<int> m_held;
    POINT m_cursor = {};
    std::set<UINT_PTR> m_timers;
    UINT m_nLastElapse = 0;
};

LRESULT CALLBACK NoticeProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NOTIFY) {
        g_codes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        return 0;
    }
    // Control notifications such as EN_CHANGE carry the control's handle in lParam and are left
    // out; commands without one are kept.
    if (nMsg == WM_COMMAND && lParam == 0)
        g_commands.push_back(wParam);
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

class TransparentEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        // Registered once per process: a second RegisterClassW under the same name would fail and
        // return 0.
        static ATOM s_atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = NoticeProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"NoticeParent";
            return ::RegisterClassW(&wc);
        }();
        ASSERT_TRUE(s_atom);
        g_codes.clear();
        g_commands.clear();
        m_hParent = ::CreateWindowExW(0, L"NoticeParent", L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100, nullptr, nullptr, nullptr, nullptr);
        // Taken over so the edit's own notices come back to it.
        ASSERT_TRUE(m_parent.SubclassWindow(m_hParent));
        HWND hEdit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 30, 20, 100, 20, m_hParent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
        ASSERT_TRUE(m_edit.SubclassWindow(hEdit));
        // The width test measures its text in this same font; with another one its sum would not
        // fit.
        m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)));
    }
    void TearDown() override
    {
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
    }
    int Width()
    {
        CRect rc;
        m_edit.GetWindowRect(&rc);
        return rc.Width();
    }

    HWND m_hParent = nullptr;
    CWnd m_parent;
    CTransparentEdit m_edit;
};

} // namespace

TEST_F(TransparentEdit, WidthFollowsTheTextWithinItsBounds)
{
    m_edit.m_nMaxWidth = 200;
    m_edit.AutoFitWidth();
    // An empty text is 0 wide and would give 0 + 10 = 10, so the 20 is a lower bound.
    EXPECT_EQ(20, Width()) << "an empty text";

    m_edit.m_bAutoWidth = TRUE;
    m_edit.SetWindowText(CString(L'W', 80));
    EXPECT_EQ(200, Width()) << "a long text stops at the maximum";

    m_edit.SetWindowText(L"abc");
    CClientDC dc(&m_edit);
    // A new DC holds the system font, so the edit's font goes in for the measuring and comes out
    // before the DC is released.
    HGDIOBJ hOld = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.m_hDC, L"abc", 3, &size);
    dc.SelectObject(hOld);
    EXPECT_EQ(size.cx + 10, Width());
    CRect rc;
    m_edit.GetWindowRect(&rc);
    ::ScreenToClient(m_hParent, reinterpret_cast<POINT*>(&rc));
    EXPECT_EQ(CPoint(30, 20), rc.TopLeft()) << "the edit keeps its place";
}

TEST_F(TransparentEdit, ErasingShowsThePartOfTheParentImageUnderIt)
{
    // Left half blue, right half green, split at x 60: under the edit at 30..130.
    CClientDC screen(nullptr);
    CBitmap image;
    image.CreateCompatibleBitmap(&screen, 300, 100);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&image);
    dc.FillSolidRect(0, 0, 60, 100, RGB(0, 0, 255));
    dc.FillSolidRect(60, 0, 240, 100, RGB(0, 255, 0));
    // A bitmap can be selected into one DC at a time, so it is taken out here before the edit gets
    // it.
    dc.SelectObject(pOld);
    m_edit.SetBkImage(static_cast<HBITMAP>(image.GetSafeHandle()));

    CBitmap target;
    target.CreateCompatibleBitmap(&screen, 100, 20);
    pOld = dc.SelectObject(&target);
    m_edit.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC));
    dc.SelectObject(pOld);
    CPixelBuffer pixels = CPixelBuffer::FromBitmap(static_cast<HBITMAP>(target.GetSafeHandle()));
    // Edit column 29 lies over parent column 30 + 29 = 59, the last blue one, and column 30 over
    // 60, the first green one.
    EXPECT_EQ(0x0000FFu, pixels.At(29, 10));
    EXPECT_EQ(0x00FF00u, pixels.At(30, 10));
}

TEST_F(TransparentEdit, MouseNoticesOnlyWhenAskedFor)
{
    m_edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    m_edit.SendMessage(WM_MOUSELEAVE);
    EXPECT_TRUE(g_codes.empty());

    m_edit.m_bNotifyHover = true;
    m_edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // A second move inside sends no second enter, and the second leave below finds nothing to end.
    m_edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    m_edit.SendMessage(WM_MOUSELEAVE);
    m_edit.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ((std::vector<UINT>{FREEUI_NM_MOUSEENTER, FREEUI_NM_MOUSELEAVE}), g_codes);
}

class TextButton : public TransparentEdit {
protected:
    void SetUp() override
    {
        TransparentEdit::SetUp();
        HWND hButton = ::CreateWindowExW(0, L"BUTTON", L"查看资料", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 150, 20, 80, 20, m_hParent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(8)), nullptr, nullptr);
        ASSERT_TRUE(m_button.SubclassWindow(hButton));
    }
    void TearDown() override
    {
        m_button.DestroyWindow();
        TransparentEdit::TearDown();
    }
    void Space()
    {
        m_button.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
        // The lParam has the previous-state and transition bits set, as for a real release.
        // Pumping afterwards lets a posted command reach the parent before the test looks.
        m_button.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000001);
        PumpPending();
    }

    // Declared before m_button, so it is built first and destroyed last and the button finds its
    // input throughout.
    CTestInput m_input;
    CTextButton m_button;
};

TEST_F(TextButton, SpaceGivesTheCommandOnlyWhenReachedByTheKeyboard)
{
    // The button was created without this style, so taking the control over has to switch it to
    // owner drawing.
    EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), m_button.GetStyle() & BS_TYPEMASK);
    m_edit.SetFocus();
    // The button judges how it was reached at the moment it gets the focus, so Tab is held for
    // that call and let go at once; the answer stays.
    m_input.m_held = {VK_TAB};
    m_button.SetFocus();
    m_input.m_held.clear();
    EXPECT_TRUE(m_button.IsKeyboardFocus());
    Space();
    EXPECT_EQ((std::vector<WPARAM>{MAKEWPARAM(8, 0)}), g_commands);

    m_edit.SetFocus();
    EXPECT_FALSE(m_button.IsKeyboardFocus());
    g_commands.clear();
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    m_button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpPending();
    ASSERT_EQ(CWnd::GetFocus(), &m_button);
    EXPECT_FALSE(m_button.IsKeyboardFocus()) << "a click shows no frame";
    // Drops what the click itself gave, so the empty list below speaks for Space alone.
    g_commands.clear();
    Space();
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(TextButton, HoverFollowsTheCursorTickByTick)
{
    CRect rc;
    m_button.GetWindowRect(&rc);
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(1u, m_input.m_timers.count(CTextButton::TIMER_HOVER));
    EXPECT_EQ(10u, m_input.m_nLastElapse);

    // In screen coordinates, as both GetCursorPos and GetWindowRect give them. The tick goes by
    // this point, not by the earlier mouse move.
    m_input.m_cursor = rc.CenterPoint();
    m_button.SendMessage(WM_TIMER, CTextButton::TIMER_HOVER);
    EXPECT_TRUE(m_button.IsHover());
    EXPECT_EQ(1u, m_input.m_timers.count(CTextButton::TIMER_HOVER)) << "polling goes on while inside";

    m_input.m_cursor = {rc.right + 5, rc.top};
    m_button.SendMessage(WM_TIMER, CTextButton::TIMER_HOVER);
    EXPECT_FALSE(m_button.IsHover()) << "one tick outside restores the normal look";
    EXPECT_EQ(0u, m_input.m_timers.count(CTextButton::TIMER_HOVER));
}

TEST_F(TextButton, DrawsItsLooks)
{
    CRect rc;
    m_button.GetWindowRect(&rc);
    m_button.Invalidate();
    m_button.UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_button.m_hWnd), L"TextButton_normal", {8, 20}));

    m_input.m_held = {VK_TAB};
    m_button.SetFocus();
    m_input.m_held.clear();
    m_input.m_cursor = rc.CenterPoint();
    m_button.SendMessage(WM_TIMER, CTextButton::TIMER_HOVER);
    m_button.UpdateWindow();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_button.m_hWnd), L"TextButton_hover_keyboard", {8, 20}));
    // Ends the hover state with a tick outside, which also kills the timer, before the window is
    // destroyed.
    m_input.m_cursor = {rc.right + 5, rc.top};
    m_button.SendMessage(WM_TIMER, CTextButton::TIMER_HOVER);
}
