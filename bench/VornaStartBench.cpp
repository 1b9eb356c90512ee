// The start of the client program as its user sees it: from starting
// Vorna.exe to its logon window shown, in a program folder of its own.
// One start to warm Wine's caches, then the median and the fastest of the
// measured ones; each start ends through the main frame's quit. Before
// each start the empty windowed program starts to its window shown, timed
// the same way (bench::SecondsToShownWindow): what any program with a
// window pays under this Wine. The client should take at most one and a
// half times as long.
#include "Bench.h"

#include "IM/ShellServices/ShellMessages.h"
#include "Support/TempDir.h"
#include "VornaProcess.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const int kStarts = 9;
const double kEmptyRatio = 1.5;
const double kStartLimitSeconds = 20;

// Seconds to the logon window; negative when it did not come.
double TimeOneStart(const CVornaFolder& folder)
{
    CVornaProcess process;
    const double dStart = bench::Seconds();
    if (!process.Start(folder))
        return -1;
    const double dShown = bench::SecondsToShownWindow(process.GetProcessID(), kLogonTitle, dStart, kStartLimitSeconds);
    if (dShown < 0)
        return -1;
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
    if (bench::EmptyProgramStart() < 0 || TimeOneStart(folder) < 0) {
        fprintf(stderr, "the empty program did not end or Vorna.exe showed no logon window\n");
        return 1;
    }
    std::vector<double> times, empties;
    for (int i = 0; i < kStarts; ++i) {
        const double dEmpty = bench::EmptyProgramStart(), d = TimeOneStart(folder);
        if (dEmpty < 0 || d < 0) {
            fprintf(stderr, "the empty program did not end or Vorna.exe showed no logon window\n");
            return 1;
        }
        empties.push_back(dEmpty);
        times.push_back(d);
    }
    printf("%-40s %12.1f ms\n", "  fastest", *std::min_element(times.begin(), times.end()) * 1e3);
    bench::Verdict("Vorna.exe start to logon window shown, median, against the empty program to its window",
                   bench::Median(times) * 1e3, "ms", bench::Median(empties) * 1e3, bench::RatioBound{kEmptyRatio});
    return 0;
}
