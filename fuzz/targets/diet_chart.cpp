// The chart page of a diary built from the input
// (fuzz/targets/diary_input.h): the days and readings the report shows,
// drawn within the page's bound of marks, or no page when a record cannot be
// read.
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
    // At least one mark for entries of each kind, and never more than the
    // page's buckets allow, however the days are spread.
    const size_t bars = CountOf(page, "class=\"bar\"");
    const size_t points = CountOf(page, "class=\"point\"");
    const size_t most = 4 * kMaxChartBuckets + 7 * kMaxPanelBuckets;
    if (bars > most || points > 3 * kMaxChartBuckets) return "the page draws more marks than its buckets";
    if (!input.foodDays.empty() && bars < 8) return "a food day has no bars";
    if (input.weights != 0 && points == 0) return "a weight reading has no point";
    // The charts (behind the heading, which shows the user's name) hold
    // numbers only.
    const std::string charts = page.substr(page.find("<figure"));
    for (const char* undefined : {"nan", "inf"})
        if (CountOf(charts, undefined) != 0) return "the page holds an undefined number";
    return "";
}

}  // namespace fuzz
}  // namespace zov
