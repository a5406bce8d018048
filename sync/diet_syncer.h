// DietSyncer: the product's synchronizer. It replaces Perform with the
// diet actions (report to the desktop, lists to the handheld) and adds the
// report writer's working storage.
#pragma once

#include <cstdint>

#include "sync/record_syncer.h"

namespace zov {

class DietSyncer : public RecordSyncer {
public:
    DietSyncer(const SyncSettings* hostSettings, uint32_t options);
    ~DietSyncer() override;

    // Dispatches on the run's SyncType; always 0 (failures go to the
    // HotSync log).
    int32_t Perform() override;

    // Writes ZOVDiet.csv into the user's folder from the handheld diary
    // ZOVDietDb; failures go to the HotSync log. Always 1. (report/)
    int32_t CopyReportToDesktop(const SyncSettings& settings);

    // The lists to the handheld (SyncType 3): each rebuilds its handheld
    // database from its file in ToHH\ of the settings' userFolder. Always 0;
    // outcomes go to the HotSync log.
    int32_t LoadFoodDatabase(const SyncSettings& runSettings);
    int32_t LoadExerciseDatabase(const SyncSettings& runSettings);

private:
    // Report writer working storage: the diary's application-information
    // block and one diary record at a time.
    uint8_t profileArea[410];
    uint8_t recordArea[66000];
};

}  // namespace zov
