// The record read cache: what it keeps, what it never keeps, and that a
// cached read answers exactly as the handheld did.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/record_read_cache.h"
#include "tests/report_support.h"

namespace zov {
namespace {

class ReadCache : public ::testing::Test {
protected:
    ReadCache() {
        test::Diary diary;
        for (int i = 0; i < 4; ++i) diary.Food(test::FoodOn(7, 10 + i, 8, 0, "F" + std::to_string(i)));
        diary.WriteTo(env.handheldDir.str());
    }
    uint8_t Open(SyncManager& manager, uint8_t mode) {
        uint8_t handle = 0;
        EXPECT_EQ(manager.OpenDatabase("ZOVDietDb", 0, &handle, mode), 0);
        return handle;
    }
    int32_t Read(SyncManager& manager, uint8_t handle, uint16_t index, std::vector<uint8_t>* bytes,
                 RecordDescriptor* out = nullptr, uint16_t capacity = 32000) {
        buffer.assign(capacity, 0xEE);
        RecordDescriptor record;
        std::memset(&record, 0, sizeof record);
        record.handle = handle;
        record.recordIndex = index;
        record.bufferCapacity = capacity;
        record.data = buffer.data();
        const int32_t result = manager.ReadRecordByIndex(&record);
        if (result == 0 && bytes) bytes->assign(buffer.begin(), buffer.begin() + record.dataSize);
        if (out) *out = record;
        return result;
    }
    uint32_t Reads() const { return env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex); }

    test::HandheldTest env;
    std::vector<uint8_t> buffer;
};

TEST_F(ReadCache, AThirdReadIsTheSameAnswerWithoutTheHandheld) {
    RecordReadCache cache(env.handheld.get());
    const uint8_t handle = Open(cache, kOpenRead | kOpenShowSecret);
    std::vector<uint8_t> first, second;
    RecordDescriptor a, b;
    ASSERT_EQ(Read(cache, handle, 2, &first, &a), 0);
    ASSERT_EQ(Read(cache, handle, 2, nullptr), 0);
    ASSERT_EQ(Read(cache, handle, 2, &second, &b), 0);
    EXPECT_EQ(Reads(), 2u) << "the first read is noted, the second kept";
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, EncodeFoodRecord(test::FoodOn(7, 12, 8, 0, "F2")));
    b.data = a.data;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "every descriptor field as the handheld filled it";
    EXPECT_EQ(cache.Hits(), 1u);
    EXPECT_EQ(cache.EntryCount(), 1u);
}

TEST_F(ReadCache, ASinglePassKeepsNothing) {
    RecordReadCache cache(env.handheld.get());
    const uint8_t handle = Open(cache, kOpenRead);
    for (uint16_t index = 0; index < 4; ++index) ASSERT_EQ(Read(cache, handle, index, nullptr), 0);
    EXPECT_EQ(cache.EntryCount(), 0u);
    EXPECT_EQ(cache.BytesHeld(), 0u);
    EXPECT_EQ(Reads(), 4u);
}

TEST_F(ReadCache, FailedReadsAreNeverKept) {
    RecordReadCache cache(env.handheld.get());
    const uint8_t handle = Open(cache, kOpenRead);
    env.handheld->InjectFailure(handheld::SimOp::ReadRecordByIndex, 1, 0x4005, false);
    EXPECT_EQ(Read(cache, handle, 0, nullptr), 0x4005);
    EXPECT_EQ(Read(cache, handle, 0, nullptr), 0) << "the next read goes to the handheld";
    EXPECT_EQ(cache.EntryCount(), 0u) << "a first successful read, only noted";
    EXPECT_EQ(Read(cache, handle, 0, nullptr), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(cache, handle, 9, nullptr), kSyncErrNotFound);
    EXPECT_EQ(Reads(), 6u);
    EXPECT_EQ(cache.EntryCount(), 1u);
}

