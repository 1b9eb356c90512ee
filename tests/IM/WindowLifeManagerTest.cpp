/*
 * Checks that windows listed under an id are destroyed together when that id is closed, and that
 * the manager copes with lists that have changed meanwhile. The tests make hidden message-only
 * windows, list them and read the order of destruction from the recorded WM_DESTROY messages. A
 * hook in the window procedure lets a test act in the middle of a close. The fixture destroys
 * whatever a test leaves behind.
 */
#include "IM/Managers/WindowLifeManager.h"

#include "Support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs while the window with this handle is being destroyed.
std::function<void(HWND)> g_onDestroy;

LRESULT CALLBACK TestWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_DESTROY && g_onDestroy)
        g_onDestroy(hWnd);
    return DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// Message-only windows: destroying them needs no display.
HWND MakeWindow()
{
    // Registered once, on the first call; a second registration of the same name would fail. If it
    // fails, every call gives null.
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TestWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VornaWindowLifeTest";
        return RegisterClassW(&wc);
    }();
    return atom ? CreateWindowExW(0, L"VornaWindowLifeTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)
                : nullptr;
}

std::vector<HWND> DestroyedInOrder(const CMessageRecorder& recorder)
{
    std::vector<HWND> order;
    for (const stSeenMessage& seen : recorder.Messages()) {
        if (seen.nMsg == WM_DESTROY)
            order.push_back(seen.hWnd);
    }
    return order;
}

class WindowLifeManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The hook refers to local variables of the finished test, so it must go before any window
        // left over is destroyed.
        g_onDestroy = nullptr;
        for (HWND hWnd : m_made) {
            if (IsWindow(hWnd))
                DestroyWindow(hWnd);
        }
    }
    HWND Make()
    {
        HWND hWnd = MakeWindow();
        m_made.push_back(hWnd);
        return hWnd;
    }

    CWindowLifeManager m_manager;
    std::vector<HWND> m_made;
};

TEST_F(WindowLifeManagerTest, ClosingAnIdDestroysItsWindowsOnceInOrder)
{
    HWND a = Make(), b = Make(), c = Make(), other = Make();
    ASSERT_TRUE(a && b && c && other);
    m_manager.AddWindow(7, b);
    m_manager.AddWindow(7, a);
    m_manager.AddWindow(7, b);
    m_manager.AddWindow(8, other);
    m_manager.AddWindow(7, c);

    CMessageRecorder recorder;
    m_manager.CloseWindows(7);
    // The second listing of b neither moves it nor destroys it twice: b, a, b, c closes as b, a,
    // c.
    EXPECT_EQ((std::vector<HWND>{b, a, c}), DestroyedInOrder(recorder));
    EXPECT_FALSE(IsWindow(a) || IsWindow(b) || IsWindow(c));
    EXPECT_TRUE(IsWindow(other));

    recorder.Clear();
    m_manager.CloseWindows(7);
    m_manager.CloseWindows(99);
    EXPECT_TRUE(DestroyedInOrder(recorder).empty());
}

TEST_F(WindowLifeManagerTest, WindowClosedMeanwhileIsSkipped)
{
    HWND a = Make(), b = Make();
    m_manager.AddWindow(3, a);
    m_manager.AddWindow(3, b);
    DestroyWindow(a);

    // Started after a was destroyed, so that only what the manager does is recorded.
    CMessageRecorder recorder;
    m_manager.CloseWindows(3);
    EXPECT_EQ((std::vector<HWND>{b}), DestroyedInOrder(recorder));
}

TEST_F(WindowLifeManagerTest, WindowListedWhileItsIdClosesWaitsForTheNextClose)
{
    HWND a = Make(), b = Make(), late = Make();
    m_manager.AddWindow(5, a);
    m_manager.AddWindow(5, b);
    // Adds to the very list being closed, so CloseWindows() must not depend on that list staying
    // unchanged while it destroys windows.
    g_onDestroy = [&](HWND hWnd) {
        if (hWnd == a)
            m_manager.AddWindow(5, late);
    };

    m_manager.CloseWindows(5);
    EXPECT_FALSE(IsWindow(a) || IsWindow(b));
    EXPECT_TRUE(IsWindow(late));
    m_manager.CloseWindows(5);
    EXPECT_FALSE(IsWindow(late));
}

TEST(WindowLifeManager, DestroyingTheManagerLeavesTheWindows)
{
    HWND hWnd = MakeWindow();
    {
        CWindowLifeManager manager;
        manager.AddWindow(1, hWnd);
    }
    // The manager only lists handles and does not own the windows, so the test destroys this one
    // itself.
    EXPECT_TRUE(IsWindow(hWnd));
    DestroyWindow(hWnd);
}

} // namespace
