// The weight trend: an exponentially smoothed average of the readings,
// which shows where the weight is going through the day-to-day swings of
// water and food. Each day of readings moves the trend by 10 % of the way
// to that day's mean reading; a reading after a gap of d days moves it by
// 1 - 0.9^d, as if the days between had read the same. The first reading
// starts the trend.
#pragma once

#include <cstdint>
#include <vector>

#include "report/chart_data.h"

namespace zov {

constexpr double kTrendSmoothing = 0.1;  // a day's share of the trend

struct TrendDay {
    uint32_t day = 0;    // day number (chart_buckets.h)
    double reading = 0;  // the mean of the day's readings, kg
    double trend = 0;    // kg, after this day's readings
};

// One entry per day with readings, up to and including `lastDay`, from
// readings in order of time.
std::vector<TrendDay> WeightTrend(const std::vector<ChartWeight>& weights, uint32_t lastDay);

// How fast the trend moved over its last four weeks: from the first day of
// readings within 28 days before the last one to the last one, at least a
// week apart.
struct TrendRate {
    bool known = false;
    uint32_t fromDay = 0;
    uint32_t toDay = 0;
    double kilogramsPerWeek = 0;
};
TrendRate RateOfTrend(const std::vector<TrendDay>& trend);

// When the trend reaches the goal weight at its rate.
struct GoalProjection {
    enum class Outcome {
        kNone,           // no goal, no rate, or no trend
        kAtGoal,         // within 0.05 kg of it
        kMovingAway,     // the rate is not toward the goal
        kOnDay,          // on `day`
        kAfterCalendar,  // after the handheld's last day
    };
    Outcome outcome = Outcome::kNone;
    uint32_t day = 0;
};
GoalProjection ProjectGoal(const std::vector<TrendDay>& trend, const TrendRate& rate, double goalKilograms);

}  // namespace zov
