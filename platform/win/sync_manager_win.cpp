// The SyncManager of the windows build: each operation is one call of the
// SYNC20.dll import of the same role (by ordinal or by name, as the import
// library made from platform/win/sync20.def binds it). Results pass through
// unchanged.
#include "platform/sync20_api.h"
#include "platform/sync_manager.h"
#include "platform/win/install.h"

namespace zov {
namespace {

class Sync20SyncManager : public SyncManager {
public:
    int32_t OpenLink(uint32_t* link) override { return SyncOpenLink(link); }
    int32_t CloseLink(uint32_t link) override { return SyncCloseLink(link); }

    int32_t OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) override {
        return SyncOpenDatabase(name, card, handle, mode);
    }
    int32_t CreateDatabase(CreateDescriptor* create) override { return SyncCreateDatabase(create); }
    int32_t CloseDatabase(uint8_t handle) override { return SyncCloseDatabase(handle); }
    int32_t DeleteDatabase(const char* name, uint8_t card) override {
        return SyncDeleteDatabase(name, card);
    }

    int32_t WriteRecord(RecordDescriptor* record) override { return SyncWriteRecord(record); }
    int32_t DeleteRecord(RecordDescriptor* record) override { return SyncDeleteRecord(record); }
    int32_t ReadRecordById(RecordDescriptor* record) override { return SyncReadRecordById(record); }
    int32_t ReadRecordByIndex(RecordDescriptor* record) override {
        return SyncReadRecordByIndex(record);
    }
    int32_t ReadNextModifiedRecord(RecordDescriptor* record) override {
        return SyncReadNextModifiedRecord(record);
    }
    int32_t ReadNextRecInCategory(RecordDescriptor* record) override {
        return SyncReadNextRecInCategory(record);
    }

    int32_t ClearStatusFlags(uint8_t handle) override { return SyncClearStatusFlags(handle); }
    int32_t PurgeDeletedRecords(uint8_t handle) override { return SyncPurgeDeletedRecords(handle); }
    int32_t ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) override {
        return SyncChangeCategory(handle, from, to);
    }
    int32_t PurgeAllRecsInCategory(uint8_t handle, int16_t category) override {
        return SyncPurgeAllRecsInCategory(handle, category);
    }

    int32_t WriteResourceRecord(RecordDescriptor* resource) override {
        return SyncWriteResourceRecord(resource);
    }
    int32_t DeleteResourceRec(RecordDescriptor* resource) override {
        return SyncDeleteResourceRec(resource);
    }

    int32_t ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return SyncReadAppInfoBlock(handle, block);
    }
    int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return SyncWriteAppInfoBlock(handle, block);
    }
    int32_t ReadDBSortInfoBlock(uint8_t handle, BlockDescriptor* block) override {
        return SyncReadDBSortInfoBlock(handle, block);
    }

    int32_t GetDBRecordCount(uint8_t handle, uint16_t* count) override {
        return SyncGetDBRecordCount(handle, count);
    }
    int32_t ReadPositionXMap(PositionMapRequest* request) override {
        return SyncReadPositionXMap(request);
    }
    int32_t ReadSystemInfo(SystemInfo* info) override { return SyncReadSystemInfo(info); }

    uint16_t HHToHostWord(uint16_t value) override { return SyncHHToHostWord(value); }
    uint32_t HHToHostDWord(uint32_t value) override { return SyncHHToHostDWord(value); }
    uint32_t HostToHHDWord(uint32_t value) override { return SyncHostToHHDWord(value); }
};

// Not a function-local static: see cmake/unloadable_module.cmake.
Sync20SyncManager gSyncManager;

}  // namespace

SyncManager* WindowsSyncManager() { return &gSyncManager; }

}  // namespace zov
