// Calls per second from a game into the client's COM server: the test game
// runs in a process of its own and times a run of GetLogonState calls,
// each a round trip through the proxy/stub into this process, which serves
// them from its message loop as the client does. Also the time from
// starting the game to its first object. The fastest run's call should
// take at most 2 ms.
#include "Bench.h"

#include "GameServerRig.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
const long kCalls = 2000;
const int kRuns = 3;
const double kCallBoundMs = 2;
} // namespace

int main()
{
    if (FAILED(::CoInitialize(nullptr)))
        return 1;
    int nResult = 0;
    double dFastestMs = 0;
    {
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
            double dSeconds = 0;
            if (sscanf(game.ReadUntil("bench").c_str(), "bench %ld %lf", &nCalls, &dSeconds) != 2 || dSeconds <= 0) {
                fprintf(stderr, "GameCallBench: the game reported no run\n");
                nResult = 1;
                break;
            }
            game.WaitForExit(nullptr);
            const double dMs = dSeconds * 1000 / nCalls;
            dFastestMs = nRun == 0 ? dMs : std::min(dFastestMs, dMs);
            printf("run %d: game start to first object %8.1f ms; %ld calls %10.0f calls/s %8.3f ms/call\n", nRun + 1,
                   dCreated * 1000, nCalls, nCalls / dSeconds, dSeconds * 1000 / nCalls);
        }
    }
    ::CoUninitialize();
    if (nResult == 0)
        bench::Verdict("game COM call across processes, fastest run", dFastestMs, "ms", kCallBoundMs);
    return nResult;
}
