#include "report/chart_writer.h"

#include "platform/files.h"
#include "report/chart_data.h"
#include "report/chart_page.h"

namespace zov {

ChartStatus ChartWriter::WriteChart(const char* hostPath) {
    if (!platform_->syncManager) return ChartStatus::kNoDiary;
    ChartData data;
    switch (ReadChartData(*platform_->syncManager, &data)) {
        case ChartReadResult::kRead: break;
        case ChartReadResult::kNoDiary: return ChartStatus::kNoDiary;
        case ChartReadResult::kCannotRead: return ChartStatus::kCannotRead;
    }
    const std::string page = RenderChartPage(data);
    std::unique_ptr<TextFile> file = platform_->files->OpenText(hostPath, TextMode::kWrite);
    if (!file) return ChartStatus::kCannotWrite;
    const bool written = file->Puts(page.c_str()) >= 0;
    return file->Close() && written ? ChartStatus::kWritten : ChartStatus::kCannotWrite;
}

}  // namespace zov
