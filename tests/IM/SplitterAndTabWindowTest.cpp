// The splitter bar and the skin tab strip on a recording parent: the drag
// line, its range and the move notice; the strip's clicks, bounds and caps.
#include "IM/Skin/SkinTab.h"
#include "IM/Skin/SplitterControl.h"
#include "Support/MessagePump.h"
#include "Support/PixelBuffer.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs a splitter bar and a tab strip on a white popup whose window procedure, RecordingProc, adds
// chosen messages to g_recorded. ParentTest::SetUp empties that list, and the tests compare its
// entries with the clicks and drags they made. Mouse messages are sent, not posted, so the handler
// has finished when the call returns and pixels and positions can be read at once. Click pumps the
// queue as well, for notices that are posted.
struct stRecorded {
    UINT nMsg;
    WPARAM wParam;
    // For WM_NOTIFY this is the notification code, since the pointer that came with it need not
    // outlive the send.
    LPARAM lParam;
    int nDelta;
};

std::vector<stRecorded> g_recorded;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NOTIFY) {
        // Reads any WM_NOTIFY as the splitter's structure, so no other notifying control may be
        // placed on this parent.
        const auto* pNotify = reinterpret_cast<const stSplitterNotify*>(lParam);
        g_recorded.push_back({nMsg, wParam, static_cast<LPARAM>(pNotify->hdr.code), pNotify->nDelta});
        return 0;
    }
    // The first value has to equal WM_SKINTAB_CLICKED, or clicks on a tab would leave no entry.
    if (nMsg == WM_USER + 601 || nMsg == WM_LBUTTONDOWN)
        g_recorded.push_back({nMsg, wParam, lParam, 0});
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

class ParentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadAppResources();
        static ATOM s_atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = RecordingProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = L"RecordingParent";
            return ::RegisterClassW(&wc);
        }();
        ASSERT_TRUE(s_atom);
        g_recorded.clear();
        m_hParent = ::CreateWindowExW(0, L"RecordingParent", L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr, nullptr,
                                      nullptr);
        ASSERT_TRUE(m_hParent);
        // Attach leaves RecordingProc in charge, unlike SubclassWindow. TearDown detaches the
        // object again before it destroys the window by its handle.
        m_parent.Attach(m_hParent);
        ::UpdateWindow(m_hParent);
    }
    void TearDown() override
    {
        m_parent.Detach();
        ::DestroyWindow(m_hParent);
    }
    COLORREF ParentPixel(int x, int y)
    {
        HDC hdc = ::GetDC(m_hParent);
        COLORREF cr = ::GetPixel(hdc, x, y);
        ::ReleaseDC(m_hParent, hdc);
        return cr;
    }

    HWND m_hParent = nullptr;
    CWnd m_parent;
};

using Splitter = ParentTest;

class SkinTab : public ParentTest {
protected:
    void SetUp() override
    {
        ParentTest::SetUp();
        HWND hStatic = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 24, m_hParent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_tab.SubclassWindow(hStatic));
        // The count comes first, because SetRect and SetText refuse an index beyond it.
        m_tab.SetTabCount(3);
        for (int i = 0; i < 3; ++i) {
            // The tabs cover x 0..75, 80..155 and 160..235 of a strip 300 wide, which leaves gaps
            // of 4 and a free end for the clicks beside them.
            m_tab.SetRect(i, CRect(80 * i, 0, 80 * i + 76, 24));
            m_tab.SetText(i, i == 0 ? L"查找" : L"tab");
        }
    }
    void TearDown() override
    {
        m_tab.DestroyWindow();
        ParentTest::TearDown();
    }
    void Click(int x, int y)
    {
        m_tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PumpPending();
    }

    CSkinTab m_tab;
};

