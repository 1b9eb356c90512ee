/*
 * Holds the table of patch servers and the index of the one in use. The table starts from built-in
 * records, LoadAddresses overwrites single hosts and ports from the ini file, and ReadPatchIndex
 * takes the index from the same file. SavePatchIndex changes the index in memory and writes it
 * under HKEY_CURRENT_USER. The index passes through ClampIndex whenever it is read or saved, so it
 * can be used on the table directly.
 */
#include "PatchUpdate/PatchServer.h"

#include "WySystem/ScopedHandle.h"
#include "WySystem/StringConv.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Records 0 and 2 name one server, 1 and 3 a second, 4 and 5 a third.
const PatchServerEntry kBuiltIn[kPatchServerCount] = {
    {"patch1.vorna.example", 80, "/autopatchimsrvlist/productlist.xml"},
    {"patch2.vorna.example", 80, "/autopatchimsrvlist/productlist.xml"},
    {"patch1.vorna.example", 80, "/autopatchimsrvlist/productlist.xml"},
    {"patch2.vorna.example", 80, "/autopatchimsrvlist/productlist.xml"},
    {"update.vorna.example", 80, "/IM/Orvane/KestrinIM/version/RenewerCenter/productlist.xml"},
    {"update.vorna.example", 80, "/IM/Orvane/KestrinIM/version/RenewerCenter2/productlist.xml"},
};

// Passed as the default when reading the index, so getting it back means that the ini file names
// none.
const int kKeepIndex = 100;

// "host" or "host:port" into the record; a bad port keeps the record's.
void ApplyAddress(const std::string& text, PatchServerEntry& entry)
{
    std::string host = text;
    // "host:8080" gives the host and port 8080. Ports 0 and 70000, or "80x" with its trailing
    // letter, leave the record's port as it was.
    size_t nColon = text.rfind(':');
    if (nColon != std::string::npos) {
        host = text.substr(0, nColon);
        char* pEnd = nullptr;
        unsigned long nPort = strtoul(text.c_str() + nColon + 1, &pEnd, 10);
        if (*pEnd == '\0' && nPort > 0 && nPort < 65536)
            entry.port = static_cast<uint32_t>(nPort);
    }
    // Only the address is kept here; a port taken above stands, so ":8080" changes the port alone.
    if (host.empty() || host.size() >= sizeof(entry.address))
        return;
    // The extra byte is the terminator, for which the size check left room.
    memcpy(entry.address, host.c_str(), host.size() + 1);
}

// Opens a key under HKCU, creating it when it cannot be opened.
HKEY OpenOrCreate(HKEY hParent, const wchar_t* pszPath)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExW(hParent, pszPath, 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS)
        return hKey;
    if (::RegCreateKeyExW(hParent, pszPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) == ERROR_SUCCESS)
        return hKey;
    return nullptr;
}

struct RegKeyTraits {
    typedef HKEY Type;
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY h) { ::RegCloseKey(h); }
};
typedef CScopedHandle<RegKeyTraits> CRegKey;
} // namespace

CPatchServerTable::CPatchServerTable() : m_nIndex(0)
{
    memcpy(m_entries, kBuiltIn, sizeof(m_entries));
}

void CPatchServerTable::LoadAddresses(const std::wstring& setupIni)
{
    for (int i = 0; i < kPatchServerCount; ++i) {
        wchar_t szKey[32];
        swprintf(szKey, 32, L"PatchServer%d", i);
        wchar_t szValue[300] = {};
        ::GetPrivateProfileStringW(L"Server", szKey, L"", szValue, 300, setupIni.c_str());
        // A missing or empty key leaves the built-in record in force.
        if (szValue[0])
            ApplyAddress(appWideToAnsi(szValue), m_entries[i]);
    }
}

void CPatchServerTable::ReadPatchIndex(const std::wstring& setupIni)
{
    // The cast turns a negative entry, returned as a large unsigned number, back into one that is
    // clamped to 0.
    int nValue = static_cast<int>(::GetPrivateProfileIntW(L"Server", L"patchIndex", kKeepIndex, setupIni.c_str()));
    if (nValue != kKeepIndex)
        m_nIndex = nValue;
    m_nIndex = ClampIndex(m_nIndex);
}

void CPatchServerTable::SavePatchIndex(int nIndex)
{
    if (nIndex == m_nIndex)
        return;
    // The member takes the new index even when the registry cannot be written.
    m_nIndex = ClampIndex(nIndex);
    CRegKey company(OpenOrCreate(HKEY_CURRENT_USER, L"SOFTWARE\\KestrinNet"));
    CRegKey product(OpenOrCreate(HKEY_CURRENT_USER, L"SOFTWARE\\KestrinNet\\KestrinIM"));
    if (!product.IsValid())
        return;
    CRegKey other(OpenOrCreate(product.Get(), L"other"));
    if (!other.IsValid())
        return;
    wchar_t szValue[16];
    // Stored as decimal text, with a size in bytes that includes the terminator: "3" takes 4
    // bytes.
    swprintf(szValue, 16, L"%d", m_nIndex);
    ::RegSetValueExW(other.Get(), L"patchIndex", 0, REG_SZ, reinterpret_cast<const BYTE*>(szValue),
                     static_cast<DWORD>((wcslen(szValue) + 1) * sizeof(wchar_t)));
}

int CPatchServerTable::ClampIndex(int nIndex)
{
    // Below the range gives the first record, above it the last.
    if (nIndex < 0)
        return 0;
    return nIndex >= kPatchServerCount ? kPatchServerCount - 1 : nIndex;
}
