// Result codes of the synchronization driver, beside those it shares with
// the stores (stores/store_results.h: kResultNoMemory, kStoreNoCategories,
// kStoreBadSyncType for a SyncType outside 0 to kLastSyncType inside the
// database loop, kStoreFirstSync, kStoreNoHandheldDatabase,
// kStoreBadCategory for a category above 15). 0 is success.
#pragma once

#include <cstdint>

#include "stores/store_results.h"

namespace zov {

// The SyncType is above 7 when Perform starts.
constexpr int32_t kSyncTypeOutOfRange = 4371;
// OpenStores turned a fast or slow synchronization into a copy (the new
// SyncType says which); the caller runs the copy instead. Never leaves
// Perform.
constexpr int32_t kSyncBecameCopy = 4389;

}  // namespace zov
