// Messages per second through the framework's dispatch, against a bare
// window procedure: a five-level class hierarchy whose handler sits in the
// base-most class, a message no map has (it ends in DefWindowProc), and a
// command handled by id in the base-most class; each sent through the
// system and, to show the framework's own share, with the procedure called
// straight. The windows are message-only, so no display is needed.
#include "Bench.h"

#include "Platform/Afx/Afx.h"

#include <cstdio>

namespace {
const UINT kHandled = WM_APP + 1;
const UINT kMissed = WM_APP + 2;
const UINT kCommandId = 4711;
// The ratio to a bare procedure's send a regression would cross.
const double kSentBound = 1.7;
// What the framework may add to a plain call of a procedure, in ns: the
// call alone is too short a baseline to bound a ratio to.
const double kCalledAllowanceNs = 60;

long g_nCalls = 0;

// Each level carries a few entries of its own, as the client's windows do.
class CLevel1 : public CWnd {
protected:
    afx_msg LRESULT OnHandled(WPARAM, LPARAM) { return ++g_nCalls; }
    afx_msg void OnCommandId() { ++g_nCalls; }
    afx_msg void OnSize(UINT, int, int) {}
    afx_msg void OnTimer(UINT_PTR) {}
    afx_msg LRESULT OnPrivate(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLevel1, CWnd)
    ON_MESSAGE(kHandled, OnHandled)
    ON_COMMAND(kCommandId, OnCommandId)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP + 10, OnPrivate)
END_MESSAGE_MAP()

#define BENCH_LEVEL(name, base, first) \
    class name : public base { \
    protected: \
        afx_msg LRESULT OnPrivate(WPARAM, LPARAM) { return 0; } \
        afx_msg void OnClicked() {} \
        afx_msg void OnPaint() { Default(); } \
        DECLARE_MESSAGE_MAP() \
    }; \
    BEGIN_MESSAGE_MAP(name, base) \
        ON_MESSAGE(WM_APP + (first), OnPrivate) \
        ON_MESSAGE(WM_APP + (first) + 1, OnPrivate) \
        ON_MESSAGE(WM_APP + (first) + 2, OnPrivate) \
        ON_BN_CLICKED((first), OnClicked) \
        ON_BN_CLICKED((first) + 1, OnClicked) \
        ON_WM_PAINT() \
    END_MESSAGE_MAP()

BENCH_LEVEL(CLevel2, CLevel1, 20)
BENCH_LEVEL(CLevel3, CLevel2, 30)
BENCH_LEVEL(CLevel4, CLevel3, 40)
BENCH_LEVEL(CLevel5, CLevel4, 50)

LRESULT CALLBACK BareProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg) {
    case kHandled:
        return ++g_nCalls;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCommandId) {
            ++g_nCalls;
            return 0;
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

HWND BareWindow()
{
    static HWND s_hWnd = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &BareProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AfxDispatchBenchBare";
        ::RegisterClassW(&wc);
        return ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }();
    return s_hWnd;
}

CLevel5 g_wnd;

HWND FrameworkWindow()
{
    if (!g_wnd.m_hWnd)
        g_wnd.CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    return g_wnd.m_hWnd;
}

void Send(HWND hWnd, UINT nMsg, WPARAM wParam, long rounds)
{
    for (long i = 0; i < rounds; ++i)
        ::SendMessageW(hWnd, nMsg, wParam, 0);
}

// The window procedure called straight, without the system's SendMessage:
// what the framework itself costs.
void Call(WNDPROC pfn, HWND hWnd, UINT nMsg, WPARAM wParam, long rounds)
{
    // Through a volatile pointer, so that the bare procedure is not folded
    // into the loop.
    WNDPROC volatile pfnCalled = pfn;
    for (long i = 0; i < rounds; ++i)
        pfnCalled(hWnd, nMsg, wParam, 0);
}