// Sends a mouse message at a point of the parent's client area.
void MouseAt(CWnd& wnd, HWND hParent, UINT nMsg, int x, int y)
{
    // Goes by way of the screen, so points keep their meaning after the bar has moved. With the
    // bar at 150, parent x 20 becomes -130, which MAKELPARAM keeps as a signed 16-bit word.
    POINT pt = {x, y};
    ::ClientToScreen(hParent, &pt);
    wnd.ScreenToClient(&pt);
    wnd.SendMessage(nMsg, nMsg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

} // namespace

TEST_F(Splitter, TheShapeDecidesTheAxisAndTheThickness)
{
    CSplitterControl vertical;
    // Set before Create, which narrows the 10 wide bar to 4. The second bar keeps the default, and
    // its 6 high rectangle comes out 1 high.
    vertical.m_nThickness = 4;
    ASSERT_TRUE(vertical.Create(CRect(150, 10, 160, 290), &m_parent, 201));
    EXPECT_EQ(CSplitterControl::SPS_VERTICAL, vertical.GetOrientation());
    CSplitterControl horizontal;
    ASSERT_TRUE(horizontal.Create(CRect(10, 200, 390, 206), &m_parent, 202));
    EXPECT_EQ(CSplitterControl::SPS_HORIZONTAL, horizontal.GetOrientation());
    CRect rcV, rcH;
    vertical.GetWindowRect(&rcV);
    horizontal.GetWindowRect(&rcH);
    EXPECT_EQ(4, rcV.Width());
    EXPECT_EQ(280, rcV.Height());
    EXPECT_EQ(1, rcH.Height());
    // A new bar has the range 0 to 0, so the drag tests set their own before they press.
    EXPECT_EQ(0, vertical.m_nMin);
    EXPECT_EQ(0, vertical.m_nMax);
}

TEST_F(Splitter, ADragStopsAtTheRangeAndTellsTheMove)
{
    CSplitterControl bar;
    ASSERT_TRUE(bar.Create(CRect(150, 10, 154, 290), &m_parent, 201));
    bar.m_nMin = 80;
    bar.m_nMax = 300;
    PumpPending();
    MouseAt(bar, m_hParent, WM_LBUTTONDOWN, 150, 100);
    EXPECT_TRUE(bar.IsDragging());
    // Column 149 is beside the bar, so black there comes from the line.
    EXPECT_EQ(RGB(0, 0, 0), ParentPixel(149, 100)) << "the line starts on the bar";
    MouseAt(bar, m_hParent, WM_MOUSEMOVE, 20, 100);
    // The cursor is at 20, but the line is held at 80: the columns on both sides of 80 are black,
    // while 80 itself and the column by the cursor are white.
    EXPECT_EQ(RGB(0, 0, 0), ParentPixel(79, 100)) << "the line stops at the minimum";
    EXPECT_EQ(RGB(0, 0, 0), ParentPixel(81, 100));
    EXPECT_EQ(RGB(255, 255, 255), ParentPixel(80, 100));
    EXPECT_EQ(RGB(255, 255, 255), ParentPixel(21, 100));
    EXPECT_EQ(RGB(255, 255, 255), ParentPixel(149, 100)) << "the old line is gone";
    MouseAt(bar, m_hParent, WM_LBUTTONUP, 20, 100);
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(RGB(255, 255, 255), ParentPixel(79, 100)) << "the release takes the line away";

    CRect rc;
    bar.GetWindowRect(&rc);
    m_parent.ScreenToClient(&rc);
    EXPECT_EQ(80, rc.left);
    ASSERT_EQ(1u, g_recorded.size());
    EXPECT_EQ(static_cast<UINT>(WM_NOTIFY), g_recorded[0].nMsg);
    EXPECT_EQ(201u, g_recorded[0].wParam);
    EXPECT_EQ(static_cast<LPARAM>(SPN_SIZED), g_recorded[0].lParam);
    // The held position counts, not the cursor's: 80 - 150 = -70, negative for a move to the left,
    // although the cursor went -130.
    EXPECT_EQ(80 - 150, g_recorded[0].nDelta);
}

TEST_F(Splitter, ReleasingWhereItStartedMovesNothing)
{
    CSplitterControl bar;
    ASSERT_TRUE(bar.Create(CRect(10, 120, 390, 124), &m_parent, 203));
    bar.m_nMin = 20;
    bar.m_nMax = 250;
    MouseAt(bar, m_hParent, WM_LBUTTONDOWN, 200, 120);
    // Far past the maximum of 250 and then back: the delta is the end less the start, 120 - 120 =
    // 0, and the notice is still sent.
    MouseAt(bar, m_hParent, WM_MOUSEMOVE, 200, 400);
    MouseAt(bar, m_hParent, WM_MOUSEMOVE, 200, 120);
    MouseAt(bar, m_hParent, WM_LBUTTONUP, 200, 120);
    ASSERT_EQ(1u, g_recorded.size());
    EXPECT_EQ(0, g_recorded[0].nDelta);
    CRect rc;
    bar.GetWindowRect(&rc);
    m_parent.ScreenToClient(&rc);
    EXPECT_EQ(120, rc.top);
}

TEST_F(SkinTab, AClickSelectsAndTellsTheParentEachTime)
{
    // The strip was created without SS_NOTIFY, and a static control without it lets mouse input
    // fall through to its parent.
    EXPECT_TRUE(m_tab.GetStyle() & SS_NOTIFY);
    Click(90, 10);
    Click(90, 10);
    ASSERT_EQ(2u, g_recorded.size());
    for (const stRecorded& r : g_recorded) {
        EXPECT_EQ(static_cast<UINT>(WM_SKINTAB_CLICKED), r.nMsg);
        EXPECT_EQ(0u, r.wParam);
        EXPECT_EQ(1, r.lParam);
    }
    EXPECT_EQ(1, m_tab.m_nSelectedTab);
}

TEST_F(SkinTab, AClickBesideTheTabsGoesToTheParentUnlessItIsMaximised)
{
    // Falls between tab 0, which ends before 76, and tab 1, which starts at 80.
    Click(78, 10);
    ASSERT_EQ(1u, g_recorded.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), g_recorded[0].nMsg);
    // The strip sits at (10, 10), so the parent's own coordinates would be (88, 20).
    EXPECT_EQ(MAKELPARAM(78, 10), g_recorded[0].lParam) << "in the strip's own coordinates";
    EXPECT_EQ(-1, m_tab.m_nSelectedTab);

    g_recorded.clear();
    ::ShowWindow(m_hParent, SW_MAXIMIZE);
    ASSERT_TRUE(::IsZoomed(m_hParent));
    Click(298, 10);
    EXPECT_TRUE(g_recorded.empty());
}

