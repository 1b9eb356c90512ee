/*
 * Turns an unhandled exception into a log section, a minidump and, if the user agrees, a message
 * to the server. CrashFilter drives the steps: WriteCrashReport writes through a printf-like
 * function, ReadReportText reads the log back, and SendErrorCommand packs it with BuildReport. The
 * debugging library is loaded only at the time of the crash and reached through a table of
 * function pointers. Without it the exception part and the minidump are skipped, while the module
 * list and voice log still follow.
 */
#include "IM/Shell/DumpError.h"

#include "IM/Shell/DumpErrorDlg.h"
#include "IMBaseLib/LocalDB/HistoryLifeCycle.h"
#include "IMLib/IMTimeManager.h"
#include "IMLib/Logon/MainCharacter.h"
#include "IMLib/Net/ClientNetService.h"
#include "IMLib/Protocol/MonitorCmd.h"
#include "Voice/DolbyVoiceEngine.h"
#include "WySystem/LibraryLoader.h"
#include "WySystem/Log.h"
#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"
#include "WySystem/SystemInfo.h"

#include <dbghelp.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
// This limit also sizes the array WalkStack fills. A deeper stack, such as one from runaway
// recursion, is cut to its 64 innermost frames.
const int kMaxFrames = 64;
const DWORD kSymbolOptions = 0x412;
const size_t kMaxModuleName = 100;
const size_t kMaxVoiceLogLine = 1023;

typedef BOOL(WINAPI* PFN_MiniDumpWriteDump)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                           PMINIDUMP_EXCEPTION_INFORMATION, PMINIDUMP_USER_STREAM_INFORMATION,
                                           PMINIDUMP_CALLBACK_INFORMATION);
typedef BOOL(WINAPI* PFN_SymInitialize)(HANDLE, PCSTR, BOOL);
typedef BOOL(WINAPI* PFN_StackWalk64)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID, PREAD_PROCESS_MEMORY_ROUTINE64,
                                      PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64,
                                      PTRANSLATE_ADDRESS_ROUTINE64);
typedef BOOL(WINAPI* PFN_SymFromAddr)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
typedef BOOL(WINAPI* PFN_SymGetLineFromAddr64)(HANDLE, DWORD64, PDWORD, PIMAGEHLP_LINE64);
typedef DWORD(WINAPI* PFN_SymGetOptions)();
typedef DWORD(WINAPI* PFN_SymSetOptions)(DWORD);

// Entry points of the loaded debugging library. They are used only when all nine were found, and
// they are valid only until WriteExceptionLog frees the library.
struct stDbgHelp {
    PFN_MiniDumpWriteDump pfnMiniDumpWriteDump;
    PFN_SymInitialize pfnSymInitialize;
    PFN_StackWalk64 pfnStackWalk64;
    PFN_SymFromAddr pfnSymFromAddr;
    PFN_SymGetLineFromAddr64 pfnSymGetLineFromAddr64;
    PFN_SymGetOptions pfnSymGetOptions;
    PFN_SymSetOptions pfnSymSetOptions;
    PFUNCTION_TABLE_ACCESS_ROUTINE64 pfnSymFunctionTableAccess64;
    PGET_MODULE_BASE_ROUTINE64 pfnSymGetModuleBase64;
};

// What is kept of one STACKFRAME64, so that the walk is finished before the symbol lookups start.
struct stFrame {
    DWORD64 qwPC;
    DWORD64 qwReturn;
    DWORD64 qwParams[4];
};

std::wstring g_debugLibrary = L"dbghelp.dll";
bool g_bSymbolsReady = false;
bool g_bReportSent = false;

// T comes from the member that is filled, so the cast follows the member's declared type. Nothing
// checks that type against the export: a wrong typedef would show only when the function is
// called.
template <class T>
bool Resolve(HMODULE hModule, const char* pszName, T& pfn)
{
    pfn = reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
    return pfn != nullptr;
}

