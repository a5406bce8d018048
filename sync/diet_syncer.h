// DietSyncer: the product's synchronizer. It replaces Perform with the
// diet actions: the report to the desktop (report/) and the lists to the
// handheld (loaders/).
#pragma once

#include <cstdint>

#include "sync/record_syncer.h"

namespace zov {

class DietSyncer : public RecordSyncer {
public:
    DietSyncer(const Platform& platform, const SyncSettings* hostSettings, uint32_t options);
    ~DietSyncer() override;

    // Dispatches on the run's SyncType; always 0 (failures go to the
    // HotSync log). For the run, the Sync Manager is wrapped in a record
    // read cache, so that a record of a database opened read-only that is
    // read again and again crosses the link at most twice.
    int32_t Perform() override;

    // The actions on the syncer's own platform, without the read cache.
    //
    // Writes ZOVDiet.csv into the user's folder from the handheld diary
    // ZOVDietDb; failures go to the HotSync log. Always 1.
    int32_t CopyReportToDesktop(const SyncSettings& settings);
    // The lists to the handheld (SyncType 3): each rebuilds its handheld
    // database from its file in ToHH\ of the settings' userFolder. Always 0;
    // outcomes go to the HotSync log.
    int32_t LoadFoodDatabase(const SyncSettings& runSettings);
    int32_t LoadExerciseDatabase(const SyncSettings& runSettings);
};

}  // namespace zov
