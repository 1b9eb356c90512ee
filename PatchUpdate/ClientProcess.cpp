/*
 * Finds the processes started from one program file and reports or terminates them. Both public
 * functions build a CPsapi, which resolves three PSAPI exports at run time, and give up when one
 * is missing. ForEachProcessOf then walks the process ids and hands each match to a callback,
 * whose answer decides whether the walk goes on.
 */
#include "PatchUpdate/ClientProcess.h"

#include "PatchUpdate/RenewerLog.h"
#include "WySystem/LibraryLoader.h"
#include "WySystem/ScopedHandle.h"

#include <windows.h>

#include <functional>

namespace {
typedef BOOL(WINAPI* EnumProcessesFn)(DWORD*, DWORD, DWORD*);
typedef BOOL(WINAPI* EnumProcessModulesFn)(HANDLE, HMODULE*, DWORD, DWORD*);
typedef DWORD(WINAPI* GetModuleFileNameExFn)(HANDLE, HMODULE, LPWSTR, DWORD);

const DWORD kMaxProcesses = 1024;

// PSAPI from the system folder only: a copy beside the program is never
// loaded.
class CPsapi {
public:
    CPsapi()
    {
        // The function pointers stay null when the library or an export is missing, so IsUsable
        // must be asked before ForEachProcessOf, which calls them unchecked.
        m_module.Reset(appLoadSystemLibrary(L"PSAPI.DLL"));
        if (!m_module.IsValid())
            return;
        m_pfnEnumProcesses = Export<EnumProcessesFn>("EnumProcesses");
        m_pfnEnumModules = Export<EnumProcessModulesFn>("EnumProcessModules");
        m_pfnModuleName = Export<GetModuleFileNameExFn>("GetModuleFileNameExW");
    }
    bool IsUsable() const { return m_pfnEnumProcesses && m_pfnEnumModules && m_pfnModuleName; }

    // Calls fn with the id of each process whose first module is path,
    // until fn answers false.
    void ForEachProcessOf(const std::wstring& path, const std::function<bool(DWORD)>& fn) const
    {
        DWORD ids[kMaxProcesses] = {};
        DWORD cbNeeded = 0;
        if (!m_pfnEnumProcesses(ids, sizeof(ids), &cbNeeded))
            return;
        // PSAPI reports bytes, not ids: 480 bytes are 120 processes.
        DWORD nCount = cbNeeded / sizeof(DWORD);
        for (DWORD i = 0; i < nCount; ++i) {
            if (IsProcessOf(ids[i], path) && !fn(ids[i]))
                return;
        }
    }

private:
    template <class T>
    T Export(const char* pszName) const
    {
        return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(m_module.Get(), pszName)));
    }
    // A process that cannot be opened or read counts as no match. The comparison ignores case but
    // not form, so path must be the full path as Windows reports it.
    bool IsProcessOf(DWORD dwId, const std::wstring& path) const
    {
        CKernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwId));
        if (!process.IsValid())
            return false;
        HMODULE hModule = nullptr;
        DWORD cb = 0;
        // There is room for one handle only, because the first module of a process is its program
        // file.
        if (!m_pfnEnumModules(process.Get(), &hModule, sizeof(hModule), &cb))
            return false;
        wchar_t szName[MAX_PATH] = {};
        if (!m_pfnModuleName(process.Get(), hModule, szName, MAX_PATH))
            return false;
        return lstrcmpiW(szName, path.c_str()) == 0;
    }

    CModuleHandle m_module;
    EnumProcessesFn m_pfnEnumProcesses = nullptr;
    EnumProcessModulesFn m_pfnEnumModules = nullptr;
    GetModuleFileNameExFn m_pfnModuleName = nullptr;
};

bool IsWindows9x()
{
    // The high bit of GetVersion is set on the 9x family and clear on NT systems.
    return (::GetVersion() & 0x80000000) != 0;
}
} // namespace

bool IsClientRunning(const std::wstring& path)
{
    if (IsWindows9x())
        return false;
    CPsapi psapi;
    if (!psapi.IsUsable())
        return false;
    bool bRunning = false;
    try {
        psapi.ForEachProcessOf(path, [&bRunning](DWORD) {
            bRunning = true;
            // One match settles the question, so false ends the walk.
            return false;
        });
    } catch (...) {
        RenewerLog(L"Check process is running cause exception. \n");
        return false;
    }
    return bRunning;
}

void CloseClientByForce(const std::wstring& path)
{
    CPsapi psapi;
    if (!psapi.IsUsable())
        return;
    psapi.ForEachProcessOf(path, [](DWORD dwId) {
        CKernelHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, dwId));
        if (process.IsValid())
            ::TerminateProcess(process.Get(), 0);
        // True keeps the walk going, so further instances are terminated too, even after one that
        // could not be opened.
        return true;
    });
}
