// The chart's period and buckets: dates as the user types them, the period
// resolved against the diary, weeks from Monday, months and years, and the
// finest bucket that keeps a chart within its marks.
#include "report/chart_buckets.h"

#include <gtest/gtest.h>

#include "report/diary_image.h"

namespace zov {
namespace {

uint32_t Day(int year, int month, int day) { return DiarySecondsOf(year, month, day) / 86400u; }

struct DateCase {
    const char* text;
    bool valid;
    uint32_t day;
};

TEST(ChartBuckets, IsoDatesWithinTheHandheldsCalendar) {
    const DateCase cases[] = {
        {"1904-01-01", true, 0},
        {"2040-02-06", true, kLastDiaryDay},
        {"2024-02-29", true, Day(2024, 2, 29)},
        {"2040-02-07", false, 0},
        {"1903-12-31", false, 0},
        {"2023-02-29", false, 0},
        {"2024-13-01", false, 0},
        {"2024-00-10", false, 0},
        {"2024-1-01", false, 0},
        {"2024/01/01", false, 0},
        {"2024-01-0a", false, 0},
        {"", false, 0},
        {"2024-01-011", false, 0},
    };
    for (const DateCase& c : cases) {
        uint32_t day = 12345;
        EXPECT_EQ(ParseIsoDay(c.text, &day), c.valid) << c.text;
        EXPECT_EQ(day, c.valid ? c.day : 12345u) << c.text;
    }
}

TEST(ChartBuckets, ThePeriodFromTheRequestAndTheDiary) {
    ChartData data;
    for (uint32_t day : {Day(2024, 1, 5), Day(2024, 3, 1)}) {
        ChartFoodDay food;
        food.day.midnight = day * 86400u;
        data.foodDays.push_back(food);
    }
    ChartWeight weight;
    weight.time = Day(2024, 3, 9) * 86400u + 3600;
    data.weights.push_back(weight);

    struct Case {
        const char* name;
        ChartPeriodRequest request;
        uint32_t first, last;
    };
    const uint32_t jan10 = Day(2024, 1, 10), feb1 = Day(2024, 2, 1);
    const Case cases[] = {
        {"whole diary", {}, Day(2024, 1, 5), Day(2024, 3, 9)},
        {"from", {true, false, jan10, 0, 0}, jan10, Day(2024, 3, 9)},
        {"to", {false, true, 0, feb1, 0}, Day(2024, 1, 5), feb1},
        {"from and to", {true, true, jan10, feb1, 0}, jan10, feb1},
        {"last days", {false, false, 0, 0, 7}, Day(2024, 3, 3), Day(2024, 3, 9)},
        {"days back from to", {false, true, 0, feb1, 2}, Day(2024, 1, 31), feb1},
        {"days from", {true, false, jan10, 0, 3}, jan10, Day(2024, 1, 12)},
        {"from after the diary", {true, false, Day(2024, 4, 1), 0, 0}, Day(2024, 4, 1), Day(2024, 4, 1)},
        {"to before the diary", {false, true, 0, Day(2023, 12, 1), 0}, Day(2023, 12, 1), Day(2023, 12, 1)},
        {"cut at the calendar's start", {false, true, 0, 5, 30}, 0, 5},
        {"cut at its end", {true, false, kLastDiaryDay - 1, 0, 30}, kLastDiaryDay - 1, kLastDiaryDay},
    };
    for (const Case& c : cases) {
        const ChartPeriod period = ResolvePeriod(data, c.request);
        ASSERT_FALSE(period.empty) << c.name;
        EXPECT_EQ(period.firstDay, c.first) << c.name;
        EXPECT_EQ(period.lastDay, c.last) << c.name;
    }
    EXPECT_TRUE(ResolvePeriod(ChartData(), {}).empty);
    EXPECT_EQ(ResolvePeriod(ChartData(), {false, true, 0, feb1, 7}).DayCount(), 7u);
}

TEST(ChartBuckets, WeeksFromMondayMonthsAndYears) {
    // 01/01/2024 was a Monday; 1904 began on a Friday, so its first week
    // has three days.
    EXPECT_EQ(BucketStart(BucketKind::kWeek, Day(2024, 1, 7)), Day(2024, 1, 1));
    EXPECT_EQ(BucketStart(BucketKind::kWeek, Day(2024, 1, 8)), Day(2024, 1, 8));
    EXPECT_EQ(NextBucketStart(BucketKind::kWeek, Day(2024, 1, 3)), Day(2024, 1, 8));
    EXPECT_EQ(BucketStart(BucketKind::kWeek, 2), 0u);
    EXPECT_EQ(NextBucketStart(BucketKind::kWeek, 0), 3u);
    EXPECT_EQ(BucketStart(BucketKind::kMonth, Day(2024, 2, 29)), Day(2024, 2, 1));
    EXPECT_EQ(NextBucketStart(BucketKind::kMonth, Day(2024, 12, 31)), Day(2025, 1, 1));
    EXPECT_EQ(BucketStart(BucketKind::kYear, Day(2024, 7, 4)), Day(2024, 1, 1));
    EXPECT_EQ(BucketStart(BucketKind::kQuarter, Day(2024, 6, 30)), Day(2024, 4, 1));
    EXPECT_EQ(NextBucketStart(BucketKind::kQuarter, Day(2024, 11, 2)), Day(2025, 1, 1));
    // Past the calendar's last day, for the bucket that holds it.
    EXPECT_GT(NextBucketStart(BucketKind::kMonth, kLastDiaryDay), kLastDiaryDay);

    struct Case {
        uint32_t days;
        size_t most;
        BucketKind kind;
    };
    const Case cases[] = {
        {160, 160, BucketKind::kDay},    {161, 160, BucketKind::kWeek},      {366, 160, BucketKind::kWeek},
        {3650, 160, BucketKind::kMonth}, {13225, 160, BucketKind::kQuarter}, {49711, 160, BucketKind::kYear},
        {366, 60, BucketKind::kWeek},    {3650, 60, BucketKind::kQuarter},   {13225, 60, BucketKind::kYear},
    };
    for (const Case& c : cases) {
        ChartPeriod period;
        period.empty = false;
        // The whole calendar, the sample's longest diary (to 12/31/2039), or from 2024.
        period.firstDay = c.days == 49711 ? 0 : c.days == 13225 ? Day(2003, 10, 17) : Day(2024, 1, 1);
        period.lastDay = period.firstDay + c.days - 1;
        EXPECT_EQ(ChooseBucketKind(period, c.most), c.kind) << c.days << " days, " << c.most;
    }
}

TEST(ChartBuckets, SumsPerBucketWithinThePeriod) {
    ChartData data;
    // Food on Sunday 01/07 and Monday 01/08 and 01/09, exercise on 01/08 and
    // on 01/10 (a day without food), a reading on 01/09.
    for (int day : {7, 8, 9}) {
        ChartFoodDay food;
        food.day.midnight = Day(2024, 1, day) * 86400u;
        food.nutrients[0] = 100.0 * day;
        data.foodDays.push_back(food);
    }
    for (int day : {8, 10}) {
        ChartExerciseDay exercise;
        exercise.day.midnight = Day(2024, 1, day) * 86400u;
        exercise.minutes = 30;
        exercise.caloriesBurned = 10 * day;
        data.exerciseDays.push_back(exercise);
    }
    ChartWeight weight;
    weight.time = Day(2024, 1, 9) * 86400u + 100;
    weight.kilograms = 70;
    data.weights.push_back(weight);

    ChartPeriod period;
    period.empty = false;
    period.firstDay = Day(2024, 1, 7);
    period.lastDay = Day(2024, 1, 9);  // 01/10 is left out
    const std::vector<ChartBucket> weeks = BucketsOf(data, period, BucketKind::kWeek);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(BucketText(weeks[0]), "01/07/2024");
    EXPECT_EQ(BucketText(weeks[1]), "01/08/2024 to 01/09/2024");
    EXPECT_EQ(weeks[1].foodDays, 2u);
    EXPECT_DOUBLE_EQ(weeks[1].AverageNutrient(0), 850);
    EXPECT_EQ(weeks[1].exerciseDays, 1u);
    EXPECT_EQ(weeks[1].burnedOnFoodDays, 80);
    EXPECT_DOUBLE_EQ(weeks[1].AverageNet(), (1700 - 80) / 2.0);
    EXPECT_EQ(weeks[1].readings, 1u);
    EXPECT_EQ(weeks[0].exerciseDays, 0u);
    EXPECT_DOUBLE_EQ(weeks[0].AverageNet(), 700);
}

}  // namespace
}  // namespace zov
