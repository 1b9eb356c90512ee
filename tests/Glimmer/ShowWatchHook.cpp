// A hook library the player's tests set on every thread of the display: in
// each process it is loaded into, it tells the watcher window of the test
// of every top-level window shown there. Wine gives no show events across processes;
// a window message hook sees each show where it happens.
#include <windows.h>

namespace {
const wchar_t kWatcherClass[] = L"GlimmerShowWatcher";
// What the watcher receives: wParam the window, lParam its thread.
const UINT kWindowShown = WM_APP + 71;
// Set by the test that sets the hook, and so inherited by the players it
// starts; any other process of the display refuses the library.
const wchar_t kWatchVariable[] = L"VORNA_GLIMMER_SHOW_WATCH";

// A child window shows only with its top-level window: those are counted.
bool IsShow(const CWPRETSTRUCT& call)
{
    if (::GetWindowLongPtrW(call.hwnd, GWL_STYLE) & WS_CHILD)
        return false;
    if (call.message == WM_SHOWWINDOW)
        return call.wParam != FALSE;
    if (call.message == WM_WINDOWPOSCHANGED)
        return (reinterpret_cast<const WINDOWPOS*>(call.lParam)->flags & SWP_SHOWWINDOW) != 0;
    return false;
}
} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ShowWatchProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && IsShow(*reinterpret_cast<const CWPRETSTRUCT*>(lParam))) {
        const CWPRETSTRUCT& call = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (HWND hWatcher = ::FindWindowW(kWatcherClass, nullptr))
            ::PostMessageW(hWatcher, kWindowShown, reinterpret_cast<WPARAM>(call.hwnd), ::GetCurrentThreadId());
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// A hook on every thread of the display reaches every process there, other
// tests' programs among them, where a library nobody loaded would count as
// planted. Only the watching test and the processes it started take it.
BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason != DLL_PROCESS_ATTACH)
        return TRUE;
    return ::GetEnvironmentVariableW(kWatchVariable, nullptr, 0) != 0;
}
