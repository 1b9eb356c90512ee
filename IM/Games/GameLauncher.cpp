/*
 * Starts a client game's program from a directory and a file name. StartGameProgram tries the
 * stored directory first and then the folder read from the registry. Both attempts pass through
 * LaunchGameProgram, whose checks must all hold before StartProcess is called.
 */
#include "IM/Games/GameLauncher.h"

#include "IM/Games/NetGameInfoManager.h"
#include "IM/Notice/WebHelper.h"

#include <windows.h>

#include <vector>

namespace {

// Owns one registry handle and closes it on every way out of the reading function. Copying is
// barred because two copies would close the same handle. Open an object once only, as a second
// Open would overwrite the first handle.
class CRegKey {
public:
    CRegKey() = default;
    ~CRegKey()
    {
        if (m_hKey)
            ::RegCloseKey(m_hKey);
    }
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;
    bool Open(HKEY hParent, const std::wstring& path)
    {
        return ::RegOpenKeyExW(hParent, path.c_str(), 0, KEY_READ, &m_hKey) == ERROR_SUCCESS;
    }
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey = nullptr;
};

// The comparison is case-sensitive, and the size test keeps the subtraction from wrapping around.
bool EndsWith(const std::wstring& text, const wchar_t* pszTail)
{
    const size_t nTail = wcslen(pszTail);
    return text.size() >= nTail && text.compare(text.size() - nTail, nTail, pszTail) == 0;
}

// Accepts "C:\..." and "\\server\...". Forms such as "C:a.exe" or "\a.exe" are refused because
// their meaning depends on the current drive or directory.
bool IsFullPath(const std::wstring& path)
{
    const bool bDrive = path.size() > 2 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
    return bDrive || path.compare(0, 2, L"\\\\") == 0;
}

// A directory whose name ends in ".exe" has attributes too, so the directory bit must be tested.
bool IsExistingFile(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool LaunchGameProgram(const std::wstring& directory, const std::wstring& program)
{
    if (program.size() > kMaxGameProgramPath || !EndsWith(program, L".exe"))
        return false;
    if (!IsFullPath(program) || !IsExistingFile(program))
        return false;
    return StartProcess(program, {}, directory);
}

// "D:\" and "a.exe" give "D:\a.exe"; "D:\Games" gets the missing backslash first.
std::wstring JoinGamePath(const std::wstring& directory, const std::wstring& exeName)
{
    return EndsWith(directory, L"\\") ? directory + exeName : directory + L"\\" + exeName;
}

std::wstring ReadGameInstallPath(const std::wstring& regKey)
{
    CRegKey key;
    if (regKey.empty() || !key.Open(HKEY_LOCAL_MACHINE, regKey))
        return std::wstring();
    DWORD dwType = 0;
    DWORD dwBytes = 0;
    // Without a buffer the call reports only type and size, so both can be checked before memory
    // is set aside.
    if (::RegQueryValueExW(key.Get(), L"InstallPath", nullptr, &dwType, nullptr, &dwBytes) != ERROR_SUCCESS)
        return std::wstring();
    if ((dwType != REG_SZ && dwType != REG_EXPAND_SZ) || dwBytes == 0 || dwBytes > kMaxInstallPathBytes)
        return std::wstring();
    // "C:\Game" stored without its zero is 14 bytes, so 8 units are made and the last one stays
    // zero.
    std::vector<wchar_t> buffer(dwBytes / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key.Get(), L"InstallPath", nullptr, &dwType, reinterpret_cast<BYTE*>(buffer.data()),
                           &dwBytes) != ERROR_SUCCESS)
        return std::wstring();
    // The stored text need not end in a zero; the extra unit always does.
    return std::wstring(buffer.data());
}

bool StartGameProgram(const stMmoGameInfo& game)
{
    if (!game.strDirectory.empty() &&
        LaunchGameProgram(game.strDirectory, JoinGamePath(game.strDirectory, game.strExeName)))
        return true;
    const std::wstring installPath = ReadGameInstallPath(game.strRegKey);
    if (installPath.empty())
        return false;
    return LaunchGameProgram(installPath, installPath + L"\\" + game.strExeName);
}
