#pragma once
#include "WySystem/WySystemDef.h"

#include <cstddef>

// Calendar time: seconds since 1970-01-01 00:00 UTC.
class WYSYSTEM_API CTimeEx {
public:
    CTimeEx() : m_time(0) {}
    explicit CTimeEx(int64_t t) : m_time(t) {}
    // Local time; month 1 to 12. A negative daylight flag lets the runtime
    // decide. The value is -1 when the runtime cannot convert it.
    CTimeEx(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    int64_t GetTime() const { return m_time; }

    // Formats with wcsftime into pszDest, always terminated within nDestLen
    // characters. " " when the value has no calendar form, "time error" when
    // the pattern gives nothing or more than 259 characters.
    void Format(bool bLocal, const wchar_t* pszPattern, wchar_t* pszDest, size_t nDestLen) const;

    // Minutes west of UTC (-480 for UTC+8), asked once and cached.
    static int GetTimeZoneAsMinute();

private:
    int64_t m_time;
    static int s_nTimeZone;
};
