#pragma once
// The scripted password logon the benches share: the logon rig in a
// folder of its own under %TEMP%, the scripted logon server and gateway
// on loopback, and one logon of "kestrin_user" as a round's start.
#include "Bench.h"

#include "IMLib/LogonTestKit.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {
struct CBenchLogon {
    // pszBench names the bench in its complaints, pszWindows what it needs
    // the display for.
    CBenchLogon(const char* pszBench, const char* pszWindows)
    {
        using namespace logontest;
        // Without the generated face table the session's start shows a box
        // that nobody would answer.
        if (GetFileAttributesW((GeneratedDataFolder() + L"data\\animationface.xml").c_str()) == INVALID_FILE_ATTRIBUTES) {
            fprintf(stderr, "%s needs the build's generated data files: set VORNA_BUILD to the build folder "
                            "(scripts/bench does)\n",
                    pszBench);
            ExitProcess(1);
        }
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        folder = std::wstring(szTemp) + L"Vorna" + std::wstring(pszBench, pszBench + strlen(pszBench)) +
                 std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        logon.Start();
        gateway.Start();
        pRig.reset(new CLogonRig(folder));
        if (!pRig->Start(logon.GetPort(), logon.GetPort())) {
            fprintf(stderr, "%s needs a display for %s\n", pszBench, pszWindows);
            ExitProcess(kNeedsDisplay);
        }
        block = ProtectPassword("secret7");
    }
    ~CBenchLogon()
    {
        pRig.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // One password logon until the session has begun; a logon that fails
    // ends the program. bPollAtOnce asks for the connects as soon as the
    // thread is free in place of waiting for the connect timer.
    CMainCharacter* LogOn(bool bPollAtOnce)
    {
        using namespace logontest;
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
        return pMainChar;
    }

    std::wstring folder;
    CFakeServer logon, gateway;
    std::unique_ptr<logontest::CLogonRig> pRig;
    std::string block;
};
} // namespace bench
