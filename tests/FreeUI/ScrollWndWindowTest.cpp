// The scroll window base on the screen: bar geometry and hit tests, the
// position rules of SetScrollInfo / SetScrollPos with the notices they send,
// auto-repeat on the driven clock, thumb drags and the routing of mouse
// messages that fall on the bars.
#include "FreeUI/FreeScrollWnd.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"
#include "FreeUI/FreeUIHelper.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct stNotice {
    UINT nMsg;
    UINT nCode;
    int nPos;  // the 16-bit copy in the message
    LPARAM lParam;
    bool operator==(const stNotice& o) const { return nMsg == o.nMsg && nCode == o.nCode && nPos == o.nPos && lParam == o.lParam; }
};

std::ostream& operator<<(std::ostream& os, const stNotice& n)
{
    return os << (n.nMsg == WM_VSCROLL ? "V" : "H") << "(" << n.nCode << "," << n.nPos << "," << (n.lParam ? "own" : "0") << ")";
}

// An owner as the library's lists are: it records what the base tells it,
// moves by 10 per line and by a page per page, and commits thumb moves.
class CTestScrollWnd : public CFreeScrollWnd {
public:
    std::vector<stNotice> m_notices;
    std::vector<UINT> m_mouse;
    bool m_bMoveOnNotice = false;

    int Count(UINT nCode) const
    {
        int n = 0;
        for (const stNotice& notice : m_notices)
            n += notice.nCode == nCode;
        return n;
    }
    stNotice V(UINT nCode, int nPos, bool bOwn = true) const { return {WM_VSCROLL, nCode, nPos, bOwn ? reinterpret_cast<LPARAM>(m_hWnd) : 0}; }
    stNotice H(UINT nCode, int nPos, bool bOwn = true) const { return {WM_HSCROLL, nCode, nPos, bOwn ? reinterpret_cast<LPARAM>(m_hWnd) : 0}; }

protected:
    void Record(UINT nMsg, UINT nCode, UINT nPos)
    {
        m_notices.push_back({nMsg, nCode, static_cast<int>(nPos), GetCurrentMessage()->lParam});
        if (!m_bMoveOnNotice)
            return;
        int nBar = nMsg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        const SCROLLINFO& si = nBar == SB_VERT ? m_vBar.m_si : m_hBar.m_si;
        switch (nCode) {
        case SB_LINEUP:
            SetScrollPos(nBar, std::max(si.nMin, si.nPos - 10));
            break;
        case SB_LINEDOWN:
            SetScrollPos(nBar, si.nPos + 10);
            break;
        case SB_PAGEUP:
            SetScrollPos(nBar, si.nPos - static_cast<int>(si.nPage));
            break;
        case SB_PAGEDOWN:
            SetScrollPos(nBar, si.nPos + static_cast<int>(si.nPage));
            break;
        case SB_THUMBTRACK:
            SetScrollPos(nBar, si.nTrackPos);
            break;
        default:
            break;
        }
    }
    afx_msg void OnVScroll(UINT nCode, UINT nPos, CScrollBar*) { Record(WM_VSCROLL, nCode, nPos); }
    afx_msg void OnHScroll(UINT nCode, UINT nPos, CScrollBar*) { Record(WM_HSCROLL, nCode, nPos); }
    // Owners paint their view; the base paints only the bars.
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rcView;
        GetViewRect(&rcView);
        dc.FillSolidRect(&rcView, RGB(255, 255, 255));
    }
    afx_msg void OnRButtonDown(UINT, CPoint) { m_mouse.push_back(WM_RBUTTONDOWN); }
    afx_msg void OnRButtonUp(UINT, CPoint) { m_mouse.push_back(WM_RBUTTONUP); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { m_mouse.push_back(WM_LBUTTONDBLCLK); }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point)
    {
        m_mouse.push_back(WM_MOUSEMOVE);
        CFreeScrollWnd::OnMouseMove(nFlags, point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestScrollWnd, CFreeScrollWnd)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

SCROLLINFO Info(int nMin, int nMax, UINT nPage, int nPos)
{
    SCROLLINFO si = {sizeof(si), SIF_ALL, nMin, nMax, nPage, nPos, nPos};
    return si;
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

class ScrollWnd : public ::testing::Test {
protected:
    // A window of that client size showing the named bars. It stays hidden:
    // a shown top-level window costs seconds to take down without a window
    // manager.
    void Make(int cx, int cy, int nBars, bool bBorder = false, bool bEndButton = false)
    {
        m_wnd.m_bBorder = bBorder;
        m_wnd.m_vBar.m_bEndButton = bEndButton;
        m_wnd.m_hBar.m_bEndButton = bEndButton;
        ASSERT_TRUE(m_wnd.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"", WS_POPUP, 100, 100, cx, cy, nullptr, nullptr));
        m_wnd.ShowBar(nBars, TRUE);
        m_wnd.RecalcScrollBarRect(cx, cy);
    }
    // Fills the vertical bar without any notice reaching the record.
    void SetVert(const SCROLLINFO& si)
    {
        m_wnd.m_vBar.m_si = si;
        m_wnd.m_vBar.m_si.nTrackPos = -1;
    }
    void TearDown() override
    {
        if (m_wnd.m_hWnd)
            m_wnd.DestroyWindow();
        ::ReleaseCapture();
    }

    CFakeInput m_input;
    CTestScrollWnd m_wnd;
};

CRect VertPart(int x0, int y0, int y1)
{
    return CRect(x0, y0, x0 + 14, y1);
}

} // namespace