// Stops at the first name that is missing and leaves the later pointers null, so after false the
// table must not be used.
bool ResolveDbgHelp(HMODULE hModule, stDbgHelp& dbg)
{
    return Resolve(hModule, "MiniDumpWriteDump", dbg.pfnMiniDumpWriteDump) &&
           Resolve(hModule, "SymInitialize", dbg.pfnSymInitialize) &&
           Resolve(hModule, "StackWalk64", dbg.pfnStackWalk64) && Resolve(hModule, "SymFromAddr", dbg.pfnSymFromAddr) &&
           Resolve(hModule, "SymGetLineFromAddr64", dbg.pfnSymGetLineFromAddr64) &&
           Resolve(hModule, "SymGetOptions", dbg.pfnSymGetOptions) &&
           Resolve(hModule, "SymSetOptions", dbg.pfnSymSetOptions) &&
           Resolve(hModule, "SymFunctionTableAccess64", dbg.pfnSymFunctionTableAccess64) &&
           Resolve(hModule, "SymGetModuleBase64", dbg.pfnSymGetModuleBase64);
}

void WriteTimes(PFN_CrashOutput pfnOutput)
{
    pfnOutput("\n\n\n");
    pfnOutput("%s\n", GetExeStartTime());
    char szDate[16] = {}, szTime[16] = {};
    _strdate(szDate);
    _strtime(szTime);
    pfnOutput("[%s  %s]\n", szDate, szTime);
    CIMTimeManager* pTime = CIMTimeManager::GetSingleton();
    // Without a time manager the seconds since system start stand in. An uptime of 3600 then
    // prints as one o'clock UTC on the first day of 1970, shifted to the local zone.
    const time_t now = static_cast<time_t>(pTime ? pTime->GetServerTime() : ::GetTickCount() / 1000);
    tm local = {};
    // tm counts years from 1900 and months from 0, hence the two additions. If the conversion
    // fails, the line is left out.
    if (localtime_s(&local, &now) == 0)
        pfnOutput("ServerTime: %04d-%02d-%02d %02d:%02d:%02d\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

void WriteException(const EXCEPTION_RECORD& record, const CONTEXT& context, PFN_CrashOutput pfnOutput)
{
    pfnOutput("Exception Code\t0x%08lx\n", record.ExceptionCode);
    pfnOutput("Exception Flags\t0x%08lx\n", record.ExceptionFlags);
    pfnOutput("Exception Address 0x%016llx\n", static_cast<unsigned long long>(
                                                    reinterpret_cast<uintptr_t>(record.ExceptionAddress)));
    // For an access violation the first parameter tells the kind of access and the second the
    // address that was touched, so both must be present before the second is read.
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2)
        pfnOutput("Address attemp to access 0x%016llx\n", static_cast<unsigned long long>(record.ExceptionInformation[1]));
    pfnOutput("\n");
    // These CONTEXT members exist only on x64, as does the machine type WalkStack passes; another
    // target needs its own register list and starting frame.
    pfnOutput("rax=0x%016llx rbx=0x%016llx rcx=0x%016llx rdx=0x%016llx %c", context.Rax, context.Rbx, context.Rcx,
              context.Rdx, '\n');
    pfnOutput("rsi=0x%016llx rdi=0x%016llx rsp=0x%016llx rbp=0x%016llx %c", context.Rsi, context.Rdi, context.Rsp,
              context.Rbp, '\n');
    pfnOutput("rip=0x%016llx %c", context.Rip, '\n');
    pfnOutput("\n");
    pfnOutput("Exception Call Stack:\n");
}

// Fills pFrames from the faulting function outwards and answers how many entries were used.
// pFrames must have room for kMaxFrames entries.
int WalkStack(const stDbgHelp& dbg, const CONTEXT& faulting, stFrame* pFrames)
{
    // StackWalk64 changes the context as it unwinds, so it gets a copy and the caller's registers
    // stay those of the fault.
    CONTEXT context = faulting;
    STACKFRAME64 frame = {};
    frame.AddrPC.Offset = context.Rip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Rsp;
    frame.AddrStack.Mode = AddrModeFlat;
    int nDepth = 0;
    // The depth is tested first, so a full array ends the loop before another frame is fetched.
    // The walk names the current thread, so it has to run on the thread the context belongs to.
    while (nDepth < kMaxFrames &&
           dbg.pfnStackWalk64(IMAGE_FILE_MACHINE_AMD64, ::GetCurrentProcess(), ::GetCurrentThread(), &frame, &context,
                              nullptr, dbg.pfnSymFunctionTableAccess64, dbg.pfnSymGetModuleBase64, nullptr)) {
        // A zero program counter marks the end of the stack and is not counted as a frame.
        if (frame.AddrPC.Offset == 0)
            break;
        stFrame& out = pFrames[nDepth++];
        out.qwPC = frame.AddrPC.Offset;
        out.qwReturn = frame.AddrReturn.Offset;
        for (int i = 0; i < 4; ++i)
            out.qwParams[i] = frame.Params[i];
    }
    return nDepth;
}

// Prints one line for each frame with as much as could be resolved: function and source line,
// either one alone, or bare addresses. The return address appears only in that last form.
void WriteFrames(const stDbgHelp& dbg, const stFrame* pFrames, int nDepth, PFN_CrashOutput pfnOutput)
{
    dbg.pfnSymSetOptions(dbg.pfnSymGetOptions() | kSymbolOptions);
    pfnOutput("AddrPC AddrReturn Param1 Param2 Param3 Param4%c", '\n');
    const HANDLE hProcess = ::GetCurrentProcess();
    // SYMBOL_INFO ends in a one-character name array, and the function name runs on into the 256
    // bytes behind it. MaxNameLen tells the library about that room.
    std::vector<char> symbolBuffer(sizeof(SYMBOL_INFO) + 256);
    for (int i = 0; i < nDepth; ++i) {
        const stFrame& f = pFrames[i];
        SYMBOL_INFO* pSymbol = reinterpret_cast<SYMBOL_INFO*>(symbolBuffer.data());
        // The buffer is shared by all frames, so it is cleared each time to keep one frame's name
        // out of the next. The size fields must be set again afterwards.
        memset(pSymbol, 0, symbolBuffer.size());
        pSymbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        pSymbol->MaxNameLen = 256;
        DWORD64 qwDisplacement = 0;
        const bool bSymbol = dbg.pfnSymFromAddr(hProcess, f.qwPC, &qwDisplacement, pSymbol) != FALSE;
        IMAGEHLP_LINE64 line = {};
        line.SizeOfStruct = sizeof(line);
        DWORD dwLineDisplacement = 0;
        const bool bLine = dbg.pfnSymGetLineFromAddr64(hProcess, f.qwPC, &dwLineDisplacement, &line) != FALSE;
        // Views the four stored parameters as the type that %llx expects; both types are 64 bits
        // wide.
        const unsigned long long* p = reinterpret_cast<const unsigned long long*>(f.qwParams);
        if (bSymbol && bLine)
            pfnOutput("0x%016llx    func %-45s    Line %05lu of %s\tArgs 0x%016llx 0x%016llx 0x%016llx 0x%016llx %c",
                      f.qwPC, pSymbol->Name, line.LineNumber, line.FileName, p[0], p[1], p[2], p[3], '\n');
        else if (bSymbol)
            pfnOutput("0x%016llx    func %-45s\tArgs 0x%016llx 0x%016llx 0x%016llx 0x%016llx %c", f.qwPC, pSymbol->Name,
                      p[0], p[1], p[2], p[3], '\n');
        else if (bLine)
            pfnOutput("0x%016llx    Line %05lu of %s\tArgs 0x%016llx 0x%016llx 0x%016llx 0x%016llx %c", f.qwPC,
                      line.LineNumber, line.FileName, p[0], p[1], p[2], p[3], '\n');
        else
            pfnOutput("0x%016llx 0x%016llx 0x%016llx 0x%016llx 0x%016llx 0x%016llx%c", f.qwPC, f.qwReturn, p[0], p[1],
                      p[2], p[3], '\n');
    }
}

void WriteMiniDump(const stDbgHelp& dbg, EXCEPTION_POINTERS* pInfo, PFN_CrashOutput pfnOutput)
{
    const std::wstring& file = CrashDumpFile();
    ::DeleteFileW(file.c_str());
    CScopedHandle<FileHandleTraits> hFile(
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // This is also where an empty name ends up, when no temporary file could be made: CreateFileW
    // refuses it. The log then says so and the rest of the report goes on.
    if (!hFile.IsValid()) {
        pfnOutput("Open %s Fail", appWideToAnsi(file).c_str());
        return;
    }
    MINIDUMP_EXCEPTION_INFORMATION exception = {};
    exception.ThreadId = ::GetCurrentThreadId();
    exception.ExceptionPointers = pInfo;
    exception.ClientPointers = TRUE;
    dbg.pfnMiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), hFile.Get(), MiniDumpNormal, &exception,
                             nullptr, nullptr);
}

