// The program Renewer: it shows the update window until the user ends it.
#include "PatchUpdate/PatchServer.h"
#include "PatchUpdate/RenewerSettings.h"
#include "PatchUpdate/UpdateFileTable.h"
#include "PatchUpdate/UpdateIMDlg.h"
#include "PatchUpdate/WorkThread.h"
#include "Platform/Afx/Afx.h"
#include "WySystem/LibraryLoader.h"
#include "WySystem/TimeCounter.h"

class CRenewerApp : public CWinApp {
public:
    CRenewerApp() : m_worker(m_table, m_servers) {}

    BOOL InitInstance() override;

private:
    UpdateFileTable m_table;
    CPatchServerTable m_servers;
    CWorkThread m_worker;
};

BOOL CRenewerApp::InitInstance()
{
    // Renewer runs beside the files it replaces; no library may come from
    // anywhere but its own folder and the system folder.
    appLimitLibrarySearch();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();
    SetRegistryKey(L"KestrinNet");
    CTimeCounter::NewInstance();

    const std::wstring setupIni = GetSetupIni();
    m_servers.LoadAddresses(setupIni);
    m_servers.ReadPatchIndex(setupIni);

    CUpdateIMDlg dlg(m_worker, m_table);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // Closed during the download: Renewer ends at once, without waiting
    // for the worker and without writing anything more.
    if (dlg.IsWorkerRunning())
        ::TerminateProcess(::GetCurrentProcess(), 0);
    CTimeCounter::RemoveInstance();
    return FALSE;
}

CRenewerApp theApp;
