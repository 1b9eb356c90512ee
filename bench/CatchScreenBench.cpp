// The screen capture on a 1920 x 1080 screen: from the capture hot key to
// the overlay shown and painted over the whole screen (the first drawing
// of the selection follows 200 ms later by design, and is not counted),
// ended again each round; and the picture of a selection that covers the
// whole screen, taken without the clipboard.
#include "Bench.h"

#include "IM/CatchScreen/CatchScreen.h"
#include "Support/MessagePump.h"

#include <cstdio>

namespace {
const int kWidth = 1920;
const int kHeight = 1080;
const UINT kCaptureHotKey = 1;

// The hot key reaches a window as the main window's does; it starts the
// capture without a requester.
LRESULT CALLBACK HotKeyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_HOTKEY && wParam == kCaptureHotKey)
        CCatchScreen::Launch(nullptr);
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

bool OverlayPainted()
{
    CCatchScreen* pEngine = CCatchScreen::GetSingleton();
    if (!pEngine || !pEngine->Overlay().GetSafeHwnd())
        return false;
    HWND hOverlay = pEngine->Overlay().GetSafeHwnd();
    return ::IsWindowVisible(hOverlay) && !::GetUpdateRect(hOverlay, nullptr, FALSE);
}

void Require(bool bDone, const char* pszWhat)
{
    if (bDone)
        return;
    fprintf(stderr, "CatchScreenBench: %s\n", pszWhat);
    ExitProcess(1);
}

void EndCapture()
{
    CCatchScreen::GetSingleton()->Exit();
    Require(PumpUntil([] { return CCatchScreen::GetSingleton() == nullptr; }), "the capture did not end");
}

struct CCaptureWindow {
    CCaptureWindow()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HotKeyProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CatchScreenBench";
        ::RegisterClassW(&wc);
        hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                 nullptr);
    }
    ~CCaptureWindow() { ::DestroyWindow(hWnd); }
    HWND hWnd = nullptr;
};

bench::Register toOverlay("hot key to painted overlay, 1920x1080", [](long rounds) {
    CCaptureWindow& window = bench::Shared<CCaptureWindow>();
    for (long i = 0; i < rounds; ++i) {
        ::PostMessageW(window.hWnd, WM_HOTKEY, kCaptureHotKey, 0);
        Require(PumpUntil(OverlayPainted), "the overlay was not painted");
        EndCapture();
    }
});

bench::Register wholeScreen("GetCatchScreenBmp of the whole screen", [](long rounds) {
    Require(CCatchScreen::Launch(nullptr), "no capture started");
    CCatchScreen* pEngine = CCatchScreen::GetSingleton();
    Require(PumpUntil([pEngine] { return pEngine->GetState() == CCatchScreen::STATE_SELECTING; }),
            "the selection was not prepared");
    pEngine->CatchRectTool().m_rect = CRect(0, 0, kWidth, kHeight);
    for (long i = 0; i < rounds; ++i) {
        HBITMAP hBmp = pEngine->GetCatchScreenBmp(false);
        Require(hBmp != nullptr, "no picture");
        ::DeleteObject(hBmp);
    }
    EndCapture();
});
} // namespace

int main()
{
    HWND hProbe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!hProbe) {
        fprintf(stderr, "CatchScreenBench needs a display\n");
        return bench::kNeedsDisplay;
    }
    ::DestroyWindow(hProbe);
    if (::GetSystemMetrics(SM_CXSCREEN) != kWidth || ::GetSystemMetrics(SM_CYSCREEN) != kHeight) {
        fprintf(stderr, "CatchScreenBench needs a %d x %d screen\n", kWidth, kHeight);
        return bench::kNeedsFullHDDisplay;
    }
    return bench::RunAll();
}
