/*
 * Brings the client up, serves its network layer from the idle loop and takes it down again.
 * StartUp runs step after step and returns false at the first one that fails, since later steps
 * use what earlier ones made: the client library gets the filled command bus and then the main
 * frame's handle. ExitInstance takes the windows down first, then the client library, the resource
 * libraries and the network core. The callback sinks form a separate list, reached by number.
 */
#include "IM/Shell/IMApp.h"
#include "IM/Shell/FreeUIImages.h"

#include "FreeUI/FreeUIHelper.h"
#include "FreeUI/WyImageDll.h"
#include "IM/IMService/ClassFactory.h"
#include "IM/IMService/ComSecurity.h"
#include "IM/Logon/LogonExDlg.h"
#include "IM/Shell/AppParsers.h"
#include "IM/Shell/AreaManagers.h"
#include "IM/Shell/DumpError.h"
#include "IM/Shell/InstallPath.h"
#include "IM/Shell/MainFrame.h"
#include "IM/Shell/ProcessCheck.h"
#include "IM/Shell/ServicePipe.h"
#include "IM/Shell/ShellIds.h"
#include "IM/Shell/UISingletons.h"
#include "IM/Shell/VoiceSingletons.h"
#include "IM/Shell/UpdateGate.h"
#include "IM/Shell/VersionCheck.h"
#include "IM/ShellServices/ProcessStart.h"
#include "IM/ShellServices/ShellState.h"
#include "IM/Skin/AppResources.h"
#include "IMApplicationPS.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Config/SysParameter.h"
#include "IMLib/Logon/MainCharacter.h"
#include "Voice/VoiceManager.h"
#include "WySystem/FileHelper.h"
#include "WySystem/LibraryLoader.h"
#include "WySystem/Log.h"
#include "WySystem/Net.h"
#include "WySystem/StringConv.h"

#include <commctrl.h>
#include <oleauto.h>

#include <memory>

IMPLEMENT_DYNAMIC(CIMApp, CWinApp)

BEGIN_MESSAGE_MAP(CIMApp, CWinApp)
    ON_COMMAND(57670, OnHelp)
END_MESSAGE_MAP()

namespace {
const LCID kChineseLocale = 2052;
// Where the user gets a sound copy of the client when files are missing.
const wchar_t kProductSite[] = L"http://www.vorna.example/";

// Loaded without LR_SHARED, so the caller owns the icon and has to destroy it, as
// DestroyIconHandle does.
HICON LoadGroupIcon(UINT nID, int nSize)
{
    return static_cast<HICON>(::LoadImageW(AfxFindResourceHandle(MAKEINTRESOURCEW(nID), RT_GROUP_ICON), MAKEINTRESOURCEW(nID),
                                           IMAGE_ICON, nSize, nSize, 0));
}

void DestroyIconHandle(HICON& hIcon)
{
    if (hIcon)
        ::DestroyIcon(hIcon);
    hIcon = nullptr;
}

} // namespace

CIMApp* GetIMApp()
{
    CWinApp* pApp = AfxGetApp();
    return DYNAMIC_DOWNCAST(CIMApp, pApp);
}

CIMApp::CIMApp() : CWinApp(L"Vorna") {}

CIMApp::~CIMApp()
{
    for (IUnknown* pSink : m_sinks) {
        if (pSink)
            pSink->Release();
    }
}

BOOL CIMApp::InitInstance()
{
    return StartUp() ? TRUE : FALSE;
}

