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

BOOL NoteMessage(MSG* pMsg)
{
    g_seen.bPress = g_seen.bPress || pMsg->message == WM_LBUTTONDOWN;
    g_seen.bRelease = g_seen.bRelease || pMsg->message == WM_LBUTTONUP;
    g_seen.bQuit = g_seen.bQuit || pMsg->message == WM_QUIT;
    return FALSE;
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

RECT RootRect(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(::GetAncestor(hWnd, GA_ROOT), &rc);
    return rc;
}
} // namespace

POINT BodyPoint(HWND hWnd)
{
    RECT rc = {};
    ::GetClientRect(hWnd, &rc);
    for (int y = 12; y < rc.bottom - 12; y += 4)
        for (int x = 12; x < rc.right - 12; x += 4)
            if (::ChildWindowFromPointEx(hWnd, {x, y}, CWP_SKIPINVISIBLE) == hWnd)
                return {x, y};
    return {0, 0};
}

SIZE DragWithPointer(HWND hPressed, POINT ptClient, SIZE travel)
{
    const HWND hRoot = ::GetAncestor(hPressed, GA_ROOT);
    ::SetWindowPos(hRoot, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hRoot);
    const RECT rcBefore = RootRect(hPressed);
    POINT ptFrom = ptClient;
    ::ClientToScreen(hPressed, &ptFrom);
    ::SetCursorPos(ptFrom.x, ptFrom.y);
    SendMouse(MOUSEEVENTF_MOVE);
    g_seen = stSeen();
    g_seen.ptTo = {ptFrom.x + travel.cx, ptFrom.y + travel.cy};
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, MoveInTheLoop);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    // Seen before its dispatch: the next look comes after the move loop.
    PumpUntil([] { return g_seen.bPress; }, kPumpWaitMs, NoteMessage);
    ::KillTimer(nullptr, nTimer);
    if (ButtonDown()) {
        SendMouse(MOUSEEVENTF_LEFTUP);
        PumpUntil([] { return g_seen.bRelease; }, kPumpWaitMs, NoteMessage);
    }
    const RECT rcAfter = RootRect(hPressed);
    return {rcAfter.left - rcBefore.left, rcAfter.top - rcBefore.top};
}

::testing::AssertionResult LatePressLetsTheQuitThrough(HWND hPressed, POINT ptClient)
{
    const RECT rcBefore = RootRect(hPressed);
    g_seen = stSeen();
    ::PostMessageW(hPressed, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    ::PostQuitMessage(0);
    if (!PumpUntil([] { return g_seen.bQuit; }, kPumpWaitMs, NoteMessage))
        return ::testing::AssertionFailure() << "the quit never reached the pump";
    const RECT rcAfter = RootRect(hPressed);
    if (!::EqualRect(&rcBefore, &rcAfter))
        return ::testing::AssertionFailure() << "the window moved";
    return ::testing::AssertionSuccess();
}