TEST_F(SkinTab, IndexesOutsideTheCountAreRefused)
{
    for (int nIndex : {-1, 3, 1000}) {
        m_tab.SetRect(nIndex, CRect(1, 2, 3, 4));
        m_tab.SetText(nIndex, L"x");
        m_tab.SetSkin(nIndex, nullptr, 1, 2, 3);
        EXPECT_EQ(CString(), m_tab.GetText(nIndex)) << nIndex;
    }
    EXPECT_EQ(CRect(160, 0, 236, 24), m_tab.GetTabRect(2)) << "the last tab is untouched";

    m_tab.m_nSelectedTab = 2;
    m_tab.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(170, 10));
    EXPECT_EQ(2, m_tab.GetHoverTab());
    // Leaves the indexes 0 and 1, so selection and hover at 2 both go back to -1. The paint that
    // follows has to manage with the smaller count.
    m_tab.SetTabCount(2);
    EXPECT_EQ(-1, m_tab.m_nSelectedTab) << "a selection beyond the new count goes";
    EXPECT_EQ(-1, m_tab.GetHoverTab());
    m_tab.SendMessage(WM_PAINT);
}

TEST_F(SkinTab, CapsKeepTheirColumnsAndTheMiddleStretches)
{
    // A 20 x 4 image whose columns are told apart by their red value.
    CClientDC screen(nullptr);
    CBitmap image;
    image.CreateCompatibleBitmap(&screen, 20, 4);
    CDC dcImage;
    dcImage.CreateCompatibleDC(&screen);
    CBitmap* pOld = dcImage.SelectObject(&image);
    // Column x gets red 10x + 5, up to 195 for column 19; (195 - 5) / 10 gives 19 back.
    for (int x = 0; x < 20; ++x)
        dcImage.FillSolidRect(x, 0, 1, 4, RGB(10 * x + 5, 0, 0));
    dcImage.SelectObject(pOld);

    CBitmap target;
    target.CreateCompatibleBitmap(&screen, 100, 4);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    pOld = dc.SelectObject(&target);
    // Caps of 6 leave source columns 6 to 13, eight of them, to fill the 88 target columns 6 to
    // 93.
    m_tab.m_nLeftCapWidth = 6;
    m_tab.m_nRightCapWidth = 6;
    m_tab.DrawTabImage(&dc, &image, CRect(0, 0, 100, 4));
    dc.SelectObject(pOld);
    CPixelBuffer pixels = CPixelBuffer::FromBitmap(static_cast<HBITMAP>(target.GetSafeHandle()));
    // The buffer holds 0xRRGGBB: the source column from the red channel.
    auto sourceColumn = [&](int x) { return static_cast<int>((((pixels.At(x, 1) >> 16) & 0xFF) - 5) / 10); };
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(x, sourceColumn(x)) << "left cap column " << x;
    // The right cap is shifted by 100 - 20 = 80: target 94 shows source 14, target 99 shows 19.
    for (int x = 94; x < 100; ++x)
        EXPECT_EQ(x - 80, sourceColumn(x)) << "right cap column " << x;
    for (int x = 6; x < 94; ++x) {
        int nSource = sourceColumn(x);
        EXPECT_GE(nSource, 6) << x;
        EXPECT_LE(nSource, 13) << x;
    }
    EXPECT_EQ(6, sourceColumn(6));
    EXPECT_EQ(13, sourceColumn(93));
}
