/*
 * Keeps a moment as a 64-bit count of seconds since 1 January 1970 UTC and breaks it down into
 * calendar fields or text on demand. Constructors turn local calendar fields or a file time into
 * that count; the getters go back through GetLocalTm or GetGmtTm, which give null for a negative
 * time or a failed conversion. That null becomes 0 in the field getters, false in GetAsSystemTime
 * and an empty string in Format and FormatGmt.
 */
#include "Platform/Afx/Time.h"

#include <cwchar>

namespace {
// Seconds between 1 January 1601 (file times) and 1 January 1970.
constexpr LONGLONG kFileTimeEpochSeconds = 11644473600LL;
constexpr LONGLONG kFileTimeTicksPerSecond = 10000000LL;

__time64_t MakeLocalTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // Reads the fields as local time and normalises them, so 32 January becomes 1 February. A
    // negative nDST lets the runtime decide on daylight time; -1 comes back on failure.
    return _mktime64(&t);
}

// The strftime conversions the C runtime knows; anything else would stop
// it through its invalid-parameter handler.
bool IsFormatCode(wchar_t c)
{
    return c != 0 && std::wcschr(L"aAbBcdHIjmMpSUwWxXyYzZ", c) != nullptr;
}

CString FormatTm(const struct tm* ptm, LPCWSTR pszFormat)
{
    CString out;
    if (!ptm || !pszFormat)
        return out;
    for (LPCWSTR p = pszFormat; *p; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        if (p[1] == L'%') {
            out += L'%';
            ++p;
            continue;
        }
        bool bAlt = p[1] == L'#';
        wchar_t c = bAlt ? p[2] : p[1];
        if (!IsFormatCode(c)) {
            // Just the % is copied; the characters after it follow as plain text, so "%q" stays
            // "%q". A % at the very end lands here too.
            out += *p;
            continue;
        }
        wchar_t code[4] = {L'%', bAlt ? L'#' : c, bAlt ? c : L'\0', L'\0'};
        wchar_t buf[256];
        size_t n = std::wcsftime(buf, 256, code, ptm);
        out.Append(buf, static_cast<int>(n));
        p += bAlt ? 2 : 1;
    }
    return out;
}
} // namespace

// The 64-bit 24 widens the whole sum, so many days do not overflow. 1 day, 2:03:04 gives 4 + 60 *
// (3 + 60 * 26) = 93784.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + static_cast<__time64_t>(24) * lDays)))
{
}

CTime WINAPI CTime::GetCurrentTime()
{
    return CTime(_time64(nullptr));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(MakeLocalTime(nYear, nMonth, nDay, nHour, nMin, nSec, nDST))
{
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(MakeLocalTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST))
{
}

CTime::CTime(const FILETIME& ft, int)
{
    ULARGE_INTEGER ticks;
    ticks.LowPart = ft.dwLowDateTime;
    ticks.HighPart = ft.dwHighDateTime;
    // The division drops the fraction of a second. Times before 1970 come out negative and are
    // stored as -1, which the conversions refuse.
    LONGLONG seconds = static_cast<LONGLONG>(ticks.QuadPart / kFileTimeTicksPerSecond) - kFileTimeEpochSeconds;
    m_time = seconds < 0 ? -1 : seconds;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    return (m_time >= 0 && _localtime64_s(ptm, &m_time) == 0) ? ptm : nullptr;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    return (m_time >= 0 && _gmtime64_s(ptm, &m_time) == 0) ? ptm : nullptr;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t;
    if (!GetLocalTm(&t))
        return false;
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

int CTime::LocalField(int tm::*pField, int nOffset) const
{
    struct tm t;
    // The offset is added on success only, so a failed GetYear answers 0, not 1900.
    return GetLocalTm(&t) ? t.*pField + nOffset : 0;
}

int CTime::GetYear() const
{
    return LocalField(&tm::tm_year, 1900);
}

int CTime::GetMonth() const
{
    return LocalField(&tm::tm_mon, 1);
}

int CTime::GetDay() const
{
    return LocalField(&tm::tm_mday);
}

int CTime::GetHour() const
{
    return LocalField(&tm::tm_hour);
}

int CTime::GetMinute() const
{
    return LocalField(&tm::tm_min);
}

int CTime::GetSecond() const
{
    return LocalField(&tm::tm_sec);
}

int CTime::GetDayOfWeek() const
{
    // tm_wday counts from Sunday as 0, so Sunday is 1 here and 0 still means failure.
    return LocalField(&tm::tm_wday, 1);
}

CString CTime::Format(LPCWSTR pszFormat) const
{
    struct tm t;
    return FormatTm(GetLocalTm(&t), pszFormat);
}

CString CTime::FormatGmt(LPCWSTR pszFormat) const
{
    struct tm t;
    return FormatTm(GetGmtTm(&t), pszFormat);
}
