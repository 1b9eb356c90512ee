#pragma once
#include <cstdint>

// A local date and time as the server-time manager breaks it down: month 1
// to 12, the full year, weekday 0 for Sunday. Message records carry it.
struct stIMDateTime {
    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    int32_t weekday = 0;

    // The local date as calendar time, with no daylight-saving hint; -1 when
    // the runtime cannot convert it.
    int64_t ToCalendarTime() const;
    // A date the history can store: after 1970, every field in its range.
    bool IsPlausible() const;
};
static_assert(sizeof(stIMDateTime) == 28, "seven 32-bit values");