bool CIMApp::StartUp()
{
    // Before anything loads a library: none may come from the working
    // folder or beside a document the client was started for.
    appLimitLibrarySearch();
    ::SetUnhandledExceptionFilter(CrashFilter);
    // The framework's reports of recovered mistakes go to the client's log.
    AfxSetReportHook(&appAssertReleaseReport);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), 0xFF};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    ::OleInitialize(nullptr);
    InitUserOnlyComSecurity();
    SetRegistryKey(L"KestrinIM");
    SetServerMainThread(::GetCurrentThreadId());
    LockServerCount();
    // Before any window or parser may reach an area through its manager.
    RegisterAreaManagers();

    m_commandLine = ParseCommandLine(m_lpCmdLine);
    GetShellState().bStartedForGame = m_commandLine.bEmbedding;
    Release_WriteLogF("Start mode %d, started for a game %d, command line \"%s\"\n", static_cast<int>(m_commandLine.eStartMode),
                      m_commandLine.bEmbedding ? 1 : 0, appWideToAnsi(m_lpCmdLine ? m_lpCmdLine : L"").c_str());
    if (!RenewerExists()) {
        AfxMessageBox((std::wstring(L"Vorna内部文件损坏，请到官方网站") + kProductSite + L"下载最新版本").c_str());
        return false;
    }
    const std::wstring folder = CFileHelper::GetModuleDir();
    CopyRenewer(folder);
    // The version check waits on the network: it asks the servers while
    // the start goes on, up to the instance's registration.
    std::unique_ptr<CVersionCheckAhead> pVersionCheck;
    // Without this object CheckUpdate still works: its hook then asks for the version on the spot.
    if (UpdateGateChecksVersion(m_commandLine.args))
        pVersionCheck = std::make_unique<CVersionCheckAhead>();
    ::SetThreadLocale(kChineseLocale);
    if (!LoadResource())
        return false;
    ::SetCurrentDirectoryW(folder.c_str());
    if (!CreateMainFrame())
        return false;
    if (!NetInit())
        return false;
    // Filled before the client library starts, because StartClientLibrary hands the bus over and
    // no command should meet an empty one.
    FillCommandBus(m_commandBus);
    if (!StartClientLibrary())
        return false;
    CreateVoiceSingletons();
    g_pDefaultFont = &m_defaultFont;
    // Both objects exist here: a failed CreateMainFrame or StartClientLibrary has already ended
    // the start.
    CClientApplication::GetSingleton()->SetMainFrame(m_pMainWnd->GetSafeHwnd());
    CreateUISingletons();
    // ExitInstance deletes the UI singletons only when this is set, so a start that ended earlier
    // does not delete what was not made.
    m_bSingletonsReady = true;
    // As late as it can be: before this instance can be found by a game or
    // another instance, and before its logon window; until then the check
    // runs beside the start.
    if (CheckUpdate(pVersionCheck.get()) == 1)
        return false;
    WriteInstallPath(folder);
    RegisterLinkScheme(folder);
    RegisterInstance();
    CLogonExDlg* pLogon = CLogonExDlg::ShowLogonDlg();
    static_cast<CMainFrame*>(m_pMainWnd)->FinishStartAfterPaint();
    // A start for a change of user stops at the logon window and does not log on by itself.
    if (m_commandLine.eStartMode != START_CHANGE_USER && pLogon)
        pLogon->TryAutoLogin();
    CSysParameter* pSys = CSysParameter::GetSingleton();
    if (pSys && pSys->GetEngineLogOutput() && CVoiceManager::GetSingleton())
        CVoiceManager::GetSingleton()->SetLogging(pSys->GetEngineLogLevel());
    return true;
}

void CIMApp::FinishStartUp()
{
    if (CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd))
        pFrame->AddTrayIcon();
    if (CClientApplication* pClient = CClientApplication::GetSingleton())
        pClient->StartFileTransfer();
}

// Gives the update gate its three actions as hooks and returns the gate's answer; StartUp ends on
// 1. The version hook takes the answer of the check begun earlier or, with a null pointer, asks
// now. It holds the bare pointer, so the object has to live until this call returns, which
// StartUp's unique_ptr ensures.
int CIMApp::CheckUpdate(CVersionCheckAhead* pVersionCheck)
{
    stUpdateGateHooks hooks;
    hooks.checkVersion = [pVersionCheck] { return pVersionCheck ? pVersionCheck->Take() : CheckProductVersion(); };
    hooks.isAnotherInstanceRunning = [] { return IsAnotherInstanceRunning(); };
    hooks.startRenewer = [] { return StartRenewer(); };
    return RunUpdateGate(m_commandLine.args, hooks, m_bCheckAfterLogon);
}

int CIMApp::LoadResource()
{
    if (!LoadResourceLibraries(CFileHelper::GetModuleDir(), m_libraries))
        return 0;
    // Old icons are destroyed before their handles are replaced, so a repeated call does not leak
    // them.
    DestroyIconHandle(g_AppResources.hBigIcon);
    DestroyIconHandle(g_AppResources.hSmallIcon);
    g_AppResources.hBigIcon = LoadGroupIcon(IDI_PROGRAM_BIG, 32);
    g_AppResources.hSmallIcon = LoadGroupIcon(IDI_PROGRAM_SMALL, 16);
    m_defaultFont.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, FF_SWISS, L"宋体");
    if (!g_wyImageDll.Load(L"wyImage.dll")) {
        appAssertReleaseReport("g_wyImageDll.Load", __PRETTY_FUNCTION__, __FILE__, __LINE__);
        AfxMessageBox(L"加载wyImage.dll失败，请联系客服人员");
        return 0;
    }
    CFreeUIHelper::LoadDefaultControlSkins(g_AppResources.hPixbank);
    LoadTitleBarBitmap();
    return 1;
}

bool CIMApp::CreateMainFrame()
{
    CMainFrame* pFrame = new CMainFrame;
    // A frame whose window fails has deleted itself.
    if (!pFrame->CreateHidden())
        return false;
    // Set only once the window exists; until then ExitInstance finds null and has no frame to
    // destroy.
    m_pMainWnd = pFrame;
    return true;
}

bool CIMApp::StartClientLibrary()
{
    CClientApplication* pClient = CClientApplication::NewInstance();
    if (pClient) {
        pClient->SetCommandBus(&m_commandBus);
        if (pClient->StartLibrary())
            return true;
    }
    AfxMessageBox(L"应用程序初始化失败");
    return false;
}