// Part rectangles of a vertical bar 14 pixels wide, along y in client
// coordinates.
TEST_F(ScrollWnd, VerticalPartGeometry)
{
    struct Case {
        const char* name;
        int cy;
        bool bBorder, bEnd;
        SCROLLINFO si;
        int up0, up1, pageUp1, thumb1, pageDown1, down0, down1;
        int bottom0, bottom1;
    };
    // track = length - 2 x 14 (- 14 with the end button); thumb = page x
    // track / range, at least 9; offset = pos x free / (max - page - min).
    const Case kCases[] = {
        {"top of a long range", 200, false, false, Info(0, 999, 100, 0), 0, 14, 14, 31, 186, 186, 200, 0, 0},
        {"end of the range", 200, false, false, Info(0, 999, 100, 899), 0, 14, 169, 186, 186, 186, 200, 0, 0},
        {"minimum thumb", 200, false, false, Info(0, 9999, 10, 5000), 0, 14, 95, 104, 186, 186, 200, 0, 0},
        {"nothing to scroll", 200, false, false, Info(0, 100, 100, 0), 0, 14, 100, 100, 186, 186, 200, 0, 0},
        {"arrows share an empty track", 20, false, false, Info(0, 999, 100, 0), 0, 10, 10, 10, 10, 10, 20, 0, 0},
        {"track too short for a thumb", 36, false, false, Info(0, 999, 100, 0), 0, 14, 14, 14, 22, 22, 36, 0, 0},
        {"end button", 200, false, true, Info(0, 999, 100, 0), 0, 14, 14, 29, 172, 172, 186, 186, 200},
        {"one-pixel border", 200, true, false, Info(0, 999, 100, 0), 1, 15, 15, 31, 184, 184, 198, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Make(100, c.cy, SB_VERT, c.bBorder, c.bEnd);
        SCROLLINFO si = c.si;
        si.nTrackPos = -1;
        int x0 = c.bBorder ? 85 : 86;
        EXPECT_EQ(VertPart(x0, c.up0, c.up1), m_wnd.GetPartRect(SB_LINEUP, si, false));
        EXPECT_EQ(si.nPos, si.nTrackPos) << "an idle track position takes the position";
        EXPECT_EQ(VertPart(x0, c.up1, c.pageUp1), m_wnd.GetPartRect(SB_PAGEUP, si, false));
        EXPECT_EQ(VertPart(x0, c.pageUp1, c.thumb1), m_wnd.GetPartRect(SB_THUMBTRACK, si, false));
        EXPECT_EQ(VertPart(x0, c.thumb1, c.pageDown1), m_wnd.GetPartRect(SB_PAGEDOWN, si, false));
        EXPECT_EQ(VertPart(x0, c.down0, c.down1), m_wnd.GetPartRect(SB_LINEDOWN, si, false));
        CRect rcBottom = m_wnd.GetPartRect(SB_BOTTOM, si, false);
        if (c.bEnd)
            EXPECT_EQ(VertPart(x0, c.bottom0, c.bottom1), rcBottom);
        else
            EXPECT_TRUE(rcBottom.IsRectNull());
        m_wnd.DestroyWindow();
    }
}

TEST_F(ScrollWnd, HorizontalBarAndBothBars)
{
    Make(200, 100, SB_HORZ);
    SCROLLINFO si = Info(0, 999, 100, 899);
    EXPECT_EQ(CRect(169, 86, 186, 100), m_wnd.GetPartRect(SB_THUMBTRACK, si, true));
    EXPECT_EQ(CRect(186, 86, 200, 100), m_wnd.GetPartRect(SB_LINEDOWN, si, true));
    m_wnd.DestroyWindow();

    // With both bars each loses the corner square, and the view both strips.
    Make(200, 150, SB_BOTH);
    EXPECT_EQ(136, m_wnd.m_vBar.m_nLength);
    EXPECT_EQ(186, m_wnd.m_hBar.m_nLength);
    EXPECT_EQ(CRect(186, 0, 200, 136), CRect(m_wnd.m_vBar.m_rcBar));
    EXPECT_EQ(CRect(0, 136, 186, 150), CRect(m_wnd.m_hBar.m_rcBar));
    CRect rcView;
    m_wnd.GetViewRect(&rcView);
    EXPECT_EQ(CRect(0, 0, 186, 136), rcView);
}

TEST_F(ScrollWnd, HitTestFindsThePartUnderAPoint)
{
    struct Case {
        const char* name;
        int cy;
        bool bEnd;
        int y;
        UINT expected;
    };
    const UINT kNone = static_cast<UINT>(-1);
    const Case kCases[] = {
        {"above the bar", 200, false, -1, kNone},      {"first arrow", 200, false, 5, SB_LINEUP},
        {"thumb", 200, false, 20, SB_THUMBTRACK},      {"track after the thumb", 200, false, 100, SB_PAGEDOWN},
        {"second arrow", 200, false, 190, SB_LINEDOWN}, {"past the bar", 200, false, 200, kNone},
        {"arrow before the end button", 200, true, 180, SB_LINEDOWN}, {"end button", 200, true, 195, SB_BOTTOM},
        {"upper half of an empty track", 20, false, 9, SB_LINEUP},     {"lower half", 20, false, 10, SB_LINEDOWN},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Make(100, c.cy, SB_VERT, false, c.bEnd);
        SCROLLINFO si = Info(0, 999, 100, 0);
        si.nTrackPos = -1;
        EXPECT_EQ(c.expected, m_wnd.HitTestBar(CPoint(90, c.y), si, false));
        m_wnd.DestroyWindow();
    }
    // The thumb follows the track position while it is set.
    Make(100, 200, SB_VERT);
    SCROLLINFO si = Info(0, 999, 100, 0);
    si.nTrackPos = 899;
    EXPECT_EQ(static_cast<UINT>(SB_PAGEUP), m_wnd.HitTestBar(CPoint(90, 20), si, false));
    EXPECT_EQ(static_cast<UINT>(SB_THUMBTRACK), m_wnd.HitTestBar(CPoint(90, 175), si, false));
}

TEST_F(ScrollWnd, SetScrollInfoLowersPositionsPastTheEndAndSaysSo)
{
    Make(100, 200, SB_BOTH);
    // A whole record is checked against the range held before it.
    SCROLLINFO si = Info(0, 100, 10, 50);
    EXPECT_TRUE(m_wnd.SetScrollInfo(SB_VERT, &si, TRUE));
    EXPECT_EQ(0, m_wnd.m_vBar.m_si.nPos);
    EXPECT_EQ(100, m_wnd.m_vBar.m_si.nMax);
    si.nPos = 95;
    m_wnd.SetScrollInfo(SB_VERT, &si, TRUE);
    EXPECT_EQ(90, m_wnd.m_vBar.m_si.nPos);
    EXPECT_EQ(90, m_wnd.m_vBar.m_si.nTrackPos);
    EXPECT_EQ((std::vector<stNotice>{m_wnd.V(SB_THUMBPOSITION, 0), m_wnd.V(SB_THUMBPOSITION, 90)}), m_wnd.m_notices);

    // Single fields: the position against the current range, no lower bound.
    m_wnd.m_notices.clear();
    SCROLLINFO pos = {sizeof(pos), SIF_POS, 0, 0, 0, 120, 0};
    m_wnd.SetScrollInfo(SB_VERT, &pos, FALSE);
    EXPECT_EQ(90, m_wnd.m_vBar.m_si.nPos);
    pos.nPos = -5;
    m_wnd.SetScrollInfo(SB_VERT, &pos, FALSE);
    EXPECT_EQ(-5, m_wnd.m_vBar.m_si.nPos);
    SCROLLINFO track = {sizeof(track), SIF_TRACKPOS, 0, 0, 0, 0, 500};
    m_wnd.SetScrollInfo(SB_VERT, &track, FALSE);
    EXPECT_EQ(90, m_wnd.m_vBar.m_si.nTrackPos);
    EXPECT_EQ((std::vector<stNotice>{m_wnd.V(SB_THUMBPOSITION, 90)}), m_wnd.m_notices);

    // Positions beyond 16 bits are kept whole; the message carries a copy.
    m_wnd.m_notices.clear();
    SCROLLINFO big = Info(0, 200000, 100, 0);
    m_wnd.SetScrollInfo(SB_HORZ, &big, TRUE);
    big.nPos = 150000;
    m_wnd.SetScrollInfo(SB_HORZ, &big, TRUE);
    EXPECT_EQ(150000, m_wnd.m_hBar.m_si.nPos);
    EXPECT_TRUE(m_wnd.m_notices.empty());

    EXPECT_FALSE(m_wnd.SetScrollInfo(SB_CTL, &si, TRUE));
    EXPECT_FALSE(m_wnd.SetScrollInfo(SB_VERT, nullptr, TRUE));
}

TEST_F(ScrollWnd, GrowingContentKeepsADragAtTheEnd)
{
    Make(100, 200, SB_VERT);
    SetVert(Info(0, 1000, 100, 880));
    m_wnd.m_vBar.m_bDragging = true;
    SCROLLINFO range = {sizeof(range), SIF_RANGE, 0, 1500, 0, 0, 0};
    m_wnd.SetScrollInfo(SB_VERT, &range, FALSE);
    EXPECT_EQ(1400, m_wnd.m_vBar.m_si.nPos);
    EXPECT_EQ(1400, m_wnd.m_vBar.m_si.nTrackPos);
    // Further from the end, the position stays.
    SetVert(Info(0, 1000, 100, 500));
    range.nMax = 2000;
    m_wnd.SetScrollInfo(SB_VERT, &range, FALSE);
    EXPECT_EQ(500, m_wnd.m_vBar.m_si.nPos);
    EXPECT_EQ(2000, m_wnd.m_vBar.m_si.nMax);

    // An owner that lets the base move the position refuses outside moves
    // of a dragged bar.
    m_wnd.m_bOwnerCommitsPos = false;
    SCROLLINFO pos = {sizeof(pos), SIF_POS | SIF_PAGE, 0, 0, 50, 10, 0};
    EXPECT_TRUE(m_wnd.SetScrollInfo(SB_VERT, &pos, FALSE));
    EXPECT_EQ(500, m_wnd.m_vBar.m_si.nPos);
    EXPECT_EQ(100u, m_wnd.m_vBar.m_si.nPage) << "refused whole";
    EXPECT_EQ(-1, m_wnd.SetScrollPos(SB_VERT, 10));
    EXPECT_EQ(500, m_wnd.m_vBar.m_si.nPos);
}

TEST_F(ScrollWnd, SetScrollPosAnswersThePreviousPosition)
{
    Make(200, 200, SB_BOTH);
    SetVert(Info(0, 100, 10, 20));
    m_wnd.m_hBar.m_si = Info(0, 100, 10, 20);
    // The vertical bar always tells its owner; the horizontal one only of a
    // lowered position.
    EXPECT_EQ(20, m_wnd.SetScrollPos(SB_VERT, 30));
    EXPECT_EQ(30, m_wnd.SetScrollPos(SB_VERT, 95));
    EXPECT_EQ(20, m_wnd.SetScrollPos(SB_HORZ, 40));
    EXPECT_EQ(40, m_wnd.SetScrollPos(SB_HORZ, 95));
    EXPECT_EQ(90, m_wnd.m_vBar.m_si.nPos);
    EXPECT_EQ(90, m_wnd.m_hBar.m_si.nTrackPos);
    EXPECT_EQ((std::vector<stNotice>{m_wnd.V(SB_THUMBPOSITION, 30), m_wnd.V(SB_THUMBPOSITION, 90), m_wnd.H(SB_THUMBPOSITION, 90)}),
              m_wnd.m_notices);
    EXPECT_EQ(0, m_wnd.SetScrollPos(SB_CTL, 5));

    struct Case {
        int nMax;
        UINT nPage;
        int nPos;
        bool atEnd;
    };
    const Case kEnd[] = {{1000, 0, 0, true}, {1000, 100, 860, true}, {1000, 100, 859, false}};
    for (const Case& c : kEnd) {
        SetVert(Info(0, c.nMax, c.nPage, c.nPos));
        EXPECT_EQ(c.atEnd, m_wnd.IsScrollAtEnd(SB_VERT)) << c.nPos;
    }
    EXPECT_FALSE(m_wnd.IsScrollAtEnd(SB_BOTH));
}

TEST_F(ScrollWnd, HeldArrowRepeatsOnTheDrivenClock)
{
    Make(100, 200, SB_VERT);
    SetVert(Info(0, 1000, 100, 0));
    m_wnd.m_bMoveOnNotice = true;
    HWND h = m_wnd.m_hWnd;
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 190));
    EXPECT_EQ(std::vector<stNotice>{m_wnd.V(SB_LINEDOWN, 0)}, std::vector<stNotice>{m_wnd.m_notices.front()});
    EXPECT_EQ(500u, m_input.Interval(h, CFreeScrollWnd::TIMER_FIRST_REPEAT));
    EXPECT_EQ(h, ::GetCapture());

    auto lineDowns = [&] { return m_wnd.Count(SB_LINEDOWN); };
    m_input.Advance(499);
    EXPECT_EQ(1, lineDowns());
    // The first repeat after half a second, then one every 100 ms.
    m_input.Advance(1);
    EXPECT_EQ(2, lineDowns());
    EXPECT_FALSE(m_input.Armed(h, CFreeScrollWnd::TIMER_FIRST_REPEAT));
    EXPECT_EQ(100u, m_input.Interval(h, CFreeScrollWnd::TIMER_REPEAT));
    m_input.Advance(300);
    EXPECT_EQ(5, lineDowns());
    EXPECT_EQ(50, m_wnd.m_vBar.m_si.nPos);

    // Off the arrow with the button held: paused, the timer still armed.
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 100));
    EXPECT_TRUE(m_wnd.m_vBar.m_bOutside);
    m_input.Advance(300);
    EXPECT_EQ(5, lineDowns());
    EXPECT_TRUE(m_input.Armed(h, CFreeScrollWnd::TIMER_REPEAT));
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 190));
    m_input.Advance(100);
    EXPECT_EQ(6, lineDowns());

    // The release stops it.
    m_wnd.SendMessage(WM_LBUTTONUP, 0, At(90, 190));
    EXPECT_FALSE(m_input.Armed(h, CFreeScrollWnd::TIMER_REPEAT));
    EXPECT_FALSE(m_wnd.m_vBar.m_bPressed);
    EXPECT_EQ(static_cast<UINT>(-1), m_wnd.m_vBar.m_uClicked);
    EXPECT_NE(h, ::GetCapture());
    m_input.Advance(1000);
    EXPECT_EQ(6, lineDowns());
}

