/*
 * Derives leap years, the last valid day, zodiac, star sign and age from birthday parts by plain
 * arithmetic and one table, keeping no state.
 */
#include "IM/Setting/ProfileDates.h"

namespace {
// The last day of each month that still belongs to the sign before it, and
// the sign that starts on the day after.
struct stSignStart {
    int nLastDayOfPrevious;
    int nPrevious;
    int nSign;
};
const stSignStart kSigns[12] = {
    {19, 12, 1}, {18, 1, 2}, {20, 2, 3}, {20, 3, 4},  {20, 4, 5},   {21, 5, 6},
    {22, 6, 7},  {22, 7, 8}, {22, 8, 9}, {22, 9, 10}, {22, 10, 11}, {21, 11, 12},
};
} // namespace

bool IsLeapYear(int nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int ClampBirthDay(int nYear, int nMonth, int nDay)
{
    int nLast = 31;
    if (nMonth == 2)
        nLast = IsLeapYear(nYear) ? 29 : 28;
    else if (nMonth == 4 || nMonth == 6 || nMonth == 9 || nMonth == 11)
        nLast = 30;
    return nDay > nLast ? nLast : nDay;
}

int ZodiacPosition(int nYear)
{
    // 2020 % 12 is 4, and (4 + 8) % 12 + 1 gives 1; 2019 gives 12.
    return ((nYear % 12) + 8) % 12 + 1;
}

int StarSignPosition(int nMonth, int nDay)
{
    if (nMonth < 1 || nMonth > 12)
        return 0;
    const stSignStart& sign = kSigns[nMonth - 1];
    // For January 19 the row {19, 12, 1} gives 12, for January 20 it gives 1.
    return nDay <= sign.nLastDayOfPrevious ? sign.nPrevious : sign.nSign;
}

int AgeOn(int nTodayYear, int nTodayMonth, int nTodayDay, int nYear, int nMonth, int nDay)
{
    if (nYear == 0)
        return 0;
    int nAge = nTodayYear - nYear;
    // One year less while this year's birthday is still ahead.
    if (nTodayMonth < nMonth || (nTodayMonth == nMonth && nTodayDay < nDay))
        --nAge;
    return nAge < 0 ? 0 : nAge;
}
