// The jump-to-pointer trackbar and the skinned slider on a window of their
// own: the position under a press, the posted WM_HSCROLL codes of a press,
// drag and release, the percentage tip, the thumb's place, what it paints.
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/WySliderCtrl.h"

#include "FreeUITestSupport.h"
#include "PaintSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Each test makes its sliders as children of m_parent, whose window receives the WM_HSCROLL and
// WM_FREEUI_VALUECHANGED posts. Mouse input is sent straight to the slider, so its position can be
// read at once, while the notices stay queued until Notices pumps them. Pending messages are
// therefore pumped before a recorder starts, or leftovers from the set-up could join the list
// being compared.
class Slider : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 260, 120));
    }
    void TearDown() override
    {
        // TearDown runs even after a fatal failure in SetUp, when there may be no window to
        // destroy.
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // Creates a plain trackbar and then subclasses it, so the slider class takes over a finished
    // control, and sets the range to 0 to 100. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void Make(CWySliderCtrl& slider, DWORD dwStyle = TBS_HORZ, const CRect& rc = CRect(10, 10, 210, 34))
    {
        HWND hWnd = ::CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top, rc.Width(),
                                      rc.Height(), m_parent.m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_TRUE(slider.SubclassWindow(hWnd));
        slider.SetRange(0, 100, TRUE);
    }
    // A point over the channel at that share of its length.
    static CPoint At(CWySliderCtrl& slider, double r)
    {
        CRect rc;
        slider.GetChannelRect(&rc);
        int p = rc.left + static_cast<int>(r * rc.Width());
        // A vertical trackbar reports its channel as if it lay flat, so left and right hold the
        // extent along y. The share therefore goes into y for TBS_VERT, with a fixed 5 across the
        // channel. A share above 1 gives a point past the end.
        return (slider.GetStyle() & TBS_VERT) ? CPoint(5, p) : CPoint(p, 5);
    }
    // What reached the parent by post once the pending messages are handled:
    // WM_HSCROLL as (code, position), WM_FREEUI_VALUECHANGED as (-1, 0). The
    // trackbar's own sent end-of-track notice on losing the capture is left out.
    std::vector<std::pair<int, int>> Notices(CMessageRecorder& recorder)
    {
        // Posted messages reach the window only when the queue is pumped, so the recorder's list
        // is read after this.
        PumpPending();
        std::vector<std::pair<int, int>> seen;
        for (const stSeenMessage& m : recorder.Messages()) {
            if (!m.bPosted)
                continue;
            if (m.nMsg == WM_HSCROLL)
                seen.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
            else if (m.nMsg == WM_FREEUI_VALUECHANGED)
                seen.emplace_back(-1, 0);
        }
        return seen;
    }
    static CPixelBuffer Paint(CSkinSliderCtrl& slider)
    {
        return PaintClient(slider, [&](CDC* pDC) { slider.DrawSlider(pDC); });
    }
    // A release carries no MK_LBUTTON since the button is already up; presses and moves do.
    static void Send(CWnd& wnd, UINT nMsg, CPoint pt) { wnd.SendMessage(nMsg, nMsg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y)); }

    CWnd m_parent;
};

using Notice = std::pair<int, int>;

TEST_F(Slider, PressJumpsToTheNearestValueUnderThePointer)
{
    for (DWORD dwStyle : {static_cast<DWORD>(TBS_HORZ), static_cast<DWORD>(TBS_VERT)}) {
        CWySliderCtrl slider;
        Make(slider, dwStyle, dwStyle == TBS_VERT ? CRect(10, 10, 34, 210) : CRect(10, 10, 210, 34));
        CRect rc;
        slider.GetChannelRect(&rc);
        struct Case {
            int nOffset;
            int nExpected;
        };
        const int nLength = rc.right - rc.left;
        const Case kCases[] = {{0, 0}, {nLength, 100}, {nLength / 2, (nLength / 2 * 100 + nLength / 2) / nLength}, {-40, -40 * 100 / nLength}};
        for (const Case& c : kCases) {
            // The offset runs along the channel, so it goes into y for the vertical slider,
            // counted from rc.left there too.
            CPoint pt = (dwStyle == TBS_VERT) ? CPoint(5, rc.left + c.nOffset) : CPoint(rc.left + c.nOffset, 5);
            double r = static_cast<double>(c.nOffset) / nLength;
            // Adding 0.5 before the cut rounds to the nearest value, and nothing is clamped to the
            // range: on a channel 160 pixels long, offset 80 gives 50.5 and so 50, while offset
            // -40 gives -25 + 0.5 = -24.5 and so -24.
            EXPECT_EQ(static_cast<int>(r * 100 + 0.5), slider.PositionFromPoint(pt)) << "offset " << c.nOffset << " style " << dwStyle;
        }
        PumpPending();
        CMessageRecorder recorder(m_parent.m_hWnd);
        Send(slider, WM_LBUTTONDOWN, At(slider, 0.3));
        Send(slider, WM_LBUTTONUP, At(slider, 0.3));
        int nPos = slider.GetPos();
        if (dwStyle == TBS_HORZ) {
            EXPECT_NEAR(30, nPos, 1);
        }
        // Rules out a press that moved nothing, which the comparison below would accept as
        // position 0.
        EXPECT_NE(0, nPos);
        // The press and the release each post SB_THUMBPOSITION with the same value, though the
        // release did not move the thumb.
        EXPECT_EQ((std::vector<Notice>{{SB_THUMBPOSITION, nPos}, {SB_THUMBPOSITION, nPos}}), Notices(recorder))
            << "WM_HSCROLL for vertical sliders too";
        slider.DestroyWindow();
    }
}

