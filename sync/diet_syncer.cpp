#include "sync/diet_syncer.h"

#include "platform/record_read_cache.h"

namespace zov {

DietSyncer::DietSyncer(const SyncSettings* hostSettings, uint32_t options)
    : RecordSyncer(hostSettings, options) {}

DietSyncer::~DietSyncer() = default;

int32_t DietSyncer::Perform() {
    // For the run, each record of a database opened read-only crosses the
    // link once.
    RecordReadCache::Scope readCache;

    const int32_t type = settings.syncType;
    if (type == kDoNothing || type < 0) return 0;
    if (type == kFastSync || type == kSlowSync) {
        CopyReportToDesktop(settings);
        return 0;
    }
    if (type == kCopyToHandheld) {
        // The exercise list is loaded whatever became of the food list.
        LoadFoodDatabase(settings);
        LoadExerciseDatabase(settings);
        return 0;
    }
    // Every other type (2, 4, 5, 7 and above) does nothing.
    return 0;
}

}  // namespace zov
