// An empty windowed program, as a new Windows program starts out: it
// registers its window class with an icon and the arrow cursor, shows its
// window (titled as its class), and ends once the window has been
// painted. Its start to its window shown is what
// every program with a window pays under Wine (the window library, the
// display's driver, the system's metrics and fonts), against which the
// benches measure what a program's own start adds. Started with "stay" it
// keeps its window until the window is closed: an idle program that waits
// for messages, beside which a client's idle cost is measured.
#include <windows.h>

#include <cwchar>

namespace {
bool s_bStay = false;

LRESULT CALLBACK EmptyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PAINT) {
        PAINTSTRUCT ps;
        ::BeginPaint(hWnd, &ps);
        ::EndPaint(hWnd, &ps);
        if (!s_bStay)
            ::PostQuitMessage(0);
        return 0;
    }
    if (uMsg == WM_DESTROY)
        ::PostQuitMessage(0);
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR pszCommandLine, int)
{
    s_bStay = wcscmp(pszCommandLine, L"stay") == 0;
    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = EmptyProc;
    wc.hInstance = hInstance;
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"EmptyProgram";
    ::RegisterClassExW(&wc);
    HWND hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, wc.lpszClassName, WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                  nullptr, nullptr, hInstance, nullptr);
    if (!hWnd)
        return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&msg);
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
    return 0;
}
