#include "WySystem/LibraryLoader.h"

#include "WySystem/FileHelper.h"
#include "WySystem/FileNameCheck.h"

#include <cwctype>

namespace {
typedef BOOL(WINAPI* PFN_SetDefaultDllDirectories)(DWORD);

// Windows 7 has the call only with its update KB2533623, so it is looked up
// rather than imported: a program importing it would not start there.
PFN_SetDefaultDllDirectories DefaultDirectoriesCall()
{
    HMODULE hKernel = ::GetModuleHandleW(L"kernel32.dll");
    return hKernel ? reinterpret_cast<PFN_SetDefaultDllDirectories>(
                         reinterpret_cast<void*>(::GetProcAddress(hKernel, "SetDefaultDllDirectories")))
                   : nullptr;
}

bool IsAbsolute(const std::wstring& path)
{
    const bool bDrive = path.size() > 2 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
    const bool bShare = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
    return bDrive || bShare;
}

std::wstring SystemFolder()
{
    wchar_t szFolder[MAX_PATH] = {};
    const UINT nLength = ::GetSystemDirectoryW(szFolder, MAX_PATH);
    if (nLength == 0 || nLength >= MAX_PATH)
        return std::wstring();
    return std::wstring(szFolder) + L"\\";
}
} // namespace

bool appLimitLibrarySearch()
{
    const PFN_SetDefaultDllDirectories pfnSetDefault = DefaultDirectoriesCall();
    if (pfnSetDefault && pfnSetDefault(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32))
        return true;
    return ::SetDllDirectoryW(L"") != FALSE;
}

HMODULE appLoadLibraryAt(const std::wstring& path)
{
    if (!IsAbsolute(path))
        return nullptr;
    // Both forms look beside the library first; the older one then follows
    // the process's search, which the start-up has narrowed as far as it can.
    const DWORD dwFlags = DefaultDirectoriesCall() ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                                                   : LOAD_WITH_ALTERED_SEARCH_PATH;
    return ::LoadLibraryExW(path.c_str(), nullptr, dwFlags);
}

HMODULE appLoadLibraryFrom(const std::wstring& folder, const wchar_t* pszName)
{
    if (!pszName || !appIsBareFileName(pszName) || folder.empty() || folder.back() != L'\\')
        return nullptr;
    return appLoadLibraryAt(folder + pszName);
}

HMODULE appLoadProgramLibrary(const wchar_t* pszName)
{
    return appLoadLibraryFrom(CFileHelper::GetModuleDir(), pszName);
}

HMODULE appLoadSystemLibrary(const wchar_t* pszName)
{
    return appLoadLibraryFrom(SystemFolder(), pszName);
}
