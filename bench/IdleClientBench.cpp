// A real client logged on to the demo server and left alone for 30 s in
// each of three states: its main window; a chat window open beside it; in
// the demo channel's window. Beside it the whole time idles the empty
// windowed program, measured the same way over the same seconds: the cost
// of waiting for messages under this Wine. Both are read from the Linux
// side (every thread's processor time and wake-ups, and the resident
// memory); the client's threads that woke most are listed, for whoever
// looks for the timers behind them. The resident memory of the main window
// should stay under 45 MiB; a chat window may add 6 MiB to it and the
// channel's window 15 MiB, each measured beside the main window's of the
// same run.
#include "DemoBench.h"
#include "IdleBaseline.h"
#include "LinuxProcess.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
const DWORD kSettleMs = 5000;
const double kIdleSeconds = 30;
// The bounds of each state; 0 where the state has none (its figure is
// printed beside the baseline all the same). The main window's memory bound
// is on its figure, another window's on what it adds to the main window's.
struct stIdleBounds {
    double dPercent, dWakeupsPerSecond, dResidentMiB;
};
const stIdleBounds kMainWindowBounds = {0.2, 20, 45};
const stIdleBounds kChatWindowBounds = {0.5, 0, 6};
const stIdleBounds kChannelWindowBounds = {0.5, 0, 15};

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
    static void Report(const std::string& name, double figure, const char* pszUnit, double baseline, double bound)
    {
        if (bound > 0)
            bench::Verdict(name.c_str(), figure, pszUnit, baseline, bench::FigureBound{bound});
        else
            printf("%-40s %s\n", name.c_str(), bench::BesideText(figure, pszUnit, baseline).c_str());
    }

    // The client and the empty program left alone over the same seconds.
    void MeasureIdle(const CDemoClient& client, const char* pszState, const stIdleBounds& bounds)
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
        Report(name + ", share of one core", own.dPercent, "%", empty.dPercent, bounds.dPercent);
        Report(name + ", wake-ups", own.dWakeupsPerSecond, "/s", empty.dWakeupsPerSecond, bounds.dWakeupsPerSecond);
        if (m_dMainWindowMiB == 0) {
            Report(name + ", resident memory", own.dResidentMiB, "MiB", empty.dResidentMiB, bounds.dResidentMiB);
            m_dMainWindowMiB = own.dResidentMiB;
        } else {
            Report(name + ", resident memory", own.dResidentMiB, "MiB", empty.dResidentMiB, 0);
            bench::Verdict((name + ", resident memory, against the main window").c_str(), own.dResidentMiB, "MiB",
                           m_dMainWindowMiB, bench::ExcessBound{bounds.dResidentMiB});
        }
        fflush(stdout);
    }

    bench::CIdleBaseline m_baseline;
    // The main window's resident memory, once measured.
    double m_dMainWindowMiB = 0;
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
    MeasureIdle(alice, "main window", kMainWindowBounds);

    const stChatWindow chat = OpenChatWithBob(alice, hMain);
    ASSERT_NE(nullptr, chat.hChat) << alice.Logs();
    MeasureIdle(alice, "chat window", kChatWindowBounds);
    ::PostMessageW(chat.hChat, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(chat.hChat); }));

    ASSERT_NE(nullptr, EnterDemoChannelByLink(alice, "alice"));
    MeasureIdle(alice, "channel window", kChannelWindowBounds);
    EXPECT_TRUE(alice.Quit());
}
} // namespace

int main(int argc, char** argv)
{
    return RunDemoBench(argc, argv, "IdleClientBench");
}
