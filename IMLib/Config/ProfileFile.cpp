/*
 * Reads and writes one INI file through the wide-character private-profile calls, converting names
 * and values from and to 8-bit text. Reads go through ReadRaw, which reports an empty value like a
 * missing key, so each getter applies its own default. The class caches no values: each call names
 * the file again.
 */
#include "IMLib/Config/ProfileFile.h"

#include "WySystem/StringConv.h"

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {
// Long enough for any value the settings keep; longer values are cut.
const DWORD kReadChars = 4096;

// Null becomes an empty text, so WriteString given a null value stores an empty one and keeps the
// key.
std::wstring Wide(const char* psz)
{
    return psz ? appAnsiToWide(psz) : std::wstring();
}

bool ReadRaw(const std::wstring& strPath, const char* pszSection, const char* pszKey, std::wstring& strOut)
{
    std::vector<wchar_t> buf(kReadChars, L'\0');
    // The call cuts a longer value to 4,095 characters plus the terminating zero, so the buffer
    // can be read as a string.
    GetPrivateProfileStringW(Wide(pszSection).c_str(), Wide(pszKey).c_str(), L"", buf.data(), kReadChars,
                             strPath.c_str());
    strOut = buf.data();
    return !strOut.empty();
}
} // namespace

void CutAnsiText(std::string& strText, size_t nMaxBytes)
{
    appCutAnsi(strText, nMaxBytes, CP_ACP);
}

std::string CProfileFile::GetString(const char* pszSection, const char* pszKey, const char* pszDefault,
                                    size_t nMaxBytes) const
{
    std::wstring strValue;
    std::string strOut = ReadRaw(m_strPath, pszSection, pszKey, strValue) ? appWideToAnsi(strValue)
                                                                          : std::string(pszDefault ? pszDefault : "");
    // The limit applies to the default as well as to a value from the file.
    CutAnsiText(strOut, nMaxBytes);
    return strOut;
}

int CProfileFile::GetInt(const char* pszSection, const char* pszKey, int nDefault) const
{
    std::wstring strValue;
    if (!ReadRaw(m_strPath, pszSection, pszKey, strValue))
        return nDefault;
    // Parsing in 64 bits lets an oversized number reach the clamps below: 3000000000 gives INT_MAX
    // instead of wrapping negative.
    long long nValue = wcstoll(strValue.c_str(), nullptr, 10);
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}

uint32_t CProfileFile::GetUInt32(const char* pszSection, const char* pszKey, uint32_t nDefault) const
{
    std::wstring strValue;
    if (!ReadRaw(m_strPath, pszSection, pszKey, strValue))
        return nDefault;
    long long nValue = wcstoll(strValue.c_str(), nullptr, 10);
    if (nValue > static_cast<long long>(UINT32_MAX))
        return UINT32_MAX;
    // Negative values down to INT32_MIN wrap, so -1 gives 4294967295; anything lower stops at
    // 2147483648.
    if (nValue < INT32_MIN)
        return static_cast<uint32_t>(INT32_MIN);
    return static_cast<uint32_t>(nValue);
}

void CProfileFile::WriteString(const char* pszSection, const char* pszKey, const char* pszValue) const
{
    WritePrivateProfileStringW(Wide(pszSection).c_str(), Wide(pszKey).c_str(), Wide(pszValue).c_str(),
                               m_strPath.c_str());
}

void CProfileFile::WriteInt(const char* pszSection, const char* pszKey, int nValue) const
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%d", nValue);
    WriteString(pszSection, pszKey, sz);
}

void CProfileFile::DeleteKey(const char* pszSection, const char* pszKey) const
{
    // The null goes straight to the call, not through Wide, because only a null pointer removes
    // the key.
    WritePrivateProfileStringW(Wide(pszSection).c_str(), Wide(pszKey).c_str(), nullptr, m_strPath.c_str());
}
