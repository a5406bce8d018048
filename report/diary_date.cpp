#include "report/diary_date.h"

namespace zov {

void DiaryDate::Clear() {
    second = minute = hour = day = month = year = weekday = 0;
}

void DiaryDate::Assign(const DiaryDate& source) {
    if (&source == this) return;
    *this = source;
}

int16_t DiaryDate::CompareDay(DiaryDate other) const {
    if (year != other.year) return static_cast<int16_t>(year - other.year);
    if (month != other.month) return static_cast<int16_t>(month - other.month);
    return static_cast<int16_t>(day - other.day);
}

int DaysInMonth(int month, int year) {
    const uint16_t m = static_cast<uint16_t>(month);
    if (m >= 8) return 31 - (m & 1);
    if (m == 2) return (year - 1904) % 4 == 0 ? 29 : 28;
    return 30 + (m & 1);
}

void SecondsToDate(uint32_t seconds, DiaryDate& date) {
    const uint32_t days = seconds / 86400;
    const uint32_t rest = seconds % 86400;
    date.weekday = static_cast<int16_t>((days + 5) % 7);  // 1904-01-01 was a Friday

    // Four years make 1461 days, the first of them a leap year.
    const uint32_t quads = days / 1461;
    uint32_t n = days % 1461;
    int year;
    if (n < 366) {
        year = 1904 + 4 * static_cast<int>(quads);
    } else {
        n -= 366;
        year = 1905 + 4 * static_cast<int>(quads) + static_cast<int>(n / 365);
        n %= 365;
    }
    // The day of the year of each month's first day. No month is longer than
    // 32 days, so n / 32 is the month or the one before it.
    static constexpr uint16_t kMonthStarts[2][13] = {
        {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
        {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
    const uint16_t* starts = kMonthStarts[(year - 1904) % 4 == 0 ? 1 : 0];
    uint32_t month = n / 32;
    if (n >= starts[month + 1]) ++month;
    date.year = static_cast<int16_t>(year);
    date.month = static_cast<int16_t>(month + 1);
    date.day = static_cast<int16_t>(n - starts[month] + 1);
    date.hour = static_cast<int16_t>(rest / 3600);
    date.minute = static_cast<int16_t>((rest % 3600) / 60);
    date.second = static_cast<int16_t>(rest % 60);
}

}  // namespace zov
