// The record store base: the array and its growth, the iteration modes and
// walks, the four sorts and their exchange order, listing and reordering by
// id, the option flags, and the lookups by id, checked against the walks
// they replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/sync_record.h"
#include "stores/record_store.h"
#include "stores/store_results.h"
#include "tests/array_record_store.h"

namespace zov {
namespace {

using test::ArrayRecordStore;
using test::MakeRecord;
using test::StorePlatform;

constexpr int64_t kEmpty = -1;

// The ids of the slots below usedLength, kEmpty for an empty slot; fails
// the test when a record does not carry its slot as recordIndex.
std::vector<int64_t> Layout(const ArrayRecordStore& store) {
    std::vector<int64_t> ids;
    for (uint32_t slot = 0; slot < store.Array().UsedLength(); ++slot) {
        const SyncRecord* record = store.Array().At(slot);
        if (!record) {
            ids.push_back(kEmpty);
            continue;
        }
        EXPECT_EQ(record->GetIndex(), slot) << "record " << record->GetId();
        ids.push_back(record->GetId());
    }
    return ids;
}

// A store whose slots hold records with these ids (kEmpty: an empty slot).
void Fill(ArrayRecordStore& store, const std::vector<int64_t>& ids, int32_t category = 0) {
    for (int64_t id : ids) {
        SyncRecord record = MakeRecord(id == kEmpty ? 0xDEAD : static_cast<uint32_t>(id), category);
        ASSERT_EQ(store.AddRecord(record), 0);
    }
    for (uint32_t slot = 0; slot < ids.size(); ++slot)
        if (ids[slot] == kEmpty) store.RemoveAt(slot);
}

// The slot a walk from slot 0 finds for the id, as the lookups must answer.
int32_t WalkForId(const ArrayRecordStore& store, uint32_t id) {
    for (uint32_t slot = 0; slot < store.Array().UsedLength(); ++slot)
        if (store.Array().At(slot) && store.Array().At(slot)->GetId() == id) return static_cast<int32_t>(slot);
    return -1;
}

int32_t WalkForFreeSlot(const ArrayRecordStore& store) {
    for (uint32_t slot = 0; slot < store.Array().Capacity(); ++slot)
        if (!store.Array().At(slot)) return static_cast<int32_t>(slot);
    return -1;
}

TEST(RecordStoreAdd, GrowsTheArrayByTwoThousandSlotsAtATime) {
    ArrayRecordStore store;
    EXPECT_FALSE(store.Array().HasArray());
    SyncRecord first = MakeRecord(100);
    ASSERT_EQ(store.AddRecord(first), 0);
    EXPECT_EQ(store.Array().Capacity(), 2000u);
    EXPECT_EQ(first.GetIndex(), 0u) << "the caller's record learns its slot";
    EXPECT_EQ(store.Array().At(0)->GetIndex(), 0u);

    for (uint32_t id = 101; id < 2100; ++id) {
        SyncRecord record = MakeRecord(id);
        ASSERT_EQ(store.AddRecord(record), 0);
    }
    EXPECT_EQ(store.Array().Capacity(), 2000u);
    SyncRecord overflow = MakeRecord(2100);
    ASSERT_EQ(store.AddRecord(overflow), 0);
    EXPECT_EQ(store.Array().Capacity(), 4000u);
    EXPECT_EQ(overflow.GetIndex(), 2000u);
    EXPECT_EQ(store.Array().UsedLength(), 2001u);
    EXPECT_EQ(store.RecordCount(), 2001u);
    EXPECT_EQ(store.FindIndexById(2100), 2000);
    EXPECT_EQ(store.FindIndexById(100), 0);
}

TEST(RecordStoreAdd, ReusesTheFirstEmptySlot) {
    ArrayRecordStore store;
    Fill(store, {1, 2, 3, 4, 5, 6, 7, 8});
    store.RemoveAt(5);
    store.RemoveAt(3);
    SyncRecord record = MakeRecord(40);
    ASSERT_EQ(store.AddRecord(record), 0);
    EXPECT_EQ(record.GetIndex(), 3u) << "the lowest empty slot, though slots 8 on are free too";
    EXPECT_EQ(store.Array().UsedLength(), 8u);
    SyncRecord next = MakeRecord(60);
    ASSERT_EQ(store.AddRecord(next), 0);
    EXPECT_EQ(next.GetIndex(), 5u);
    SyncRecord last = MakeRecord(90);
    ASSERT_EQ(store.AddRecord(last), 0);
    EXPECT_EQ(last.GetIndex(), 8u);
    EXPECT_EQ(store.RecordCount(), 9u);
}

TEST(RecordStoreAdd, StoresACopy) {
    ArrayRecordStore store;
    SyncRecord record = MakeRecord(5);
    ASSERT_EQ(record.SetData(3, "abc"), 0);
    ASSERT_EQ(store.AddCleanRecord(record), 0);
    ASSERT_EQ(record.SetData(3, "xyz"), 0);
    SyncRecord read(StorePlatform());
    ASSERT_EQ(store.ReadRecordById(5, read, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.DataPointer()), read.DataSize()), "abc");
}

// A store whose steps only say which of them ran.
class StepNamingStore : public ArrayRecordStore {
public:
    std::string stepped;
    int32_t StepAll(SyncRecord&) override { return Took("StepAll"); }
    int32_t StepModified(SyncRecord&) override { return Took("StepModified"); }
    int32_t StepMarked(SyncRecord&) override { return Took("StepMarked"); }
    int32_t StepInCategory(SyncRecord&) override { return Took("StepInCategory"); }
    int32_t StepModifiedInCategory(SyncRecord&) override { return Took("StepModifiedInCategory"); }
    int32_t StepWithStatus(SyncRecord&) override { return Took("StepWithStatus"); }

private:
    int32_t Took(const char* name) {
        stepped = name;
        return kStoreNoRecord;
    }
};

struct ModeCase {
    uint32_t mode;
    const char* step;  // "" when no step is taken
    int32_t result;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class RecordStoreIterationMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RecordStoreIterationMode, ReadNextRecordTakesTheModesStep) {
    StepNamingStore store;
    store.SetIterationMode(GetParam().mode);
    SyncRecord out(StorePlatform());
    EXPECT_EQ(store.ReadNextRecord(out), GetParam().result);
    EXPECT_EQ(store.stepped, GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordStoreIterationMode,
                         ::testing::Values(ModeCase{0, "StepAll", kStoreNoRecord},
                                           ModeCase{1, "StepModified", kStoreNoRecord},
                                           ModeCase{2, "StepInCategory", kStoreNoRecord},
                                           ModeCase{3, "StepModifiedInCategory", kStoreNoRecord},
                                           ModeCase{4, "StepWithStatus", kStoreNoRecord},
                                           ModeCase{5, "StepWithStatus", kStoreNoRecord},
                                           ModeCase{6, "StepWithStatus", kStoreNoRecord},
                                           ModeCase{7, "StepMarked", kStoreNoRecord},
                                           ModeCase{8, "StepWithStatus", kStoreNoRecord},
                                           ModeCase{9, "StepWithStatus", kStoreNoRecord},
                                           ModeCase{10, "", kStoreUnknownIterationMode},
                                           ModeCase{12, "", kStoreUnknownIterationMode},
                                           ModeCase{0xFFFFFFFFu, "", kStoreUnknownIterationMode}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

TEST(RecordStoreIteration, ACategoryIterationReturnsExactlyThatCategory) {
    ArrayRecordStore store;
    const int32_t categories[] = {5, 1, 5, 0, 7, 5, 3};
    for (uint32_t i = 0; i < 7; ++i) {
        SyncRecord record = MakeRecord(10 + i, categories[i]);
        ASSERT_EQ(store.AddRecord(record), 0);
    }
    store.RemoveAt(2);
    SyncRecord out(StorePlatform());
    std::vector<uint32_t> seen;
    for (int32_t result = store.ReadFirstRecordInCategory(5, out); result == 0; result = store.ReadNextRecord(out)) {
        EXPECT_EQ(out.GetCategory(), 5);
        seen.push_back(out.GetId());
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{10, 15}));
    EXPECT_EQ(store.ReadNextRecord(out), kStoreNoRecord) << "a finished iteration stays finished";
}

TEST(RecordStoreIteration, WithStatusReturnsOnlyRecordsSharingTheMask) {
    ArrayRecordStore store;
    const uint32_t statuses[] = {0, StatusModified, StatusDeleted, StatusModified | StatusDeleted, 0, StatusAdded};
    for (uint32_t i = 0; i < 6; ++i) {
        SyncRecord record = MakeRecord(i + 1, 0, statuses[i]);
        ASSERT_EQ(store.AddRecord(record), 0);
    }
    SyncRecord out(StorePlatform());
    std::vector<uint32_t> seen;
    for (int32_t result = store.ReadFirstRecordWithStatus(StatusModified, out); result == 0;
         result = store.ReadNextRecord(out)) {
        EXPECT_TRUE(out.GetStatus() & StatusModified);
        seen.push_back(out.GetId());
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(store.StatusMask(), StatusModified);

    // Records without a status are never reached in this mode, not even by
    // the mask SyncStatus reports for them; a miss leaves the out record.
    SyncRecord untouched = MakeRecord(77);
    EXPECT_EQ(store.ReadFirstRecordWithStatus(StatusUnchanged, untouched), kStoreNoRecord);
    EXPECT_EQ(untouched.GetId(), 77u);
}

TEST(RecordStoreIteration, MarkedAndModifiedIterationsWalkTheirRecords) {
    ArrayRecordStore store;
    SyncRecord records[] = {MakeRecord(1, 2, 0, true), MakeRecord(2, 2, StatusModified), MakeRecord(3, 4, 0, true),
                            MakeRecord(4, 2, StatusAdded, true)};
    for (SyncRecord& record : records) ASSERT_EQ(store.AddRecord(record), 0);

    auto collect = [&store](int32_t first, SyncRecord& out) {
        std::vector<uint32_t> ids;
        for (int32_t result = first; result == 0; result = store.ReadNextRecord(out)) ids.push_back(out.GetId());
        return ids;
    };
    SyncRecord out(StorePlatform());
    EXPECT_EQ(collect(store.ReadFirstRecord(out), out), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(collect(store.ReadFirstMarkedRecord(out), out), (std::vector<uint32_t>{1, 3, 4}));
    std::vector<uint32_t> modified = collect(store.ReadFirstModifiedRecord(out), out);
    EXPECT_EQ(modified.size(), 2u);
    EXPECT_EQ(collect(store.ReadFirstModifiedRecordInCategory(2, out), out).size(), 2u);
    EXPECT_EQ(store.ReadFirstModifiedRecordInCategory(4, out), kStoreNoRecord);
}

TEST(RecordStoreSort, UnknownOrdersAreRefusedAndChangeNothing) {
    ArrayRecordStore store;
    Fill(store, {9, 4, kEmpty, 1});
    for (int32_t order : {0, 6, -1}) {
        EXPECT_EQ(store.SortRecords(order), kStoreNotSupported) << order;
        EXPECT_EQ(Layout(store), (std::vector<int64_t>{9, 4, kEmpty, 1}));
    }
}

TEST(RecordStoreSort, ByIdComparesUnsignedAndLeavesEmptySlots) {
    ArrayRecordStore store;
    Fill(store, {7, kEmpty, 3, 0xFFFFFFF0});
    ASSERT_EQ(store.SortRecords(SortOrderById), 0);
    EXPECT_EQ(Layout(store), (std::vector<int64_t>{3, kEmpty, 7, 0xFFFFFFF0}));
    EXPECT_EQ(store.FindIndexById(3), 0);
    EXPECT_EQ(store.FindIndexById(0xFFFFFFF0), 3);
}

TEST(RecordStoreSort, ByCategoryKeepsTheExchangeOrderOfEqualKeys) {
    // Category 1 for ids 1 and 2, 0 for id 3: the first exchange moves id 1
    // behind id 2, so equal keys come out in reverse (the sort is not
    // stable, and callers see that order).
    ArrayRecordStore store;
    const int32_t categories[] = {1, 1, 0};
    for (uint32_t i = 0; i < 3; ++i) {
        SyncRecord record = MakeRecord(i + 1, categories[i]);
        ASSERT_EQ(store.AddRecord(record), 0);
    }
    ASSERT_EQ(store.SortRecords(SortOrderModifiedByCategory), 0);
    EXPECT_EQ(Layout(store), (std::vector<int64_t>{3, 2, 1}));
    // A category above 0x7FFFFFFF counts as large (unsigned comparison).
    store.Array().At(0)->SetCategory(-1);
    ASSERT_EQ(store.SortRecords(SortOrderByCategory), 0);
    EXPECT_EQ(Layout(store), (std::vector<int64_t>{1, 2, 3}));
}

// A slot for the literal sorts: its record's id and whether it is flagged.
struct LiteralSlot {
    bool filled;
    uint32_t id;
    bool flagged;
};

// The flagged-first sort as a slot-by-slot search: for each slot b holding
// an unflagged record, exchange it with the first flagged record after it.
void LiteralFlaggedFirst(std::vector<LiteralSlot>& slots) {
    for (size_t b = 0; b + 1 < slots.size(); ++b) {
        if (!slots[b].filled || slots[b].flagged) continue;
        for (size_t i = b + 1; i < slots.size(); ++i) {
            if (slots[i].filled && slots[i].flagged) {
                std::swap(slots[b], slots[i]);
                break;
            }
        }
    }
}

class RecordStoreFlaggedFirstSort : public ::testing::TestWithParam<int32_t> {};

TEST_P(RecordStoreFlaggedFirstSort, OnePassGivesTheSlotBySlotOrder) {
    const int32_t order = GetParam();
    std::mt19937 random(20240 + order);
    for (int round = 0; round < 300; ++round) {
        const size_t length = random() % 40;
        std::vector<LiteralSlot> literal;
        ArrayRecordStore store;
        for (uint32_t i = 0; i < length; ++i) {
            const bool filled = random() % 5 != 0;
            const bool flagged = random() % 3 == 0;
            literal.push_back({filled, i + 1, flagged});
            SyncRecord record = MakeRecord(i + 1, 0, 0);
            if (order == SortOrderStatusFirst)
                record.SetStatus(flagged ? uint32_t{StatusModified} : 0u);
            else
                record.SetMarked(flagged ? 1 : 0);
            ASSERT_EQ(store.AddRecord(record), 0);
        }
        for (uint32_t i = 0; i < length; ++i)
            if (!literal[i].filled) store.RemoveAt(i);

        LiteralFlaggedFirst(literal);
        ASSERT_EQ(store.SortRecords(order), 0);
        std::vector<int64_t> expected;
        for (const LiteralSlot& slot : literal) expected.push_back(slot.filled ? slot.id : kEmpty);
        ASSERT_EQ(Layout(store), expected) << "round " << round;
        for (const LiteralSlot& slot : literal) {
            if (!slot.filled) continue;
            ASSERT_EQ(store.FindIndexById(slot.id), WalkForId(store, slot.id));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, RecordStoreFlaggedFirstSort,
                         ::testing::Values(SortOrderStatusFirst, SortOrderMarkedFirst),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == SortOrderStatusFirst ? std::string("StatusFirst")
                                                                       : std::string("MarkedFirst");
                         });

TEST(RecordStoreListIds, ReportsTheCountAndListsInSlotOrder) {
    ArrayRecordStore store;
    Fill(store, {30, kEmpty, 10, 20});
    uint32_t ids[3] = {};
    uint32_t count = 2;
    EXPECT_EQ(store.ListRecordIds(ids, &count), kResultBufferTooSmall);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(store.ListRecordIds(nullptr, &count), kStoreMissingArgument);
    count = 3;
    ASSERT_EQ(store.ListRecordIds(ids, &count), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 3), (std::vector<uint32_t>{30, 10, 20}));
}

struct ReorderCase {
    const char* name;
    std::vector<uint32_t> list;
    int32_t result;
    std::vector<int64_t> layout;  // after the call
};

void PrintTo(const ReorderCase& c, std::ostream* os) { *os << c.name; }

class RecordStoreReorder : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(RecordStoreReorder, PlacesEveryRecordOrChangesNothing) {
    ArrayRecordStore store;
    Fill(store, {30, kEmpty, 10, 20, kEmpty});
    const ReorderCase& c = GetParam();
    EXPECT_EQ(store.ReorderRecords(c.list.data(), static_cast<uint32_t>(c.list.size())), c.result);
    EXPECT_EQ(Layout(store), c.layout);
    EXPECT_EQ(store.Array().UsedLength(), 5u);
    for (uint32_t id : {10u, 20u, 30u}) EXPECT_EQ(store.FindIndexById(id), WalkForId(store, id));
    EXPECT_EQ(store.Array().FirstFreeSlot(), WalkForFreeSlot(store));
}

const std::vector<int64_t> kUnchanged = {30, kEmpty, 10, 20, kEmpty};

INSTANTIATE_TEST_SUITE_P(
    Lists, RecordStoreReorder,
    ::testing::Values(ReorderCase{"InListOrder", {20, 30, 10}, 0, {20, 30, 10, kEmpty, kEmpty}},
                      ReorderCase{"OneShort", {20, 30}, kStoreReorderIncomplete, kUnchanged},
                      ReorderCase{"OneLong", {20, 30, 10, 10}, kStoreReorderIncomplete, kUnchanged},
                      ReorderCase{"UnknownId", {20, 99, 10}, kStoreReorderIncomplete, kUnchanged},
                      ReorderCase{"EmptyEntry", {20, 0xFFFFFFFF, 10}, kStoreReorderIncomplete, kUnchanged},
                      ReorderCase{"SameRecordTwice", {20, 20, 10}, kStoreReorderIncomplete, kUnchanged}),
    [](const ::testing::TestParamInfo<ReorderCase>& info) { return std::string(info.param.name); });

TEST(RecordStoreReorder, AStoreWithoutRecordsDoesNothing) {
    ArrayRecordStore store;
    const uint32_t list[] = {1, 2};
    EXPECT_EQ(store.ReorderRecords(list, 2), 0);
}

struct OptionCase {
    const char* name;
    uint32_t options;
    uint32_t (RecordStore::*set)(int32_t);
    int32_t flag;
    uint32_t result;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class RecordStoreOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(RecordStoreOptions, SettersReturnTheNewOptions) {
    const OptionCase& c = GetParam();
    ArrayRecordStore store(c.options);
    EXPECT_EQ((store.*c.set)(c.flag), c.result);
    EXPECT_EQ(store.Options(), c.result);
    EXPECT_EQ(store.UsesCategories(), (c.result & 3) == 3 ? 1 : 0);
    EXPECT_EQ(store.UsesAppInfo(), (c.result & 2) ? 1 : 0);
    EXPECT_EQ(store.HasSpareOption(), (c.result & 4) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, RecordStoreOptions,
                         ::testing::Values(OptionCase{"AppInfoOff", 3, &RecordStore::SetUsesAppInfo, 0, 0},
                                           OptionCase{"AppInfoOn", 0, &RecordStore::SetUsesAppInfo, 1, 2},
                                           OptionCase{"CategoriesOff", 3, &RecordStore::SetUsesCategories, 0, 2},
                                           OptionCase{"CategoriesOn", 4, &RecordStore::SetUsesCategories, 7, 7},
                                           OptionCase{"SpareOff", 3, &RecordStore::SetSpareOption, 0, 3},
                                           OptionCase{"SpareOn", 3, &RecordStore::SetSpareOption, 1, 7},
                                           OptionCase{"SpareOffWhenSet", 7, &RecordStore::SetSpareOption, 0, 3}),
                         [](const ::testing::TestParamInfo<OptionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RecordStoreLookup, PositionAndOverrideLookups) {
    ArrayRecordStore store;
    SyncRecord records[] = {MakeRecord(5), MakeRecord(6), MakeRecord(5), MakeRecord(7)};
    records[0].SetPositionOverride(3);
    records[2].SetPositionOverride(9);
    records[3].SetPositionOverride(9);
    for (SyncRecord& record : records) ASSERT_EQ(store.AddRecord(record), 0);
    store.RemoveAt(1);

    SyncRecord out = MakeRecord(1234);
    EXPECT_EQ(store.ReadRecordAtPosition(1, out), 0);
    EXPECT_EQ(out.GetIndex(), 2u) << "the second filled slot";
    EXPECT_EQ(store.ReadRecordByPositionOverride(9, out), 0);
    EXPECT_EQ(out.GetIndex(), 2u);
    EXPECT_EQ(store.ReadRecordByIdAndOverride(5, 9, out), 0);
    EXPECT_EQ(out.GetIndex(), 2u) << "the second record with id 5";
    EXPECT_EQ(store.FindIndexById(5), 0) << "the first slot with the id";

    out = MakeRecord(1234);
    EXPECT_EQ(store.ReadRecordAtPosition(3, out), kStoreNoRecord);
    EXPECT_EQ(store.ReadRecordByPositionOverride(4, out), kStoreNoRecord);
    EXPECT_EQ(store.ReadRecordByIdAndOverride(7, 3, out), kStoreNoRecord);
    EXPECT_EQ(store.ReadRecordById(6, out, 0), kStoreNoRecord);
    EXPECT_EQ(out.GetId(), 1234u) << "misses leave the out record alone";
}

// Every change to the array, in random order, with ids drawn from a small
// range so that several records share an id: the lookups by id and the
// free slot must always answer what a walk from slot 0 answers.
TEST(RecordStoreLookup, StayInStepWithTheArrayThroughEveryChange) {
    std::mt19937 random(7);
    ArrayRecordStore store;
    for (int step = 0; step < 1500; ++step) {
        const uint32_t used = store.Array().UsedLength();
        const uint32_t slot = used ? random() % used : 0;
        switch (random() % 9) {
            case 0:
            case 1:
            case 2: {
                SyncRecord record = MakeRecord(random() % 40, 0, random() % 2 ? uint32_t{StatusModified} : 0u, random() % 2);
                ASSERT_EQ(store.AddRecord(record), 0);
                break;
            }
            case 3:
                store.RemoveAt(slot);
                break;
            case 4:
                store.Array().SetId(slot, random() % 40);
                break;
            case 5: {
                SyncRecord replacement = MakeRecord(random() % 40);
                store.Array().Assign(slot, replacement);
                break;
            }
            case 6:
                store.SortRecords(static_cast<int32_t>(1 + random() % 4));
                break;
            case 7: {
                uint32_t count = store.RecordCount();
                std::vector<uint32_t> ids(count);
                ASSERT_EQ(store.ListRecordIds(ids.data(), &count), 0);
                std::shuffle(ids.begin(), ids.end(), random);
                store.ReorderRecords(ids.data(), count);  // refused when ids repeat
                break;
            }
            case 8: {
                SyncRecord fresh = MakeRecord(random() % 40);
                fresh.SetIndex(used + 3);
                ASSERT_EQ(store.GrowRecords(used + 4), 0);
                ASSERT_EQ(store.Array().Put(used + 3, fresh), 0);  // a handheld store's load by index
                break;
            }
        }
        for (uint32_t id = 0; id < 40; ++id)
            ASSERT_EQ(store.FindIndexById(id), WalkForId(store, id)) << "step " << step << " id " << id;
        ASSERT_EQ(store.Array().FirstFreeSlot(), WalkForFreeSlot(store)) << "step " << step;
    }
}

TEST(RecordStoreReset, ReturnsToTheConstructedStateButKeepsTypeAndMask) {
    ArrayRecordStore store(7, 1);
    Fill(store, {1, 2, 3});
    SyncRecord out(StorePlatform());
    store.ReadFirstRecordWithStatus(StatusDeleted, out);
    store.Reset();
    EXPECT_FALSE(store.Array().HasArray());
    EXPECT_EQ(store.Array().UsedLength(), 0u);
    EXPECT_EQ(store.RecordCount(), 0u);
    EXPECT_EQ(store.Options(), 0u);
    EXPECT_EQ(store.IterationPosition(), 0u);
    EXPECT_EQ(store.GetCategories(), nullptr);
    EXPECT_EQ(store.SyncType(), 1);
    EXPECT_EQ(store.StatusMask(), StatusDeleted);
    EXPECT_EQ(store.FindIndexById(1), -1);
    SyncRecord record = MakeRecord(4);
    ASSERT_EQ(store.AddRecord(record), 0);
    EXPECT_EQ(record.GetIndex(), 0u);
}

}  // namespace
}  // namespace zov
