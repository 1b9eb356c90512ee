// The text tool in a window: the box and its edit, typing, and the text
// written into the picture in "宋体".
#include "CanvasWindow.h"
#include "EaselTestSupport.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);
// The canvas in the window's client area; the tool works 10 pixels in.
const CRect kRegion(10, 10, 310, 190);

class TextToolWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateShown(320, 200));
        HBITMAP hBackground = MakeFilledBitmap(kRegion.Width(), kRegion.Height(), kWhite);
        ASSERT_TRUE(m_canvas.InitCanvas(&m_window, kRegion, hBackground));
        ::DeleteObject(hBackground);
        m_text.SetWndAndRegion(&m_window, kRegion);
        m_canvas.SelDrawTool(&m_text);
        m_window.Invalidate(FALSE);
        m_window.UpdateWindow();
        m_hEdit = ::GetDlgItem(m_window, CDrawToolText::EDIT_ID);
        ASSERT_NE(m_hEdit, nullptr);
    }

    // A press and release in window coordinates.
    void Drag(CPoint from, CPoint to)
    {
        m_window.Mouse(WM_LBUTTONDOWN, from);
        m_window.Mouse(WM_MOUSEMOVE, to);
        m_window.Mouse(WM_LBUTTONUP, to);
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            ::SendMessageW(m_hEdit, WM_CHAR, c, 1);
    }
    CRect EditRect() const
    {
        CRect rc;
        ::GetWindowRect(m_hEdit, rc);
        m_window.ScreenToClient(rc);
        return rc;
    }
    bool EditShown() const { return ::IsWindowVisible(m_hEdit) != FALSE; }
    std::wstring EditText() const
    {
        wchar_t text[256] = {};
        ::GetWindowTextW(m_hEdit, text, 256);
        return text;
    }
    // The edit as it shows itself on the screen, in red pixels of the
    // window's client area ('#'), for comparing with the picture.
    std::string EditOnScreen()
    {
        ::RedrawWindow(m_hEdit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CTestPicture shown(320, 200, kWhite);
        CRect rc = EditRect();
        HDC hEditDC = ::GetDC(m_hEdit);
        ::BitBlt(*shown.DC(), rc.left, rc.top, rc.Width(), rc.Height(), hEditDC, 0, 0, SRCCOPY);
        ::ReleaseDC(m_hEdit, hEditDC);
        return shown.Dump(kRed, CRect(0, 0, 320, 200));
    }
    // The window's client area as the canvas paints it now, without the
    // edit on top.
    void Paint() { m_canvas.Present(m_picture.DC()); }

    CCanvas m_canvas;
    CCanvasWindow m_window{m_canvas};
    CDrawToolText m_text;
    HWND m_hEdit = nullptr;
    CTestPicture m_picture{320, 200, kWhite};
};

