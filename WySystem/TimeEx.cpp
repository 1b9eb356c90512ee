/*
 * Converts calendar fields to a 64-bit time value, formats such values as text and caches the time
 * zone offset.
 */
#include "WySystem/TimeEx.h"

#include <sys/timeb.h>
#include <ctime>
#include <cwchar>

int CTimeEx::s_nTimeZone = 0x7FFFFFFF;

namespace {
const int kTimeZoneUnknown = 0x7FFFFFFF;
const int kChinaTimeZone = -480;

void CopyBounded(wchar_t* pszDest, size_t nDestLen, const wchar_t* pszSrc)
{
    if (nDestLen == 0)
        return;
    // wcsncpy adds no terminator when the source fills the space, hence the explicit one below.
    wcsncpy(pszDest, pszSrc, nDestLen - 1);
    pszDest[nDestLen - 1] = L'\0';
}
} // namespace

CTimeEx::CTimeEx(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm t = {};
    // The runtime counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // Fields out of range are carried over, so January 32 becomes February 1.
    m_time = _mktime64(&t);
}

void CTimeEx::Format(bool bLocal, const wchar_t* pszPattern, wchar_t* pszDest, size_t nDestLen) const
{
    __time64_t value = m_time;
    struct tm* pTm = bLocal ? _localtime64(&value) : _gmtime64(&value);
    if (!pTm) {
        CopyBounded(pszDest, nDestLen, L" ");
        return;
    }
    // The runtime does not always report an overflow, so format with room to
    // spare and refuse what the 260-character working buffer could not hold.
    wchar_t szWork[1024];
    size_t n = (pszPattern && *pszPattern) ? wcsftime(szWork, 1024, pszPattern, pTm) : 0;
    bool bFits = n > 0 && n < 260 && wcslen(szWork) == n;
    CopyBounded(pszDest, nDestLen, bFits ? szWork : L"time error");
}

int CTimeEx::GetTimeZoneAsMinute()
{
    if (s_nTimeZone != kTimeZoneUnknown)
        return s_nTimeZone;
    struct __timeb64 tb = {};
    // If the runtime cannot tell, UTC+8 is assumed and cached like a real answer.
    s_nTimeZone = _ftime64_s(&tb) == 0 ? tb.timezone : kChinaTimeZone;
    return s_nTimeZone;
}
