// The start of the client program as its user sees it: from starting
// Vorna.exe to its logon window on the screen, in a program folder of its
// own. One start to warm Wine's caches, then the median and the fastest of
// the measured ones; each start ends through the main frame's quit.
#include "Bench.h"

#include "IM/ShellServices/ShellMessages.h"
#include "Support/TempDir.h"
#include "VornaProcess.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const int kStarts = 9;

// Seconds to the logon window; negative when it did not come.
double TimeOneStart(const CVornaFolder& folder)
{
    CVornaProcess process;
    const double dStart = bench::Seconds();
    if (!process.Start(folder) || !process.WaitForLogonWindow())
        return -1;
    const double dShown = bench::Seconds() - dStart;
    ::PostMessageW(process.WaitForFrame(), WM_MAINFRAME_QUIT, 0, 0);
    process.WaitForExit();
    return dShown;
}
} // namespace

int main()
{
    HWND hProbe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!hProbe) {
        fprintf(stderr, "VornaStartBench needs a display\n");
        return bench::kNeedsDisplay;
    }
    ::DestroyWindow(hProbe);
    CTempDir temp;
    CVornaFolder folder(temp.Path());
    if (TimeOneStart(folder) < 0) {
        fprintf(stderr, "Vorna.exe showed no logon window\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < kStarts; ++i) {
        const double d = TimeOneStart(folder);
        if (d < 0) {
            fprintf(stderr, "Vorna.exe showed no logon window\n");
            return 1;
        }
        times.push_back(d);
    }
    std::sort(times.begin(), times.end());
    printf("%-40s %12.1f ms (median of %d)\n", "Vorna.exe start to logon window", times[times.size() / 2] * 1e3, kStarts);
    printf("%-40s %12.1f ms\n", "  fastest", times.front() * 1e3);
    return 0;
}