TEST_F(TextToolWindowTest, ClickOpensABoxOneLineHigh)
{
    struct Case {
        int nSize;
        CRect box;
    };
    const Case cases[] = {{12, {20, 30, 120, 54}}, {20, {20, 30, 120, 70}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        m_text.SetFontSize(c.nSize);
        m_window.Mouse(WM_LBUTTONDOWN, CPoint(30, 40));
        EXPECT_EQ(m_text.m_nMode, CDrawToolText::MODE_CREATING);
        EXPECT_FALSE(EditShown());
        m_window.Mouse(WM_LBUTTONUP, CPoint(30, 40));
        EXPECT_EQ(CRect(m_text.m_rect), c.box);
        EXPECT_EQ(m_text.m_nMode, CDrawToolText::MODE_SHOWN);
        // The edit lies 1 pixel inside the box, in the window.
        CRect edit = c.box;
        edit.OffsetRect(kRegion.left, kRegion.top);
        edit.DeflateRect(1, 1);
        EXPECT_EQ(EditRect(), edit);
        EXPECT_TRUE(EditShown());
        // A click outside the empty box drops it.
        m_window.Mouse(WM_LBUTTONDOWN, CPoint(250, 150));
        EXPECT_EQ(m_text.m_nMode, CDrawToolText::MODE_NONE);
        EXPECT_EQ(m_text.m_nDrawState, IDrawTool::DRAW_IDLE);
        EXPECT_FALSE(EditShown());
    }
    m_window.UpdateWindow();
    EXPECT_FALSE(m_canvas.CanUnDo());
}

TEST_F(TextToolWindowTest, BackwardDragOpensTheSameBox)
{
    Drag(CPoint(210, 110), CPoint(110, 70));
    EXPECT_EQ(CRect(m_text.m_rect), CRect(100, 60, 200, 100));
    EXPECT_EQ(EditRect(), CRect(111, 71, 209, 109));
}

TEST_F(TextToolWindowTest, HandleResizesTheBoxAndTheEdit)
{
    Drag(CPoint(30, 40), CPoint(230, 90));
    ASSERT_EQ(CRect(m_text.m_rect), CRect(20, 30, 220, 80));
    // The right-middle handle, at (220, 55) of the canvas.
    m_window.Mouse(WM_LBUTTONDOWN, CPoint(230, 65));
    EXPECT_EQ(m_text.m_nMode, CDrawToolText::MODE_ADJUSTING);
    m_window.Mouse(WM_MOUSEMOVE, CPoint(270, 20));
    EXPECT_EQ(CRect(m_text.m_rect), CRect(20, 30, 260, 80));
    EXPECT_FALSE(EditShown());
    m_window.Mouse(WM_LBUTTONUP, CPoint(270, 20));
    EXPECT_EQ(m_text.m_nMode, CDrawToolText::MODE_SHOWN);
    EXPECT_EQ(EditRect(), CRect(31, 41, 269, 89));
    EXPECT_TRUE(EditShown());
    // Onto the left edge the box keeps 100 pixels.
    m_window.Mouse(WM_LBUTTONDOWN, CPoint(270, 65));
    m_window.Mouse(WM_LBUTTONUP, CPoint(30, 65));
    EXPECT_EQ(CRect(m_text.m_rect), CRect(20, 30, 120, 80));
}

TEST_F(TextToolWindowTest, PressInsideTheBoxIsTheEdits)
{
    Drag(CPoint(30, 40), CPoint(230, 90));
    m_window.Mouse(WM_LBUTTONDOWN, CPoint(100, 60));
    EXPECT_EQ(m_text.m_nMode, CDrawToolText::MODE_SHOWN);
    EXPECT_TRUE(EditShown());
    EXPECT_TRUE(m_text.OnSetCursor(CPoint(90, 50)));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_IBEAM));
}

// The text goes into the picture in the canvas colour, just as the edit
// showed it in a 12-point "宋体", and without the dotted frame.
TEST_F(TextToolWindowTest, CommittedTextIsInThePictureWithoutTheFrame)
{
    const std::wstring text = L"宋体 Vorna 截图";
    Drag(CPoint(30, 40), CPoint(230, 90));
    EXPECT_EQ(m_hEdit, ::GetFocus()) << "the new box takes the keys at once";
    Type(text);
    EXPECT_EQ(EditText(), text);
    m_window.UpdateWindow();
    // The blinking caret is no part of the picture compared.
    ::HideCaret(m_hEdit);
    ::RedrawWindow(m_hEdit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_window), L"TextTyping"));
    Paint();
    EXPECT_GT(m_picture.Count(kBlack), 0);
    const std::string shown = EditOnScreen();

    m_window.Mouse(WM_LBUTTONDOWN, CPoint(280, 150));
    EXPECT_EQ(m_text.m_nDrawState, IDrawTool::DRAW_DONE);
    m_window.UpdateWindow();
    EXPECT_EQ(m_text.m_nMode, CDrawToolText::MODE_NONE);
    EXPECT_FALSE(EditShown());
    EXPECT_EQ(EditText(), L"");
    ASSERT_TRUE(m_canvas.CanUnDo());

    Paint();
    EXPECT_EQ(m_picture.Count(kBlack), 0);
    // The box (20,30)-(220,80) of the canvas, 1 pixel in, in the window.
    CRect inside(31, 41, 229, 89);
    EXPECT_GT(m_picture.Count(kRed, inside), 30);

    EXPECT_EQ(m_picture.Dump(kRed, CRect(0, 0, 320, 200)), shown);

    HBITMAP hPicture = static_cast<HBITMAP>(::GetCurrentObject(*m_picture.DC(), OBJ_BITMAP));
    EXPECT_TRUE(MatchesReference(CPixelBuffer::FromBitmap(hPicture), L"TextCommitted"));

    ASSERT_TRUE(m_canvas.UnDo());
    Paint();
    EXPECT_EQ(m_picture.Count(kRed), 0);
}

