// A record store over nothing but its array, for the tests and benchmarks
// of the base store: the base's operations, a record count as the desktop
// store reports it, and the array walks as steps, as the desktop store has
// them. It reaches into the base's protected state only to set up and
// observe cases.
#pragma once

#include <cstdint>

#include "model/sync_record.h"
#include "platform/platform.h"
#include "stores/record_store.h"

namespace zov::test {

// The build's default platform, which the base store's records need and
// nothing else here does.
inline const Platform& StorePlatform() {
    static const Platform platform = DefaultPlatform();
    return platform;
}

class ArrayRecordStore : public RecordStore {
public:
    explicit ArrayRecordStore(uint32_t options = OptionCategories | OptionAppInfo, int32_t syncType = 0)
        : RecordStore(StorePlatform(), options, syncType) {}

    int32_t GetRecordCount(uint32_t* count) override {
        *count = recordCount;
        return 0;
    }
    uint8_t* AppData() override { return nullptr; }
    int32_t StepAll(SyncRecord& out) override { return WalkRecords(Walk::All, out); }
    int32_t StepModified(SyncRecord& out) override { return WalkRecords(Walk::WithStatus, out); }
    int32_t StepMarked(SyncRecord& out) override { return WalkRecords(Walk::Marked, out); }
    int32_t StepInCategory(SyncRecord& out) override { return WalkRecords(Walk::InCategory, out); }
    int32_t StepModifiedInCategory(SyncRecord& out) override { return WalkRecords(Walk::ModifiedInCategory, out); }

    // Deletes the record in `slot` as a store's delete does: the slot
    // empties and the count drops.
    void RemoveAt(uint32_t slot) {
        if (!Records().At(slot)) return;
        Records().Remove(slot);
        --recordCount;
    }

    RecordArray& Array() { return Records(); }
    const RecordArray& Array() const { return Records(); }
    uint32_t Options() const { return options; }
    uint32_t RecordCount() const { return recordCount; }
    int32_t SyncType() const { return syncType; }
    uint32_t StatusMask() const { return statusMask; }
    uint32_t IterationPosition() const { return iterationPosition; }
    void SetIterationMode(uint32_t mode) { iterationMode = mode; }
};

// A record with the given identity and flags.
inline SyncRecord MakeRecord(uint32_t id, int32_t category = 0, uint32_t status = 0, bool marked = false) {
    SyncRecord record(StorePlatform());
    record.SetId(id);
    record.SetCategory(category);
    record.SetStatus(status);
    record.SetMarked(marked ? 1 : 0);
    return record;
}

}  // namespace zov::test
