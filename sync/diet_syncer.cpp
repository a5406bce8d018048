#include "sync/diet_syncer.h"

#include <memory>
#include <new>

#include "loaders/list_loader.h"
#include "platform/no_handheld.h"
#include "platform/record_read_cache.h"
#include "report/report_writer.h"

namespace zov {

namespace {

// The report writer keeps its 66 KB of working storage on the heap, for
// the one call. Without the memory there is no report and nothing logged.
int32_t WriteReport(const Platform& platform, const SyncSettings& settings) {
    std::unique_ptr<ReportWriter> writer(new (std::nothrow) ReportWriter(platform));
    return writer ? writer->CopyReportToDesktop(settings) : 1;
}

// The run's actions on `platform`.
void Dispatch(const Platform& platform, const SyncSettings& settings) {
    const int32_t type = settings.syncType;
    if (type == kFastSync || type == kSlowSync) {
        WriteReport(platform, settings);
        return;
    }
    if (type == kCopyToHandheld) {
        // The exercise list is loaded whatever became of the food list.
        ListLoader loader(platform);
        loader.LoadFoodDatabase(settings);
        loader.LoadExerciseDatabase(settings);
    }
    // Every other type (2, 4, 5, 7 and above) does nothing.
}

}  // namespace

DietSyncer::DietSyncer(const Platform& platform, const SyncSettings* hostSettings, uint32_t options)
    : RecordSyncer(platform, hostSettings, options) {}

DietSyncer::~DietSyncer() = default;

int32_t DietSyncer::Perform() {
    const int32_t type = settings.syncType;
    if (type == kDoNothing || type < 0) return 0;

    Platform run = platform_;
    std::unique_ptr<RecordReadCache> readCache;
    if (HasHandheld(run)) {
        // Without memory for the cache the run reads from the handheld.
        readCache.reset(new (std::nothrow) RecordReadCache(run.syncManager));
        if (readCache) run.syncManager = readCache.get();
    }
    Dispatch(run, settings);
    return 0;
}

int32_t DietSyncer::CopyReportToDesktop(const SyncSettings& runSettings) {
    return WriteReport(platform_, runSettings);
}

int32_t DietSyncer::LoadFoodDatabase(const SyncSettings& runSettings) {
    return ListLoader(platform_).LoadFoodDatabase(runSettings);
}

int32_t DietSyncer::LoadExerciseDatabase(const SyncSettings& runSettings) {
    return ListLoader(platform_).LoadExerciseDatabase(runSettings);
}

}  // namespace zov
