// A whole password logon on loopback, from the first connect to the session
// begun, against the scripted logon server and gateway: 104/120, 104/15,
// 104/16, 104/2, 104/4, the gateway connect, 104/23, 104/6, the six 104/7
// steps under DES, 104/24 and 20/4. The driven clock skips the logon
// server's 3-second request spacing. "polled at once" asks for the connects
// as soon as the thread is free, which leaves the client's own work; "with
// the 10 ms connect timer" is the logon as the hidden window's timers run it.
#include "Bench.h"
#include "BenchLogon.h"

namespace {
struct CLogonBench {
    void LogOnce(bool bPollAtOnce) { session.LogOn(bPollAtOnce)->ChangeState(1, IIMState::enUser); }

    bench::CBenchLogon session{"LogonBench", "the hidden window"};
};

bench::Register polled("password logon, polled at once", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        bench::Shared<CLogonBench>().LogOnce(true);
});
bench::Register timed("password logon, 10 ms connect timer", [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        bench::Shared<CLogonBench>().LogOnce(false);
});
} // namespace

BENCH_MAIN()
