// From the start of a password logon to the main window painted, for an
// account with 5,000 friends in 15 groups: the scripted logon on loopback
// (as LogonBench runs it), the friend list into the model, then the main
// window with its buddy list, function panel and contact panel created,
// laid out from the default skin and painted once. Each round closes the
// window and goes offline again. Beside it the same logon and friend list,
// then the plain way of showing them: a bare tree view of the system in a
// plain window, the 15 groups expanded with their 5,000 friends, painted
// once.
#include "Bench.h"
#include "BenchLogon.h"
#include "LargeAccount.h"

#include "IM/HeadImage/HeadImageManager.h"
#include "IM/Main/IMFriendDlg.h"
#include "IM/Main/IMMainDlg.h"
#include "IM/IMTestSupport.h"
#include "IMLib/Config/SkinParameter.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {
// The main window's panels, skin and owner-drawn trees may take at most
// three times the bare tree's logon.
const double kOpenRatio = 3;

HTREEITEM InsertItem(HWND hTree, HTREEITEM hParent, const std::string& text)
{
    const std::wstring wide(text.begin(), text.end());
    TVINSERTSTRUCTW item = {};
    item.hParent = hParent;
    item.hInsertAfter = TVI_LAST;
    item.item.mask = TVIF_TEXT;
    item.item.pszText = const_cast<wchar_t*>(wide.c_str());
    return reinterpret_cast<HTREEITEM>(::SendMessageW(hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// A plain window with a bare tree of the friends in their groups, painted.
void ShowBareTree()
{
    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 280, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND hTree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, 270,
                                   570, hWnd, nullptr, nullptr, nullptr);
    const large_account::stTexts& texts = large_account::Texts();
    HTREEITEM groups[24] = {};
    for (uint32_t i = 0; i < large_account::kFriends; ++i) {
        const uint16_t g = large_account::GroupOf(i);
        if (!groups[g])
            groups[g] = InsertItem(hTree, TVI_ROOT, texts.names[g]);
        InsertItem(hTree, groups[g], texts.nicks[i]);
    }
    for (HTREEITEM hGroup : groups) {
        if (hGroup)
            ::SendMessageW(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hGroup));
    }
    ::UpdateWindow(hWnd);
    PumpPending();
    ::DestroyWindow(hWnd);
}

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

    void LogOnAndShowBare()
    {
        session.LogOn(false);
        if (CRelationManager* pRelation = CRelationManager::GetSingleton())
            large_account::AddFriends(*pRelation);
        ShowBareTree();
        session.pRig->m_pMainChar->ChangeState(1, IIMState::enUser);
    }

    void CloseAndLogOff()
    {
        Singleton<CIMMainDlg>::RemoveInstance();
        delete CIMFriendDlg::GetSingleton();
        session.pRig->m_pMainChar->ChangeState(1, IIMState::enUser);
    }

    bench::CBenchLogon session{"MainWindowBench", "its windows"};
};

const char kOpenCase[] = "logon to main window, 5000 friends";
bench::Register opened(kOpenCase, [](long rounds) {
    for (long i = 0; i < rounds; ++i) {
        CMainWindowBench& b = bench::Shared<CMainWindowBench>();
        b.LogOnAndOpen();
        b.CloseAndLogOff();
    }
});

const char kBareCase[] = "logon to a bare tree, 5000 friends";
bench::Register bare(kBareCase, [](long rounds) {
    for (long i = 0; i < rounds; ++i)
        bench::Shared<CMainWindowBench>().LogOnAndShowBare();
});
} // namespace

// The rig, the servers and the resources are ready before the clock runs:
// the first round measures a logon and a window, not their start.
int main()
{
    bench::Shared<CMainWindowBench>();
    const int rc = bench::RunAll();
    bench::Verdict("logon to main window, 5000 friends, against a bare tree", bench::NsPerRound(kOpenCase) / 1e6, "ms",
                   bench::NsPerRound(kBareCase) / 1e6, bench::RatioBound{kOpenRatio});
    return rc;
}
