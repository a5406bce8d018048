#include "stores/record_array.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/sync_record.h"
#include "stores/store_results.h"

namespace zov {
namespace {

const Platform platform = DefaultPlatform();

SyncRecord Record(uint32_t id) {
    SyncRecord record(platform);
    record.SetId(id);
    return record;
}

// The capacity is what was asked for, step by step, whatever room the
// array keeps behind it: a slot beyond it is refused, and the slots a
// step adds are empty.
TEST(RecordArray, GrowsToTheCapacityAskedAndKeepsEveryRecordInItsSlot) {
    RecordArray array;
    ASSERT_EQ(array.Allocate(2), 0);
    ASSERT_EQ(array.Put(0, Record(1)), 0);
    ASSERT_EQ(array.Put(1, Record(2)), 0);
    const SyncRecord* first = array.At(0);
    const SyncRecord* second = array.At(1);
    for (uint32_t capacity = 3; capacity <= 40; capacity += 3) {
        ASSERT_EQ(array.Grow(capacity), 0);
        EXPECT_EQ(array.Capacity(), capacity);
        EXPECT_EQ(array.At(0), first);
        EXPECT_EQ(array.At(1), second);
        EXPECT_EQ(array.Put(capacity, Record(99)), kStoreIndexBeyondCapacity);
        for (uint32_t slot = capacity < 5 ? 2 : capacity - 3; slot < capacity; ++slot) {
            EXPECT_EQ(array.At(slot), nullptr) << slot;
        }
        EXPECT_EQ(array.FirstFreeSlot(), 2);
    }
    EXPECT_EQ(array.Grow(10), 0) << "a smaller capacity changes nothing";
    EXPECT_EQ(array.Capacity(), 39u);
    ASSERT_EQ(array.Put(38, Record(3)), 0);
    EXPECT_EQ(array.FindFirstById(3), 38);
    EXPECT_EQ(array.UsedLength(), 39u);
}

// Records come and go through the array's cells, short ones (bytes inside
// the record) and long ones (bytes of their own) mixed, across several
// blocks: every record put keeps its id and bytes until its slot is
// emptied or filled anew, and a record moved in takes the bytes.
TEST(RecordArray, KeepsEveryRecordWhileOthersComeAndGo) {
    constexpr uint32_t kSlots = 3000;
    RecordArray array;
    ASSERT_EQ(array.Allocate(kSlots), 0);
    std::vector<std::string> held(kSlots);  // the bytes each slot should hold; empty for none
    std::mt19937 random(7);
    for (uint32_t step = 0; step < 20000; ++step) {
        const uint32_t slot = random() % kSlots;
        if (random() % 4 == 0) {
            array.Remove(slot);
            held[slot].clear();
            continue;
        }
        std::string bytes(1 + random() % 150, static_cast<char>('a' + step % 26));
        bytes += std::to_string(step);
        SyncRecord record = Record(step);
        ASSERT_EQ(record.SetData(static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
        if (step % 2 == 0) {
            ASSERT_EQ(array.Put(slot, record), 0);
            EXPECT_EQ(record.DataSize(), bytes.size()) << "a copy leaves the record as it was";
        } else {
            ASSERT_EQ(array.Put(slot, std::move(record)), 0);
            EXPECT_EQ(record.DataSize(), 0u) << "a record moved in takes the bytes";
        }
        held[slot] = bytes;
    }
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        const SyncRecord* record = array.At(slot);
        if (held[slot].empty()) {
            EXPECT_EQ(record, nullptr) << slot;
            continue;
        }
        ASSERT_NE(record, nullptr) << slot;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->DataPointer()), record->DataSize()), held[slot])
            << slot;
        EXPECT_EQ(array.FindFirstById(record->GetId()), static_cast<int32_t>(slot));
    }
}

}  // namespace
}  // namespace zov
