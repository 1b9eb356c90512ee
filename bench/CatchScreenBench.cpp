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
#include <memory>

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

// A bitmap of the screen's size and format, selected into a memory DC of
// its own.
struct CScreenPicture {
    HDC hDC = nullptr;
    HBITMAP hBmp = nullptr;
    HGDIOBJ hOld = nullptr;
    CScreenPicture()
    {
        HDC hScreen = ::GetDC(nullptr);
        hBmp = ::CreateCompatibleBitmap(hScreen, kWidth, kHeight);
        hDC = ::CreateCompatibleDC(hScreen);
        ::ReleaseDC(nullptr, hScreen);
        hOld = ::SelectObject(hDC, hBmp);
    }
    ~CScreenPicture()
    {
        ::SelectObject(hDC, hOld);
        ::DeleteDC(hDC);
        ::DeleteObject(hBmp);
    }
    void CopyFrom(HDC hSource) { ::BitBlt(hDC, 0, 0, kWidth, kHeight, hSource, 0, 0, SRCCOPY); }
};

// The plain way to the overlay: the screen copied into a bitmap and painted
// by a bare topmost window over the whole screen.
struct CPlainOverlay {
    std::unique_ptr<CScreenPicture> pScreen;
    HWND hWnd = nullptr;
    ~CPlainOverlay() { Close(); }
    void Close()
    {
        if (hWnd)
            ::DestroyWindow(hWnd);
        hWnd = nullptr;
        pScreen.reset();
    }
};
CPlainOverlay g_plain;

LRESULT CALLBACK PlainOverlayProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    const RECT& rc = ps.rcPaint;
    ::BitBlt(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, g_plain.pScreen->hDC, rc.left, rc.top, SRCCOPY);
    ::EndPaint(hWnd, &ps);
    return 0;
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
    g_plain.pScreen = std::make_unique<CScreenPicture>();
    HDC hScreen = ::GetDC(nullptr);
    g_plain.pScreen->CopyFrom(hScreen);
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

// Rounds of the hot key to a painted window, each ended again; the time to
// the paint is added to time.
void TimeHotKey(long rounds, UINT nHotKey, bool (*pfnPainted)(), void (*pfnEnd)(), stStepTime& time)
{
    CCaptureWindow& window = bench::Shared<CCaptureWindow>();
    for (long i = 0; i < rounds; ++i) {
        double dStart = bench::Seconds();
        ::PostMessageW(window.hWnd, WM_HOTKEY, nHotKey, 0);
        Require(PumpUntil(pfnPainted), "nothing was painted after the hot key");
        time.dSeconds += bench::Seconds() - dStart;
        ++time.nRounds;
        pfnEnd();
    }
}

bench::Register toOverlay("hot key, painted overlay, end",
                          [](long rounds) { TimeHotKey(rounds, kCaptureHotKey, OverlayPainted, EndCapture, g_toOverlay); });
bench::Register toPlainOverlay("hot key, bare painted window, end", [](long rounds) {
    TimeHotKey(rounds, kPlainHotKey, PlainOverlayPainted, [] { g_plain.Close(); }, g_toPlainOverlay);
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
    CScreenPicture held;
    HDC hScreen = ::GetDC(nullptr);
    held.CopyFrom(hScreen);
    ::ReleaseDC(nullptr, hScreen);
    for (long i = 0; i < rounds; ++i) {
        double dStart = bench::Seconds();
        auto pCopy = std::make_unique<CScreenPicture>();
        pCopy->CopyFrom(held.hDC);
        g_plainCopy.dSeconds += bench::Seconds() - dStart;
        ++g_plainCopy.nRounds;
        Require(pCopy->hBmp != nullptr, "no copy");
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
    bench::Verdict("screen capture hot key to painted overlay, against a bare window", g_toOverlay.Milliseconds(), "ms",
                   g_toPlainOverlay.Milliseconds(), bench::RatioBound{kOverlayBound});
    bench::Verdict("screen capture whole-screen picture, against one copy", g_wholeScreen.Milliseconds(), "ms",
                   g_plainCopy.Milliseconds(), bench::RatioBound{kPictureBound});
    return nExit;
}
