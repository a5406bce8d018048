// ChartWriter: the diary as the chart page (report/chart_page.h), written
// to a file. The host's `chart` command runs it; no conduit export does.
#pragma once

#include <string>

#include "platform/platform.h"
#include "report/chart_buckets.h"

namespace zov {

// The page's file name in the desktop folder when no other is given.
constexpr const char kChartFileName[] = "ZOVDiet.html";

enum class ChartStatus {
    kWritten,
    kNoDiary,      // no handheld, or ZOVDietDb cannot be opened
    kCannotRead,   // a record of the diary cannot be read
    kCannotWrite,  // the page cannot be written
};

class ChartWriter {
public:
    // The platform's Sync Manager reads the diary and its files take the
    // page. The writer keeps a copy of `platform`; the services must outlive
    // it.
    explicit ChartWriter(const Platform& platform) : platform_(platform) {}

    // Reads the whole diary and writes the page of the period asked for to
    // hostPath, replacing the file whole: on any failure the file stays as
    // it was (or absent).
    ChartStatus WriteChart(const char* hostPath, const ChartPeriodRequest& period = ChartPeriodRequest());

private:
    Platform platform_;
};

}  // namespace zov