// Writes the part of the report that needs the debugging library, and then the minidump. If the
// library or one of its functions is missing, it logs that and returns before the times and
// registers.
void WriteExceptionLog(EXCEPTION_POINTERS* pInfo, PFN_CrashOutput pfnOutput)
{
    HMODULE hDbgHelp = appLoadSystemLibrary(g_debugLibrary.c_str());
    if (!hDbgHelp)
        pfnOutput("=== LoadLibrary dbghelp.dll Failed!, code %d\n", static_cast<int>(::GetLastError()));
    stDbgHelp dbg = {};
    if (!hDbgHelp || !ResolveDbgHelp(hDbgHelp, dbg)) {
        pfnOutput("InitDbgHelpLib Fail\n");
        if (hDbgHelp)
            ::FreeLibrary(hDbgHelp);
        return;
    }
    WriteTimes(pfnOutput);
    // A null pointer gives a zeroed record, and the context below is treated alike, so the section
    // keeps its shape and shows zeros.
    const EXCEPTION_RECORD record = pInfo && pInfo->ExceptionRecord ? *pInfo->ExceptionRecord : EXCEPTION_RECORD{};
    CONTEXT context = {};
    if (pInfo && pInfo->ContextRecord)
        context = *pInfo->ContextRecord;
    WriteException(record, context, pfnOutput);
    if (!g_bSymbolsReady)
        g_bSymbolsReady = dbg.pfnSymInitialize(::GetCurrentProcess(), ".", TRUE) != FALSE;
    // 64 frames of 48 bytes, 3 KB in all, taken from the stack and not from the heap.
    stFrame frames[kMaxFrames] = {};
    // Without a context there is no address to start from, so the depth is 0 and WriteFrames
    // prints only its column heading.
    const int nDepth = pInfo && pInfo->ContextRecord ? WalkStack(dbg, context, frames) : 0;
    pfnOutput("Exception Stack Depth:%d\n", nDepth);
    WriteFrames(dbg, frames, nDepth, pfnOutput);
    // The last use of the table; the library can be freed only after this.
    WriteMiniDump(dbg, pInfo, pfnOutput);
    ::FreeLibrary(hDbgHelp);
}

