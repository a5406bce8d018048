// "No handheld": the Sync Manager of a platform that has none attached.
//
// A Platform's syncManager is null when no handheld is attached (the native
// build before a host or test attaches one). Code below the edges never
// tests it: it reaches the handheld through HandheldOf, which then gives
// the one NoHandheld, on which nothing exists. Every operation answers
// kSyncErrNotFound and the byte-order conversions return their value, so a
// link does not open, a database does not open and a read finds nothing:
// an action that needs the handheld ends as it would on an empty one.
#pragma once

#include "platform/platform.h"
#include "platform/sync_manager.h"

namespace zov {

class NoHandheld : public SyncManager {
public:
    // The one instance.
    static NoHandheld& Instance();

    int32_t OpenLink(uint32_t* link) override;
    int32_t CloseLink(uint32_t link) override;
    int32_t OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) override;
    int32_t CreateDatabase(CreateDescriptor* create) override;
    int32_t CloseDatabase(uint8_t handle) override;
    int32_t DeleteDatabase(const char* name, uint8_t card) override;
    int32_t WriteRecord(RecordDescriptor* record) override;
    int32_t DeleteRecord(RecordDescriptor* record) override;
    int32_t ReadRecordById(RecordDescriptor* record) override;
    int32_t ReadRecordByIndex(RecordDescriptor* record) override;
    int32_t ReadNextModifiedRecord(RecordDescriptor* record) override;
    int32_t ReadNextRecInCategory(RecordDescriptor* record) override;
    int32_t ClearStatusFlags(uint8_t handle) override;
    int32_t PurgeDeletedRecords(uint8_t handle) override;
    int32_t ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) override;
    int32_t PurgeAllRecsInCategory(uint8_t handle, int16_t category) override;
    int32_t WriteResourceRecord(RecordDescriptor* resource) override;
    int32_t DeleteResourceRec(RecordDescriptor* resource) override;
    int32_t ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) override;
    int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) override;
    int32_t ReadDBSortInfoBlock(uint8_t handle, BlockDescriptor* block) override;
    int32_t GetDBRecordCount(uint8_t handle, uint16_t* count) override;
    int32_t ReadPositionXMap(PositionMapRequest* request) override;
    int32_t ReadSystemInfo(SystemInfo* info) override;
    uint16_t HHToHostWord(uint16_t value) override;
    uint32_t HHToHostDWord(uint32_t value) override;
    uint32_t HostToHHDWord(uint32_t value) override;

private:
    NoHandheld() = default;
    static NoHandheld instance_;
};

// The platform's Sync Manager, or NoHandheld when none is attached.
SyncManager& HandheldOf(const Platform& platform);

// A handheld is attached. Only for an action that must stay silent without
// one, where the empty handheld of NoHandheld would be a failure to report
// (a load that cannot create its database). Decorators wrap an attached
// handheld only, never NoHandheld, so that the answer holds for a
// decorated context too.
bool HasHandheld(const Platform& platform);

}  // namespace zov
