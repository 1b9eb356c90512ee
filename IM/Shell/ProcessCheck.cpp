/*
 * Walks the system's process list and compares the first-module path of each other process with
 * this program's own path. The three process-status functions are bound at run time by CPsapi,
 * whose Load must have answered true before WalkProcesses calls through its pointers. A library
 * that does not load, an enumeration that fails and a standard exception all answer false, so the
 * caller cannot tell them from "no other instance".
 */
#include "IM/Shell/ProcessCheck.h"

#include "WySystem/DllBase.h"
#include "WySystem/Log.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>

#include <exception>
#include <string>

namespace {
typedef BOOL(WINAPI* PFN_EnumProcesses)(DWORD*, DWORD, DWORD*);
typedef DWORD(WINAPI* PFN_GetModuleFileNameExW)(HANDLE, HMODULE, LPWSTR, DWORD);
typedef BOOL(WINAPI* PFN_EnumProcessModules)(HANDLE, HMODULE*, DWORD, DWORD*);

// One enumeration fills at most this many ids; processes beyond it are not compared.
const DWORD kMaxProcesses = 1024;

// The process-status library of the system folder, bound when the check runs.
class CPsapi : public CDllBase {
public:
    bool Load(const wchar_t* pszFileName) override
    {
        if (!LoadSystemModule(pszFileName))
            return false;
        // All three names are looked up before the results are combined; one that is missing fails
        // the whole load.
        const bool bEnum = Resolve(pfnEnumProcesses, "EnumProcesses");
        const bool bName = Resolve(pfnGetModuleFileNameExW, "GetModuleFileNameExW");
        const bool bModules = Resolve(pfnEnumProcessModules, "EnumProcessModules");
        return bEnum && bName && bModules;
    }

    PFN_EnumProcesses pfnEnumProcesses = nullptr;
    PFN_GetModuleFileNameExW pfnGetModuleFileNameExW = nullptr;
    PFN_EnumProcessModules pfnEnumProcessModules = nullptr;
};

// The full path of the process's first module; empty when it cannot be read.
std::wstring ProcessPath(const CPsapi& psapi, DWORD dwProcessID)
{
    // Listing modules and reading their names need both rights; a process that refuses them yields
    // the empty path.
    CKernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcessID));
    if (!process.IsValid())
        return std::wstring();
    HMODULE hModule = nullptr;
    DWORD cbNeeded = 0;
    // Room for one handle is enough, since the first module of a process is its executable;
    // cbNeeded may ask for more and is not used.
    if (!psapi.pfnEnumProcessModules(process.Get(), &hModule, sizeof(hModule), &cbNeeded))
        return std::wstring();
    wchar_t szPath[MAX_PATH] = {};
    if (!psapi.pfnGetModuleFileNameExW(process.Get(), hModule, szPath, MAX_PATH))
        return std::wstring();
    return szPath;
}

bool WalkProcesses(const CPsapi& psapi)
{
    wchar_t szOwnPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szOwnPath, MAX_PATH);
    DWORD ids[kMaxProcesses] = {};
    DWORD cbReturned = 0;
    if (!psapi.pfnEnumProcesses(ids, sizeof(ids), &cbReturned))
        return false;
    const DWORD dwOwnID = ::GetCurrentProcessId();
    // The count comes back in bytes: 400 bytes are 100 ids of four bytes each.
    for (DWORD i = 0; i < cbReturned / sizeof(DWORD); ++i) {
        // Without this the process would match its own path and report itself.
        if (ids[i] == dwOwnID)
            continue;
        if (_wcsicmp(ProcessPath(psapi, ids[i]).c_str(), szOwnPath) == 0)
            return true;
    }
    return false;
}
} // namespace

bool IsAnotherInstanceRunning()
{
    // The high bit marks the Windows 9x family, where the check is not made.
    if (::GetVersion() & 0x80000000u)
        return false;
    CPsapi psapi;
    if (!psapi.Load(L"PSAPI.DLL"))
        return false;
    try {
        return WalkProcesses(psapi);
    } catch (const std::exception&) {
        Release_WriteLogF("Check process is running cause exception. \n");
        return false;
    }
}
