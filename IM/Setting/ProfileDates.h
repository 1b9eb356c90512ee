#pragma once
// What the basic profile page derives from a birthday. A part that is not
// chosen is 0.

bool IsLeapYear(int nYear);
// The day moved into the month: 29 or 28 for February by the year, 30 for
// April, June, September and November, at most 31 otherwise.
int ClampBirthDay(int nYear, int nMonth, int nDay);
// Position in the named list "生肖" (1 the rat, 12 the pig).
int ZodiacPosition(int nYear);
// Position in the named list "星座" (1 Aquarius to 12 Capricorn).
int StarSignPosition(int nMonth, int nDay);
// Whole years from the birthday to today; 0 without a year or before it.
// A missing month or day counts as 0, so it never lies ahead.
int AgeOn(int nTodayYear, int nTodayMonth, int nTodayDay, int nYear, int nMonth, int nDay);
