#include "Warden/JoinChannelLink.h"

#include <windows.h>

#include <cwchar>

namespace {
const wchar_t kLinkPrefix[] = L"vorna://join_channel:id=";
const size_t kLinkPrefixLength = sizeof(kLinkPrefix) / sizeof(kLinkPrefix[0]) - 1;

bool IsDigit(wchar_t ch)
{
    return ch >= L'0' && ch <= L'9';
}

// Signs and blanks would be skipped or folded by a plain text-to-number
// conversion ("-1" became the largest id): they are refused instead.
bool IsRefusedLead(wchar_t ch)
{
    return ch == L'+' || ch == L'-' || iswspace(ch);
}

// The leading decimal number of psz; false when it does not fit 64 bits.
bool ReadDecimal(const wchar_t* psz, uint64_t* pqwValue)
{
    uint64_t qwValue = 0;
    for (; IsDigit(*psz); ++psz) {
        const uint64_t qwDigit = static_cast<uint64_t>(*psz - L'0');
        if (qwValue > (UINT64_MAX - qwDigit) / 10)
            return false;
        qwValue = qwValue * 10 + qwDigit;
    }
    *pqwValue = qwValue;
    return true;
}
} // namespace

bool ParseJoinChannelLink(const wchar_t* pszCommandLine, uint64_t* pqwChannelID)
{
    if (!pszCommandLine || wcsnlen(pszCommandLine, kMaxJoinChannelLinkLength + 1) > kMaxJoinChannelLinkLength)
        return false;
    if (wcsncmp(pszCommandLine, kLinkPrefix, kLinkPrefixLength) != 0)
        return false;
    const wchar_t* pszID = pszCommandLine + kLinkPrefixLength;
    if (*pszID == L'\0' || IsRefusedLead(*pszID))
        return false;
    return ReadDecimal(pszID, pqwChannelID);
}

void ShowJoinChannelLinkFormat()
{
    ::MessageBoxW(nullptr, L"正确的协议格式例如：vorna://join_channel:id=xxx", L"错误的Vorna协议格式", MB_OK);
}