// Answers the version by value, because pRoot points into the block that is freed on return. A
// file without version data gives all zeros, printed as 0.0.0.0.
VS_FIXEDFILEINFO ModuleVersion(const wchar_t* pszPath)
{
    VS_FIXEDFILEINFO info = {};
    DWORD dwDummy = 0;
    const DWORD dwSize = ::GetFileVersionInfoSizeW(pszPath, &dwDummy);
    if (!dwSize)
        return info;
    std::vector<BYTE> block(dwSize);
    VS_FIXEDFILEINFO* pRoot = nullptr;
    UINT nLength = 0;
    if (::GetFileVersionInfoW(pszPath, 0, dwSize, block.data()) &&
        ::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&pRoot), &nLength) && pRoot &&
        nLength >= sizeof(*pRoot))
        info = *pRoot;
    return info;
}

void WriteModules(PFN_CrashOutput pfnOutput)
{
    pfnOutput("\nLoaded Modules\n");
    pfnOutput("%s\n", std::string(50, '-').c_str());
    CScopedHandle<FileHandleTraits> hSnapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, ::GetCurrentProcessId()));
    if (!hSnapshot.IsValid())
        return;
    MODULEENTRY32W module = {};
    // Module32FirstW fails unless the structure's size is set beforehand.
    module.dwSize = sizeof(module);
    for (BOOL bMore = ::Module32FirstW(hSnapshot.Get(), &module); bMore; bMore = ::Module32NextW(hSnapshot.Get(), &module)) {
        const std::string name = appWideToAnsi(module.szModule).substr(0, kMaxModuleName);
        const VS_FIXEDFILEINFO info = ModuleVersion(module.szExePath);
        // modBaseAddr is a byte pointer, so adding the size gives the address just past the
        // module. Each version half packs two numbers: 0x000A0002 prints as 10.2.
        pfnOutput("0x%p - 0x%p %s --------- ver: %u.%u.%u.%u\n", module.modBaseAddr,
                  module.modBaseAddr + module.modBaseSize, name.c_str(), HIWORD(info.dwFileVersionMS),
                  LOWORD(info.dwFileVersionMS), HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
    }
}

