// The control tip: sized for its text and placed 22 pixels below the
// cursor, moved with the cursor at the same size, and painted as a framed
// box in the tooltip colours, on one cut line or wrapped.
#include "FreeUI/FreeControlTip.h"
#include "FreeUI/FreeUIHelper.h"

#include "FakeInput.h"
#include "FreeUITestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kLongText[] = L"这是一段很长的提示文字，它比提示框的最大宽度还要宽得多，所以测量时会折成好几行 and some more words";

class ControlTip : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(m_owner.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        // As the owners make it on first use.
        ASSERT_TRUE(m_tip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"FreeTip", L"", WS_POPUP | WS_CHILD, CRect(0, 0, 0, 0), &m_owner, 0));
        m_input.PlaceCursor(CPoint(400, 300));
    }
    void TearDown() override
    {
        m_tip.DestroyWindow();
        m_owner.DestroyWindow();
    }
    // The text's size as measured for the tip: wrapped at the width.
    static CSize Measured(const wchar_t* text, int nWidth)
    {
        CClientDC dc(nullptr);
        CFont* pOld = dc.SelectObject(g_pDefaultFont);
        CRect rc(0, 0, nWidth, 0);
        dc.DrawText(text, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOFULLWIDTHCHARBREAK);
        dc.SelectObject(pOld);
        return rc.Size();
    }
    CRect TipRect()
    {
        CRect rc;
        m_tip.GetWindowRect(&rc);
        return rc;
    }
    CPixelBuffer Shown()
    {
        m_tip.ShowWindow(SW_SHOWNOACTIVATE);
        m_tip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpPending();
        return CaptureWindow(m_tip.m_hWnd);
    }

    CFakeInput m_input;
    CWnd m_owner;
    CFreeControlTip m_tip;
};

} // namespace

TEST_F(ControlTip, SizedForItsTextBelowTheCursor)
{
    m_tip.m_strText = L"好友 online";
    m_tip.ShowTip();
    EXPECT_FALSE(m_tip.IsWindowVisible()) << "the owner shows it";
    CSize text = Measured(L"好友 online", 280);
    EXPECT_EQ(CRect(400, 322, 400 + text.cx + 6, 322 + text.cy + 6), TipRect());

    // A text wider than the tip is measured on several lines, at most that wide.
    m_tip.m_strText = kLongText;
    m_tip.ShowTip();
    CSize wrapped = Measured(kLongText, 280);
    EXPECT_GE(wrapped.cy, 2 * text.cy);
    EXPECT_LE(TipRect().Width(), 280 + 6);
    EXPECT_EQ(wrapped.cy + 6, TipRect().Height());

    // Following the cursor keeps the size; nothing keeps it on the screen.
    CSize size = TipRect().Size();
    m_input.PlaceCursor(CPoint(1275, 1015));
    m_tip.MoveToCursor();
    EXPECT_EQ(CRect(CPoint(1275, 1037), size), TipRect());
}

TEST_F(ControlTip, PaintsAFramedBoxInTheTooltipColours)
{
    m_tip.m_strText = L"好友 online";
    m_tip.ShowTip();
    CPixelBuffer shot = Shown();
    EXPECT_EQ(::GetSysColor(COLOR_INFOTEXT), shot.Pixel(0, 0));
    EXPECT_EQ(::GetSysColor(COLOR_INFOTEXT), shot.Pixel(shot.Width() - 1, shot.Height() - 1));
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK), shot.Pixel(1, 1));
    EXPECT_TRUE(MatchesReference(shot, L"ControlTip_short", {8, 20}));
}

TEST_F(ControlTip, LongTextIsCutOnOneLineUnlessWrapped)
{
    m_tip.m_strText = kLongText;
    m_tip.ShowTip();
    CPixelBuffer cut = Shown();
    EXPECT_TRUE(MatchesReference(cut, L"ControlTip_cut", {8, 40}));

    m_tip.m_nMaxWidth = 235;
    m_tip.m_uFormat = CFreeControlTip::FORMAT_WRAPPED;
    m_tip.ShowTip();
    m_tip.Invalidate();
    CPixelBuffer wrapped = Shown();
    EXPECT_TRUE(MatchesReference(wrapped, L"ControlTip_wrapped", {8, 40}));
    // The wrapped tip has text in its top rows; the cut one only in its middle.
    COLORREF crBack = ::GetSysColor(COLOR_INFOBK);
    int nTopRowsOfCut = cut.Width() * 8 - cut.CountColour(CRect(0, 2, cut.Width(), 10), crBack);
    int nTopRowsOfWrapped = wrapped.Width() * 8 - wrapped.CountColour(CRect(0, 2, wrapped.Width(), 10), crBack);
    EXPECT_GT(nTopRowsOfWrapped, nTopRowsOfCut);
}
