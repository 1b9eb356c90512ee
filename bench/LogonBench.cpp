// A whole password logon on loopback, from the first connect to the session
// begun, against the scripted logon server and gateway: 104/120, 104/15,
// 104/16, 104/2, 104/4, the gateway connect, 104/23, 104/6, the six 104/7
// steps under DES, 104/24 and 20/4. The driven clock skips the logon
// server's 3-second request spacing. "polled at once" asks for the connects
// as soon as the thread is free, which leaves the client's own work; "with
// the 10 ms connect timer" is the logon as the hidden window's timers run it.
#include "Bench.h"

#include "IMLib/LogonTestKit.h"

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace logontest;

namespace {
const UINT kNeedsDisplay = 77;

struct CLogonBench {
    CLogonBench()
    {
        // Without the generated face table the session's start shows a box
        // that nobody would answer.
        if (GetFileAttributesW((GeneratedDataFolder() + L"data\\animationface.xml").c_str()) == INVALID_FILE_ATTRIBUTES) {
            fprintf(stderr, "LogonBench needs the build's generated data files: set VORNA_BUILD to the build folder "
                            "(scripts/bench does)\n");
            ExitProcess(1);
        }
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        folder = std::wstring(szTemp) + L"VornaLogonBench" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        logon.Start();
        gateway.Start();
        pRig.reset(new CLogonRig(folder));
        if (!pRig->Start(logon.GetPort(), logon.GetPort())) {
            // scripts/bench runs it again under a virtual display.
            fprintf(stderr, "LogonBench needs a display for the hidden window\n");
            ExitProcess(kNeedsDisplay);
        }
        block = ProtectPassword("secret7");
    }
    ~CLogonBench()
    {
        pRig.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void LogOnce(bool bPollAtOnce)
    {
        Clock() += CMainCharacter::kRequestSpacingMs;
        pRig->m_events.clear();
        logon.Accept();
        gateway.Accept();
        ScriptPasswordLogon(logon, gateway);
        CMainCharacter* pMainChar = pRig->m_pMainChar;
        pMainChar->Login("kestrin_user", block.c_str(), ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_PASSWORD, 6, 14);
        CClientNetService* pNet = CClientNetService::GetSingleton();
        const bool bOnline = Pump([&] {
            if (bPollAtOnce && pNet->m_bAsync)
                pMainChar->OnTryConnect();
            return pRig->Online() || pRig->HasFailure();
        });
        if (!bOnline || !pRig->Online()) {
            fprintf(stderr, "logon did not complete: %s %s\n", logon.GetError().c_str(), gateway.GetError().c_str());
            ExitProcess(1);
        }
        pMainChar->ChangeState(1, IIMState::enUser);
    }

    std::wstring folder;
    CFakeServer logon, gateway;
    std::unique_ptr<CLogonRig> pRig;
    std::string block;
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