void WriteVoiceEngineLog(PFN_CrashOutput pfnOutput)
{
    FILE* pFile = _wfopen(VoiceEngineLogPath().c_str(), L"r");
    if (!pFile)
        return;
    pfnOutput("\n");
    pfnOutput("Dolby log file:------------------------\n");
    // A longer line arrives in pieces, each logged as a line of its own: 2500 characters come out
    // as 1023, 1023 and 454.
    char szLine[kMaxVoiceLogLine + 1];
    while (fgets(szLine, sizeof(szLine), pFile)) {
        // strcspn gives the place of the first line break, or of the NUL when there is none, so a
        // piece without a break is left as it is.
        szLine[strcspn(szLine, "\r\n")] = '\0';
        // The text is passed as an argument and not as the format, so percent signs in the log are
        // printed as they stand.
        pfnOutput("%s\n", szLine);
    }
    fclose(pFile);
}

// The cast gives null when the program log is of another kind than CFileLog. The name is then
// empty and ReadReportText answers its error text.
std::wstring LogFileName()
{
    CFileLog* pLog = dynamic_cast<CFileLog*>(&Engine_GetFileLog());
    return pLog ? pLog->GetFileName() : std::wstring();
}
} // namespace

const std::wstring& CrashDumpFile()
{
    static std::wstring s_file;
    // Only a name that was really made is kept; after a failure the next call tries again.
    if (!s_file.empty())
        return s_file;
    wchar_t szFolder[MAX_PATH] = {};
    DWORD dwLength = ::GetTempPathW(MAX_PATH, szFolder);
    if (dwLength && szFolder[dwLength - 1] == L'\\')
        szFolder[dwLength - 1] = L'\0';
    wchar_t szFile[MAX_PATH] = {};
    // With 0 as the number Windows picks an unused name and creates the empty file at once, which
    // reserves it.
    if (::GetTempFileNameW(szFolder, L"WYD", 0, szFile))
        s_file = szFile;
    return s_file;
}

// The name is copied and takes effect at the next crash report, since the library is loaded anew
// for each. It must not be null.
void SetCrashDebugLibrary(const wchar_t* pszName)
{
    g_debugLibrary = pszName;
}

