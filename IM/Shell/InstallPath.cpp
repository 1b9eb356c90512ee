#include "IM/Shell/InstallPath.h"

#include "WySystem/ScopedHandle.h"

#include <windows.h>

namespace {
const wchar_t kKey[] = L"SOFTWARE\\KestrinNet\\KestrinIM";
const wchar_t kValue[] = L"InstallPath";
const REGSAM kAccess = 0x2001F;  // KEY_READ | KEY_WRITE

struct RegKeyTraits {
    typedef HKEY Type;
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY h) { ::RegCloseKey(h); }
};
typedef CScopedHandle<RegKeyTraits> CRegKey;

HKEY OpenKey()
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, kAccess, &hKey) == ERROR_SUCCESS)
        return hKey;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, &hKey, nullptr) ==
        ERROR_SUCCESS)
        return hKey;
    return nullptr;
}

// The stored folder; empty when it is missing or not a string of whole
// characters.
std::wstring ReadStored(HKEY hKey)
{
    wchar_t szPath[MAX_PATH + 1] = {};
    DWORD dwType = 0;
    DWORD cbData = MAX_PATH * sizeof(wchar_t);
    if (::RegQueryValueExW(hKey, kValue, nullptr, &dwType, reinterpret_cast<BYTE*>(szPath), &cbData) != ERROR_SUCCESS)
        return std::wstring();
    if ((dwType != REG_SZ && dwType != REG_EXPAND_SZ) || cbData % sizeof(wchar_t) != 0)
        return std::wstring();
    szPath[cbData / sizeof(wchar_t)] = 0;
    return szPath;
}
} // namespace

void WriteInstallPath(const std::wstring& programFolder)
{
    CRegKey key(OpenKey());
    if (!key.IsValid() || _wcsicmp(ReadStored(key.Get()).c_str(), programFolder.c_str()) == 0)
        return;
    const DWORD cbData = static_cast<DWORD>((programFolder.size() + 1) * sizeof(wchar_t));
    ::RegSetValueExW(key.Get(), kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(programFolder.c_str()), cbData);
}
