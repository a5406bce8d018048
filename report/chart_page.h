// The chart page: the diary over a period as one self-contained HTML page of
// four charts in inline SVG with inline CSS (no script, nothing fetched),
// and a weekly summary table:
//
//   weight     the readings in kg, lb on a second axis, the trend
//              (report/weight_trend.h) with its rate per week, the goal
//              weight and when the trend would reach it;
//   calories   net calories (eaten minus burned) against the daily target,
//              with the calories eaten as points;
//   nutrients  the other seven nutrients against their targets, one small
//              chart each; a target is an upper limit or, for fiber and
//              protein, a goal to reach;
//   exercise   exercise minutes (bars) and calories burned (points);
//   weeks      per week: days recorded, calories eaten, burned and net,
//              weight and trend, exercise minutes.
//
// The charts draw one bar per day, week, month, quarter or year, the finest that
// keeps each chart within a few hundred marks (report/chart_buckets.h),
// and name it on the axis and in the description. Every chart is an
// <svg role="img"> with a <title> and a <desc> that says in words what it
// shows; a chart without data says so in place of its plot. Data marks
// carry the classes "bar" and "point", each with a <title> of its day or
// days (month first) and value with its unit; target labels have the class
// "label". The page depends on the data and the period alone: the same
// diary gives the same bytes, on every build.
#pragma once

#include <string>

#include "report/chart_buckets.h"
#include "report/chart_data.h"

namespace zov {

// The ids of the four charts' <figure> elements, in page order, and of the
// weekly table's.
constexpr const char* kChartIds[] = {"weight", "calories", "nutrients", "exercise"};
constexpr const char kWeeksId[] = "weeks";

// Most buckets in a full-width chart, and in each nutrient panel.
constexpr size_t kMaxChartBuckets = 160;
constexpr size_t kMaxPanelBuckets = 60;
// Most rows of the weekly table: the period's last weeks.
constexpr size_t kMaxTableWeeks = 53;

std::string RenderChartPage(const ChartData& data, const ChartPeriodRequest& request = ChartPeriodRequest());

}  // namespace zov
