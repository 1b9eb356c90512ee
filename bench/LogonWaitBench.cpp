// A logon pressed as soon as the logon window shows waits out the servers'
// three seconds between challenge requests, on a timer: the program should
// answer all the while as quickly as an idle program does. From the press
// until the server has taken the password (the wait is over then; the main
// window is built after it), a watch asks the client's frame for WM_NULL
// every 20 ms, and another asks the empty program's window beside it; the
// bench gives the slowest answer of each.
#include "DemoBench.h"
#include "IdleBaseline.h"

#include "Support/AnswerWatch.h"

#include <cstdio>

namespace {
const DWORD kGiveUpMs = 10000;
// What a user may wait for a click or a key to be taken.
const double kAnswerBoundMs = 100;

class LogonWait : public DemoSession {
protected:
    bench::CIdleBaseline m_baseline;
};

TEST_F(LogonWait, SlowestAnswerFromThePressToThePasswordTaken)
{
    ASSERT_TRUE(m_baseline.Found()) << "the empty program did not show its window";
    CDemoClient alice(m_temp, L"Alice", m_server);
    ASSERT_TRUE(alice.Start()) << alice.Logs();
    const HWND hFrame = alice.Frame();
    ASSERT_NE(nullptr, hFrame);
    CAnswerWatch client(hFrame, kGiveUpMs), empty(m_baseline.Window(), kGiveUpMs);
    const double dPressed = bench::Seconds();
    ASSERT_TRUE(alice.LogonAgain(L"alice", L"alice123"));
    ASSERT_TRUE(WaitUntil([&] { return ServerLogged("alice (10001): password accepted, on to the gateway"); }))
        << ServerLog() << alice.Logs();
    const double dWaitedMs = (bench::Seconds() - dPressed) * 1e3;
    client.Stop();
    empty.Stop();
    printf("%-40s %12.0f ms, %u answers\n", "press to the password taken", dWaitedMs, client.Answered());
    ASSERT_TRUE(WaitUntil([&] { return SlotReady("alice"); })) << ServerLog() << alice.Logs();
    bench::Verdict("program's slowest answer while its logon waits, against the empty program's", client.LongestAnswerMs(),
                   "ms", empty.LongestAnswerMs(), bench::FigureBound{kAnswerBoundMs});
    EXPECT_EQ(0u, client.Unanswered());
    EXPECT_TRUE(alice.Quit());
}
} // namespace

int main(int argc, char** argv)
{
    return RunDemoBench(argc, argv, "LogonWaitBench");
}