TEST_F(ScrollWnd, RepetitionEndsAtTheTopAndWhereTheThumbMeetsTheCursor)
{
    Make(100, 200, SB_VERT);
    HWND h = m_wnd.m_hWnd;
    m_wnd.m_bMoveOnNotice = true;

    // Already at the top: the press still asks once, the repeat stops itself.
    SetVert(Info(0, 1000, 100, 0));
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 5));
    m_input.Advance(500);
    EXPECT_FALSE(m_input.Armed(h, CFreeScrollWnd::TIMER_REPEAT));
    EXPECT_EQ(1, m_wnd.Count(SB_LINEUP));
    m_wnd.SendMessage(WM_LBUTTONUP, 0, At(90, 5));

    // Holding the track below the thumb pages until the thumb is under the cursor.
    m_wnd.m_notices.clear();
    m_input.PlaceCursor(h, CPoint(90, 120));
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 120));
    m_input.Advance(500 + 100 * 10);
    EXPECT_FALSE(m_input.Armed(h, CFreeScrollWnd::TIMER_REPEAT));
    SCROLLINFO si = m_wnd.m_vBar.m_si;
    EXPECT_TRUE(m_wnd.GetPartRect(SB_THUMBTRACK, si, false).PtInRect(CPoint(90, 120)));
    size_t nPages = m_wnd.m_notices.size();
    EXPECT_GE(nPages, 3u);
    m_input.Advance(1000);
    EXPECT_EQ(nPages, m_wnd.m_notices.size()) << "stopped for good during this press";
}

