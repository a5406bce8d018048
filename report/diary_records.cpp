#include "report/diary_records.h"

#include <cstring>

#include "platform/sync_manager.h"

namespace zov {

namespace {
constexpr uint8_t kDietOpenMode = kOpenRead | kOpenShowSecret;  // 0x90
}  // namespace

int32_t OpenDiary(SyncManager& manager, uint8_t* handle) {
    return manager.OpenDatabase(kDietDatabaseName, 0, handle, kDietOpenMode);
}

bool ReadDiaryProfile(SyncManager& manager, uint8_t handle, uint8_t (&profileArea)[profile_layout::kSize]) {
    std::memset(profileArea, 0, sizeof profileArea);
    BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    block.size = sizeof profileArea;
    block.data = profileArea;
    const int32_t read = manager.ReadAppInfoBlock(handle, &block);
    if (read != 0) {
        const bool filled = block.bytesUsed >= sizeof profileArea;
        if (!filled) std::memset(profileArea, 0, sizeof profileArea);
        return filled || read == kSyncErrNotFound;
    }
    if (block.bytesUsed < sizeof profileArea)
        std::memset(profileArea + block.bytesUsed, 0, sizeof profileArea - block.bytesUsed);
    return true;
}

bool ReadDiaryRecord(SyncManager& manager, uint8_t handle, uint16_t index, uint8_t* area) {
    RecordDescriptor record;
    std::memset(&record, 0, sizeof record);
    record.handle = handle;
    record.recordIndex = index;
    record.bufferCapacity = kRecordReadCapacity;
    record.data = area;
    if (manager.ReadRecordByIndex(&record) != 0) return false;
    const size_t size = record.dataSize < kRecordReadCapacity ? record.dataSize : kRecordReadCapacity;
    if (size < kLongestRecordLayout) std::memset(area + size, 0, kLongestRecordLayout - size);
    return true;
}

uint32_t DiaryRecordKindOf(SyncManager& manager, const uint8_t* area) {
    return ReadDiaryDWord(manager, area, kRecordKind);
}

}  // namespace zov