// Publishes this process under a fresh GUID. The table slot, the class object and the service
// message have to carry the same value, because a reader takes the GUID from the table and asks
// COM for that class. The slot begins with an empty name. Failures to open or register are only
// logged, and the start goes on.
void CIMApp::RegisterInstance()
{
    if (!m_instanceTable.OpenInstanceTable())
        Release_WriteLogF("The instance table could not be opened\n");
    ::CoCreateGuid(&m_instanceGUID);
    m_instanceTable.RegisterInstanceSlot("", m_instanceGUID);
    if (!CFactory::RegisterAll(m_instanceGUID))
        Release_WriteLogF("The class object could not be registered\n");
    SendInstanceGUIDToService(m_instanceGUID);
}

BOOL CIMApp::OnIdle(LONG lCount)
{
    CClientApplication* pClient = CClientApplication::GetSingleton();
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    // Needs the main character as well, while the network commands below are handled as soon as
    // the client object exists.
    if (pClient && pMainChar)
        pMainChar->CheckMainConnection();
    if (pClient)
        pClient->ProcessNetCommand();
    return CWinApp::OnIdle(lCount);
}

// Stops the UI singletons, the main frame, the voice objects and the client library before the
// skin objects, and those before the libraries their pictures came from. The instance slot is
// cleared after the class object is revoked, but while the table is still open, since a closed
// table cannot be edited.
int CIMApp::ExitInstance()
{
    Release_WriteLogF("ExitInstance: begin\n");
    DumpCachLog();
    if (m_bSingletonsReady) {
        DeleteUISingletons();
        m_bSingletonsReady = false;
    }
    Release_WriteLogF("ExitInstance: main frame\n");
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    DeleteVoiceSingletons();
    StopClientLibrary();
    Release_WriteLogF("ExitInstance: skin objects and libraries\n");
    CFreeUIHelper::ReleaseSkinObjects();
    FreeResourceLibraries(m_libraries);
    if (m_bRestart)
        Restart();
    NetUnInit();
    UnlockServerCount();
    Release_WriteLogF("ExitInstance: class object and instance slot\n");
    CFactory::RevokeAll();
    if (m_instanceTable.IsOpen()) {
        m_instanceTable.ClearInstanceSlot(m_instanceGUID);
        m_instanceTable.CloseInstanceTable();
    }
    ::OleUninitialize();
    Release_WriteLogF("ExitInstance: end\n");
    return CWinApp::ExitInstance();
}

void CIMApp::StopClientLibrary()
{
    CClientApplication* pClient = CClientApplication::GetSingleton();
    if (!pClient)
        return;
    Release_WriteLogF("ExitInstance: client library\n");
    // The session ends while the objects that the removal deletes still exist.
    pClient->EndUserSession();
    // Deleting it deletes the per-user and the library objects it made.
    CClientApplication::RemoveInstance();
}

void CIMApp::Restart()
{
    wchar_t szProgram[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szProgram, MAX_PATH);
    Release_WriteLogF("ExitInstance: restart\n");
    StartProgram(szProgram, m_restartArgs, L".");
}

// Only notes the wish; ExitInstance starts the new process after the client library has stopped.
void CIMApp::SetRestartArgs(const std::vector<std::wstring>& args)
{
    m_bRestart = true;
    m_restartArgs = args;
}

void CIMApp::AddCallBackSink(IUnknown* pSink, LONG* pnNumber)
{
    if (!pSink)
        return;
    pSink->AddRef();
    m_sinks.push_back(pSink);
    // The new sink is the last, so the list's size is its number: with two places in use the third
    // sink lies at index 2 and gets 3. Emptied places count too.
    if (pnNumber)
        *pnNumber = static_cast<LONG>(m_sinks.size());
}

void CIMApp::RemoveCallBackSink(LONG nNumber)
{
    if (nNumber <= 0 || static_cast<size_t>(nNumber) > m_sinks.size())
        return;
    // A reference to the place itself, so that the null written below stays in the list and
    // neither a later send nor the destructor touches the released sink again.
    IUnknown*& pSink = m_sinks[static_cast<size_t>(nNumber) - 1];
    if (pSink)
        pSink->Release();
    pSink = nullptr;
}

void CIMApp::SendCallBackMsg(const void* pCmd, size_t nLen)
{
    if (!WY_CHECK(pCmd, "pCmd") || m_sinks.empty())
        return;
    // The bytes are copied with their length, so zeros inside the record survive. One BSTR serves
    // all sinks; it stays the caller's and is freed once, after the loop.
    BSTR bstrRecord = ::SysAllocStringByteLen(static_cast<const char*>(pCmd), static_cast<UINT>(nLen));
    if (!bstrRecord)
        return;
    for (IUnknown* pSink : m_sinks) {
        if (pSink)
            static_cast<IIMApplicationEvents3*>(pSink)->OnCallBackMsg(bstrRecord);
    }
    ::SysFreeString(bstrRecord);
}
