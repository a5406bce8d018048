// The chart page of a diary built from the input
// (fuzz/targets/diary_input.h): the days and readings the report shows, a
// mark for each, or no page when a record cannot be read.
#include <string>

#include "fuzz/targets/diary_input.h"
#include "fuzz/targets/fuzz_targets.h"
#include "report/chart_data.h"
#include "report/chart_page.h"

namespace zov {
namespace fuzz {

std::string DietChartInput(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    const DiaryInput input = ReadDiaryInput(data, size);
    DiaryOnHandheld handheld(input);
    if (!handheld.error().empty()) return "cannot write the diary: " + handheld.error();

    ChartData chart;
    const ChartReadResult read = ReadChartData(*handheld.manager(), &chart);
    if (read != (input.allReadable ? ChartReadResult::kRead : ChartReadResult::kCannotRead))
        return "the chart read the diary otherwise than the report";
    if (handheld.env.handheld.OpenDatabaseCount() != 0) return "the chart left the diary open";
    if (!input.allReadable) return "";
    if (chart.foodDays.size() != input.foodDays.size()) return "the chart's food days are not the report's";
    if (chart.weights.size() != input.weights) return "the chart's weights are not the report's";
    const std::string page = RenderChartPage(chart);
    if (page.size() < 8 || page.compare(page.size() - 8, 8, "</html>\n") != 0) return "the page does not end";
    if (CountOf(page, "class=\"bar\"") != 9 * input.foodDays.size() + chart.exerciseDays.size())
        return "the page's bars are not one per day and nutrient";
    if (CountOf(page, "class=\"point\"") != input.weights + chart.exerciseDays.size())
        return "the page's points are not one per reading and exercise day";
    // The charts (behind the heading, which shows the user's name) hold
    // numbers only.
    const std::string charts = page.substr(page.find("<figure"));
    for (const char* undefined : {"nan", "inf"})
        if (CountOf(charts, undefined) != 0) return "the page holds an undefined number";
    return "";
}

}  // namespace fuzz
}  // namespace zov
