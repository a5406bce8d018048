// The weight trend, its rate and the goal date against values worked out by
// hand for a small series.
#include "report/weight_trend.h"

#include <gtest/gtest.h>

#include <vector>

#include "report/chart_buckets.h"

namespace zov {
namespace {

ChartWeight Reading(uint32_t day, double kg, uint32_t hour = 7) {
    ChartWeight weight;
    weight.time = day * 86400u + hour * 3600u;
    weight.kilograms = kg;
    return weight;
}

// Day 0 80.0; day 1 79.0; day 3 78.0 and 77.0 (their mean 77.5); day 10 78.0.
//   day 0:  80
//   day 1:  80 + 0.1 (79 - 80)                      = 79.9
//   day 3:  gap 2, 1 - 0.9^2 = 0.19:
//           79.9 + 0.19 (77.5 - 79.9)               = 79.444
//   day 10: gap 7, 1 - 0.9^7 = 0.5217031:
//           79.444 + 0.5217031 (78 - 79.444)        = 78.6906607236
// Rate over days 0 to 10: (78.6906607236 - 80) * 7 / 10 = -0.9165374935 kg a week.
std::vector<ChartWeight> Series() {
    return {Reading(1000, 80.0),     Reading(1001, 79.0), Reading(1003, 78.0, 7),
            Reading(1003, 77.0, 20), Reading(1010, 78.0), Reading(1011, 60.0)};
}

TEST(WeightTrend, SmoothsEachDayByATenthAndAGapByItsDays) {
    const std::vector<TrendDay> trend = WeightTrend(Series(), 1010);  // day 1011 is past the end
    ASSERT_EQ(trend.size(), 4u);
    const double expected[] = {80.0, 79.9, 79.444, 78.6906607236};
    const uint32_t days[] = {1000, 1001, 1003, 1010};
    for (size_t i = 0; i < trend.size(); ++i) {
        EXPECT_EQ(trend[i].day, days[i]);
        EXPECT_NEAR(trend[i].trend, expected[i], 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(trend[2].reading, 77.5);

    const TrendRate rate = RateOfTrend(trend);
    ASSERT_TRUE(rate.known);
    EXPECT_EQ(rate.fromDay, 1000u);
    EXPECT_EQ(rate.toDay, 1010u);
    EXPECT_NEAR(rate.kilogramsPerWeek, -0.9165374935, 1e-9);
}

TEST(WeightTrend, TheRateLooksBackFourWeeksAtMostAndNeedsAWeek) {
    // Readings on days 0, 30 and 40: the window from day 12 holds 30 and 40.
    std::vector<TrendDay> trend = WeightTrend({Reading(0, 90), Reading(30, 80), Reading(40, 80)}, kLastDiaryDay);
    TrendRate rate = RateOfTrend(trend);
    ASSERT_TRUE(rate.known);
    EXPECT_EQ(rate.fromDay, 30u);
    // Day 30: 90 + (1 - 0.9^30) (80 - 90); day 40: that + (1 - 0.9^10) (80 - that).
    double at30 = 90, kept = 1;
    for (int i = 0; i < 30; ++i) kept *= 0.9;
    at30 += (1 - kept) * (80 - 90);
    kept = 1;
    for (int i = 0; i < 10; ++i) kept *= 0.9;
    const double at40 = at30 + (1 - kept) * (80 - at30);
    EXPECT_NEAR(at30, 80.42391158, 1e-7);
    EXPECT_NEAR(rate.kilogramsPerWeek, (at40 - at30) * 7 / 10, 1e-12);

    // Six days apart: too short for a rate.
    trend = WeightTrend({Reading(5, 70), Reading(11, 69)}, kLastDiaryDay);
    EXPECT_FALSE(RateOfTrend(trend).known);
    EXPECT_FALSE(RateOfTrend({}).known);
}

struct GoalCase {
    const char* name;
    double goal;
    GoalProjection::Outcome outcome;
    uint32_t day;
};

// From the series' trend 78.6907 on day 1010 at -0.9165 kg a week: 75 kg is
// 3.6907 kg away, 28.19 days: the 29th day after, day 1039.
const GoalCase kGoalCases[] = {
    {"Reached", 75.0, GoalProjection::Outcome::kOnDay, 1039},
    {"AtTheGoal", 78.7, GoalProjection::Outcome::kAtGoal, 0},
    {"Above", 85.0, GoalProjection::Outcome::kMovingAway, 0},
    {"NoGoal", 0, GoalProjection::Outcome::kNone, 0},
};

class GoalProjectionCase : public ::testing::TestWithParam<GoalCase> {};

TEST_P(GoalProjectionCase, FromTheTrendAndItsRate) {
    const std::vector<TrendDay> trend = WeightTrend(Series(), 1010);
    const GoalProjection projection = ProjectGoal(trend, RateOfTrend(trend), GetParam().goal);
    EXPECT_EQ(projection.outcome, GetParam().outcome);
    EXPECT_EQ(projection.day, GetParam().day);
}

INSTANTIATE_TEST_SUITE_P(Goals, GoalProjectionCase, ::testing::ValuesIn(kGoalCases),
                         [](const ::testing::TestParamInfo<GoalCase>& info) { return std::string(info.param.name); });

TEST(WeightTrend, AGoalBeyondTheCalendarAndNoRate) {
    // Under 10 g down in four weeks, 30 kg to go: after 2040.
    const std::vector<TrendDay> slow = WeightTrend({Reading(40000, 90.0), Reading(40028, 89.99)}, kLastDiaryDay);
    EXPECT_EQ(ProjectGoal(slow, RateOfTrend(slow), 60).outcome, GoalProjection::Outcome::kAfterCalendar);
    const std::vector<TrendDay> one = WeightTrend({Reading(40000, 90.0)}, kLastDiaryDay);
    EXPECT_EQ(ProjectGoal(one, RateOfTrend(one), 60).outcome, GoalProjection::Outcome::kNone);
}

}  // namespace
}  // namespace zov
