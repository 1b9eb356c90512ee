#pragma once
// A small benchmark harness that runs under Wine: each case runs its body
// for a growing number of rounds until it has taken at least a quarter of a
// second, then prints the time per round and, when the case gives a byte
// count, the throughput. A figure with a bound prints one verdict line.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The exit code that has scripts/bench run a bench again under a virtual
// display.
const UINT kNeedsDisplay = 77;
// The exit code that has scripts/bench run a bench again under a virtual
// display of 1920 x 1080.
const UINT kNeedsFullHDDisplay = 78;

struct Case {
    std::string name;
    std::function<void(long rounds)> body;
    double bytesPerRound;
    // Filled in by RunAll.
    double nsPerRound = 0;
};

inline std::vector<Case>& Registry()
{
    static std::vector<Case> cases;
    return cases;
}

struct Register {
    Register(const char* name, std::function<void(long)> body, double bytesPerRound = 0)
    {
        Registry().push_back({name, std::move(body), bytesPerRound});
    }
};

inline std::vector<std::function<void()>>& Teardowns()
{
    static std::vector<std::function<void()>> teardowns;
    return teardowns;
}

// A fixture the cases of one program share, made on first use. It goes when
// the cases are done, before the exit handlers run: a library's own handler
// (OpenSSL's) frees what the fixture's shut-down still calls.
template <class T>
T& Shared()
{
    static T* s_pFixture = nullptr;
    if (!s_pFixture) {
        s_pFixture = new T;
        Teardowns().push_back([] {
            delete s_pFixture;
            s_pFixture = nullptr;
        });
    }
    return *s_pFixture;
}

inline double Seconds()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / f.QuadPart;
}

inline int RunAll()
{
    for (Case& c : Registry()) {
        long rounds = 1;
        double elapsed = 0;
        for (;;) {
            double start = Seconds();
            c.body(rounds);
            elapsed = Seconds() - start;
            if (elapsed >= 0.25 || rounds >= (1L << 30))
                break;
            rounds *= elapsed < 0.01 ? 10 : 2;
        }
        double ns = elapsed * 1e9 / rounds;
        c.nsPerRound = ns;
        if (c.bytesPerRound > 0)
            printf("%-40s %12.1f ns/round %10.1f MB/s\n", c.name.c_str(), ns, c.bytesPerRound * rounds / elapsed / 1e6);
        else
            printf("%-40s %12.1f ns/round\n", c.name.c_str(), ns);
    }
    for (auto it = Teardowns().rbegin(); it != Teardowns().rend(); ++it)
        (*it)();
    Teardowns().clear();
    return 0;
}

// The time per round RunAll measured for a case; 0 when none ran by that name.
inline double NsPerRound(const std::string& name)
{
    for (const Case& c : Registry()) {
        if (c.name == name)
            return c.nsPerRound;
    }
    return 0;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The folder of the bench program, ending in a backslash: the build's
// programs and libraries are beside it.
inline std::wstring ProgramFolder()
{
    wchar_t sz[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, sz, MAX_PATH);
    std::wstring path = sz;
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The program started with the argument; its process handle, null when it
// did not start.
inline HANDLE StartProgram(const std::wstring& program, const std::wstring& argument)
{
    std::wstring line = L"\"" + program + L"\" " + argument;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    ::CloseHandle(pi.hThread);
    return pi.hProcess;
}

struct stShownSearch {
    DWORD dwProcess;
    const wchar_t* pszTitle;
    HWND hFound;
};

inline BOOL CALLBACK FindShownWindow(HWND hWnd, LPARAM lParam)
{
    stShownSearch* pSearch = reinterpret_cast<stShownSearch*>(lParam);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != pSearch->dwProcess || !::IsWindowVisible(hWnd))
        return TRUE;
    wchar_t sz[256] = {};
    ::GetWindowTextW(hWnd, sz, 256);
    if (wcscmp(sz, pSearch->pszTitle) != 0)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

// Seconds from dStart until the process shows (maps) a top-level window
// with the title, looked for every millisecond, as a user sees it come;
// negative when none came within dLimit seconds. A look every 20 ms would
// add up to 20 ms to a start of about 100.
inline double SecondsToShownWindow(DWORD dwProcess, const wchar_t* pszTitle, double dStart, double dLimit, HWND* phWnd = nullptr)
{
    for (;;) {
        stShownSearch search = {dwProcess, pszTitle, nullptr};
        ::EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
        const double dShown = Seconds() - dStart;
        if (search.hFound) {
            if (phWnd)
                *phWnd = search.hFound;
            return dShown;
        }
        if (dShown > dLimit)
            return -1;
        ::Sleep(1);
    }
}

// Seconds from starting the empty windowed program to its window shown,
// timed as the benches time a program's own window: what any program with a
// window pays under this Wine. The program is closed once seen. Negative
// when it showed no window within 20 s or did not end.
inline double EmptyProgramStart()
{
    const double dStart = Seconds();
    HANDLE hProcess = StartProgram(ProgramFolder() + L"BenchEmptyProgram.exe", L"stay");
    if (!hProcess)
        return -1;
    HWND hWnd = nullptr;
    const double dShown = SecondsToShownWindow(::GetProcessId(hProcess), L"EmptyProgram", dStart, 20, &hWnd);
    if (hWnd)
        ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    const bool bEnded = ::WaitForSingleObject(hProcess, 20000) == WAIT_OBJECT_0;
    if (!bEnded)
        ::TerminateProcess(hProcess, 1);
    ::CloseHandle(hProcess);
    return bEnded ? dShown : -1;
}

// Which side of its bound a figure should stay on.
enum class Bound { AtMost, AtLeast };

// Four significant digits and no exponent, whatever the figure's size:
// 1234, 12.34, 0.01234.
inline std::string FigureText(double figure)
{
    int nDecimals = 0;
    if (std::isfinite(figure) && figure != 0)
        nDecimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(std::fabs(figure)))), 0, 6);
    char sz[64];
    snprintf(sz, sizeof(sz), "%.*f", nDecimals, figure);
    return sz;
}

