#include "Bench.h"
#include "LargeAccount.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace large_account;

double WorkingSetMB(bool bPeak)
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc)))
        return -1;
    return (bPeak ? pmc.PeakWorkingSetSize : pmc.WorkingSetSize) / (1024.0 * 1024.0);
}

// Loads the model nRuns times. The first load commits fresh pages, which
// Wine makes costly; later ones reuse what the heap kept. Reports the first
// load with the working set it leaves, then the median of the later loads.
void ReportLoads(const char* pszName, bool bDistinct, int nRuns)
{
    Texts();
    double before = WorkingSetMB(false);
    std::vector<double> ms;
    double firstSet = 0;
    size_t nUsers = 0;
    for (int i = 0; i < nRuns; ++i) {
        double start = bench::Seconds();
        std::unique_ptr<CRelationManager> pMgr = LoadModel(bDistinct);
        ms.push_back((bench::Seconds() - start) * 1000);
        if (i == 0)
            firstSet = WorkingSetMB(false);
        nUsers = pMgr->GetUserList().size();
    }
    double first = ms.front();
    std::sort(ms.begin() + 1, ms.end());
    printf("%-38s %6zu users  first load %6.1f ms, working set %6.1f MB (model %.1f MB); later loads %6.1f ms\n",
           pszName, nUsers, first, firstSet, firstSet - before, ms[1 + (ms.size() - 1) / 2]);
}

bench::Register g_load("load and free, overlapping members", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        LoadModel(false);
});
} // namespace

int main()
{
    printf("sizeof CIMUser %zu, stFlockUser %zu, CFlock %zu bytes\n", sizeof(CIMUser), sizeof(stFlockUser), sizeof(CFlock));
    ReportLoads("overlapping flock members", false, 11);
    int rc = bench::RunAll();
    ReportLoads("every flock member a distinct person", true, 3);
    printf("peak working set %.1f MB\n", WorkingSetMB(true));
    return rc;
}
