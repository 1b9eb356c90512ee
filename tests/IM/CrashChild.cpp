// A client that crashes, for the crash report test. It connects to the test
// server, logs what it is told to, writes a row into the history file
// crash-history.db of its working folder that its open transaction holds,
// installs the crash filter and writes through a null pointer; a thread of
// its own answers the crash notice.
// Arguments: server port, "send" or "cancel", "dbghelp" or "nodbghelp",
// the bytes of log to write before the crash.
#include "IM/Shell/DumpError.h"
#include "IMBaseLib/LocalDB/HistoryConnections.h"
#include "IMLib/ClientApplication.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "WySystem/Log.h"
#include "WySystem/Net.h"

#include <windows.h>

#include <dbghelp.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
const int kPollMs = 50;
const size_t kLogLine = 900;

// Presses the notice's button once it shows. The notice comes after the
// stack walk and the minidump, which take as long as the machine makes
// them: no clock here decides it never will; the test ends a child that
// outlives its own guard.
void AnswerNotice(UINT nButton)
{
    for (;;) {
        HWND hNotice = ::FindWindowW(nullptr, L"IM 错误");
        DWORD dwProcess = 0;
        if (hNotice)
            ::GetWindowThreadProcessId(hNotice, &dwProcess);
        if (hNotice && dwProcess == ::GetCurrentProcessId() &&
            ::GetWindowTextLengthW(::GetDlgItem(hNotice, 1480)) > 0) {
            ::PostMessageW(hNotice, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
            return;
        }
        ::Sleep(kPollMs);
    }
}

// Symbols are loaded when a frame is named, not for every module of the
// process when the crash handler starts: the test names no function, and
// loading the debugging data of Wine's own modules at the handler's start
// took a third of each child's run. The library stays loaded, options and
// all, for the handler, which sets its own options on top.
void DeferSymbolLoading()
{
    HMODULE hDbgHelp = ::LoadLibraryW(L"dbghelp.dll");
    using PFN_SymSetOptions = DWORD(WINAPI*)(DWORD);
    auto pfnSet = hDbgHelp ? reinterpret_cast<PFN_SymSetOptions>(
                                 reinterpret_cast<void*>(::GetProcAddress(hDbgHelp, "SymSetOptions")))
                           : nullptr;
    if (pfnSet)
        pfnSet(SYMOPT_DEFERRED_LOADS);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5)
        return 2;
    const int nPort = static_cast<int>(wcstoul(argv[1], nullptr, 10));
    const UINT nButton = wcscmp(argv[2], L"send") == 0 ? IDOK : IDCANCEL;
    const size_t nLogBytes = wcstoul(argv[4], nullptr, 10);
    if (wcscmp(argv[3], L"nodbghelp") == 0)
        SetCrashDebugLibrary(L"missing-dbghelp.dll");
    else
        DeferSymbolLoading();

    if (NetInit() != 1)
        return 3;
    CClientApplication* pClient = Singleton<CClientApplication>::NewInstance();
    if (!pClient->StartLibrary())
        return 4;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    pMainChar->m_id = 4242;
    strcpy(pMainChar->m_account, "crashtester");
    CClientNetService* pNet = CClientNetService::GetSingleton();
    pNet->SetAddressList({"127.0.0.1"}, {nPort});
    if (!pNet->Connect())
        return 5;

    const std::string line(kLogLine, 'x');
    for (size_t nWritten = 0; nWritten < nLogBytes; nWritten += kLogLine + 22)
        Release_WriteLogF("%s\n", line.c_str());

    if (!g_historyDB.Open("crash-history.db") || !g_historyDB.Execute("CREATE TABLE probe(x INTEGER);", false) ||
        !g_historyDB.Execute("INSERT INTO probe VALUES(1);", false))
        return 7;

    std::thread answer(AnswerNotice, nButton);
    answer.detach();
    ::SetUnhandledExceptionFilter(CrashFilter);
    *static_cast<volatile int*>(nullptr) = 1;
    return 6;
}
