// The chart page: the diary as one self-contained HTML page of four charts
// in inline SVG with inline CSS (no script, nothing fetched):
//
//   weight     body weight over time in kg, lb on a second axis, the goal
//              weight as a line;
//   calories   calories eaten per diary day against the daily target, one
//              bar per day;
//   nutrients  the eight nutrients per day against their targets, one small
//              chart each;
//   exercise   exercise minutes (bars) and calories burned (points) per day.
//
// Every chart is an <svg role="img"> with a <title> and a <desc> that says
// in words what it shows; a chart without data says so in place of its
// plot. Data marks carry the classes "bar" and "point", each with a
// <title> of its date (month first) and value. The page depends on the data
// alone: the same diary gives the same bytes, on every build.
#pragma once

#include <string>

#include "report/chart_data.h"

namespace zov {

// The ids of the four charts' <figure> elements, in page order.
constexpr const char* kChartIds[] = {"weight", "calories", "nutrients", "exercise"};

std::string RenderChartPage(const ChartData& data);

}  // namespace zov
