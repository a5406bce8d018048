// The period a chart page shows and the buckets its charts draw: the days
// of the period grouped by day, week (Monday to Sunday), month, quarter or
// year,
// whichever is the finest that keeps a chart within its number of marks,
// and the diary's sums per bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/chart_data.h"

namespace zov {

// Days are counted from 1904-01-01 (day 0), the first day of DiarySeconds.
constexpr uint32_t kLastDiaryDay = 49710;  // 2040-02-06
inline uint32_t DayNumber(uint32_t seconds) { return seconds / 86400u; }

// What the user asked for: a first and a last day (either may be missing)
// and a number of days counted from the first or back from the last.
struct ChartPeriodRequest {
    bool hasFrom = false;
    bool hasTo = false;
    uint32_t fromDay = 0;
    uint32_t toDay = 0;
    uint32_t days = 0;  // 0: not given
};

// The days shown, first and last included; empty when the diary has no
// entries and no day was asked for.
struct ChartPeriod {
    bool empty = true;
    uint32_t firstDay = 0;
    uint32_t lastDay = 0;
    uint32_t DayCount() const { return empty ? 0 : lastDay - firstDay + 1; }
    bool Holds(uint32_t day) const { return !empty && day >= firstDay && day <= lastDay; }
};

// A day of "YYYY-MM-DD" within the handheld's calendar (1904-01-01 to
// 2040-02-06); false for any other text or date.
bool ParseIsoDay(const std::string& text, uint32_t* day);

// The request resolved against the diary: without a first or last day the
// diary's own first or last day with an entry (or the day asked for, when
// the diary ends before it or begins after it); `days` counts from the first
// day when only that is given, else back from the last, and is not used
// when both are given. A period reaching beyond the calendar is cut at its
// ends.
ChartPeriod ResolvePeriod(const ChartData& data, const ChartPeriodRequest& request);

enum class BucketKind { kDay, kWeek, kMonth, kQuarter, kYear };

// "day", "week", "month", "quarter", "year".
const char* BucketName(BucketKind kind);

// The first day of the bucket of `kind` that holds `day` (a week begins on
// Monday, the first week of the calendar on its first day; quarters begin
// in January, April, July and October).
uint32_t BucketStart(BucketKind kind, uint32_t day);
// The first day of the next bucket (may lie past the calendar's end).
uint32_t NextBucketStart(BucketKind kind, uint32_t day);

// The finest kind whose buckets over `period` number at most `maxBuckets`
// (a year when none does).
BucketKind ChooseBucketKind(const ChartPeriod& period, size_t maxBuckets);

// The diary summed over one bucket, within the period only.
struct ChartBucket {
    uint32_t firstDay = 0;  // the bucket's days within the period
    uint32_t lastDay = 0;
    // Food: the days with entries and their sums; calories burned on those
    // same days, for the net calories.
    uint32_t foodDays = 0;
    double nutrients[kNutrientCount] = {};
    int64_t burnedOnFoodDays = 0;
    // Exercise: the days with entries and their sums.
    uint32_t exerciseDays = 0;
    uint64_t minutes = 0;
    int64_t burned = 0;
    // Weight readings.
    uint32_t readings = 0;
    double kilograms = 0;

    uint32_t CalendarDays() const { return lastDay - firstDay + 1; }
    double AverageNutrient(size_t n) const { return foodDays ? nutrients[n] / foodDays : 0; }
    double AverageNet() const {
        return foodDays ? (nutrients[0] - static_cast<double>(burnedOnFoodDays)) / foodDays : 0;
    }
    double AverageBurnedOnFoodDays() const { return foodDays ? static_cast<double>(burnedOnFoodDays) / foodDays : 0; }
    double AverageWeight() const { return readings ? kilograms / readings : 0; }
};

// Every bucket of `kind` that meets the period, in order, with the diary's
// sums; buckets without entries are kept (they hold no days).
std::vector<ChartBucket> BucketsOf(const ChartData& data, const ChartPeriod& period, BucketKind kind);

// "03/04/2024" for a day bucket, "03/04/2024 to 03/10/2024" otherwise.
std::string BucketText(const ChartBucket& bucket);
// "MM/DD/YYYY" of a day number.
std::string DayText(uint32_t day);

}  // namespace zov
