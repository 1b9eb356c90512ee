// The balloon over a refused control: where it stands, whom the focus
// stays with, when it goes, and how it looks.
#include "IM/Notice/BubbleTipsDlg.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The style bit is read from the window itself, so a hidden parent would not change the answer. A
// wrapper without a window counts as hidden, and the handle test comes first because GetStyle
// needs a real window.
bool IsShown(CWnd& wnd)
{
    return wnd.GetSafeHwnd() && (wnd.GetStyle() & WS_VISIBLE);
}
} // namespace

TEST(BubbleTipsPlace, StandsOnTheTargetItsPointerInsideOrRightEdgesAligned)
{
    const CSize size(189, 68);
    // The rule turns on whether the left edge exceeds the balloon's width of 189: 190 gives x =
    // 190 - 189 + 43 = 44, while 189 gives 260 - 189 = 71. The last row ends at x = -49, so the
    // result is not held to the screen.
    const struct {
        CRect rcTarget;
        CPoint expected;
    } cases[] = {
        // Further right than the balloon is wide: the pointer reaches 20 pixels in.
        {CRect(300, 200, 420, 222), CPoint(300 - 189 + 43, 200 - 68)},
        {CRect(190, 100, 260, 120), CPoint(190 - 189 + 43, 100 - 68)},
        // Not further right: right edges aligned.
        {CRect(189, 100, 260, 120), CPoint(260 - 189, 100 - 68)},
        {CRect(20, 100, 140, 122), CPoint(140 - 189, 100 - 68)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CBubbleTipsDlg::PlaceFor(c.rcTarget, size)) << c.rcTarget.left;
}

// Two edits in a popup host serve as targets. At x = 20 and x = 300 they fall under different
// placing rules for a balloon 189 wide. Focus starts in the first edit, the baseline for the focus
// tests.
class BubbleTips : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        m_hHost = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 480, 200, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < 2; ++i)
            m_hEdits[i] = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, i ? 300 : 20, 120, 120, 22, m_hHost,
                                            nullptr, nullptr, nullptr);
        ::SetForegroundWindow(m_hHost);
        ::SetFocus(m_hEdits[0]);
        PumpPending();
    }
    void TearDown() override
    {
        // The balloon goes before the host, so it never outlives the window it stood over.
        m_pBalloon.reset();
        ::DestroyWindow(m_hHost);
        PumpPending();
    }
    // FromHandle may return a temporary wrapper that MFC discards when idle, so tests fetch it
    // anew instead of keeping it across a pump.
    CWnd* Edit(int i) { return CWnd::FromHandle(m_hEdits[i]); }
    CRect RectOf(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc;
    }

    HWND m_hHost = nullptr;
    HWND m_hEdits[2] = {};
    // This is built before SetUp loads the resources, so the constructor must not need them.
    std::unique_ptr<CBubbleTipsDlg> m_pBalloon = std::make_unique<CBubbleTipsDlg>();
};

TEST_F(BubbleTips, StandsWhereItsRuleSaysOverEitherTarget)
{
    for (int i : {0, 1}) {
        m_pBalloon->ShowBubbleTips(Edit(i), false);
        const CRect rc = RectOf(*m_pBalloon);
        EXPECT_EQ(CBubbleTipsDlg::PlaceFor(RectOf(*Edit(i)), rc.Size()), rc.TopLeft()) << i;
    }
}

TEST_F(BubbleTips, WithoutActivationTheFocusStaysAndSoDoesTheBalloon)
{
    m_pBalloon->ShowBubbleTips(Edit(0), false);
    PumpPending();
    EXPECT_TRUE(IsShown(*m_pBalloon));
    EXPECT_EQ(m_hEdits[0], ::GetFocus());
    ::SetFocus(m_hEdits[1]);
    PumpPending();
    EXPECT_TRUE(IsShown(*m_pBalloon)) << "a click elsewhere leaves it";
}

TEST_F(BubbleTips, ActivatedItTakesTheFocusAndGoesWhenItLosesIt)
{
    m_pBalloon->ShowBubbleTips(Edit(1), true);
    PumpPending();
    EXPECT_TRUE(IsShown(*m_pBalloon));
    EXPECT_EQ(m_pBalloon->m_hWnd, ::GetFocus());
    ::SetForegroundWindow(m_hHost);
    ::SetFocus(m_hEdits[0]);
    PumpPending();
    EXPECT_FALSE(IsShown(*m_pBalloon));
    // Shown again without activation it stays.
    m_pBalloon->ShowBubbleTips(Edit(1), false);
    ::SetFocus(m_hEdits[0]);
    PumpPending();
    EXPECT_TRUE(IsShown(*m_pBalloon));
}

// The box with its sign, the text wrapped inside, and the pointer below.
TEST_F(BubbleTips, LooksRight)
{
    m_pBalloon->ShowBubbleTips(Edit(1), false);
    m_pBalloon->SetWindowText(L"查找的频道id不能为空，请重新输入。");
    // The text is set after showing, so an immediate repaint is forced before the picture is
    // taken.
    m_pBalloon->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(MatchesReference(CaptureWindow(m_pBalloon->m_hWnd), L"BubbleTips_balloon", {8, 20}));
}