TEST_F(ScrollWnd, ThumbDragTracksAndEndsWithThePosition)
{
    Make(100, 200, SB_VERT);
    SetVert(Info(0, 999, 100, 0));
    m_wnd.m_bMoveOnNotice = true;
    // Thumb at [14, 31); free track 172 - 17 = 155 for a span of 900.
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 20));
    EXPECT_TRUE(m_wnd.m_vBar.m_bDragging);
    EXPECT_EQ(static_cast<UINT>(-1), m_wnd.m_vBar.m_uClicked);
    EXPECT_TRUE(m_wnd.m_notices.empty());

    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 51));  // 31 pixels: 900 x 31 / 155 = 180
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 51));  // no change, no notice
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 0xFFF0));  // above the window: dropped
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 400));     // beyond the end: clamped
    EXPECT_EQ((std::vector<stNotice>{m_wnd.V(SB_THUMBTRACK, 180), m_wnd.V(SB_THUMBPOSITION, 180), m_wnd.V(SB_THUMBTRACK, 900),
                                     m_wnd.V(SB_THUMBPOSITION, 899)}),
              m_wnd.m_notices);
    EXPECT_EQ(899, m_wnd.m_vBar.m_si.nPos);
    EXPECT_TRUE(m_wnd.m_mouse.empty()) << "moves of a busy bar never reach the owner's handlers";

    m_wnd.m_notices.clear();
    m_wnd.SendMessage(WM_LBUTTONUP, 0, At(90, 400));
    EXPECT_FALSE(m_wnd.m_vBar.m_bDragging);
    EXPECT_EQ(-1, m_wnd.m_vBar.m_si.nTrackPos);
    EXPECT_EQ(std::vector<stNotice>{m_wnd.V(SB_THUMBPOSITION, 899)}, m_wnd.m_notices);

    // An owner that lets the base move the position sees it follow the drag.
    m_wnd.m_bOwnerCommitsPos = false;
    m_wnd.m_bMoveOnNotice = false;
    SetVert(Info(0, 999, 100, 0));
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 20));
    m_wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 51));
    EXPECT_EQ(180, m_wnd.m_vBar.m_si.nPos);
    m_wnd.SendMessage(WM_LBUTTONUP, 0, At(90, 51));
}

