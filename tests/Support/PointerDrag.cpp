#include "Support/PointerDrag.h"

#include "Support/MessagePump.h"

namespace {
// What the pump saw of the drag's messages, and where the loop's move goes.
struct stSeen {
    bool bPress = false;
    bool bRelease = false;
    bool bQuit = false;
    POINT ptTo = {};
};
stSeen g_seen;

// The quit as the test's own pump takes it, as the program's loop would.
BOOL NoteQuit(MSG* pMsg)
{
    g_seen.bQuit = g_seen.bQuit || pMsg->message == WM_QUIT;
    return FALSE;
}

// The button's messages as any loop of the thread takes them: a window's
// own loop (a modal one, or one run inside a handler) may take the press.
LRESULT CALLBACK NoteButton(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == PM_REMOVE) {
        const UINT nMsg = reinterpret_cast<const MSG*>(lParam)->message;
        g_seen.bPress = g_seen.bPress || nMsg == WM_LBUTTONDOWN;
        g_seen.bRelease = g_seen.bRelease || nMsg == WM_LBUTTONUP;
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

void SendMouse(DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = dwFlags;
    ::SendInput(1, &input, sizeof(input));
}

bool ButtonDown()
{
    return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

// Runs inside the move loop, which passes the thread's timers on: the
// pointer's travel and the release reach the loop itself.
void CALLBACK MoveInTheLoop(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(::GetCurrentThreadId(), &info) || !(info.flags & GUI_INMOVESIZE))
        return;
    ::KillTimer(nullptr, nIDEvent);
    ::SetCursorPos(g_seen.ptTo.x, g_seen.ptTo.y);
    SendMouse(MOUSEEVENTF_MOVE);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

void BringToFront(HWND hWnd)
{
    const HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    ::SetWindowPos(hRoot, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hRoot);
}

RECT RootRect(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(::GetAncestor(hWnd, GA_ROOT), &rc);
    return rc;
}
} // namespace

POINT BodyPoint(HWND hWnd)
{
    BringToFront(hWnd);
    RECT rc = {};
    ::GetClientRect(hWnd, &rc);
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x) {
            POINT ptScreen = {x, y};
            ::ClientToScreen(hWnd, &ptScreen);
            // The window's region may cut a corner away, and a skinned
            // window may take part of its client area as its caption.
            if (::ChildWindowFromPointEx(hWnd, {x, y}, CWP_SKIPINVISIBLE) == hWnd && ::WindowFromPoint(ptScreen) == hWnd &&
                ::SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y)) == HTCLIENT)
                return {x, y};
        }
    return {0, 0};
}

SIZE DragWithPointer(HWND hPressed, POINT ptClient, SIZE travel)
{
    BringToFront(hPressed);
    const RECT rcBefore = RootRect(hPressed);
    POINT ptFrom = ptClient;
    ::ClientToScreen(hPressed, &ptFrom);
    ::SetCursorPos(ptFrom.x, ptFrom.y);
    SendMouse(MOUSEEVENTF_MOVE);
    g_seen = stSeen();
    g_seen.ptTo = {ptFrom.x + travel.cx, ptFrom.y + travel.cy};
    const HHOOK hHook = ::SetWindowsHookExW(WH_GETMESSAGE, NoteButton, nullptr, ::GetCurrentThreadId());
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, MoveInTheLoop);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    // Taken before its dispatch: the next look comes after the move loop.
    PumpUntil([] { return g_seen.bPress; });
    ::KillTimer(nullptr, nTimer);
    if (ButtonDown()) {
        SendMouse(MOUSEEVENTF_LEFTUP);
        PumpUntil([] { return g_seen.bRelease; });
    }
    ::UnhookWindowsHookEx(hHook);
    const RECT rcAfter = RootRect(hPressed);
    return {rcAfter.left - rcBefore.left, rcAfter.top - rcBefore.top};
}

::testing::AssertionResult LatePressLetsTheQuitThrough(HWND hPressed, POINT ptClient)
{
    const RECT rcBefore = RootRect(hPressed);
    g_seen = stSeen();
    ::PostMessageW(hPressed, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    ::PostQuitMessage(0);
    if (!PumpUntil([] { return g_seen.bQuit; }, kPumpWaitMs, NoteQuit))
        return ::testing::AssertionFailure() << "the quit never reached the pump";
    const RECT rcAfter = RootRect(hPressed);
    if (!::EqualRect(&rcBefore, &rcAfter))
        return ::testing::AssertionFailure() << "the window moved";
    return ::testing::AssertionSuccess();
}
