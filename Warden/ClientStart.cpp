#include "Warden/ClientStart.h"

#include "WySystem/ScopedHandle.h"

#include <windows.h>

#include <string>

namespace {
const DWORD kMaxModulePath = 512;

// The folder of this program's executable, ending in a backslash; empty
// when its path is too long to be had whole.
std::wstring OwnFolder()
{
    wchar_t szPath[kMaxModulePath] = {};
    const DWORD nLength = ::GetModuleFileNameW(nullptr, szPath, kMaxModulePath);
    if (nLength == 0 || nLength >= kMaxModulePath)
        return std::wstring();
    const std::wstring path(szPath, nLength);
    const size_t nSlash = path.find_last_of(L'\\');
    return nSlash == std::wstring::npos ? std::wstring() : path.substr(0, nSlash + 1);
}

bool IsFile(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

bool StartClientProgram()
{
    const std::wstring folder = OwnFolder();
    if (folder.empty())
        return false;
    const std::wstring program = folder + L"vorna.exe";
    if (!IsFile(program))
        return false;
    // The program's own quoted path is its whole command line: a folder
    // with blanks would otherwise reach the client as arguments.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return false;
    CKernelHandle process(pi.hProcess), thread(pi.hThread);
    return true;
}
