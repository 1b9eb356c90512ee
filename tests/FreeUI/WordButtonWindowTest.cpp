// The text button on a window of its own: caption colour and place by
// state, the mouse walking it through its states, the click reaching the
// parent, and a button whose effects are off.
#include "FreeUI/WordButton.h"

#include "FreeUITestSupport.h"
#include "PaintSupport.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

namespace {

const int kButtonId = 301;

class WordButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 120, 40));
        // A static control reports clicks to its parent only with SS_NOTIFY, so the click test
        // depends on this style.
        ASSERT_TRUE(m_button.Create(L"接收", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 70, 30), &m_parent, kButtonId));
        m_button.m_strText = L"接收";
    }
    void TearDown() override
    {
        if (m_button.m_hWnd)
            m_button.DestroyWindow();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    // Calls DrawButton directly on a canvas of its own, so a test does not have to wait for
    // WM_PAINT.
    CPixelBuffer Paint()
    {
        return PaintClient(m_button, [&](CDC* pDC) { m_button.DrawButton(pDC); });
    }

    CWnd m_parent;
    CWordButton m_button;
};

TEST_F(WordButton, StateSetsCaptionColourAndPlace)
{
    struct Case {
        int nState;
        COLORREF crCaption;
        CRect rcText;
    };
    // The button is 60 by 20, and the text keeps one pixel free on each side: (1, 1, 59, 19).
    // Pressed, the same rectangle moves by one pixel right and down to (2, 2, 60, 20).
    const Case kCases[] = {
        {CWordButton::STATE_NORMAL, RGB(0, 0, 255), CRect(1, 1, 59, 19)},
        {CWordButton::STATE_HOVER, RGB(254, 0, 0), CRect(1, 1, 59, 19)},
        {CWordButton::STATE_PRESSED, RGB(254, 0, 0), CRect(2, 2, 60, 20)},
        {CWordButton::STATE_RELEASED, RGB(0, 0, 255), CRect(1, 1, 59, 19)},
        {CWordButton::STATE_DISABLED, 0xAAAAAA, CRect(1, 1, 59, 19)},
    };
    for (const Case& c : kCases) {
        m_button.m_nState = c.nState;
        // Painted before the checks so that m_rcText belongs to the state just set.
        Paint();
        EXPECT_EQ(c.crCaption, m_button.CaptionColor()) << "state " << c.nState;
        EXPECT_EQ(c.rcText, m_button.m_rcText) << "state " << c.nState;
    }
}

TEST_F(WordButton, MouseWalksThroughTheStatesAndTheClickReachesTheParent)
{
    // Listens on the parent, where the click arrives as a command, and has to exist before the
    // first message is sent.
    CMessageRecorder recorder(m_parent.m_hWnd);
    struct Step {
        UINT nMsg;
        int nState;
    };
    // A move after the release does not bring the hover state back; only leaving returns the
    // button to normal.
    const Step kSteps[] = {{WM_MOUSEHOVER, CWordButton::STATE_HOVER}, {WM_LBUTTONDOWN, CWordButton::STATE_PRESSED},
                           {WM_LBUTTONUP, CWordButton::STATE_RELEASED}, {WM_MOUSEMOVE, CWordButton::STATE_RELEASED},
                           {WM_MOUSELEAVE, CWordButton::STATE_NORMAL}};
    for (const Step& s : kSteps) {
        // Hover and leave are sent directly, so the test needs neither a real cursor nor the hover
        // delay.
        m_button.SendMessage(s.nMsg, s.nMsg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(5, 5));
        EXPECT_EQ(s.nState, m_button.m_nState) << "after message " << s.nMsg;
    }
    EXPECT_EQ(1, recorder.CountCommand(kButtonId, STN_CLICKED));
}

TEST_F(WordButton, WithoutEffectsNothingChangesAndNoClickIsPassedOn)
{
    m_button.m_bEffects = false;
    CMessageRecorder recorder(m_parent.m_hWnd);
    // Includes a full press and release, so the zero count below shows that the click was held
    // back.
    for (UINT nMsg : {WM_MOUSEHOVER, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSELEAVE})
        m_button.SendMessage(nMsg, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(CWordButton::STATE_NORMAL, m_button.m_nState);
    EXPECT_EQ(0, recorder.CountCommand(kButtonId, STN_CLICKED));
}

TEST_F(WordButton, PaintsLikeTheReference)
{
    // Set directly, as the picture depends on the state and not on the messages leading to it.
    m_button.m_nState = CWordButton::STATE_PRESSED;
    EXPECT_TRUE(MatchesReference(Paint(), L"WordButton_pressed"));
}

} // namespace