TEST_F(ReadCache, OnlyReadOnlyDatabasesAndOnlyWhileOpen) {
    RecordReadCache cache(env.handheld.get());
    uint8_t handle = Open(cache, kOpenReadWrite);
    Read(cache, handle, 0, nullptr);
    Read(cache, handle, 0, nullptr);
    EXPECT_EQ(Reads(), 2u) << "a writable database is read from the handheld every time";
    EXPECT_EQ(cache.CloseDatabase(handle), 0);

    handle = Open(cache, kOpenRead);
    Read(cache, handle, 0, nullptr);
    Read(cache, handle, 0, nullptr);
    EXPECT_EQ(cache.EntryCount(), 1u);
    EXPECT_EQ(cache.CloseDatabase(handle), 0);
    EXPECT_EQ(cache.EntryCount(), 0u);
    EXPECT_EQ(cache.BytesHeld(), 0u);
    handle = Open(cache, kOpenRead);
    Read(cache, handle, 0, nullptr);
    Read(cache, handle, 0, nullptr);
    EXPECT_EQ(Reads(), 6u) << "closing dropped the entries and what was read once";
}

TEST_F(ReadCache, ASmallerBufferIsNotServedFromALargerRead) {
    RecordReadCache cache(env.handheld.get());
    const uint8_t handle = Open(cache, kOpenRead);
    ASSERT_EQ(Read(cache, handle, 1, nullptr), 0);
    ASSERT_EQ(Read(cache, handle, 1, nullptr), 0);
    EXPECT_NE(Read(cache, handle, 1, nullptr, nullptr, 16), 0) << "the handheld's own answer: too small";
    EXPECT_EQ(Read(cache, handle, 1, nullptr, nullptr, 200), 0) << "a larger buffer gets the whole record";
    EXPECT_EQ(Reads(), 3u);
}

TEST_F(ReadCache, TheBoundKeepsWhatItHasAndEvictsNothing) {
    const size_t entry = food_layout::kSize + RecordReadCache::kEntryCharge;
    RecordReadCache cache(env.handheld.get(), 2 * entry);
    const uint8_t handle = Open(cache, kOpenRead);
    for (int pass = 0; pass < 3; ++pass)
        for (uint16_t index = 0; index < 4; ++index) ASSERT_EQ(Read(cache, handle, index, nullptr), 0);
    EXPECT_EQ(cache.BytesHeld(), 2 * entry);
    EXPECT_EQ(cache.EntryCount(), 2u);
    EXPECT_EQ(Reads(), 2u * 2u + 2u * 3u) << "records 0 and 1 twice, 2 and 3 every pass";
}

TEST_F(ReadCache, WritesDropEverything) {
    RecordReadCache cache(env.handheld.get());
    const uint8_t handle = Open(cache, kOpenRead);
    Read(cache, handle, 0, nullptr);
    Read(cache, handle, 0, nullptr);
    cache.DeleteDatabase("Other", 0);
    EXPECT_EQ(cache.EntryCount(), 0u);
    Read(cache, handle, 0, nullptr);
    EXPECT_EQ(Reads(), 3u);
}

// Which calls drop what the cache holds: every call that can change what a
// read answers, whatever it answers itself; never a read.
struct DropCase {
    const char* call;
    bool drops;
    std::function<void(SyncManager&, uint8_t)> run;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.call; }

void WithRecord(uint8_t handle, const std::function<void(RecordDescriptor*)>& use) {
    uint8_t buffer[64] = {};
    RecordDescriptor record;
    std::memset(&record, 0, sizeof record);
    record.handle = handle;
    record.bufferCapacity = sizeof buffer;
    record.data = buffer;
    use(&record);
}

void WithBlock(const std::function<void(BlockDescriptor*)>& use) {
    uint8_t buffer[64] = {};
    BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    block.size = sizeof buffer;
    block.data = buffer;
    use(&block);
}

