/*
 * Converts a broken-down local date through CTimeEx and range-checks its fields, 1971 being the
 * first year accepted.
 */
#include "IMBaseLib/IMDateTime.h"

#include "WySystem/TimeEx.h"

int64_t stIMDateTime::ToCalendarTime() const
{
    return CTimeEx(year, month, day, hour, minute, second).GetTime();
}

bool stIMDateTime::IsPlausible() const
{
    return year > 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
           minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}