TEST_F(TextToolWindowTest, RightClickOutsideCommitsAndInsideDoesNot)
{
    Drag(CPoint(30, 40), CPoint(230, 90));
    Type(L"Vorna");
    m_window.Mouse(WM_RBUTTONUP, CPoint(100, 60));
    EXPECT_EQ(m_text.m_nDrawState, IDrawTool::DRAW_DRAWING);
    m_window.Mouse(WM_RBUTTONUP, CPoint(280, 150));
    EXPECT_EQ(m_text.m_nDrawState, IDrawTool::DRAW_DONE);
    m_window.UpdateWindow();
    EXPECT_TRUE(m_canvas.CanUnDo());
}

TEST_F(TextToolWindowTest, ChangingToolsDropsTheTypedText)
{
    Drag(CPoint(30, 40), CPoint(230, 90));
    Type(L"Vorna");
    CDrawToolRect rect;
    m_canvas.SelDrawTool(&rect);
    EXPECT_FALSE(EditShown());
    EXPECT_EQ(EditText(), L"");
    EXPECT_FALSE(m_canvas.CanUnDo());
    Paint();
    EXPECT_EQ(m_picture.Count(kRed), 0);
}

// A new canvas colour reaches both the picture and the edit's own text at
// the next paint.
TEST_F(TextToolWindowTest, CanvasColourRecoloursTheTextWhileTyping)
{
    Drag(CPoint(30, 40), CPoint(230, 90));
    Type(L"Vorna");
    m_canvas.SetColor(RGB(0, 0, 255));
    Paint();
    EXPECT_EQ(m_picture.Count(kRed), 0);
    EXPECT_GT(m_picture.Count(RGB(0, 0, 255)), 10);
    CClientDC dc(&m_window);
    ::SendMessageW(m_window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hEdit));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetBkColor(), kWhite);
}

// From the paint that shows the box on, the edit types in the picture's
// font; a new size reaches it at once.
TEST_F(TextToolWindowTest, EditTypesInTheFontOfThePicture)
{
    auto editFont = [&] {
        LOGFONTW lf{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(m_hEdit, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
        return lf;
    };
    Drag(CPoint(30, 40), CPoint(230, 90));
    m_window.UpdateWindow();
    LOGFONTW lf = editFont();
    EXPECT_STREQ(lf.lfFaceName, L"宋体");
    EXPECT_EQ(lf.lfHeight, -16);
    m_text.SetFontSize(20);
    EXPECT_EQ(editFont().lfHeight, -27);
}

// The picture breaks a long text into the lines the edit shows.
TEST_F(TextToolWindowTest, TextWrapsAsTheEditShowsIt)
{
    Drag(CPoint(30, 40), CPoint(130, 150));
    Type(L"截图 Vorna 宋体 canvas 文字 wraps 换行");
    Paint();
    EXPECT_GT(::SendMessageW(m_hEdit, EM_GETLINECOUNT, 0, 0), 2);
    m_window.UpdateWindow();
    Paint();
    EXPECT_EQ(m_picture.Dump(kRed, CRect(0, 0, 320, 200)), EditOnScreen());
}

} // namespace
