// The screen capture on a 1920 x 1080 screen: from the capture hot key to
// the overlay shown and painted over the whole screen (the selection's
// first drawing follows 200 ms later by design and is not counted), each
// capture ended again after its round; and the picture of a selection that
// covers the whole screen, taken without the clipboard. The harness's
// lines also count the end of each capture and the start of the one the
// pictures are taken in; the two figures that count neither follow them.
#include "Bench.h"

#include "FreeUI/WyImageDll.h"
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

// What one step took over all rounds.
struct stStepTime {
    double dSeconds = 0;
    long nRounds = 0;
    void Print(const char* pszName) const
    {
        if (nRounds > 0)
            printf("%-40s %12.1f ns/round\n", pszName, dSeconds * 1e9 / nRounds);
    }
};
stStepTime g_toOverlay;
stStepTime g_wholeScreen;

bench::Register toOverlay("hot key, painted overlay, end", [](long rounds) {
    CCaptureWindow& window = bench::Shared<CCaptureWindow>();
    for (long i = 0; i < rounds; ++i) {
        double dStart = bench::Seconds();
        ::PostMessageW(window.hWnd, WM_HOTKEY, kCaptureHotKey, 0);
        Require(PumpUntil(OverlayPainted), "the overlay was not painted");
        g_toOverlay.dSeconds += bench::Seconds() - dStart;
        ++g_toOverlay.nRounds;
        EndCapture();
    }
});

// A capture whose selection is the whole screen, ready to be taken.
struct CWholeScreenCapture {
    CWholeScreenCapture()
    {
        Require(CCatchScreen::Launch(nullptr), "no capture started");
        pEngine = CCatchScreen::GetSingleton();
        Require(PumpUntil([this] { return pEngine->GetState() == CCatchScreen::STATE_SELECTING; }),
                "the selection was not prepared");
        pEngine->CatchRectTool().m_rect = CRect(0, 0, kWidth, kHeight);
    }
    ~CWholeScreenCapture() { EndCapture(); }
    CCatchScreen* pEngine = nullptr;
};

bench::Register wholeScreen("whole-screen pictures in one capture", [](long rounds) {
    CCatchScreen* pEngine = bench::Shared<CWholeScreenCapture>().pEngine;
    for (long i = 0; i < rounds; ++i) {
        double dStart = bench::Seconds();
        HBITMAP hBmp = pEngine->GetCatchScreenBmp(false);
        g_wholeScreen.dSeconds += bench::Seconds() - dStart;
        ++g_wholeScreen.nRounds;
        Require(hBmp != nullptr, "no picture");
        ::DeleteObject(hBmp);
    }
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
    // The tool bar's buttons recolour themselves through the image library,
    // which the client loads at its start.
    if (!g_wyImageDll.Load(L"wyImage.dll")) {
        fprintf(stderr, "CatchScreenBench needs wyImage.dll beside it\n");
        return 1;
    }
    int nExit = bench::RunAll();
    g_toOverlay.Print("hot key to painted overlay, 1920x1080");
    g_wholeScreen.Print("GetCatchScreenBmp of the whole screen");
    return nExit;
}
