/*
 * Checks local times, spans and their text against calendar dates with known answers, mostly from
 * tables. Times built from fields pass through the local time zone, while file times and FormatGmt
 * stay in UTC; the tests compare local with local and UTC with UTC, so the machine's zone does not
 * enter the answers. A time that cannot be held is -1, and its fields and text must then come back
 * as zero and empty.
 */
#include "Platform/Afx/Time.h"

#include <gtest/gtest.h>

namespace {

// The fields are in the order of the CTime constructor, and a given date may hold values out of
// range, such as month 13.
struct Date {
    int nYear, nMonth, nDay, nHour, nMin, nSec;
};

void ExpectFields(const CTime& t, const Date& d)
{
    EXPECT_EQ(d.nYear, t.GetYear());
    EXPECT_EQ(d.nMonth, t.GetMonth());
    EXPECT_EQ(d.nDay, t.GetDay());
    EXPECT_EQ(d.nHour, t.GetHour());
    EXPECT_EQ(d.nMin, t.GetMinute());
    EXPECT_EQ(d.nSec, t.GetSecond());
}

FILETIME FileTimeOf(LONGLONG nSecondsSince1970)
{
    ULARGE_INTEGER ticks;
    // File times count 100-nanosecond ticks from 1601, so the seconds between 1601 and 1970 are
    // added before scaling. For -10 the sum is still positive, and the cast to unsigned keeps its
    // value.
    ticks.QuadPart = static_cast<ULONGLONG>(nSecondsSince1970 + 11644473600LL) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = ticks.LowPart;
    ft.dwHighDateTime = ticks.HighPart;
    return ft;
}

} // namespace

TEST(CTime, LocalFieldsReadBackAsBuilt)
{
    struct Case {
        Date date;
        int nDayOfWeek;
    };
    const Case kCases[] = {
        {{2011, 7, 27, 13, 5, 9}, 4},  // the calendar's tip example, a Wednesday
        {{2000, 2, 29, 0, 0, 0}, 3},   // leap day of a century leap year
        {{1990, 1, 1, 0, 0, 0}, 2},    // the calendar's earliest date
        {{3000, 12, 31, 0, 0, 0}, 4},  // and its latest
        {{2012, 1, 1, 23, 59, 59}, 1}, // a Sunday is 1
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date.nYear);
        CTime t(c.date.nYear, c.date.nMonth, c.date.nDay, c.date.nHour, c.date.nMin, c.date.nSec);
        // Without this stop a failed time would give a row of misleading field mismatches.
        ASSERT_NE(-1, t.GetTime());
        ExpectFields(t, c.date);
        EXPECT_EQ(c.nDayOfWeek, t.GetDayOfWeek());
    }
}

TEST(CTime, FieldsOutOfRangeCarryOver)
{
    struct Case {
        Date given, expected;
    };
    // In the last row 61 seconds carry one minute, 62 minutes carry one hour and 26 hours carry
    // one day, which leaves 02:02:01 on the 28th.
    const Case kCases[] = {
        {{2011, 4, 31, 0, 0, 0}, {2011, 5, 1, 0, 0, 0}},    // 31st of a 30-day month
        {{2011, 2, 29, 0, 0, 0}, {2011, 3, 1, 0, 0, 0}},    // no leap day
        {{2011, 13, 1, 0, 0, 0}, {2012, 1, 1, 0, 0, 0}},    // month after December
        {{2011, 0, 15, 0, 0, 0}, {2010, 12, 15, 0, 0, 0}},  // month before January
        {{2011, 7, 27, 25, 61, 61}, {2011, 7, 28, 2, 2, 1}}, // clock fields
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.given.nMonth * 100 + c.given.nDay);
        ExpectFields(CTime(c.given.nYear, c.given.nMonth, c.given.nDay, c.given.nHour, c.given.nMin, c.given.nSec), c.expected);
    }
}

TEST(CTime, TimesTheRuntimeCannotHoldAreMinusOneAndEmpty)
{
    // Both dates lie further outside the range than a zone's offset, so local time cannot bring
    // them back in.
    const Date kCases[] = {{1960, 1, 1, 12, 0, 0}, {3001, 1, 2, 12, 0, 0}};
    for (const Date& d : kCases) {
        SCOPED_TRACE(d.nYear);
        CTime t(d.nYear, d.nMonth, d.nDay, d.nHour, d.nMin, d.nSec);
        EXPECT_EQ(-1, t.GetTime());
        EXPECT_EQ(0, t.GetYear());
        // Sunday is 1, so 0 is no day of the week.
        EXPECT_EQ(0, t.GetDayOfWeek());
        EXPECT_STREQ(L"", t.Format(L"%Y-%m-%d"));
        SYSTEMTIME st;
        EXPECT_FALSE(t.GetAsSystemTime(st));
    }
    EXPECT_EQ(-1, CTime(FileTimeOf(-10)).GetTime()) << "a file time before 1970";
}

