// DiaryDate: a handheld date and time broken into seven 16-bit fields, and
// its conversion from DiarySeconds (seconds since 1904-01-01 00:00:00 by the
// handheld's clock, no time zone applied).
#pragma once

#include <cstdint>

namespace zov {

struct DiaryDate {
    int16_t second;   // 0..59
    int16_t minute;   // 0..59
    int16_t hour;     // 0..23
    int16_t day;      // 1..31
    int16_t month;    // 1..12
    int16_t year;     // 1904..2040
    int16_t weekday;  // 0..6, 0 = Sunday

    // All seven fields 0.
    void Clear();
    void Assign(const DiaryDate& source);
    // Orders the calendar days only: the difference of the years if they
    // differ, else of the months, else of the days. Negative: this day is
    // earlier. Time of day and weekday play no part.
    int16_t CompareDay(DiaryDate other) const;
};

// Breaks `seconds` into all seven fields of `date` (Gregorian over the whole
// range: 2000 is the only century year in it, and a leap year).
void SecondsToDate(uint32_t seconds, DiaryDate& date);

// Days of `month` (taken as an unsigned 16-bit number) in `year`; February
// has 29 days when (year - 1904) is a multiple of 4.
int DaysInMonth(int month, int year);

}  // namespace zov