TEST_F(ScrollWnd, OtherButtonsOnABarAreSwallowed)
{
    Make(100, 200, SB_VERT);
    SetVert(Info(0, 999, 100, 0));
    EXPECT_EQ(1, m_wnd.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(90, 100)));
    EXPECT_EQ(1, m_wnd.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(90, 100)));
    m_wnd.SendMessage(WM_RBUTTONUP, 0, At(90, 100));
    EXPECT_EQ(std::vector<UINT>{WM_RBUTTONUP}, m_wnd.m_mouse);
    // In the view they reach the owner.
    m_wnd.m_mouse.clear();
    m_wnd.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(40, 100));
    m_wnd.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(40, 100));
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDBLCLK, WM_RBUTTONDOWN}), m_wnd.m_mouse);
    // A press in the view is not a bar press.
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 100));
    EXPECT_FALSE(m_wnd.IsBarBusy());
    EXPECT_TRUE(m_wnd.m_notices.empty());
}

TEST_F(ScrollWnd, EachWheelMessageIsOneLine)
{
    Make(100, 200, SB_VERT);
    for (short delta : {short(WHEEL_DELTA), short(1), short(-3 * WHEEL_DELTA)})
        m_wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), At(150, 150));
    EXPECT_EQ((std::vector<stNotice>{m_wnd.V(SB_LINEUP, 0, false), m_wnd.V(SB_LINEUP, 0, false), m_wnd.V(SB_LINEDOWN, 0, false)}),
              m_wnd.m_notices);
}

