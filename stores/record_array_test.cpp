#include "stores/record_array.h"

#include <gtest/gtest.h>

#include "model/sync_record.h"
#include "stores/store_results.h"

namespace zov {
namespace {

const Platform platform = DefaultPlatform();

SyncRecord* NewRecord(uint32_t id) {
    SyncRecord* record = new SyncRecord(platform);
    record->SetId(id);
    return record;
}

// The capacity is what was asked for, step by step, whatever room the
// array keeps behind it: a slot beyond it is refused, and the slots a
// step adds are empty.
TEST(RecordArray, GrowsToTheCapacityAskedAndKeepsEveryRecordInItsSlot) {
    RecordArray array;
    ASSERT_EQ(array.Allocate(2), 0);
    SyncRecord* first = NewRecord(1);
    SyncRecord* second = NewRecord(2);
    ASSERT_EQ(array.Put(0, first), 0);
    ASSERT_EQ(array.Put(1, second), 0);
    for (uint32_t capacity = 3; capacity <= 40; capacity += 3) {
        ASSERT_EQ(array.Grow(capacity), 0);
        EXPECT_EQ(array.Capacity(), capacity);
        EXPECT_EQ(array.At(0), first);
        EXPECT_EQ(array.At(1), second);
        SyncRecord* beyond = NewRecord(99);
        EXPECT_EQ(array.Put(capacity, beyond), kStoreIndexBeyondCapacity);
        delete beyond;
        for (uint32_t slot = capacity < 5 ? 2 : capacity - 3; slot < capacity; ++slot) {
            EXPECT_EQ(array.At(slot), nullptr) << slot;
        }
        EXPECT_EQ(array.FirstFreeSlot(), 2);
    }
    EXPECT_EQ(array.Grow(10), 0) << "a smaller capacity changes nothing";
    EXPECT_EQ(array.Capacity(), 39u);
    SyncRecord* last = NewRecord(3);
    ASSERT_EQ(array.Put(38, last), 0);
    EXPECT_EQ(array.FindFirstById(3), 38);
    EXPECT_EQ(array.UsedLength(), 39u);
}

}  // namespace
}  // namespace zov