TEST(CTime, FileTimesAreUtcAndSystemTimesLocal)
{
    const LONGLONG kSeconds = 1311771909; // 2011-07-27 13:05:09 UTC
    CTime fromFile(FileTimeOf(kSeconds));
    EXPECT_EQ(kSeconds, fromFile.GetTime());
    EXPECT_STREQ(L"2011-07-27 13:05:09", fromFile.FormatGmt(L"%Y-%m-%d %H:%M:%S"));

    CTime local(2011, 7, 27, 13, 5, 9);
    SYSTEMTIME st = {};
    ASSERT_TRUE(local.GetAsSystemTime(st));
    EXPECT_EQ(2011, st.wYear);
    EXPECT_EQ(7, st.wMonth);
    EXPECT_EQ(27, st.wDay);
    // SYSTEMTIME counts Sunday as 0, so Wednesday is 3 here and 4 from GetDayOfWeek.
    EXPECT_EQ(3, st.wDayOfWeek);
    EXPECT_EQ(13, st.wHour);
    EXPECT_EQ(5, st.wMinute);
    EXPECT_EQ(9, st.wSecond);
    EXPECT_EQ(local, CTime(st));
}

TEST(CTime, FormatTakesTheRuntimeCodesAndKeepsTheRest)
{
    struct Case {
        const wchar_t* pszFormat;
        const wchar_t* pszExpected;
    };
    // July 27 is day 181 + 27 = 208 of a common year.
    const Case kCases[] = {
        {L"%Y-%m-%d %H:%M:%S", L"2011-07-27 13:05:09"}, // the history's time text
        {L"%#m/%#d %#H", L"7/27 13"},                   // without leading zeros
        {L"%A %B %j %y", L"Wednesday July 208 11"},
        {L"%%Y is %Y", L"%Y is 2011"},
        {L"年%Y月%m日", L"年2011月07日"},
        {L"%Q%", L"%Q%"}, // unknown code and a lone percent stay as written
        {L"", L""},
    };
    CTime t(2011, 7, 27, 13, 5, 9);
    for (const Case& c : kCases)
        EXPECT_STREQ(c.pszExpected, t.Format(c.pszFormat)) << c.pszFormat;
    // Zero is a valid time, unlike -1.
    EXPECT_STREQ(L"1970-01-01 00:00", CTime(0).FormatGmt(L"%Y-%m-%d %H:%M"));
}

TEST(CTime, ArithmeticWithSpans)
{
    CTime t(2011, 7, 27, 13, 5, 9);
    CTimeSpan span(1, 2, 3, 4);
    // One day, two hours, three minutes and four seconds are 86400 + 7200 + 180 + 4.
    EXPECT_EQ(93784, span.GetTotalSeconds());
    CTime later = t + span;
    ExpectFields(later, {2011, 7, 28, 15, 8, 13});
    EXPECT_EQ(span, later - t);
    EXPECT_EQ(t, later - span);
    EXPECT_TRUE(t < later && later > t && t <= t && t != later);

    CTime moved = t;
    moved += CTimeSpan(0, 0, 0, 60);
    moved -= CTimeSpan(0, 0, 1, 0);
    EXPECT_EQ(t, moved);

    // The month's last day from the first day of the next month.
    CTime lastOfFebruary = CTime(2012, 3, 1, 0, 0, 0) - CTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(29, lastOfFebruary.GetDay());
}

TEST(CTimeSpan, PartsOfPositiveAndNegativeSpans)
{
    struct Case {
        LONGLONG nSeconds;
        LONGLONG nDays, nTotalHours, nTotalMinutes;
        LONG nHours, nMinutes, nSeconds60;
    };
    // Division drops toward zero and each part keeps the sign: -93784 is -1 day with -7384 left,
    // which is -2 hours, -3 minutes and -4 seconds.
    const Case kCases[] = {
        {93784, 1, 26, 1563, 2, 3, 4},
        {-93784, -1, -26, -1563, -2, -3, -4},
        {59, 0, 0, 0, 0, 0, 59},
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nSeconds);
        CTimeSpan span(c.nSeconds);
        EXPECT_EQ(c.nDays, span.GetDays());
        EXPECT_EQ(c.nTotalHours, span.GetTotalHours());
        EXPECT_EQ(c.nTotalMinutes, span.GetTotalMinutes());
        EXPECT_EQ(c.nHours, span.GetHours());
        EXPECT_EQ(c.nMinutes, span.GetMinutes());
        EXPECT_EQ(c.nSeconds60, span.GetSeconds());
    }
    EXPECT_TRUE(CTimeSpan(-1) < CTimeSpan(0));
    EXPECT_EQ(CTimeSpan(3), CTimeSpan(1) + CTimeSpan(2));
}