TEST_F(Slider, DragTracksAndReleaseSettlesWithTheValueNoticeFirst)
{
    CSkinSliderCtrl slider;
    Make(slider);
    slider.SetPos(50);
    PumpPending();
    {
        // This recorder lives only for the block, so the drag below is recorded from an empty
        // list.
        CMessageRecorder recorder(m_parent.m_hWnd);
        Send(slider, WM_LBUTTONDOWN, At(slider, 0.5));
        Send(slider, WM_LBUTTONUP, At(slider, 0.5));
        EXPECT_EQ((std::vector<Notice>{{-1, 0}}), Notices(recorder)) << "a press on the current position";
    }
    CMessageRecorder recorder(m_parent.m_hWnd);
    Send(slider, WM_LBUTTONDOWN, At(slider, 0.2));
    int nPressed = slider.GetPos();
    // Shares 1.5 and 1.8 are two different points past the end. Both leave the position at 100,
    // yet each has to post its own SB_THUMBTRACK.
    Send(slider, WM_MOUSEMOVE, At(slider, 1.5));
    Send(slider, WM_MOUSEMOVE, At(slider, 1.8));
    // The release point differs from the last move, so the release itself has to bring the thumb
    // back from 100 to about 70.
    Send(slider, WM_LBUTTONUP, At(slider, 0.7));
    int nReleased = slider.GetPos();
    // The whole list is compared, so order counts: the value notice comes ahead of the release's
    // final track and position codes. Positions are read from the slider because their rounding
    // depends on the channel length.
    EXPECT_EQ((std::vector<Notice>{{SB_THUMBPOSITION, nPressed}, {SB_THUMBTRACK, 100}, {SB_THUMBTRACK, 100}, {-1, 0},
                                   {SB_THUMBTRACK, nReleased}, {SB_THUMBPOSITION, nReleased}}),
              Notices(recorder))
        << "past the end the trackbar keeps the end and each move still tracks";
    EXPECT_FALSE(slider.m_bDragging);
}

TEST_F(Slider, TipIsThePercentOfTheMaximumTruncated)
{
    struct Case {
        int nMax, nPos;
        const wchar_t* pszTip;
    };
    // 1 of 3 is 33.3 and shows 33%; 128 of 255 is 50.2 and shows 50%. A maximum of 0 has to give
    // 0% without dividing by it.
    const Case kCases[] = {{3, 1, L"33%"}, {255, 128, L"50%"}, {255, 255, L"100%"}, {100, 0, L"0%"}, {0, 0, L"0%"}};
    CSkinSliderCtrl slider;
    Make(slider);
    slider.InitToolTip();
    for (const Case& c : kCases) {
        slider.SetRange(0, c.nMax, TRUE);
        slider.SetPos(c.nPos);
        EXPECT_EQ(CString(c.pszTip), slider.TipText()) << c.nPos << " of " << c.nMax;
    }
    // The last case left the range at 0 to 0, so a usable one is set again before the mouse is
    // tried.
    slider.SetRange(0, 255, TRUE);
    slider.SetPos(128);
    CPoint pt = slider.ThumbRect().CenterPoint();
    Send(slider, WM_LBUTTONDOWN, pt);
    Send(slider, WM_LBUTTONUP, pt);
    CString shown;
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = slider.m_hWnd;
    // With TTF_IDISHWND the tool is identified by a window handle, here the slider's own. Both
    // hwnd and uId must match the registered tool, or no text is found.
    info.uId = reinterpret_cast<UINT_PTR>(slider.m_hWnd);
    info.uFlags = TTF_IDISHWND;
    wchar_t buffer[80] = {};
    info.lpszText = buffer;
    slider.m_toolTip.SendMessage(TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(L"50%", buffer) << "the release updates the tooltip";
}

TEST_F(Slider, ThumbStaysOnTheChannelAndPaintsLikeTheReference)
{
    CSkinSliderCtrl slider;
    Make(slider);
    CRect rcChannel;
    slider.GetChannelRect(&rcChannel);
    for (int nPos : {0, 50, 100}) {
        slider.SetPos(nPos);
        CRect rcThumb = slider.ThumbRect();
        EXPECT_GE(rcThumb.left, rcChannel.left) << nPos;
        EXPECT_LE(rcThumb.right, rcChannel.right) << nPos;
    }
    slider.SetPos(0);
    // At 0 the thumb's left edge meets the channel's, and at 100 its right edge does, so the thumb
    // travels the channel's length less its own width.
    EXPECT_EQ(rcChannel.left, slider.ThumbRect().left);
    slider.SetPos(100);
    EXPECT_EQ(rcChannel.right, slider.ThumbRect().right);
    slider.SetPos(40);
    Paint(slider);
    // The compared picture comes from a second paint, so the reference must also hold for a
    // repaint.
    EXPECT_TRUE(MatchesReference(Paint(slider), L"Slider_forty"));
}

} // namespace