void WriteCrashReport(EXCEPTION_POINTERS* pInfo, PFN_CrashOutput pfnOutput)
{
    // Settles the name first, so the file exists even when WriteExceptionLog returns early.
    CrashDumpFile();
    WriteExceptionLog(pInfo, pfnOutput);
    DumpCachLog();
    WriteModules(pfnOutput);
    WriteVoiceEngineLog(pfnOutput);
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pInfo)
{
    // What the open transactions hold is kept before anything else can fail;
    // nothing more is written in a process that may be corrupt.
    CommitLocalDBs();
    WriteCrashReport(pInfo, Release_WriteLogF);
    // This closes the log, so the crash section has to be complete before it.
    const std::string text = wyErrorDump::ReadReportText();
    CDumpErrorDlg dlg(text);
    // Sends only on IDOK; a cancelled dialog, or one that could not be created, falls through to
    // the exit.
    if (dlg.DoModal() == IDOK)
        wyErrorDump::SendErrorCommand(text);
    ::ExitProcess(0);
    // Not reached, as ExitProcess does not return; the signature needs a value.
    return EXCEPTION_EXECUTE_HANDLER;
}

std::string wyErrorDump::ReadReportText()
{
    Engine_GetFileLog().close();
    const std::wstring path = LogFileName();
    FILE* pFile = path.empty() ? nullptr : _wfopen(path.c_str(), L"rb");
    if (!pFile) {
        const DWORD dwError = ::GetLastError();
        // Stays empty if the system has no message for the code, so the answer then ends after
        // "error".
        char szMessage[512] = {};
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0, szMessage,
                         sizeof(szMessage), nullptr);
        return "Open " + appWideToAnsi(path) + " file error " + szMessage;
    }
    // Leaves one byte of the record's limit for the NUL that BuildReport adds. The string is then
    // shrunk to what was read, so an empty file gives an empty text.
    std::string text(protocol::kMaxBugReportText - 1, '\0');
    text.resize(fread(&text[0], 1, text.size(), pFile));
    fclose(pFile);
    return text;
}

size_t wyErrorDump::BuildReport(const std::string& text, uint32_t dwUserID, const char* pszAccount, char* pBuffer)
{
    memset(pBuffer, 0, protocol::kBugReportBuffer);
    stIMClientBugReportMonitorUserCmd header;
    VS_FIXEDFILEINFO info = {};
    if (GetAppVersionInfo(&info))
        snprintf(header.szVersion, sizeof(header.szVersion), "%u.%u.%u.%u", HIWORD(info.dwFileVersionMS),
                 LOWORD(info.dwFileVersionMS), HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
    header.dwUserID = dwUserID;
    if (pszAccount)
        strncpy(header.szAccount, pszAccount, sizeof(header.szAccount) - 1);
    // The length counts the NUL: "abc" gives 4, and kBugReportFixed + 4 bytes are sent. At the
    // limit the text is cut so that its NUL still fits.
    size_t nLength = text.size() + 1;
    if (nLength > protocol::kMaxBugReportText)
        nLength = protocol::kMaxBugReportText;
    header.wTextLength = static_cast<uint16_t>(nLength);
    // Only the fixed part of the header is copied, because the text starts right behind it.
    memcpy(pBuffer, &header, protocol::kBugReportFixed);
    memcpy(pBuffer + protocol::kBugReportFixed, text.data(), nLength - 1);
    pBuffer[protocol::kBugReportFixed + nLength - 1] = '\0';
    return protocol::kBugReportFixed + nLength;
}

void wyErrorDump::SendErrorCommand(const std::string& text)
{
    if (g_bReportSent)
        return;
    // Set before the attempt, so a missing connection also uses up the one report.
    g_bReportSent = true;
    CMainCharacter* pMainChar = CMainCharacter::GetSingleton();
    std::vector<char> buffer(protocol::kBugReportBuffer);
    // A crash with no main character is reported with user 0 and an empty account.
    const size_t nLength = BuildReport(text, pMainChar ? pMainChar->m_id : 0, pMainChar ? pMainChar->m_account : "",
                                       buffer.data());
    if (CClientNetService* pNet = CClientNetService::GetSingleton())
        pNet->NetSendCommand(reinterpret_cast<const stNullUserCmd*>(buffer.data()), static_cast<int>(nLength));
}
