// Result codes of the record stores and the desktop database file, beside
// those they share with the record and category model
// (model/result_codes.h: kResultBufferTooSmall, kResultNoMemory). 0 is
// success.
#pragma once

#include <cstdint>

#include "model/result_codes.h"

namespace zov {

constexpr int32_t kStoreBadCategory = -2004;                  // category index outside 0 to 15
constexpr int32_t kStoreValueTooLarge = kResultNameCut;       // 4356: a name or value does not fit
constexpr int32_t kStoreIndexBeyondCapacity = kResultBadIndex;  // 4357
constexpr int32_t kStoreMissingArgument = kResultNoBlock;     // 4361: a required pointer is missing
constexpr int32_t kStoreUnknownIterationMode = 4363;
constexpr int32_t kStoreNotSupported = 4364;
constexpr int32_t kStoreDatabaseOpen = 4365;
constexpr int32_t kStoreNoCategoryData = 4366;
constexpr int32_t kStoreNoRecord = 4367;  // none found, or no further record in the iteration
constexpr int32_t kStoreNoCategories = 4368;
constexpr int32_t kStoreNoArray = 4369;
constexpr int32_t kStoreBadSyncType = 4370;
constexpr int32_t kStoreHandheldNotOpen = 4372;
constexpr int32_t kStoreCannotOpenFile = 4373;
constexpr int32_t kStoreRecordNotInStore = 4374;
constexpr int32_t kStoreReadAtEnd = 4375;      // the read found the end of the file before its first byte
constexpr int32_t kStoreReadFailed = 4376;
constexpr int32_t kStoreReadShort = 4377;      // the read ended early
constexpr int32_t kStoreFileNotOpen = 4378;
constexpr int32_t kStoreNoFileName = 4379;
constexpr int32_t kStoreBadHeader = 4380;
constexpr int32_t kStoreBadAppInfo = 4381;
constexpr int32_t kStoreBadSortInfo = 4382;
constexpr int32_t kStoreBadRecordHeader = 4383;
constexpr int32_t kStoreWriteFailed = 4384;
constexpr int32_t kStoreNoAppInfo = 4385;
constexpr int32_t kStoreNoSortInfo = 4386;
constexpr int32_t kStoreFirstSync = 4387;      // the desktop file is missing at the start of a fast or slow sync
constexpr int32_t kStoreNoHandheldDatabase = 4388;
constexpr int32_t kStoreBackupFailed = 4390;
constexpr int32_t kStoreReorderIncomplete = 4392;

}  // namespace zov
