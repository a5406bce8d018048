#include "report/chart_buckets.h"

#include <algorithm>

namespace zov {

namespace {

// The day number of the first of `month` in `year` (1904 on; may lie past
// the calendar's end).
uint32_t FirstOfMonth(int year, int month) {
    uint32_t days = 0;
    for (int y = 1904; y < year; ++y) days += (y - 1904) % 4 == 0 ? 366 : 365;
    for (int m = 1; m < month; ++m) days += static_cast<uint32_t>(DaysInMonth(m, year));
    return days;
}

DiaryDate DateOfDay(uint32_t day) {
    DiaryDate date;
    SecondsToDate(std::min(day, kLastDiaryDay) * 86400u, date);
    return date;
}

}  // namespace

bool ParseIsoDay(const std::string& text, uint32_t* day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int fields[3] = {};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            fields[f] = fields[f] * 10 + (text[i] - '0');
        }
    }
    const int year = fields[0], month = fields[1], date = fields[2];
    if (year < 1904 || year > 2040 || month < 1 || month > 12 || date < 1 || date > DaysInMonth(month, year))
        return false;
    const uint32_t number = FirstOfMonth(year, month) + static_cast<uint32_t>(date - 1);
    if (number > kLastDiaryDay) return false;
    *day = number;
    return true;
}

ChartPeriod ResolvePeriod(const ChartData& data, const ChartPeriodRequest& request) {
    bool any = false;
    uint32_t first = 0, last = 0;
    const auto include = [&](uint32_t day) {
        first = any ? std::min(first, day) : day;
        last = any ? std::max(last, day) : day;
        any = true;
    };
    if (!data.weights.empty()) {
        include(DayNumber(data.weights.front().time));
        include(DayNumber(data.weights.back().time));
    }
    if (!data.foodDays.empty()) {
        include(DayNumber(data.foodDays.front().day.midnight));
        include(DayNumber(data.foodDays.back().day.midnight));
    }
    if (!data.exerciseDays.empty()) {
        include(DayNumber(data.exerciseDays.front().day.midnight));
        include(DayNumber(data.exerciseDays.back().day.midnight));
    }

    ChartPeriod period;
    const uint64_t span = request.days ? request.days - 1 : 0;
    if (request.hasFrom && request.hasTo) {
        period.firstDay = request.fromDay;
        period.lastDay = request.toDay;
    } else if (request.hasFrom) {
        period.firstDay = request.fromDay;
        period.lastDay = request.days ? static_cast<uint32_t>(std::min<uint64_t>(request.fromDay + span, kLastDiaryDay))
                                      : (any ? std::max(last, request.fromDay) : request.fromDay);
    } else {
        if (!any && !request.hasTo) return period;
        period.lastDay = request.hasTo ? request.toDay : last;
        period.firstDay = request.days ? (period.lastDay > span ? period.lastDay - static_cast<uint32_t>(span) : 0)
                                       : (any ? std::min(first, period.lastDay) : period.lastDay);
    }
    period.empty = period.firstDay > period.lastDay;
    return period;
}

const char* BucketName(BucketKind kind) {
    switch (kind) {
        case BucketKind::kDay: return "day";
        case BucketKind::kWeek: return "week";
        case BucketKind::kMonth: return "month";
        case BucketKind::kQuarter: return "quarter";
        case BucketKind::kYear: return "year";
    }
    return "";
}

uint32_t BucketStart(BucketKind kind, uint32_t day) {
    switch (kind) {
        case BucketKind::kDay: return day;
        case BucketKind::kWeek: {
            // Day 0 was a Friday: Monday is 0 in (day + 4) % 7.
            const uint32_t sinceMonday = (day + 4) % 7;
            return day >= sinceMonday ? day - sinceMonday : 0;
        }
        case BucketKind::kMonth: {
            const DiaryDate date = DateOfDay(day);
            return FirstOfMonth(date.year, date.month);
        }
        case BucketKind::kQuarter: {
            const DiaryDate date = DateOfDay(day);
            return FirstOfMonth(date.year, (date.month - 1) / 3 * 3 + 1);
        }
        case BucketKind::kYear: return FirstOfMonth(DateOfDay(day).year, 1);
    }
    return day;
}

