// Reading ZOVDietDb through the Sync Manager: opening it read-only, its
// profile block and its records by index, as every reader of the diary (the
// report, the chart page) does it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/diet_layouts.h"

namespace zov {

class SyncManager;

constexpr const char kDietDatabaseName[] = "ZOVDietDb";
// Each read declares this much of the record area to the Sync Manager.
constexpr uint16_t kRecordReadCapacity = 32000;

// Opens the diary on card 0 for reading, private records included (mode
// 0x90); *handle receives its handle. The Sync Manager's result.
int32_t OpenDiary(SyncManager& manager, uint8_t* handle);

// The application-information block into `profileArea`: a block that
// cannot be read leaves a zero-filled profile, one shorter than 410 bytes
// zeros behind its end. False when the read failed without filling the
// area (a diary without a profile block, or one larger than the area, is no
// failure).
bool ReadDiaryProfile(SyncManager& manager, uint8_t handle, uint8_t (&profileArea)[profile_layout::kSize]);

// Reads record `index` into `area` (at least kRecordReadCapacity bytes).
// Bytes of the longest layout that the record does not cover read as zeros,
// never as an earlier record's. False when the read failed.
bool ReadDiaryRecord(SyncManager& manager, uint8_t handle, uint16_t index, uint8_t* area);

// The record's DiaryRecordKind.
uint32_t DiaryRecordKindOf(SyncManager& manager, const uint8_t* area);

}  // namespace zov
