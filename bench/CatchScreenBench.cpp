// The screen capture on a 1920 x 1080 screen: from the capture hot key to
// the overlay shown and painted over the whole screen (the selection's
// first drawing follows 200 ms later by design and is not counted), each
// capture ended again after its round; and the picture of a selection that
// covers the whole screen, taken without the clipboard. The harness's
// lines also count the end of each capture and the start of the one the
// pictures are taken in; the two figures that count neither follow them,
// each beside the same work done the plain way: the screen copied into a
// bitmap and shown by a bare topmost window over the whole screen, and one
// copy of that bitmap.
#include "Bench.h"

#include "FreeUI/WyImageDll.h"
#include "IM/CatchScreen/CatchScreen.h"
#include "Support/MessagePump.h"

#include <cstdio>

namespace {
const int kWidth = 1920;
const int kHeight = 1080;
const UINT kCaptureHotKey = 1;
const UINT kPlainHotKey = 2;
// Ratios to the plain way a regression would cross: the overlay's dimmed
// copy, dialog and tool windows on top of the bare window's work, and the
// canvas presented and the edited area copied on top of the one copy.
const double kOverlayBound = 2.1;
const double kPictureBound = 6.5;

// The plain way to the overlay: the screen copied into a bitmap and painted
// by a bare topmost window over the whole screen.
struct CPlainOverlay {
    HBITMAP hScreen = nullptr;
    HWND hWnd = nullptr;
    ~CPlainOverlay() { Close(); }
    void Close()
    {
        if (hWnd)
            ::DestroyWindow(hWnd);
        if (hScreen)
            ::DeleteObject(hScreen);
        hWnd = nullptr;
        hScreen = nullptr;
    }
};
CPlainOverlay g_plain;

void PaintFrom(HDC hTarget, HBITMAP hSource, const RECT& rc)
{
    HDC hMem = ::CreateCompatibleDC(hTarget);
    HGDIOBJ hOld = ::SelectObject(hMem, hSource);
    ::BitBlt(hTarget, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMem, rc.left, rc.top, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}

LRESULT CALLBACK PlainOverlayProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    PaintFrom(hDC, g_plain.hScreen, ps.rcPaint);
    ::EndPaint(hWnd, &ps);
    return 0;
}

// A bitmap of the screen's format holding the area of hSource.
HBITMAP PlainCopy(HDC hSource, int x, int y, int cx, int cy)
{
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(nullptr, hScreen);
    HDC hMem = ::CreateCompatibleDC(hSource);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, cx, cy, hSource, x, y, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return hBmp;
}

void OpenPlainOverlay()
{
    static const ATOM s_class = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainOverlayProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CatchScreenBenchPlain";
        return ::RegisterClassW(&wc);
    }();
    HDC hScreen = ::GetDC(nullptr);
    g_plain.hScreen = PlainCopy(hScreen, 0, 0, kWidth, kHeight);
    ::ReleaseDC(nullptr, hScreen);
    g_plain.hWnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MAKEINTATOM(s_class), L"", WS_POPUP, 0, 0, kWidth,
                                     kHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::ShowWindow(g_plain.hWnd, SW_SHOW);
}

bool PlainOverlayPainted()
{
    return g_plain.hWnd && ::IsWindowVisible(g_plain.hWnd) && !::GetUpdateRect(g_plain.hWnd, nullptr, FALSE);
}

// The hot key reaches a window as the main window's does; it starts the
// capture without a requester.
LRESULT CALLBACK HotKeyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_HOTKEY && wParam == kCaptureHotKey)
        CCatchScreen::Launch(nullptr);
    if (msg == WM_HOTKEY && wParam == kPlainHotKey)
        OpenPlainOverlay();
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
    double Milliseconds() const { return nRounds > 0 ? dSeconds * 1e3 / nRounds : 0; }
};
stStepTime g_toOverlay;
stStepTime g_wholeScreen;
stStepTime g_toPlainOverlay;
stStepTime g_plainCopy;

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

bench::Register toPlainOverlay("hot key, bare painted window, end", [](long rounds) {
    CCaptureWindow& window = bench::Shared<CCaptureWindow>();
    for (long i = 0; i < rounds; ++i) {
        double dStart = bench::Seconds();
        ::PostMessageW(window.hWnd, WM_HOTKEY, kPlainHotKey, 0);
        Require(PumpUntil(PlainOverlayPainted), "the bare window was not painted");
        g_toPlainOverlay.dSeconds += bench::Seconds() - dStart;
        ++g_toPlainOverlay.nRounds;
        g_plain.Close();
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
// The plain way to the picture: one copy of a held copy of the screen.
bench::Register plainCopy("copies of a held whole screen", [](long rounds) {
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hHeld = PlainCopy(hScreen, 0, 0, kWidth, kHeight);
    HDC hHeldDC = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hHeldDC, hHeld);
    for (long i = 0; i < rounds; ++i) {
        double dStart = bench::Seconds();
        HBITMAP hBmp = PlainCopy(hHeldDC, 0, 0, kWidth, kHeight);
        g_plainCopy.dSeconds += bench::Seconds() - dStart;
        ++g_plainCopy.nRounds;
        Require(hBmp != nullptr, "no copy");
        ::DeleteObject(hBmp);
    }
    ::SelectObject(hHeldDC, hOld);
    ::DeleteDC(hHeldDC);
    ::DeleteObject(hHeld);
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
    bench::Verdict("screen capture hot key to painted overlay, against a bare window", g_toOverlay.Milliseconds(), "ms",
                   g_toPlainOverlay.Milliseconds(), bench::RatioBound{kOverlayBound});
    bench::Verdict("screen capture whole-screen picture, against one copy", g_wholeScreen.Milliseconds(), "ms",
                   g_plainCopy.Milliseconds(), bench::RatioBound{kPictureBound});
    return nExit;
}