uint32_t NextBucketStart(BucketKind kind, uint32_t day) {
    switch (kind) {
        case BucketKind::kDay: return day + 1;
        case BucketKind::kWeek: return day + 7 - (day + 4) % 7;
        case BucketKind::kMonth: {
            const DiaryDate date = DateOfDay(day);
            return date.month == 12 ? FirstOfMonth(date.year + 1, 1) : FirstOfMonth(date.year, date.month + 1);
        }
        case BucketKind::kQuarter: {
            const DiaryDate date = DateOfDay(day);
            const int next = (date.month - 1) / 3 * 3 + 4;
            return next > 12 ? FirstOfMonth(date.year + 1, 1) : FirstOfMonth(date.year, next);
        }
        case BucketKind::kYear: return FirstOfMonth(DateOfDay(day).year + 1, 1);
    }
    return day + 1;
}

BucketKind ChooseBucketKind(const ChartPeriod& period, size_t maxBuckets) {
    for (BucketKind kind : {BucketKind::kDay, BucketKind::kWeek, BucketKind::kMonth, BucketKind::kQuarter}) {
        size_t count = 0;
        for (uint32_t start = BucketStart(kind, period.firstDay); start <= period.lastDay && count <= maxBuckets;
             start = NextBucketStart(kind, start))
            ++count;
        if (count <= maxBuckets) return kind;
    }
    return BucketKind::kYear;
}

std::vector<ChartBucket> BucketsOf(const ChartData& data, const ChartPeriod& period, BucketKind kind) {
    std::vector<ChartBucket> buckets;
    if (period.empty) return buckets;
    for (uint32_t start = BucketStart(kind, period.firstDay); start <= period.lastDay;
         start = NextBucketStart(kind, start)) {
        ChartBucket bucket;
        bucket.firstDay = std::max(start, period.firstDay);
        bucket.lastDay = std::min(NextBucketStart(kind, start) - 1, period.lastDay);
        buckets.push_back(bucket);
    }
    // The entries arrive in day order: each walk moves through the buckets once.
    const auto walk = [&](auto first, auto last, auto dayOf, auto add) {
        size_t at = 0;
        for (auto entry = first; entry != last; ++entry) {
            const uint32_t day = dayOf(*entry);
            if (!period.Holds(day)) continue;
            while (buckets[at].lastDay < day) ++at;
            add(buckets[at], *entry);
        }
    };
    // Calories burned by day, for the net calories of the food days.
    std::vector<std::pair<uint32_t, int64_t>> burnedByDay;
    walk(data.exerciseDays.begin(), data.exerciseDays.end(),
         [](const ChartExerciseDay& e) { return DayNumber(e.day.midnight); },
         [&](ChartBucket& bucket, const ChartExerciseDay& e) {
             ++bucket.exerciseDays;
             bucket.minutes += e.minutes;
             bucket.burned += e.caloriesBurned;
             burnedByDay.emplace_back(DayNumber(e.day.midnight), e.caloriesBurned);
         });
    size_t burnedAt = 0;
    walk(data.foodDays.begin(), data.foodDays.end(), [](const ChartFoodDay& f) { return DayNumber(f.day.midnight); },
         [&](ChartBucket& bucket, const ChartFoodDay& f) {
             const uint32_t day = DayNumber(f.day.midnight);
             ++bucket.foodDays;
             for (size_t n = 0; n < kNutrientCount; ++n) bucket.nutrients[n] += f.nutrients[n];
             while (burnedAt < burnedByDay.size() && burnedByDay[burnedAt].first < day) ++burnedAt;
             if (burnedAt < burnedByDay.size() && burnedByDay[burnedAt].first == day)
                 bucket.burnedOnFoodDays += burnedByDay[burnedAt].second;
         });
    walk(data.weights.begin(), data.weights.end(), [](const ChartWeight& w) { return DayNumber(w.time); },
         [](ChartBucket& bucket, const ChartWeight& w) {
             ++bucket.readings;
             bucket.kilograms += w.kilograms;
         });
    return buckets;
}

std::string DayText(uint32_t day) { return ChartDateText(DateOfDay(day)); }

std::string BucketText(const ChartBucket& bucket) {
    if (bucket.firstDay == bucket.lastDay) return DayText(bucket.firstDay);
    return DayText(bucket.firstDay) + " to " + DayText(bucket.lastDay);
}

}  // namespace zov
