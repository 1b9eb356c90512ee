// The splitter bar and the skin tab strip on a recording parent: the drag
// line, its range and the move notice; the strip's clicks, bounds and caps.
#include "IM/Skin/SplitterControl.h"
#include "Support/MessagePump.h"

#include "IMTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct stRecorded {
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    int nDelta;
};

std::vector<stRecorded> g_recorded;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NOTIFY) {
        const auto* pNotify = reinterpret_cast<const stSplitterNotify*>(lParam);
        g_recorded.push_back({nMsg, wParam, static_cast<LPARAM>(pNotify->hdr.code), pNotify->nDelta});
        return 0;
    }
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

// Sends a mouse message at a point of the parent's client area.
void MouseAt(CWnd& wnd, HWND hParent, UINT nMsg, int x, int y)
{
    POINT pt = {x, y};
    ::ClientToScreen(hParent, &pt);
    wnd.ScreenToClient(&pt);
    wnd.SendMessage(nMsg, nMsg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

} // namespace

TEST_F(Splitter, TheShapeDecidesTheAxisAndTheThickness)
{
    CSplitterControl vertical;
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
    EXPECT_EQ(RGB(0, 0, 0), ParentPixel(149, 100)) << "the line starts on the bar";
    MouseAt(bar, m_hParent, WM_MOUSEMOVE, 20, 100);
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
    EXPECT_EQ(80 - 150, g_recorded[0].nDelta);
}

TEST_F(Splitter, ReleasingWhereItStartedMovesNothing)
{
    CSplitterControl bar;
    ASSERT_TRUE(bar.Create(CRect(10, 120, 390, 124), &m_parent, 203));
    bar.m_nMin = 20;
    bar.m_nMax = 250;
    MouseAt(bar, m_hParent, WM_LBUTTONDOWN, 200, 120);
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