const char* const kBareHandled = "bare procedure, handled";
const char* const kBareMissed = "bare procedure, to DefWindowProc";
const char* const kBareCommand = "bare procedure, command";
const char* const kAfxHandled = "five levels, handler in the base";
const char* const kAfxMissed = "five levels, to DefWindowProc";
const char* const kAfxCommand = "five levels, command in the base";

bench::Register g_bareHandled(kBareHandled, [](long rounds) { Send(BareWindow(), kHandled, 0, rounds); });
bench::Register g_afxHandled(kAfxHandled, [](long rounds) { Send(FrameworkWindow(), kHandled, 0, rounds); });
bench::Register g_bareMissed(kBareMissed, [](long rounds) { Send(BareWindow(), kMissed, 0, rounds); });
bench::Register g_afxMissed(kAfxMissed, [](long rounds) { Send(FrameworkWindow(), kMissed, 0, rounds); });
bench::Register g_bareCommand(kBareCommand, [](long rounds) { Send(BareWindow(), WM_COMMAND, kCommandId, rounds); });
bench::Register g_afxCommand(kAfxCommand, [](long rounds) { Send(FrameworkWindow(), WM_COMMAND, kCommandId, rounds); });

const char* const kBareHandledCall = "bare procedure called, handled";
const char* const kBareMissedCall = "bare procedure called, to DefWindowProc";
const char* const kAfxHandledCall = "AfxWndProc called, handler in the base";
const char* const kAfxMissedCall = "AfxWndProc called, to DefWindowProc";
const char* const kAfxCommandCall = "AfxWndProc called, command in the base";

bench::Register g_bareHandledCall(kBareHandledCall, [](long rounds) { Call(&BareProc, BareWindow(), kHandled, 0, rounds); });
bench::Register g_afxHandledCall(kAfxHandledCall, [](long rounds) { Call(AfxGetAfxWndProc(), FrameworkWindow(), kHandled, 0, rounds); });
bench::Register g_bareMissedCall(kBareMissedCall, [](long rounds) { Call(&BareProc, BareWindow(), kMissed, 0, rounds); });
bench::Register g_afxMissedCall(kAfxMissedCall, [](long rounds) { Call(AfxGetAfxWndProc(), FrameworkWindow(), kMissed, 0, rounds); });
bench::Register g_afxCommandCall(kAfxCommandCall, [](long rounds) {
    Call(AfxGetAfxWndProc(), FrameworkWindow(), WM_COMMAND, kCommandId, rounds);
});

void PrintRatio(const char* pszWhat, const char* pszBare, const char* pszAfx)
{
    double bare = bench::NsPerRound(pszBare), afx = bench::NsPerRound(pszAfx);
    if (bare <= 0 || afx <= 0)
        return;
    printf("%-10s %12.0f msg/s bare %12.0f msg/s framework, framework takes %.2f times as long\n", pszWhat, 1e9 / bare, 1e9 / afx,
           afx / bare);
}
} // namespace

int main()
{
    if (!BareWindow() || !FrameworkWindow()) {
        printf("no message-only window\n");
        return 1;
    }
    bench::RunAll();
    PrintRatio("missed", kBareMissed, kAfxMissed);
    PrintRatio("command", kBareCommand, kAfxCommand);
    PrintRatio("called miss", kBareMissedCall, kAfxMissedCall);
    // What a window of the client pays on every message it is sent: guards
    // the map walk against growing into a noticeable share of a send.
    bench::Verdict("framework dispatch, five levels, sent, against a bare procedure", bench::NsPerRound(kAfxHandled), "ns/msg",
                   bench::NsPerRound(kBareHandled), bench::RatioBound{kSentBound});
    // The framework's own share without the system's send around it: guards
    // the map walk and its cache.
    bench::Verdict("AfxWndProc called, five levels, against the bare procedure called", bench::NsPerRound(kAfxHandledCall),
                   "ns/msg", bench::NsPerRound(kBareHandledCall), bench::ExcessBound{kCalledAllowanceNs});
    g_wnd.DestroyWindow();
    return 0;
}