// A bound as it was written: 1.3, 100, 0.2.
inline std::string BoundText(double bound)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "%g", bound);
    return sz;
}

inline bool Within(double figure, double bound, Bound side)
{
    return side == Bound::AtMost ? figure <= bound : figure >= bound;
}

// Prints the one line scripts/bench counts for a bounded figure, ending in
// "ok", or "over" when the figure is outside its bound, on either side.
// Outside is reported, not failed: a loaded machine strays past a bound
// without anything being broken.
inline void PrintVerdict(const char* pszName, const std::string& figures, const std::string& bound, bool bWithin)
{
    printf("BENCH %s: %s (bound %s) %s\n", pszName, figures.c_str(), bound.c_str(), bWithin ? "ok" : "over");
    // The line reaches the log even when the bench dies after it.
    fflush(stdout);
}

// "BENCH <name>: <figure> <unit> (bound <bound> <unit>) ok|over", for a figure
// that is itself a comparison or has nothing to stand beside.
inline void Verdict(const char* pszName, double figure, const char* pszUnit, double bound, Bound side = Bound::AtMost)
{
    PrintVerdict(pszName, FigureText(figure) + " " + pszUnit, BoundText(bound) + " " + pszUnit, Within(figure, bound, side));
}

// A figure's bound: on its ratio to the baseline, or on the figure itself.
struct RatioBound {
    double ratio;
    Bound side = Bound::AtMost;
};
struct FigureBound {
    double figure;
    Bound side = Bound::AtMost;
};
// An allowance on what the figure adds to the baseline.
struct ExcessBound {
    double allowance;
};

inline std::string BesideText(double figure, const char* pszUnit, double baseline)
{
    return FigureText(figure) + " " + pszUnit + ", baseline " + FigureText(baseline) + ", ratio " +
           (baseline != 0 ? FigureText(figure / baseline) : std::string("inf"));
}

// "BENCH <name>: 2.70 ms/msg, baseline 0.31, ratio 8.7 (bound 1.3) ok|over":
// the figure beside the same work done the plain way in the same run, so
// that a reader judges it without a second run on a machine whose speed
// drifts; the bound is on the ratio.
inline void Verdict(const char* pszName, double figure, const char* pszUnit, double baseline, RatioBound bound)
{
    const double ratio = baseline != 0 ? figure / baseline : INFINITY;
    PrintVerdict(pszName, BesideText(figure, pszUnit, baseline), BoundText(bound.ratio), Within(ratio, bound.ratio, bound.side));
}

// The same line where the bound is on the figure itself, which it names
// with its unit: "... ratio 20.1 (bound 100 ms) ok".
inline void Verdict(const char* pszName, double figure, const char* pszUnit, double baseline, FigureBound bound)
{
    PrintVerdict(pszName, BesideText(figure, pszUnit, baseline), BoundText(bound.figure) + " " + pszUnit,
                 Within(figure, bound.figure, bound.side));
}

// The same line where the bound is on what the figure adds to the
// baseline: "... ratio 3.1 (bound baseline + 300 ms) ok".
inline void Verdict(const char* pszName, double figure, const char* pszUnit, double baseline, ExcessBound bound)
{
    PrintVerdict(pszName, BesideText(figure, pszUnit, baseline), "baseline + " + BoundText(bound.allowance) + " " + pszUnit,
                 figure - baseline <= bound.allowance);
}

} // namespace bench

namespace bench {
// For a figure without a bound: the time per round of a case that RunAll
// ran beside that of its baseline case, and their ratio.
inline void PrintBeside(const char* pszName, const char* pszCase, const char* pszBaselineCase)
{
    printf("%s: %s\n", pszName, BesideText(NsPerRound(pszCase) / 1e3, "us/round", NsPerRound(pszBaselineCase) / 1e3).c_str());
}
} // namespace bench

#define BENCH_MAIN() \
    int main() { return bench::RunAll(); }
