// Calls per second from a game into the client's COM server: the test game
// runs in a process of its own and times a run of GetLogonState calls,
// each a round trip through the proxy/stub into this process, which serves
// them from its message loop as the client does; beside them as many plain
// messages the game sends to a window of this process, the round trip
// between two processes under this Wine. Also the time from starting the
// game to its first object. The fastest run's call should take at most
// 2 ms.
#include "Bench.h"

#include "GameBenchEcho.h"
#include "GameServerRig.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
const long kCalls = 2000;
const int kRuns = 3;
const double kCallBoundMs = 2;

// The window the game's plain messages go to, answered by the default
// procedure from this thread's message loop.
class CEchoWindow {
public:
    CEchoWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kBenchEchoClass;
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowExW(0, kBenchEchoClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~CEchoWindow()
    {
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
    }
    CEchoWindow(const CEchoWindow&) = delete;
    CEchoWindow& operator=(const CEchoWindow&) = delete;

private:
    HWND m_hWnd = nullptr;
};
} // namespace

int main()
{
    if (FAILED(::CoInitialize(nullptr)))
        return 1;
    int nResult = 0;
    double dFastestMs = 0, dFastestMessageMs = 0;
    {
        const CEchoWindow echo;
        CGameServerRig rig;
        if (!rig.IsServing()) {
            fprintf(stderr, "GameCallBench: the class object could not be registered\n");
            return 1;
        }
        for (int nRun = 0; nRun < kRuns && nResult == 0; ++nRun) {
            CGameProcess game;
            const double dStart = bench::Seconds();
            if (!game.Start(rig.TableName(), L"bench", kCalls) || game.ReadUntil("created") != "created 0x00000000") {
                fprintf(stderr, "GameCallBench: the game found no client\n");
                nResult = 1;
                break;
            }
            const double dCreated = bench::Seconds() - dStart;
            long nCalls = 0;
            double dSeconds = 0, dMessageSeconds = 0;
            if (sscanf(game.ReadUntil("bench").c_str(), "bench %ld %lf %lf", &nCalls, &dSeconds, &dMessageSeconds) != 3 ||
                dSeconds <= 0 || dMessageSeconds <= 0) {
                fprintf(stderr, "GameCallBench: the game reported no run\n");
                nResult = 1;
                break;
            }
            game.WaitForExit(nullptr);
            const double dMs = dSeconds * 1000 / nCalls, dMessageMs = dMessageSeconds * 1000 / nCalls;
            dFastestMs = nRun == 0 ? dMs : std::min(dFastestMs, dMs);
            dFastestMessageMs = nRun == 0 ? dMessageMs : std::min(dFastestMessageMs, dMessageMs);
            printf("run %d: game start to first object %8.1f ms; %ld calls %10.0f calls/s %8.3f ms/call, %8.3f ms/message\n",
                   nRun + 1, dCreated * 1000, nCalls, nCalls / dSeconds, dMs, dMessageMs);
        }
    }
    ::CoUninitialize();
    if (nResult == 0)
        bench::Verdict("game COM call across processes, fastest run, against a sent message", dFastestMs, "ms", dFastestMessageMs,
                       bench::FigureBound{kCallBoundMs});
    return nResult;
}
