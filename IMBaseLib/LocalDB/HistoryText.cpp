/*
 * Builds table names and converts texts between their forms in memory, in conditions and in the
 * file. Names and time texts are cut to a byte limit after conversion, while the UTF-8 conversions
 * keep their whole text and go through UTF-16. A null text to convert gives an empty result.
 */
#include "IMBaseLib/LocalDB/HistoryText.h"

#include "WySystem/StringConv.h"
#include "WySystem/TimeEx.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

const wchar_t kUserMsgPrefix[] = L"USERMSG_";
const wchar_t kFlockMsgPrefix[] = L"FLOCKMSG_";
const wchar_t kDiscussGroupMsgPrefix[] = L"DISCUSSGROUPMSG_";
const wchar_t kSysMsgPrefix[] = L"SYSMSG_";
const wchar_t kUserIndexTable[] = L"INDEXID";
const wchar_t kFlockIndexTable[] = L"INDEXID_FLOCK";
const wchar_t kDiscussGroupIndexTable[] = L"INDEXID_DISCUSSGROUP";
const wchar_t kSysIndexTable[] = L"INDEXID_SYS";

namespace {
const size_t kPayloadLimit = 5000;

std::string ToCodePageBounded(const wchar_t* pszText, size_t nMaxBytes)
{
    if (!pszText)
        return std::string();
    std::string out = appWideToAnsi(pszText, CP_OEMCP);
    if (out.size() > nMaxBytes)
        out.resize(nMaxBytes);
    return out;
}
} // namespace

std::wstring MakeMsgTableName(const wchar_t* pszPrefix, uint32_t nId)
{
    return std::wstring(pszPrefix) + std::to_wstring(nId);
}

std::string ToTableNameA(const wchar_t* pszName)
{
    return ToCodePageBounded(pszName, MAX_PATH - 1);
}

std::string ToTimeTextA(const wchar_t* pszTime)
{
    // The stored form has 10 characters of date, a space and 8 of time, 19 in all, so the limit of
    // 20 leaves it whole.
    return ToCodePageBounded(pszTime, 20);
}

std::string FormatHistoryTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    CTimeEx t(nYear, nMonth, nDay, nHour, nMinute, nSecond, -1);
    wchar_t szText[MAX_PATH];
    t.Format(true, L"%Y-%m-%d %H:%M:%S", szText, MAX_PATH);
    return ToCodePageBounded(szText, 20);
}

void ParseHistoryTime(const char* pszText, int& nYear, int& nMonth, int& nDay, int& nHour, int& nMinute, int& nSecond)
{
    // Reading stops at the first field that does not match, and later fields keep what the caller
    // had in them. Callers therefore set all six to 0 beforehand if missing parts are to read as
    // 0.
    if (pszText)
        sscanf(pszText, "%d-%d-%d %d:%d:%d", &nYear, &nMonth, &nDay, &nHour, &nMinute, &nSecond);
}

std::string CodePageToUtf8(const std::string& text)
{
    return appWideToAnsi(appAnsiToWide(text, CP_ACP), CP_UTF8);
}

std::string Utf8ToCodePage(const std::string& text)
{
    return appWideToAnsi(appAnsiToWide(text, CP_UTF8), CP_ACP);
}

std::string WideToUtf8(const wchar_t* pszText)
{
    return pszText ? appWideToAnsi(pszText, CP_UTF8) : std::string();
}

std::string PayloadToStored(const std::vector<uint8_t>& payload)
{
    std::string out(payload.begin(), payload.begin() + std::min(payload.size(), kPayloadLimit));
    for (char& c : out) {
        // StoredToPayload finds the end with strlen, so a 0 byte left in place would cut the
        // payload there. Bytes 41 00 42 are stored as 41 0A 42 and come back as 41 00 42.
        if (c == '\0')
            c = '\n';
    }
    return out;
}

std::vector<uint8_t> StoredToPayload(const char* pszStored)
{
    std::vector<uint8_t> out;
    if (!pszStored)
        return out;
    out.assign(pszStored, pszStored + strlen(pszStored));
    for (uint8_t& b : out) {
        if (b == '\n')
            b = 0;
    }
    return out;
}
