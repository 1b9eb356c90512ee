// The painted hot-key box on a window of its own: the name it shows, its
// own caret behind the name, the notice on each key release, the disabled
// look, and what it paints.
#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/FreeUIMessages.h"
#include "FreeUI/SkinHotKeyCtrl.h"

#include "FreeUITestSupport.h"
#include "PaintSupport.h"
#include "Support/MessagePump.h"
#include "Support/MessageRecorder.h"
#include "Support/PixelBuffer.h"
#include "Support/Window/ReferenceImage.h"

#include <gtest/gtest.h>

namespace {

// Puts the control over a real system hot-key window inside a hidden parent. The skins are loaded
// first because NameSize, and with it the expected caret position, depends on g_pDefaultFont.
class HotKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSkins();
        ASSERT_TRUE(CreateTestParent(m_parent, 200, 60));
        // Created with a client edge on purpose: the first test checks that subclassing has
        // removed it.
        HWND hWnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, HOTKEY_CLASSW, L"", WS_CHILD | WS_VISIBLE, 10, 10, 150, 22, m_parent.m_hWnd,
                                      nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_box.SubclassWindow(hWnd));
    }
    void TearDown() override
    {
        // SetUp can stop halfway, so each window is checked before it is destroyed.
        if (m_box.m_hWnd)
            m_box.DestroyWindow();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }
    CPixelBuffer Paint()
    {
        return PaintClient(m_box, [&](CDC* pDC) { m_box.DrawBox(pDC); });
    }
    static CSize NameSize(const CString& name)
    {
        CClientDC dc(nullptr);
        CFont* pOld = dc.SelectObject(g_pDefaultFont);
        CSize size = dc.GetTextExtent(name);
        dc.SelectObject(pOld);
        return size;
    }

    CWnd m_parent;
    CSkinHotKeyCtrl m_box;
};

TEST_F(HotKey, EmptyBoxShowsNoneWithTheCaretTwoPixelsBehind)
{
    EXPECT_FALSE(m_box.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(CString(L"无"), m_box.ShownText());
    CSize size = NameSize(L"无");
    CRect rcCaret;
    m_box.GetCaretRect(&rcCaret);
    // The caret is one pixel wide and as tall as the text, starting at y 4. A name 12 pixels wide
    // puts it at x 18 to 19.
    EXPECT_EQ(CRect(size.cx + 6, 4, size.cx + 7, size.cy + 4), rcCaret);

    m_box.SetHotKey('K', HOTKEYF_CONTROL | HOTKEYF_ALT);
    CString name = m_box.ShownText();
    EXPECT_NE(CString(L"无"), name);
    CRect rcMoved;
    m_box.GetCaretRect(&rcMoved);
    EXPECT_EQ(NameSize(name).cx + 6, rcMoved.left) << "the caret follows the name";
    EXPECT_GT(rcMoved.left, rcCaret.left);
}

TEST_F(HotKey, OwnCaretShowsWithTheFocusAndGoesWithIt)
{
    m_box.SetFocus();
    EXPECT_TRUE(m_box.m_bCaretOn);
    CRect rcCaret;
    m_box.GetCaretRect(&rcCaret);
    CPixelBuffer on = Paint();
    // At one pixel wide, a fully painted caret has as many black pixels as it has rows.
    EXPECT_EQ(rcCaret.Height(), on.CountColour(rcCaret, 0x000000));
    // Sending the timer message directly blinks the caret without waiting for a real timer.
    m_box.SendMessage(WM_TIMER, 1);
    EXPECT_FALSE(m_box.m_bCaretOn) << "the timer blinks it";
    EXPECT_EQ(0, Paint().CountColour(rcCaret, 0x000000));
    // Turns the caret on again, so that the check after the focus change sees it go off.
    m_box.SendMessage(WM_TIMER, 1);
    m_parent.SetFocus();
    EXPECT_FALSE(m_box.m_bCaretOn);
}

TEST_F(HotKey, EveryKeyReleasePostsTheValueNotice)
{
    // Empties the queue first, so that messages left from creating the windows aren't recorded.
    PumpPending();
    CMessageRecorder recorder(m_parent.m_hWnd);
    for (int i = 0; i < 2; ++i) {
        m_box.SendMessage(WM_KEYDOWN, 'K', 0);
        m_box.SendMessage(WM_KEYUP, 'K', 0xC0000001);
    }
    // The notices are posted, not sent, and arrive only when the queue is pumped.
    PumpPending();
    EXPECT_EQ(2, recorder.Count(WM_FREEUI_VALUECHANGED)) << "also when the combination stays the same";
}

TEST_F(HotKey, DisabledBoxIsGreyWithoutTheHoverFrame)
{
    // Hover is set by hand before disabling, so the plain border colour below shows that the
    // disabled state wins over it.
    m_box.m_bHover = true;
    m_box.EnableWindow(FALSE);
    CPixelBuffer image = Paint();
    EXPECT_EQ(m_box.m_crBackDisabled, image.Pixel(100, 10));
    EXPECT_EQ(CFreeUIHelper::ColorizeColor(m_box.m_crBorderSrc), image.Pixel(50, 0));
    CRect rcText(2, 2, 40, 20);
    // Fewer background pixels than the 38 x 18 = 684 of the rectangle means that something was
    // written there.
    EXPECT_LT(image.CountColour(rcText, m_box.m_crBackDisabled), rcText.Width() * rcText.Height()) << "a name is written";
    EXPECT_EQ(0, image.CountColour(rcText, 0x000000)) << "in grey, not black";
    m_box.EnableWindow(TRUE);
    m_box.m_bHover = false;
    // The caret is switched on by hand, without the focus, to get the fixed state that the
    // reference image shows.
    m_box.m_bCaretOn = true;
    EXPECT_TRUE(MatchesReference(Paint(), L"HotKey_none_caret"));
}

} // namespace