const DropCase kDropCases[] = {
    {"DeleteRecord", true,
     [](SyncManager& m, uint8_t h) { WithRecord(h, [&](RecordDescriptor* r) { m.DeleteRecord(r); }); }},
    {"ClearStatusFlags", true, [](SyncManager& m, uint8_t h) { m.ClearStatusFlags(h); }},
    {"PurgeDeletedRecords", true, [](SyncManager& m, uint8_t h) { m.PurgeDeletedRecords(h); }},
    {"ChangeCategory", true, [](SyncManager& m, uint8_t h) { m.ChangeCategory(h, 0, 1); }},
    {"PurgeAllRecsInCategory", true, [](SyncManager& m, uint8_t h) { m.PurgeAllRecsInCategory(h, 0); }},
    {"WriteResourceRecord", true,
     [](SyncManager& m, uint8_t h) { WithRecord(h, [&](RecordDescriptor* r) { m.WriteResourceRecord(r); }); }},
    {"DeleteResourceRec", true,
     [](SyncManager& m, uint8_t h) { WithRecord(h, [&](RecordDescriptor* r) { m.DeleteResourceRec(r); }); }},
    {"WriteRecord", true,
     [](SyncManager& m, uint8_t h) { WithRecord(h, [&](RecordDescriptor* r) { m.WriteRecord(r); }); }},
    {"WriteAppInfoBlock", true,
     [](SyncManager& m, uint8_t h) { WithBlock([&](BlockDescriptor* b) { m.WriteAppInfoBlock(h, b); }); }},
    {"ReadRecordById", false,
     [](SyncManager& m, uint8_t h) { WithRecord(h, [&](RecordDescriptor* r) { m.ReadRecordById(r); }); }},
    {"ReadNextModifiedRecord", false,
     [](SyncManager& m, uint8_t h) { WithRecord(h, [&](RecordDescriptor* r) { m.ReadNextModifiedRecord(r); }); }},
    {"ReadNextRecInCategory", false,
     [](SyncManager& m, uint8_t h) { WithRecord(h, [&](RecordDescriptor* r) { m.ReadNextRecInCategory(r); }); }},
    {"ReadAppInfoBlock", false,
     [](SyncManager& m, uint8_t h) { WithBlock([&](BlockDescriptor* b) { m.ReadAppInfoBlock(h, b); }); }},
    {"ReadDBSortInfoBlock", false,
     [](SyncManager& m, uint8_t h) { WithBlock([&](BlockDescriptor* b) { m.ReadDBSortInfoBlock(h, b); }); }},
    {"ReadPositionXMap", false,
     [](SyncManager& m, uint8_t h) {
         uint32_t ids[8];
         PositionMapRequest request;
         std::memset(&request, 0, sizeof request);
         request.handle = h;
         request.wantedCount = request.capacity = 8;
         request.ids = ids;
         m.ReadPositionXMap(&request);
     }},
    {"ReadSystemInfo", false,
     [](SyncManager& m, uint8_t) {
         char text[255];
         SystemInfo info;
         std::memset(&info, 0, sizeof info);
         info.textCapacity = sizeof text;
         info.text = text;
         m.ReadSystemInfo(&info);
     }},
    {"GetDBRecordCount", false,
     [](SyncManager& m, uint8_t h) {
         uint16_t count = 0;
         m.GetDBRecordCount(h, &count);
     }},
};

class ReadCacheDrop : public ReadCache, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ReadCacheDrop, OnlyCallsThatChangeWhatAReadAnswers) {
    RecordReadCache cache(env.handheld.get());
    const uint8_t handle = Open(cache, kOpenRead);
    ASSERT_EQ(Read(cache, handle, 0, nullptr), 0);
    ASSERT_EQ(Read(cache, handle, 0, nullptr), 0);
    ASSERT_EQ(cache.EntryCount(), 1u);
    GetParam().run(cache, handle);
    EXPECT_EQ(cache.EntryCount(), GetParam().drops ? 0u : 1u);
    ASSERT_EQ(Read(cache, handle, 0, nullptr), 0);
    EXPECT_EQ(Reads(), GetParam().drops ? 3u : 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, ReadCacheDrop, ::testing::ValuesIn(kDropCases),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.call); });

}  // namespace
}  // namespace zov
