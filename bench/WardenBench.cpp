// The link handler's cost beyond the start of any program: Warden.exe run
// with a link against one running client (a fake client in a process of
// its own, ready in the shared instance table), from its start to its end,
// by which the client has had JoinChannel; against the same start and end
// of a windowless program that does nothing. The difference should stay within 300 ms.
#include "Bench.h"

#include "Support/TempDir.h"
#include "WardenRig.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const int kRuns = 10;
const double kLimitMs = 300;

// The fastest run is the program's own figure: the slower ones measure
// what else the machine was doing meanwhile.
double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// The wall time of one run of the program to its end, in ms; negative
// when it did not start or end.
double TimeRun(const std::wstring& program)
{
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    const double dStart = bench::Seconds();
    if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    CKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (::WaitForSingleObject(process.Get(), 20000) != WAIT_OBJECT_0)
        return -1;
    return (bench::Seconds() - dStart) * 1000;
}

double TimeLink(const std::wstring& folder, CFakeClient& client)
{
    DWORD dwExit = 1;
    const double dStart = bench::Seconds();
    if (!RunWarden(folder, L"vorna://join_channel:id=4242", &dwExit) || dwExit != 0)
        return -1;
    const double dMs = (bench::Seconds() - dStart) * 1000;
    std::string line;
    if (!client.ReadLine(line) || line != "create" || !client.ReadLine(line) || line != "canjoin" ||
        !client.ReadLine(line) || line != "join 4242")
        return -1;
    return dMs;
}
} // namespace

int main()
{
    CTempDir temp;
    const std::wstring folder = temp.Path() + L"Warden\\";
    CFakeClient client;
    if (!PlaceWarden(folder) || !client.Start(true)) {
        fprintf(stderr, "WardenBench: no handler or no client\n");
        return 1;
    }
    CClientTable table;
    table.SetSlot(0, client.ClassID(), true);
    std::vector<double> empty, link;
    // The first run of each loads what Wine keeps for the later ones.
    for (int i = 0; i <= kRuns; ++i) {
        const double dEmpty = TimeRun(BuiltProgramFolder() + L"BenchWindowlessProgram.exe");
        const double dLink = TimeLink(folder, client);
        if (dEmpty < 0 || dLink < 0) {
            fprintf(stderr, "WardenBench: a run failed\n");
            return 1;
        }
        if (i > 0) {
            empty.push_back(dEmpty);
            link.push_back(dLink);
        }
    }
    const double dEmpty = Fastest(empty), dLink = Fastest(link);
    printf("empty program start to end %8.1f ms; link to JoinChannel and end %8.1f ms\n", dEmpty, dLink);
    bench::Verdict("Warden link against an empty program", dLink, "ms", dEmpty, bench::ExcessBound{kLimitMs});
    return 0;
}
