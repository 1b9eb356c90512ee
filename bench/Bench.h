#pragma once
// A small benchmark harness that runs under Wine: each case runs its body
// for a growing number of rounds until it has taken at least a quarter of a
// second, then prints the time per round and, when the case gives a byte
// count, the throughput. A figure with a bound prints one verdict line.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Prints "BENCH <name>: <figure> <unit> (bound <bound>) ok|over", the one
// line scripts/bench counts for a bounded figure; "over" when the figure is
// outside its bound, on either side. Outside is reported, not failed: a
// loaded machine strays past a bound without anything being broken.
inline void Verdict(const char* pszName, double figure, const char* pszUnit, double bound, Bound side = Bound::AtMost)
{
    const bool bWithin = side == Bound::AtMost ? figure <= bound : figure >= bound;
    printf("BENCH %s: %s %s (bound %g) %s\n", pszName, FigureText(figure).c_str(), pszUnit, bound, bWithin ? "ok" : "over");
    // The line reaches the log even when the bench dies after it.
    fflush(stdout);
}

} // namespace bench

#define BENCH_MAIN() \
    int main() { return bench::RunAll(); }
