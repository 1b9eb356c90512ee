/*
 * Locates, writes and removes one .lnk file. Creation and deletion both take its path from
 * GetStartupShortcutPath, so they act on the same file, and both give up when that path is empty.
 * Creation fills a shell link object and saves it through the object's IPersistFile interface.
 */
#include "IM/Setting/StartupShortcut.h"

#include "WySystem/ComApartment.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

namespace {
const wchar_t kShortcutName[] = L"vorna.lnk";
const wchar_t kProgramName[] = L"vorna.exe";

// Strips all trailing slashes of either kind, so callers can append exactly one: "D:\App\\" and
// "D:\App" both become "D:\App".
std::wstring WithoutTrailingSlash(std::wstring folder)
{
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}
} // namespace

std::wstring GetStartupShortcutPath()
{
    wchar_t szStartup[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, szStartup)))
        return std::wstring();
    return WithoutTrailingSlash(szStartup) + L"\\" + kShortcutName;
}

bool CreateStartupShortcut(const std::wstring& programFolder)
{
    const std::wstring shortcut = GetStartupShortcutPath();
    if (shortcut.empty())
        return false;
    const std::wstring folder = WithoutTrailingSlash(programFolder);
    const std::wstring target = folder + L"\\" + kProgramName;
    // Declared before the COM pointers: locals are destroyed in reverse order, so the pointers
    // release their objects while this one still exists.
    CComApartment com;
    Microsoft::WRL::ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))))
        return false;
    if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetWorkingDirectory(folder.c_str())))
        return false;
    Microsoft::WRL::ComPtr<IPersistFile> file;
    if (FAILED(link.As(&file)))
        return false;
    return SUCCEEDED(file->Save(shortcut.c_str(), FALSE));
}

bool DeleteStartupShortcut()
{
    const std::wstring shortcut = GetStartupShortcutPath();
    if (shortcut.empty())
        return false;
    if (::DeleteFileW(shortcut.c_str()))
        return true;
    const DWORD dwError = ::GetLastError();
    // A missing file or folder already is the wanted result, so both count as success.
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
}
