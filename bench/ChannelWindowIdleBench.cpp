// The channel window left alone in a channel for a minute: its timers
// run (the 100 ms voice poll with the meter and push-to-talk, the 20 ms
// message queue, the network icon) over a voice engine whose link is up and
// whose level stays steady, and nothing else happens. Prints the processor
// time it took as a share of one core, beside the empty windowed program
// idle over the same seconds; it should stay under 1 %.
#include "Bench.h"
#include "IdleBaseline.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/IMTestSupport.h"
#include "IM/Managers/VoiceChannelWindows.h"
#include "IM/VoiceChannel/Bus/ChannelWindowEvents.h"
#include "IM/VoiceChannel/Panel/VoiceChannelAreaWindows.h"
#include "IMLib/Config/UserParameter.h"
#include "Voice/ChannelFixture.h"
#include "Voice/FakeSoundSystem.h"
#include "Voice/ScriptedVoiceEngine.h"
#include "Voice/VoiceDeviceMgr.h"
#include "Voice/VoiceManager.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
const double kSettleSeconds = 3;
const double kIdleSeconds = 60;
const double kBudgetPercent = 1.0;

// The client's own loop: it sleeps until a message comes.
void RunMessageLoop(double dSeconds)
{
    const double dEnd = bench::Seconds() + dSeconds;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const double dLeft = dEnd - bench::Seconds();
        if (dLeft <= 0)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(dLeft * 1000) + 1, QS_ALLINPUT);
    }
}
} // namespace

int main()
{
    LoadAppResources();
    ::LoadLibraryW((bench::ProgramFolder() + L"Smileset.dll").c_str());
    HWND hProbe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!hProbe) {
        fprintf(stderr, "ChannelWindowIdleBench needs a display\n");
        return bench::kNeedsDisplay;
    }
    ::DestroyWindow(hProbe);
    Singleton<CHeadImageManager>::NewInstance();
    CUserParameter* pUser = CUserParameter::NewInstance();
    pUser->m_nVoiceChannelPosX = 820;
    pUser->m_nVoiceChannelPosY = 650;
    {
        channel_fixture::CChannelFixture fixture;
        CFakeSoundSystem system;
        CVoiceDeviceMgr devices(system);
        CScriptedEngineFactory engines;
        auto pVoice = std::make_unique<CVoiceManager>(devices, engines);
        pVoice->EnsureEngine();
        engines.m_pLast->m_byLinkState = 30;
        engines.m_pLast->m_nLinkDelay = 120;
        if (!ShowVoiceChannelChatMainDlg()) {
            fprintf(stderr, "ChannelWindowIdleBench could not open the channel window\n");
            return 1;
        }
        IVoiceChannelWindow* pWindow = GetVoiceChannelWindow();
        pWindow->BusEvents()->HideEnterWaitBox();
        pWindow->BusEvents()->StartInitTimer();
        const bench::CIdleBaseline baseline;
        const bench::CLinuxProcess self = bench::CLinuxProcess::Own(), server = bench::CLinuxProcess::WineServer();
        if (!baseline.Found() || !self.Found() || !server.Found()) {
            fprintf(stderr, "ChannelWindowIdleBench could not find the empty program or itself from the Linux side\n");
            return 1;
        }
        RunMessageLoop(kSettleSeconds);
        const bench::stProcessSample ownBefore = self.Sample(), emptyBefore = baseline.Linux().Sample(),
                                     serverBefore = server.Sample();
        const double dStart = bench::Seconds();
        RunMessageLoop(kIdleSeconds);
        const bench::stProcessSample ownAfter = self.Sample(), emptyAfter = baseline.Linux().Sample(),
                                     serverAfter = server.Sample();
        const double dWall = bench::Seconds() - dStart;
        const double dProcessor = ownAfter.dRunSeconds - ownBefore.dRunSeconds;
        printf("%-40s %12.1f s\n", "idle in the channel", dWall);
        printf("%-40s %12.3f s\n", "  processor time", dProcessor);
        printf("%-40s %12.1f /s\n", "  wake-ups", (ownAfter.nWakeups - ownBefore.nWakeups) / dWall);
        bench::PrintBusiestThreads(ownBefore, ownAfter, dWall);
        bench::PrintWineServerShare(serverBefore, serverAfter, dWall);
        bench::Verdict("channel window idle, share of one core", dProcessor * 100 / dWall, "%",
                       (emptyAfter.dRunSeconds - emptyBefore.dRunSeconds) * 100 / dWall, bench::FigureBound{kBudgetPercent});
        pWindow->Dialog().DestroyWindow();
        pVoice.reset();
    }
    CUserParameter::RemoveInstance();
    Singleton<CHeadImageManager>::RemoveInstance();
    return 0;
}
