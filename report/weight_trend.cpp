#include "report/weight_trend.h"

#include <cmath>

#include "report/chart_buckets.h"

namespace zov {

std::vector<TrendDay> WeightTrend(const std::vector<ChartWeight>& weights, uint32_t lastDay) {
    std::vector<TrendDay> days;
    for (size_t i = 0; i < weights.size();) {
        const uint32_t day = DayNumber(weights[i].time);
        if (day > lastDay) break;
        double sum = 0;
        size_t count = 0;
        for (; i < weights.size() && DayNumber(weights[i].time) == day; ++i, ++count) sum += weights[i].kilograms;
        TrendDay entry;
        entry.day = day;
        entry.reading = sum / static_cast<double>(count);
        if (days.empty()) {
            entry.trend = entry.reading;
        } else {
            // 0.9^gap by multiplication: the same bytes on every build. After
            // a few hundred days the old trend no longer counts at all.
            const uint32_t gap = day - days.back().day;
            double kept = 1;
            for (uint32_t d = 0; d < gap && d < 400; ++d) kept *= 1 - kTrendSmoothing;
            if (gap >= 400) kept = 0;
            entry.trend = days.back().trend + (1 - kept) * (entry.reading - days.back().trend);
        }
        days.push_back(entry);
    }
    return days;
}

TrendRate RateOfTrend(const std::vector<TrendDay>& trend) {
    TrendRate rate;
    if (trend.empty()) return rate;
    const TrendDay& last = trend.back();
    const TrendDay* first = &last;
    for (auto it = trend.rbegin(); it != trend.rend() && last.day - it->day <= 28; ++it) first = &*it;
    if (last.day - first->day < 7) return rate;
    rate.known = true;
    rate.fromDay = first->day;
    rate.toDay = last.day;
    rate.kilogramsPerWeek = (last.trend - first->trend) * 7.0 / static_cast<double>(last.day - first->day);
    return rate;
}

GoalProjection ProjectGoal(const std::vector<TrendDay>& trend, const TrendRate& rate, double goalKilograms) {
    using Outcome = GoalProjection::Outcome;
    GoalProjection projection;
    if (trend.empty() || !(goalKilograms > 0)) return projection;
    const double toGo = goalKilograms - trend.back().trend;
    if (std::fabs(toGo) <= 0.05) {
        projection.outcome = Outcome::kAtGoal;
        return projection;
    }
    if (!rate.known) return projection;
    if (rate.kilogramsPerWeek == 0 || (toGo < 0) != (rate.kilogramsPerWeek < 0)) {
        projection.outcome = Outcome::kMovingAway;
        return projection;
    }
    const double days = std::ceil(toGo / rate.kilogramsPerWeek * 7.0);
    if (days > static_cast<double>(kLastDiaryDay - trend.back().day)) {
        projection.outcome = Outcome::kAfterCalendar;
        return projection;
    }
    projection.outcome = Outcome::kOnDay;
    projection.day = trend.back().day + static_cast<uint32_t>(days);
    return projection;
}

}  // namespace zov