TEST_F(ScrollWnd, EndButtonAsksForTheEnd)
{
    Make(100, 200, SB_VERT, false, true);
    SetVert(Info(0, 999, 100, 0));
    m_wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 195));
    EXPECT_EQ(std::vector<stNotice>{m_wnd.V(SB_BOTTOM, 0, false)}, m_wnd.m_notices);
    EXPECT_FALSE(m_input.Armed(m_wnd.m_hWnd, CFreeScrollWnd::TIMER_FIRST_REPEAT));
    m_wnd.SendMessage(WM_LBUTTONUP, 0, At(90, 195));
    EXPECT_FALSE(m_wnd.IsBarBusy());
}

TEST_F(ScrollWnd, BarsPaintFromTheSkinGrid)
{
    TestSkins();
    // Both bars, a thumb in the middle of each; the vertical one with an end
    // button, its thumb hot and its first arrow pressed.
    Make(180, 140, SB_BOTH, false, false);
    m_wnd.m_vBar.m_bEndButton = true;
    SetVert(Info(0, 999, 250, 400));
    m_wnd.m_hBar.m_si = Info(0, 99, 30, 60);
    m_wnd.m_vBar.m_bThumbHot = true;
    m_wnd.m_vBar.m_bPressed = true;
    m_wnd.m_vBar.m_uClicked = SB_LINEUP;
    m_wnd.ShowWindow(SW_SHOWNOACTIVATE);
    m_wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPending();
    CPixelBuffer shot = CaptureWindow(m_wnd.m_hWnd);
    EXPECT_TRUE(MatchesReference(shot, L"ScrollWnd_bars", {8, 20}));

    // Cells by column and row: pressed first arrow (0, 2), hot thumb (2, 1),
    // the corner from the horizontal track (8, 0).
    CPixelBuffer grid = CPixelBuffer::FromBitmap(CFreeUIHelper::s_ScrollBar.hCopy);
    EXPECT_EQ(grid.Pixel(0 * 14 + 7, 2 * 14 + 7), shot.Pixel(166 + 7, 0 + 7));
    SCROLLINFO si = m_wnd.m_vBar.m_si;
    CRect rcThumb = m_wnd.GetPartRect(SB_THUMBTRACK, si, false);
    EXPECT_EQ(grid.Pixel(2 * 14 + 1, 1 * 14 + 1), shot.Pixel(rcThumb.left + 1, rcThumb.top + 1));
    EXPECT_EQ(grid.Pixel(8 * 14 + 7, 7), shot.Pixel(166 + 7, 126 + 7));
    m_wnd.m_vBar.m_bPressed = false;
}
