// From the start of a password logon to the main window painted, for an
// account with 5,000 friends in 15 groups: the scripted logon on loopback
// (as LogonBench runs it), the friend list into the model, then the main
// window with its buddy list, function panel and contact panel created,
// laid out from the default skin and painted once. Each round closes the
// window and goes offline again.
#include "Bench.h"
#include "BenchLogon.h"
#include "LargeAccount.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/IMTestSupport.h"
#include "IMLib/Config/SkinParameter.h"

#include <cstdio>
#include <cwchar>

namespace {
struct CMainWindowBench {
    // The trees draw their heads from the manager, as in the client.
    CMainWindowBench()
    {
        LoadAppResources();
        Singleton<CHeadImageManager>::NewInstance();
    }
    ~CMainWindowBench() { Singleton<CHeadImageManager>::RemoveInstance(); }

    void LogOnAndOpen()
    {
        session.LogOn(false);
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
        session.pRig->m_pMainChar->ChangeState(1, IIMState::enUser);
    }

    bench::CBenchLogon session{"MainWindowBench", "its windows"};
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
