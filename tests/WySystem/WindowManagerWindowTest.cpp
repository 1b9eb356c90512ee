/*
 * Drives real windows through CWyWindow and CWyWindowManager to see which object receives a
 * window's messages. The window class uses the manager's procedure, and AddWindow ties a handle to
 * an object, whose WindowProc and OnCommand then get the traffic. A handle without an entry falls
 * back to the default handling. The order is fixed: register the class, make the manager, create
 * the window, then add it. RemoveWindow or the window's destruction ends the tie.
 */
#include "WySystem/WyWindow.h"

#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
const wchar_t kClassName[] = L"VornaPlainWindowTest";
const UINT kPosted = WM_USER + 7;
const UINT_PTR kTimerID = 3;

// Records what reaches the object.
class CRecordingWindow : public CWyWindow {
public:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(uMsg);
        if (uMsg == WM_TIMER)
            m_timers.push_back(wParam);
        return CWyWindow::WindowProc(uMsg, wParam, lParam);
    }
    LRESULT OnCommand(WPARAM wParam, LPARAM) override
    {
        m_commands.push_back(wParam);
        // DefWindowProc answers WM_COMMAND with 0, so 42 coming back from SendMessage proves that
        // this override ran and that its result was passed on.
        return 42;
    }
    bool Saw(UINT uMsg) const
    {
        for (UINT m : m_messages)
            if (m == uMsg)
                return true;
        return false;
    }
    std::vector<UINT> m_messages;
    std::vector<WPARAM> m_timers;
    std::vector<WPARAM> m_commands;
};

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        // lpfnWndProc stays null because the manager puts in its own procedure. The class outlives
        // a single test, so later tests register it again and still need a 1.
        ASSERT_EQ(1, CWyWindowManager::RegisterClassW(&wc));
        m_pManager = Singleton<CWyWindowManager>::NewInstance();
        ASSERT_NE(nullptr, m_pManager);
    }
    // Runs after the test body has returned, so the windows local to the test are gone before the
    // manager is.
    void TearDown() override { Singleton<CWyWindowManager>::RemoveInstance(); }

    // The client's hidden timer window: created, then shown hidden.
    static void CreateHidden(CWyWindow& w)
    {
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(1, w.CreateEx(0, kClassName, L"hidden", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr));
        w.ShowWindow(SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(w.GetHwnd()));
    }

    CWyWindowManager* m_pManager = nullptr;
};
} // namespace

TEST_F(WindowManagerTest, RegisteredHiddenWindowGetsTimersPostsAndCommands)
{
    CRecordingWindow w;
    ASSERT_NO_FATAL_FAILURE(CreateHidden(w));
    EXPECT_FALSE(w.Saw(WM_CREATE));  // sent before AddWindow: default path
    ASSERT_EQ(1, m_pManager->AddWindow(w.GetHwnd(), &w));

    SetTimer(w.GetHwnd(), kTimerID, 10, nullptr);
    PostMessageW(w.GetHwnd(), kPosted, 1, 2);
    // Timer and posted messages wait in this thread's queue, so they arrive only while it is
    // pumped. The SendMessage calls further down reach the procedure directly and need no pump.
    EXPECT_TRUE(PumpUntil([&] { return !w.m_timers.empty() && w.Saw(kPosted); }));
    KillTimer(w.GetHwnd(), kTimerID);
    ASSERT_FALSE(w.m_timers.empty());
    EXPECT_EQ(kTimerID, w.m_timers.front());
    EXPECT_TRUE(w.Saw(kPosted));

    EXPECT_EQ(42, SendMessageW(w.GetHwnd(), WM_COMMAND, 1001, 0));
    EXPECT_EQ(std::vector<WPARAM>{1001}, w.m_commands);

    EXPECT_EQ(1, w.Destroy());
    EXPECT_EQ(nullptr, w.GetHwnd());
    // The entry still works while the window is being destroyed, so the object has to stay alive
    // until Destroy returns.
    EXPECT_TRUE(w.Saw(WM_DESTROY));
}

TEST_F(WindowManagerTest, SecondAddKeepsTheFirstObjectAndRemoveRestoresTheDefault)
{
    CRecordingWindow first, second;
    ASSERT_NO_FATAL_FAILURE(CreateHidden(first));
    HWND h = first.GetHwnd();
    ASSERT_EQ(1, m_pManager->AddWindow(h, &first));
    // A handle that is already taken gives 0, and the first object stays in place.
    EXPECT_EQ(0, m_pManager->AddWindow(h, &second));
    SendMessageW(h, kPosted, 0, 0);
    EXPECT_TRUE(first.Saw(kPosted));
    EXPECT_FALSE(second.Saw(kPosted));

    m_pManager->RemoveWindow(h);
    m_pManager->RemoveWindow(nullptr);
    first.m_messages.clear();
    EXPECT_EQ(0, SendMessageW(h, WM_COMMAND, 5, 0));  // DefWindowProc's answer
    EXPECT_TRUE(first.m_messages.empty());
    EXPECT_TRUE(first.m_commands.empty());
}

TEST_F(WindowManagerTest, CreateKeepsAnExistingWindowAndNeedsAClass)
{
    CRecordingWindow w;
    // Left, top, right and bottom, not a size: the window must come out 110 - 10 = 100 wide and 70
    // - 20 = 50 high.
    RECT rc = {10, 20, 110, 70};
    EXPECT_EQ(0, w.CreateEx(0, nullptr, L"x", WS_OVERLAPPED, rc, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, w.Destroy());  // nothing to destroy
    ASSERT_EQ(1, w.CreateEx(0, kClassName, L"rect", WS_POPUP, rc, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    HWND h = w.GetHwnd();
    RECT got;
    GetWindowRect(h, &got);
    EXPECT_EQ(100, got.right - got.left);
    EXPECT_EQ(50, got.bottom - got.top);
    // With a live window the call reports success but ignores the new size and title. The handle
    // compared next shows that no second window replaced the first.
    EXPECT_EQ(1, w.CreateEx(0, kClassName, L"again", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(h, w.GetHwnd());
    // Registering again changes nothing and still succeeds.
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    // A procedure set by the caller must not displace the manager's, or messages would no longer
    // reach the objects.
    wc.lpfnWndProc = DefWindowProcW;
    EXPECT_EQ(1, CWyWindowManager::RegisterClassW(&wc));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(&CWyWindowManager::WindowProc),
              reinterpret_cast<WNDPROC>(GetClassLongPtrW(h, GCLP_WNDPROC)));
}

TEST_F(WindowManagerTest, DestroyedWindowLeavesNoStaleEntry)
{
    CRecordingWindow w;
    ASSERT_NO_FATAL_FAILURE(CreateHidden(w));
    HWND h = w.GetHwnd();
    ASSERT_EQ(1, m_pManager->AddWindow(h, &w));
    ASSERT_EQ(1, w.Destroy());
    // WM_NCDESTROY is the last message a window gets, so the entry must not be dropped any earlier
    // than that.
    EXPECT_TRUE(w.Saw(WM_NCDESTROY));
    // A later window may reuse the value; the old object must not be found.
    CRecordingWindow other;
    // A taken handle would give 0, so 1 shows that the old entry is gone.
    EXPECT_EQ(1, m_pManager->AddWindow(h, &other));
    // Removes the entry before other goes out of scope, or the manager would keep a pointer to a
    // dead object.
    m_pManager->RemoveWindow(h);
}
