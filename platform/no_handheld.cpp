#include "platform/no_handheld.h"

namespace zov {

// At namespace scope rather than a function's static: the windows build's
// guard for a function's static takes a semaphore of the runtime's that no
// unload of the DLL gives back.
NoHandheld NoHandheld::instance_;

NoHandheld& NoHandheld::Instance() { return instance_; }

int32_t NoHandheld::OpenLink(uint32_t*) { return kSyncErrNotFound; }
int32_t NoHandheld::CloseLink(uint32_t) { return kSyncErrNotFound; }
int32_t NoHandheld::OpenDatabase(const char*, uint8_t, uint8_t*, uint8_t) { return kSyncErrNotFound; }
int32_t NoHandheld::CreateDatabase(CreateDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::CloseDatabase(uint8_t) { return kSyncErrNotFound; }
int32_t NoHandheld::DeleteDatabase(const char*, uint8_t) { return kSyncErrNotFound; }
int32_t NoHandheld::WriteRecord(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::DeleteRecord(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadRecordById(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadRecordByIndex(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadNextModifiedRecord(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadNextRecInCategory(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::ClearStatusFlags(uint8_t) { return kSyncErrNotFound; }
int32_t NoHandheld::PurgeDeletedRecords(uint8_t) { return kSyncErrNotFound; }
int32_t NoHandheld::ChangeCategory(uint8_t, uint8_t, uint8_t) { return kSyncErrNotFound; }
int32_t NoHandheld::PurgeAllRecsInCategory(uint8_t, int16_t) { return kSyncErrNotFound; }
int32_t NoHandheld::WriteResourceRecord(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::DeleteResourceRec(RecordDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadAppInfoBlock(uint8_t, BlockDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::WriteAppInfoBlock(uint8_t, BlockDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadDBSortInfoBlock(uint8_t, BlockDescriptor*) { return kSyncErrNotFound; }
int32_t NoHandheld::GetDBRecordCount(uint8_t, uint16_t*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadPositionXMap(PositionMapRequest*) { return kSyncErrNotFound; }
int32_t NoHandheld::ReadSystemInfo(SystemInfo*) { return kSyncErrNotFound; }
uint16_t NoHandheld::HHToHostWord(uint16_t value) { return value; }
uint32_t NoHandheld::HHToHostDWord(uint32_t value) { return value; }
uint32_t NoHandheld::HostToHHDWord(uint32_t value) { return value; }

SyncManager& HandheldOf(const Platform& platform) {
    return platform.syncManager ? *platform.syncManager : NoHandheld::Instance();
}

bool HasHandheld(const Platform& platform) { return &HandheldOf(platform) != &NoHandheld::Instance(); }

}  // namespace zov
