// From the start of a password logon to the main window painted, for an
// account with 5,000 friends in 15 groups: the scripted logon on loopback
// (as LogonBench runs it), the friend list into the model, then the main
// window with its buddy list, function panel and contact panel created,
// laid out from the default skin and painted once. Each round closes the
// window and goes offline again.
#include "Bench.h"
#include "LargeAccount.h"

#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/IMTestSupport.h"
#include "IMLib/Config/SkinParameter.h"
#include "IMLib/LogonTestKit.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <memory>

using namespace logontest;

namespace {
const UINT kNeedsDisplay = 77;

struct CMainWindowBench {
    CMainWindowBench()
    {
        if (GetFileAttributesW((GeneratedDataFolder() + L"data\\animationface.xml").c_str()) == INVALID_FILE_ATTRIBUTES) {
            fprintf(stderr, "MainWindowBench needs the build's generated data files: set VORNA_BUILD to the build folder "
                            "(scripts/bench does)\n");
            ExitProcess(1);
        }
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        folder = std::wstring(szTemp) + L"VornaMainWindowBench" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        logon.Start();
        gateway.Start();
        pRig.reset(new CLogonRig(folder));
        if (!pRig->Start(logon.GetPort(), logon.GetPort())) {
            fprintf(stderr, "MainWindowBench needs a display for its windows\n");
            ExitProcess(kNeedsDisplay);
        }
        LoadAppResources();
        block = ProtectPassword("secret7");
    }
    ~CMainWindowBench()
    {
        pRig.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void LogOnAndOpen()
    {
        Clock() += CMainCharacter::kRequestSpacingMs;
        pRig->m_events.clear();
        logon.Accept();
        gateway.Accept();
        ScriptPasswordLogon(logon, gateway);
        CMainCharacter* pMainChar = pRig->m_pMainChar;
        pMainChar->Login("kestrin_user", block.c_str(), ACCOUNT_KESTRIN_PASS, CMainCharacter::LOGIN_PASSWORD, 6, 14);
        if (!Pump([&] { return pRig->Online() || pRig->HasFailure(); }) || !pRig->Online()) {
            fprintf(stderr, "logon did not complete: %s %s\n", logon.GetError().c_str(), gateway.GetError().c_str());
            ExitProcess(1);
        }
        if (CSkinParameter* pSkin = CSkinParameter::GetSingleton())
            wcsncpy(pSkin->m_szCurSkinPath, BuiltSkinFolder().c_str(), CSkinParameter::kPathUnits - 1);
        if (CRelationManager* pRelation = CRelationManager::GetSingleton())
            large_account::AddFriends(*pRelation);
        CIMMainDlg* pMain = CIMMainDlg::CreateMainDlg();
        if (!pMain) {
            fprintf(stderr, "the main window could not be made\n");
            ExitProcess(1);
        }
        pMain->UpdateWindow();
        PumpPending();
    }

    void CloseAndLogOff()
    {
        Singleton<CIMMainDlg>::RemoveInstance();
        delete CIMFriendDlg::GetSingleton();
        pRig->m_pMainChar->ChangeState(1, IIMState::enUser);
    }

    std::wstring folder;
    CFakeServer logon, gateway;
    std::unique_ptr<CLogonRig> pRig;
    std::string block;
};

bench::Register opened("logon to main window, 5000 friends", [](long rounds) {
    for (long i = 0; i < rounds; ++i) {
        CMainWindowBench& b = bench::Shared<CMainWindowBench>();
        b.LogOnAndOpen();
        b.CloseAndLogOff();
    }
});
} // namespace

BENCH_MAIN()
