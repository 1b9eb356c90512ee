// A real client logged on to the demo server and left alone for 30 s in
// each of three states: its main window; a chat window open beside it; in
// the demo channel's window. Beside it the whole time idles the empty
// windowed program, measured the same way over the same seconds: the cost
// of waiting for messages under this Wine. Both are read from the Linux
// side (every thread's processor time and wake-ups, and the resident
// memory); the client's threads that woke most are listed, for whoever
// looks for the timers behind them.
#include "DemoBench.h"
#include "IdleBaseline.h"
#include "LinuxProcess.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
const DWORD kSettleMs = 5000;
const double kIdleSeconds = 30;
const double kMainWindowPercent = 0.2, kOtherWindowPercent = 0.5;
const double kWakeupsPerSecond = 20;
const double kMainWindowMiB = 60;

struct stIdleFigures {
    double dPercent, dWakeupsPerSecond, dResidentMiB;
};

stIdleFigures Figures(const bench::stProcessSample& before, const bench::stProcessSample& after, double dWall)
{
    return {(after.dRunSeconds - before.dRunSeconds) * 100 / dWall,
            static_cast<double>(after.nWakeups - before.nWakeups) / dWall, after.dResidentMiB};
}

class IdleClient : public DemoSession {
protected:
    // The client and the empty program left alone over the same seconds;
    // the memory has a bound only where one is given.
    void MeasureIdle(const CDemoClient& client, const char* pszState, double dPercentBound, double dMiBBound = 0)
    {
        const bench::CLinuxProcess process(client.FolderPath() + L"Vorna.exe");
        ASSERT_TRUE(process.Found()) << "no Linux process of the client";
        ::Sleep(kSettleMs);
        const bench::stProcessSample clientBefore = process.Sample(), emptyBefore = m_baseline.Linux().Sample(),
                                     serverBefore = m_wineServer.Sample();
        const double dStart = bench::Seconds();
        ::Sleep(static_cast<DWORD>(kIdleSeconds * 1000));
        const bench::stProcessSample clientAfter = process.Sample(), emptyAfter = m_baseline.Linux().Sample(),
                                     serverAfter = m_wineServer.Sample();
        const double dWall = bench::Seconds() - dStart;
        const stIdleFigures own = Figures(clientBefore, clientAfter, dWall), empty = Figures(emptyBefore, emptyAfter, dWall);
        printf("idle client, %s, for %.1f s\n", pszState, dWall);
        bench::PrintBusiestThreads(clientBefore, clientAfter, dWall);
        bench::PrintWineServerShare(serverBefore, serverAfter, dWall);
        const std::string name = std::string("idle client, ") + pszState;
        bench::Verdict((name + ", share of one core").c_str(), own.dPercent, "%", empty.dPercent, bench::FigureBound{dPercentBound});
        bench::Verdict((name + ", wake-ups").c_str(), own.dWakeupsPerSecond, "/s", empty.dWakeupsPerSecond,
                       bench::FigureBound{kWakeupsPerSecond});
        if (dMiBBound > 0) {
            bench::Verdict((name + ", resident memory").c_str(), own.dResidentMiB, "MiB", empty.dResidentMiB,
                           bench::FigureBound{dMiBBound});
        } else {
            printf("%-40s %s\n", (name + ", resident memory").c_str(),
                   bench::BesideText(own.dResidentMiB, "MiB", empty.dResidentMiB).c_str());
        }
        fflush(stdout);
    }

    bench::CIdleBaseline m_baseline;
    const bench::CLinuxProcess m_wineServer = bench::CLinuxProcess::WineServer();
};

// The three states one after another, as a user gets to them: the chat
// window is closed again before the channel is entered.
TEST_F(IdleClient, MainWindowThenChatWindowThenChannelWindow)
{
    ASSERT_TRUE(m_baseline.Found()) << "the empty program did not show its window";
    ASSERT_TRUE(m_wineServer.Found()) << "no Wine server of this prefix";
    CDemoClient alice(m_temp, L"Alice", m_server);
    const HWND hMain = LogOnAliceWithFriendsOpen(alice);
    ASSERT_NE(nullptr, hMain);
    MeasureIdle(alice, "main window", kMainWindowPercent, kMainWindowMiB);

    const stChatWindow chat = OpenChatWithBob(alice, hMain);
    ASSERT_NE(nullptr, chat.hChat) << alice.Logs();
    MeasureIdle(alice, "chat window", kOtherWindowPercent);
    ::PostMessageW(chat.hChat, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(chat.hChat); }));

    ASSERT_NE(nullptr, EnterDemoChannelByLink(alice, "alice"));
    MeasureIdle(alice, "channel window", kOtherWindowPercent);
    EXPECT_TRUE(alice.Quit());
}
} // namespace

int main(int argc, char** argv)
{
    return RunDemoBench(argc, argv, "IdleClientBench");
}
