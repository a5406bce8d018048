#include "report/chart_writer.h"

#include "platform/files.h"
#include "platform/no_handheld.h"
#include "report/chart_data.h"
#include "report/chart_page.h"

namespace zov {

ChartStatus ChartWriter::WriteChart(const char* hostPath, const ChartPeriodRequest& period) {
    ChartData data;
    switch (ReadChartData(HandheldOf(platform_), &data)) {
        case ChartReadResult::kRead: break;
        case ChartReadResult::kNoDiary: return ChartStatus::kNoDiary;
        case ChartReadResult::kCannotRead: return ChartStatus::kCannotRead;
    }
    // The page's own bytes ("\n" line ends on every build), in place of
    // the old page only when all of it is written.
    return ReplaceWholeFile(*platform_.files, hostPath, RenderChartPage(data, period)) ? ChartStatus::kWritten
                                                                               : ChartStatus::kCannotWrite;
}

}  // namespace zov
