/*
 * Tells the current user's registry where the program lies, in an install-path value and in the
 * command of the link scheme. Both writers read the stored text first and write only when it
 * differs in more than letter case, so a repeated start from the same folder changes nothing.
 * Errors end the work quietly, and the next call starts over. Opened keys are held by CRegKey,
 * which closes them on each return.
 */
#include "IM/Shell/InstallPath.h"

#include "WySystem/ScopedHandle.h"

#include <windows.h>

namespace {
const wchar_t kKey[] = L"SOFTWARE\\KestrinNet\\KestrinIM";
const wchar_t kValue[] = L"InstallPath";
const wchar_t kSchemeKey[] = L"Software\\Classes\\vorna";
const wchar_t kSchemeCommandKey[] = L"Software\\Classes\\vorna\\shell\\open\\command";
const REGSAM kAccess = 0x2001F;  // KEY_READ | KEY_WRITE
// A command is a quoted path of at most MAX_PATH characters and " %1".
const DWORD kMaxValueChars = 2 * MAX_PATH;

struct RegKeyTraits {
    typedef HKEY Type;
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY h) { ::RegCloseKey(h); }
};
typedef CScopedHandle<RegKeyTraits> CRegKey;

// Opens the key, or creates it with its missing parents when it cannot be opened. Null means that
// both failed; otherwise the caller owns the handle.
HKEY OpenKey(const wchar_t* pszKey)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, pszKey, 0, kAccess, &hKey) == ERROR_SUCCESS)
        return hKey;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, pszKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, &hKey, nullptr) ==
        ERROR_SUCCESS)
        return hKey;
    return nullptr;
}

// The stored text (pszName null: the key's default value); empty when it
// is missing or not a string of whole characters.
std::wstring ReadString(HKEY hKey, const wchar_t* pszName)
{
    wchar_t szText[kMaxValueChars + 1] = {};
    DWORD dwType = 0;
    // The query may fill 520 characters, or 1,040 bytes, while the buffer has 521. Stored text
    // need not end in a zero, and the one put at index cbData / 2 below still fits at 520.
    DWORD cbData = kMaxValueChars * sizeof(wchar_t);
    if (::RegQueryValueExW(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(szText), &cbData) != ERROR_SUCCESS)
        return std::wstring();
    if ((dwType != REG_SZ && dwType != REG_EXPAND_SZ) || cbData % sizeof(wchar_t) != 0)
        return std::wstring();
    szText[cbData / sizeof(wchar_t)] = 0;
    return szText;
}

bool WriteString(HKEY hKey, const wchar_t* pszName, const std::wstring& text)
{
    // The registry's byte count includes the closing zero: 5 characters give 12 bytes.
    const DWORD cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), cbData) == ERROR_SUCCESS;
}

bool IsFile(const std::wstring& path)
{
    const DWORD dwAttributes = ::GetFileAttributesW(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The existing command, read without creating the key.
std::wstring StoredSchemeCommand()
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSchemeCommandKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return std::wstring();
    CRegKey key(hKey);
    return ReadString(key.Get(), nullptr);
}
} // namespace

void WriteInstallPath(const std::wstring& programFolder)
{
    CRegKey key(OpenKey(kKey));
    if (!key.IsValid() || _wcsicmp(ReadString(key.Get(), kValue).c_str(), programFolder.c_str()) == 0)
        return;
    WriteString(key.Get(), kValue, programFolder);
}

std::wstring LinkSchemeCommand(const std::wstring& programFolder)
{
    // The folder is joined as it stands, so it has to bring its own closing backslash.
    return L"\"" + programFolder + L"Warden.exe\" %1";
}

void RegisterLinkScheme(const std::wstring& programFolder)
{
    // A folder without the handler would leave links that worked with
    // another installation pointing at nothing.
    if (!IsFile(programFolder + L"Warden.exe"))
        return;
    const std::wstring command = LinkSchemeCommand(programFolder);
    if (_wcsicmp(StoredSchemeCommand().c_str(), command.c_str()) == 0)
        return;
    CRegKey scheme(OpenKey(kSchemeKey));
    // The command is written last. It alone is compared above, so when one of these writes fails
    // the command stays as it was and the next call tries everything again.
    if (!scheme.IsValid() || !WriteString(scheme.Get(), nullptr, L"URL:Vorna Protocol") ||
        !WriteString(scheme.Get(), L"URL Protocol", L""))
        return;
    CRegKey open(OpenKey(kSchemeCommandKey));
    if (open.IsValid())
        WriteString(open.Get(), nullptr, command);
}
