// SimHandheld's record walks, housekeeping, position map, system
// information, sort block and resource calls, over databases seeded as
// files so that every attribute combination is in place before the call.
#include <gtest/gtest.h>

#include <cctype>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>

#include "handheld/card_folder.h"
#include "handheld/sim_handheld.h"
#include "tests/test_support.h"

namespace zov {
namespace handheld {
namespace {

constexpr uint32_t kClock = 0xC2000000;
constexpr int32_t kInjected = 0x7A7A;

// A record descriptor with a buffer of its own, for one call.
struct Request {
    explicit Request(uint8_t handle, uint16_t capacity = 64) : buffer(capacity, 0xEE) {
        d.handle = handle;
        d.bufferCapacity = capacity;
        d.data = buffer.data();
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    std::vector<uint8_t> Bytes() const {
        const size_t size = std::min<size_t>(d.dataSize, buffer.size());
        return std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    }

    RecordDescriptor d{};
    std::vector<uint8_t> buffer;
};

// "Cells": records 0..6 with their file attribute bytes
//   0 0x03 clean, category 3          4 0x55 dirty, secret, category 5
//   1 0x45 dirty, category 5          5 0x25 busy, category 5
//   2 0x03 clean, category 3, empty   6 0xC3 deleted, dirty
//   3 0x88 deleted, archived
// ids 10..16; a sort block and an application block.
// "Parts": a resource database of three resources.
class SimCallsTest : public ::testing::Test {
protected:
    SimCallsTest() : sim(*DefaultFileSystem(), folder.str()) {
        sim.SetClock([] { return kClock; });
        PdbFile cells;
        cells.name = "Cells";
        cells.uniqueIdSeed = 100;
        cells.appInfo = {9, 9};
        cells.sortInfo = {1, 2, 3};
        const uint8_t attributes[] = {0x03, 0x45, 0x03, 0x88, 0x55, 0x25, 0xC3};
        for (uint32_t i = 0; i < 7; ++i) {
            std::vector<uint8_t> data(i == 2 ? 0 : 1 + i % 2, static_cast<uint8_t>(0xA0 + i));
            cells.records.push_back({attributes[i], 10 + i, data});
        }
        PdbFile parts;
        parts.name = "Parts";
        parts.attributes = kPdbResourceDatabase;
        parts.resources = {{FourCharCode("code"), 0, {1}},
                           {FourCharCode("code"), 1, {2, 2}},
                           {FourCharCode("tSTR"), 0x8001, {3, 3, 3}}};
        std::string error;
        EXPECT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), cells, &error)) << error;
        EXPECT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), parts, &error)) << error;
    }

    uint8_t Open(const char* name, uint8_t mode = kOpenReadWrite) {
        uint8_t handle = 0;
        EXPECT_EQ(sim.OpenDatabase(name, 0, &handle, mode), 0) << name;
        return handle;
    }

    PdbFile Load(const std::string& name) {
        PdbFile file;
        std::string error;
        EXPECT_TRUE(ReadDatabaseFile(*DefaultFileSystem(), folder.str(), name, &file, &error)) << error;
        return file;
    }

    std::string FileBytes(const std::string& name, bool resource = false) {
        return test::ReadFile(folder.path() / DatabaseFileName(name, resource));
    }

    // The file's attribute byte and id of every record, after closing.
    std::vector<std::pair<uint8_t, uint32_t>> Records(const std::string& name) {
        std::vector<std::pair<uint8_t, uint32_t>> out;
        for (const PdbRecord& r : Load(name).records) out.emplace_back(r.attributes, r.uniqueId);
        return out;
    }

    // Calls `read` until it fails; the indexes it answered and how it ended.
    std::pair<std::vector<int>, int32_t> Walk(const std::function<int32_t(Request&)>& read) {
        std::vector<int> indexes;
        for (int guard = 0; guard < 100; ++guard) {
            Request r(0);
            const int32_t result = read(r);
            if (result != 0) return {indexes, result};
            indexes.push_back(uint16_t{r.d.recordIndex});
        }
        ADD_FAILURE() << "the walk does not end";
        return {indexes, 0};
    }

    std::pair<std::vector<int>, int32_t> WalkModified(uint8_t h) {
        return Walk([&](Request& r) {
            r.d.handle = h;
            return sim.ReadNextModifiedRecord(&r.d);
        });
    }

    std::pair<std::vector<int>, int32_t> WalkCategory(uint8_t h, int16_t category) {
        return Walk([&](Request& r) {
            r.d.handle = h;
            r.d.category = category;
            return sim.ReadNextRecInCategory(&r.d);
        });
    }

    test::TempDir folder;
    SimHandheld sim;
};

using Walked = std::pair<std::vector<int>, int32_t>;

TEST_F(SimCallsTest, ReadByIdFillsTheDescriptorLikeReadByIndex) {
    const uint8_t h = Open("Cells", kOpenRead);
    Request byId(h);
    byId.d.recordId = 14;
    ASSERT_EQ(sim.ReadRecordById(&byId.d), 0);
    Request byIndex(h);
    byIndex.d.recordIndex = 4;
    ASSERT_EQ(sim.ReadRecordByIndex(&byIndex.d), 0);
    EXPECT_EQ(std::memcmp(&byId.d, &byIndex.d, offsetof(RecordDescriptor, bufferCapacity)), 0);
    EXPECT_EQ(uint16_t{byId.d.recordIndex}, 4);
    EXPECT_EQ(byId.d.attributes, kRecModified | kRecPrivate);
    EXPECT_EQ(int16_t{byId.d.category}, 5);
    EXPECT_EQ(byId.Bytes(), std::vector<uint8_t>{0xA4});

    Request deleted(h);
    deleted.d.recordId = 13;
    ASSERT_EQ(sim.ReadRecordById(&deleted.d), 0);
    EXPECT_EQ(deleted.d.attributes, kRecDeleted | kRecArchived);

    Request missing(h);
    missing.d.recordId = 99;
    EXPECT_EQ(sim.ReadRecordById(&missing.d), kSyncErrNotFound);
    missing.d.recordId = 0;
    EXPECT_EQ(sim.ReadRecordById(&missing.d), kSyncErrNotFound);

    Request tooSmall(h, 1);
    tooSmall.d.recordId = 11;
    EXPECT_EQ(sim.ReadRecordById(&tooSmall.d), kSimErrBufferTooSmall);
    EXPECT_EQ(uint32_t{tooSmall.d.dataSize}, 2u);
    EXPECT_EQ(tooSmall.buffer, std::vector<uint8_t>{0xEE});
}

TEST_F(SimCallsTest, NextModifiedWalksDirtyAndDeletedRecordsFromItsOwnPosition) {
    const uint8_t h = Open("Cells", kOpenRead);
    // The index passed in is the caller's; the handheld keeps its own
    // position, as the handheld store passes the index it read last.
    uint16_t last = 0;
    std::vector<int> seen;
    int32_t result = 0;
    while (result == 0) {
        Request r(h);
        r.d.recordIndex = last;
        result = sim.ReadNextModifiedRecord(&r.d);
        if (result == 0) seen.push_back(last = r.d.recordIndex);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 6}));
    EXPECT_EQ(result, kSyncErrNotFound);
    EXPECT_EQ(WalkModified(h), (Walked{{}, kSyncErrNotFound})) << "the walk stays at its end";
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    EXPECT_EQ(WalkModified(Open("Cells", kOpenRead)), (Walked{{1, 3, 4, 6}, kSyncErrNotFound}))
        << "opening starts the walk anew";
}

TEST_F(SimCallsTest, AReadThatFailsOffersTheSameRecordAgain) {
    const uint8_t h = Open("Cells", kOpenRead);
    Request small(h, 1);
    EXPECT_EQ(sim.ReadNextModifiedRecord(&small.d), kSimErrBufferTooSmall);
    EXPECT_EQ(uint16_t{small.d.recordIndex}, 1);
    ASSERT_TRUE(sim.InjectFailure(SimOp::ReadNextModifiedRecord, 1, kInjected, false));
    Request injected(h);
    EXPECT_EQ(sim.ReadNextModifiedRecord(&injected.d), kInjected);
    Request large(h);
    ASSERT_EQ(sim.ReadNextModifiedRecord(&large.d), 0);
    EXPECT_EQ(uint16_t{large.d.recordIndex}, 1);
    EXPECT_EQ(large.Bytes(), (std::vector<uint8_t>{0xA1, 0xA1}));
}

TEST_F(SimCallsTest, CategoryWalkSkipsDeletedRecordsAndKeepsItsOwnPosition) {
    const uint8_t h = Open("Cells", kOpenRead);
    EXPECT_EQ(WalkModified(h).first.size(), 4u);
    EXPECT_EQ(WalkCategory(h, 5), (Walked{{1, 4, 5}, kSyncErrNotFound}))
        << "the modified walk does not move the category walk";
    ASSERT_EQ(sim.CloseDatabase(h), 0);

    const uint8_t again = Open("Cells", kOpenRead);
    EXPECT_EQ(WalkCategory(again, 3), (Walked{{0, 2}, kSyncErrNotFound})) << "record 6 is deleted";
    EXPECT_EQ(WalkModified(again).first, (std::vector<int>{1, 3, 4, 6}));
    for (int16_t category : {int16_t{-1}, int16_t{16}}) {
        Request r(again);
        r.d.category = category;
        EXPECT_EQ(sim.ReadNextRecInCategory(&r.d), kSimErrBadArgument) << category;
    }
}

TEST_F(SimCallsTest, ClearingStatusFlagsClearsOnlyTheDirtyBits) {
    const uint8_t h = Open("Cells");
    ASSERT_EQ(sim.ClearStatusFlags(h), 0);
    EXPECT_EQ(WalkModified(h).first, (std::vector<int>{3, 6})) << "deleted records stay to be purged";
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {
        {0x03, 10}, {0x05, 11}, {0x03, 12}, {0x88, 13}, {0x15, 14}, {0x25, 15}, {0x83, 16}};
    EXPECT_EQ(Records("Cells"), expected);

    // Nothing left to clear: the file is not written again.
    const std::string before = FileBytes("Cells");
    const uint8_t again = Open("Cells");
    ASSERT_EQ(sim.ClearStatusFlags(again), 0);
    ASSERT_EQ(sim.CloseDatabase(again), 0);
    EXPECT_EQ(FileBytes("Cells"), before);
}

TEST_F(SimCallsTest, PurgingRemovesDeletedAndArchivedRecords) {
    const uint8_t h = Open("Cells");
    ASSERT_EQ(sim.PurgeDeletedRecords(h), 0);
    uint16_t count = 0;
    ASSERT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_EQ(count, 5);
    Request fifth(h);
    fifth.d.recordIndex = 4;
    ASSERT_EQ(sim.ReadRecordByIndex(&fifth.d), 0);
    EXPECT_EQ(uint32_t{fifth.d.recordId}, 15u) << "later records move up";
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {
        {0x03, 10}, {0x45, 11}, {0x03, 12}, {0x55, 14}, {0x25, 15}};
    EXPECT_EQ(Records("Cells"), expected);
}

TEST_F(SimCallsTest, CategoryMovesAndPurges) {
    struct Case {
        const char* what;
        std::function<int32_t(SimHandheld&, uint8_t)> call;
        int32_t result;
        std::vector<std::pair<uint8_t, uint32_t>> records;
    };
    const std::vector<std::pair<uint8_t, uint32_t>> unchanged = {
        {0x03, 10}, {0x45, 11}, {0x03, 12}, {0x88, 13}, {0x55, 14}, {0x25, 15}, {0xC3, 16}};
    const Case cases[] = {
        // Moved records keep their other bits and are not marked dirty.
        {"move 5 to 0", [](SimHandheld& s, uint8_t h) { return s.ChangeCategory(h, 5, 0); }, 0,
         {{0x03, 10}, {0x40, 11}, {0x03, 12}, {0x88, 13}, {0x50, 14}, {0x20, 15}, {0xC3, 16}}},
        {"move 3 to 15: the deleted record stays",
         [](SimHandheld& s, uint8_t h) { return s.ChangeCategory(h, 3, 15); }, 0,
         {{0x0F, 10}, {0x45, 11}, {0x0F, 12}, {0x88, 13}, {0x55, 14}, {0x25, 15}, {0xC3, 16}}},
        {"move 5 to 5", [](SimHandheld& s, uint8_t h) { return s.ChangeCategory(h, 5, 5); }, 0, unchanged},
        {"move 16", [](SimHandheld& s, uint8_t h) { return s.ChangeCategory(h, 16, 0); }, kSimErrBadArgument,
         unchanged},
        {"move to 16", [](SimHandheld& s, uint8_t h) { return s.ChangeCategory(h, 0, 16); }, kSimErrBadArgument,
         unchanged},
        {"purge 3: the deleted record stays",
         [](SimHandheld& s, uint8_t h) { return s.PurgeAllRecsInCategory(h, 3); }, 0,
         {{0x45, 11}, {0x88, 13}, {0x55, 14}, {0x25, 15}, {0xC3, 16}}},
        {"purge 5", [](SimHandheld& s, uint8_t h) { return s.PurgeAllRecsInCategory(h, 5); }, 0,
         {{0x03, 10}, {0x03, 12}, {0x88, 13}, {0xC3, 16}}},
        {"purge 7, which is empty", [](SimHandheld& s, uint8_t h) { return s.PurgeAllRecsInCategory(h, 7); }, 0,
         unchanged},
        {"purge -1", [](SimHandheld& s, uint8_t h) { return s.PurgeAllRecsInCategory(h, -1); },
         kSimErrBadArgument, unchanged},
        {"purge 16", [](SimHandheld& s, uint8_t h) { return s.PurgeAllRecsInCategory(h, 16); },
         kSimErrBadArgument, unchanged},
    };
    const std::string seeded = FileBytes("Cells");
    for (const Case& c : cases) {
        test::WriteFile(folder.path() / "Cells.pdb", seeded);
        const uint8_t h = Open("Cells");
        EXPECT_EQ(c.call(sim, h), c.result) << c.what;
        ASSERT_EQ(sim.CloseDatabase(h), 0);
        EXPECT_EQ(Records("Cells"), c.records) << c.what;
        if (c.records == unchanged) {
            EXPECT_EQ(FileBytes("Cells"), seeded) << c.what << ": not rewritten";
        }
    }
}

TEST_F(SimCallsTest, DeletingARecordKeepsTheWalksOnTheirRecords) {
    const uint8_t h = Open("Cells");
    Request first(h);
    ASSERT_EQ(sim.ReadNextModifiedRecord(&first.d), 0);
    ASSERT_EQ(uint16_t{first.d.recordIndex}, 1);
    Request category(h);
    category.d.category = 5;
    ASSERT_EQ(sim.ReadNextRecInCategory(&category.d), 0);
    ASSERT_EQ(uint16_t{category.d.recordIndex}, 1);

    Request doomed(h);
    doomed.d.recordId = 10;  // before both positions
    ASSERT_EQ(sim.DeleteRecord(&doomed.d), 0);
    EXPECT_EQ(sim.DeleteRecord(&doomed.d), kSyncErrNotFound);
    Request next(h);
    ASSERT_EQ(sim.ReadNextModifiedRecord(&next.d), 0);
    EXPECT_EQ(uint32_t{next.d.recordId}, 13u);
    EXPECT_EQ(uint16_t{next.d.recordIndex}, 2);
    Request nextInCategory(h);
    nextInCategory.d.category = 5;
    ASSERT_EQ(sim.ReadNextRecInCategory(&nextInCategory.d), 0);
    EXPECT_EQ(uint32_t{nextInCategory.d.recordId}, 14u);

    // Removing the record a walk stands on moves the walk to the one after.
    doomed.d.recordId = 14;
    ASSERT_EQ(sim.DeleteRecord(&doomed.d), 0);
    Request afterRemoved(h);
    ASSERT_EQ(sim.ReadNextModifiedRecord(&afterRemoved.d), 0);
    EXPECT_EQ(uint32_t{afterRemoved.d.recordId}, 16u);
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {
        {0x45, 11}, {0x03, 12}, {0x88, 13}, {0x25, 15}, {0xC3, 16}};
    EXPECT_EQ(Records("Cells"), expected);
}

TEST_F(SimCallsTest, PositionMapListsIdsInHandheldOrder) {
    struct Case {
        const char* what;
        uint16_t start, wanted, capacity;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        {"all", 0, 7, 7, {10, 11, 12, 13, 14, 15, 16}},
        {"as many as wanted", 0, 3, 10, {10, 11, 12}},
        {"as many as the array holds", 0, 7, 2, {10, 11}},
        {"from a position", 5, 7, 7, {15, 16}},
        {"from the end", 7, 7, 7, {}},
        {"past the end", 9, 7, 7, {}},
        {"none wanted", 0, 0, 7, {}},
    };
    const uint8_t h = Open("Cells", kOpenRead);
    for (const Case& c : cases) {
        std::vector<uint32_t> ids(10, 0xEEEEEEEEu);
        PositionMapRequest request{};
        request.handle = h;
        request.startIndex = c.start;
        request.wantedCount = c.wanted;
        request.capacity = c.capacity;
        request.ids = ids.data();
        ASSERT_EQ(sim.ReadPositionXMap(&request), 0) << c.what;
        ASSERT_EQ(uint16_t{request.returnedCount}, c.ids.size()) << c.what;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&ids[i]);
            const uint32_t id = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
            EXPECT_EQ(id, c.ids[i]) << c.what << " " << i;
            EXPECT_EQ(sim.HHToHostDWord(ids[i]), c.ids[i]);
        }
        EXPECT_EQ(ids[c.ids.size()], 0xEEEEEEEEu) << c.what << ": nothing written past the map";
    }
    PositionMapRequest noArray{};
    noArray.handle = h;
    noArray.wantedCount = noArray.capacity = 1;
    EXPECT_EQ(sim.ReadPositionXMap(&noArray), kSimErrBadArgument);
    noArray.capacity = 0;
    EXPECT_EQ(sim.ReadPositionXMap(&noArray), 0);
    EXPECT_EQ(uint16_t{noArray.returnedCount}, 0);
}

TEST_F(SimCallsTest, SystemInformationFillsTheCallersBuffer) {
    struct Case {
        uint8_t capacity;
        std::string text;
        bool terminated;
    };
    const std::string product = kSimProductText;
    const Case cases[] = {
        {255, product, true},
        {static_cast<uint8_t>(product.size() + 1), product, true},
        {static_cast<uint8_t>(product.size()), product, false},
        {4, product.substr(0, 4), false},
    };
    for (const Case& c : cases) {
        std::vector<char> text(256, 'x');
        SystemInfo info{};
        info.textCapacity = c.capacity;
        info.text = text.data();
        info.reserved = 0xFFFFFFFFu;
        ASSERT_EQ(sim.ReadSystemInfo(&info), 0);
        EXPECT_EQ(uint32_t{info.romVersion}, kSimRomVersion);
        EXPECT_EQ(uint32_t{info.locale}, kSimLocale);
        EXPECT_EQ(uint32_t{info.reserved}, 0u);
        EXPECT_EQ(info.textCapacity, c.capacity) << "the caller's capacity stays";
        ASSERT_EQ(info.textLength, c.text.size());
        EXPECT_EQ(std::string(text.data(), c.text.size()), c.text);
        EXPECT_EQ(text[c.text.size()], c.terminated ? '\0' : 'x') << int{c.capacity};
        EXPECT_EQ(text[c.capacity], 'x') << "nothing past the capacity";
    }
    SystemInfo noText{};
    EXPECT_EQ(sim.ReadSystemInfo(&noText), 0);
    EXPECT_EQ(noText.textLength, 0);
    noText.textCapacity = 1;
    EXPECT_EQ(sim.ReadSystemInfo(&noText), kSimErrBadArgument);
    EXPECT_EQ(sim.ReadSystemInfo(nullptr), kSimErrBadArgument);
}

TEST_F(SimCallsTest, SortBlockReadsLikeTheApplicationBlock) {
    const uint8_t h = Open("Cells", kOpenRead);
    uint8_t buffer[8] = {};
    BlockDescriptor block{};
    block.size = sizeof buffer;
    block.data = buffer;
    ASSERT_EQ(sim.ReadDBSortInfoBlock(h, &block), 0);
    EXPECT_EQ(uint16_t{block.bytesUsed}, 3);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 3), (std::vector<uint8_t>{1, 2, 3}));
    block.size = 2;
    EXPECT_EQ(sim.ReadDBSortInfoBlock(h, &block), kSimErrBufferTooSmall);
    EXPECT_EQ(uint16_t{block.bytesUsed}, 2);

    const uint8_t parts = Open("Parts", kOpenRead);
    block.size = sizeof buffer;
    EXPECT_EQ(sim.ReadDBSortInfoBlock(parts, &block), kSyncErrNotFound);
    EXPECT_EQ(uint16_t{block.bytesUsed}, 0);
}

TEST_F(SimCallsTest, ResourcesAreWrittenReadAndDeletedByTypeAndId) {
    const uint8_t h = Open("Parts");
    std::vector<uint8_t> bytes = {7, 7, 7, 7};
    RecordDescriptor w{};
    w.handle = h;
    w.recordId = FourCharCode("code");
    w.category = 1;  // replaces code 1 in place
    w.attributes = kRecDeleted | kRecModified;  // ignored
    w.dataSize = static_cast<uint32_t>(bytes.size());
    w.data = bytes.data();
    ASSERT_EQ(sim.WriteResourceRecord(&w), 0);
    EXPECT_EQ(uint16_t{w.recordIndex}, 1);
    w.recordId = FourCharCode("MBAR");
    w.category = static_cast<int16_t>(0xFFFF);
    ASSERT_EQ(sim.WriteResourceRecord(&w), 0);
    EXPECT_EQ(uint16_t{w.recordIndex}, 3);

    Request byIndex(h);
    byIndex.d.recordIndex = 2;
    ASSERT_EQ(sim.ReadRecordByIndex(&byIndex.d), 0);
    EXPECT_EQ(uint32_t{byIndex.d.recordId}, FourCharCode("tSTR"));
    EXPECT_EQ(static_cast<uint16_t>(byIndex.d.category), 0x8001);
    EXPECT_EQ(byIndex.d.attributes, 0);
    EXPECT_EQ(byIndex.Bytes(), (std::vector<uint8_t>{3, 3, 3}));

    Request byTypeAndId(h);
    byTypeAndId.d.recordId = FourCharCode("code");
    byTypeAndId.d.category = 1;
    ASSERT_EQ(sim.ReadRecordById(&byTypeAndId.d), 0);
    EXPECT_EQ(uint16_t{byTypeAndId.d.recordIndex}, 1);
    EXPECT_EQ(byTypeAndId.Bytes(), bytes);
    byTypeAndId.d.category = 2;
    EXPECT_EQ(sim.ReadRecordById(&byTypeAndId.d), kSyncErrNotFound);

    Request doomed(h);
    doomed.d.recordId = FourCharCode("code");
    doomed.d.category = 0;
    ASSERT_EQ(sim.DeleteResourceRec(&doomed.d), 0);
    EXPECT_EQ(sim.DeleteResourceRec(&doomed.d), kSyncErrNotFound);
    uint16_t count = 0;
    ASSERT_EQ(sim.GetDBRecordCount(h, &count), 0);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(sim.CloseDatabase(h), 0);

    const PdbFile file = Load("Parts");
    ASSERT_EQ(file.resources.size(), 3u);
    EXPECT_EQ(file.resources[0].data, bytes);
    EXPECT_EQ(file.resources[1].type, FourCharCode("tSTR"));
    EXPECT_EQ(file.resources[2].type, FourCharCode("MBAR"));
    EXPECT_EQ(file.resources[2].id, 0xFFFF);
    EXPECT_EQ(test::ListFiles(folder.path()), (std::vector<std::string>{"Cells.pdb", "Parts.prc"}));
}

TEST_F(SimCallsTest, RecordAndResourceCallsKeepToTheirKindOfDatabase) {
    const uint8_t cells = Open("Cells");
    const uint8_t parts = Open("Parts");
    uint8_t byte = 1;
    struct Case {
        const char* what;
        std::function<int32_t(RecordDescriptor*)> call;
        uint8_t handle;
        int32_t result;
    };
    const Case cases[] = {
        {"write record", [&](RecordDescriptor* d) { return sim.WriteRecord(d); }, parts, kSimErrResourceDatabase},
        {"delete record", [&](RecordDescriptor* d) { return sim.DeleteRecord(d); }, parts, kSimErrResourceDatabase},
        {"next modified", [&](RecordDescriptor* d) { return sim.ReadNextModifiedRecord(d); }, parts,
         kSimErrResourceDatabase},
        {"next in category", [&](RecordDescriptor* d) { return sim.ReadNextRecInCategory(d); }, parts,
         kSimErrResourceDatabase},
        {"move category", [&](RecordDescriptor* d) { return sim.ChangeCategory(d->handle, 1, 2); }, parts,
         kSimErrResourceDatabase},
        {"purge category", [&](RecordDescriptor* d) { return sim.PurgeAllRecsInCategory(d->handle, 1); }, parts,
         kSimErrResourceDatabase},
        {"position map",
         [&](RecordDescriptor* d) {
             PositionMapRequest request{};
             request.handle = d->handle;
             return sim.ReadPositionXMap(&request);
         },
         parts, kSimErrResourceDatabase},
        {"write resource", [&](RecordDescriptor* d) { return sim.WriteResourceRecord(d); }, cells,
         kSimErrRecordDatabase},
        {"delete resource", [&](RecordDescriptor* d) { return sim.DeleteResourceRec(d); }, cells,
         kSimErrRecordDatabase},
        // Database housekeeping that a synchronisation runs on every database.
        {"clear flags", [&](RecordDescriptor* d) { return sim.ClearStatusFlags(d->handle); }, parts, 0},
        {"purge deleted", [&](RecordDescriptor* d) { return sim.PurgeDeletedRecords(d->handle); }, parts, 0},
    };
    for (const Case& c : cases) {
        RecordDescriptor d{};
        d.handle = c.handle;
        d.recordId = 11;
        d.category = 1;
        d.dataSize = 1;
        d.data = &byte;
        EXPECT_EQ(c.call(&d), c.result) << c.what;
    }
    const std::string cellsBefore = FileBytes("Cells");
    const std::string partsBefore = FileBytes("Parts", true);
    ASSERT_EQ(sim.CloseDatabase(cells), 0);
    ASSERT_EQ(sim.CloseDatabase(parts), 0);
    EXPECT_EQ(FileBytes("Cells"), cellsBefore);
    EXPECT_EQ(FileBytes("Parts", true), partsBefore);
}

// Each new call: counted under its name, refused for an unknown handle and
// (when it changes the database) for one opened read-only, failing on
// purpose without any effect, and working when nothing stands in its way.
struct CallCase {
    SimOp op;
    bool resource;  // on the resource database
    bool writes;    // changes the database
    std::function<int32_t(SimHandheld&, uint8_t)> call;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << OperationName(c.op); }

int32_t CallWithRecord(SimHandheld& sim, uint8_t handle, int32_t (SimHandheld::*call)(RecordDescriptor*),
                 uint32_t id = 0, int16_t category = 0) {
    uint8_t buffer[16];
    RecordDescriptor d{};
    d.handle = handle;
    d.recordId = id;
    d.category = category;
    d.bufferCapacity = sizeof buffer;
    d.data = buffer;
    return (sim.*call)(&d);
}

int32_t ReadBlockInto(SimHandheld& sim, uint8_t handle) {
    uint8_t buffer[16];
    BlockDescriptor block{};
    block.size = sizeof buffer;
    block.data = buffer;
    return sim.ReadDBSortInfoBlock(handle, &block);
}

int32_t WriteResource(SimHandheld& sim, uint8_t handle) {
    uint8_t bytes[2] = {5, 6};
    RecordDescriptor d{};
    d.handle = handle;
    d.recordId = FourCharCode("tNEW");
    d.category = 9;
    d.dataSize = sizeof bytes;
    d.data = bytes;
    return sim.WriteResourceRecord(&d);
}

int32_t ReadMap(SimHandheld& sim, uint8_t handle) {
    uint32_t ids[8];
    PositionMapRequest request{};
    request.handle = handle;
    request.wantedCount = request.capacity = 8;
    request.ids = ids;
    return sim.ReadPositionXMap(&request);
}

int32_t ReadInfo(SimHandheld& sim, uint8_t) {
    char text[255];
    SystemInfo info{};
    info.textCapacity = sizeof text;
    info.text = text;
    return sim.ReadSystemInfo(&info);
}

const CallCase kCallCases[] = {
    {SimOp::ClearStatusFlags, false, true, [](SimHandheld& s, uint8_t h) { return s.ClearStatusFlags(h); }},
    {SimOp::DeleteRecord, false, true,
     [](SimHandheld& s, uint8_t h) { return CallWithRecord(s, h, &SimHandheld::DeleteRecord, 11); }},
    {SimOp::ReadRecordById, false, false,
     [](SimHandheld& s, uint8_t h) { return CallWithRecord(s, h, &SimHandheld::ReadRecordById, 11); }},
    {SimOp::ReadNextModifiedRecord, false, false,
     [](SimHandheld& s, uint8_t h) { return CallWithRecord(s, h, &SimHandheld::ReadNextModifiedRecord); }},
    {SimOp::PurgeDeletedRecords, false, true, [](SimHandheld& s, uint8_t h) { return s.PurgeDeletedRecords(h); }},
    {SimOp::WriteResourceRecord, true, true, WriteResource},
    {SimOp::ReadSystemInfo, false, false, ReadInfo},
    {SimOp::ReadNextRecInCategory, false, false,
     [](SimHandheld& s, uint8_t h) { return CallWithRecord(s, h, &SimHandheld::ReadNextRecInCategory, 0, 5); }},
    {SimOp::ReadDBSortInfoBlock, false, false, ReadBlockInto},
    {SimOp::ReadPositionXMap, false, false, ReadMap},
    {SimOp::ChangeCategory, false, true, [](SimHandheld& s, uint8_t h) { return s.ChangeCategory(h, 5, 6); }},
    {SimOp::PurgeAllRecsInCategory, false, true,
     [](SimHandheld& s, uint8_t h) { return s.PurgeAllRecsInCategory(h, 3); }},
    {SimOp::DeleteResourceRec, true, true,
     [](SimHandheld& s, uint8_t h) {
         return CallWithRecord(s, h, &SimHandheld::DeleteResourceRec, FourCharCode("tSTR"), static_cast<int16_t>(0x8001));
     }},
};

class SimCallTest : public SimCallsTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(SimCallTest, CountedRefusedInjectedAndWorking) {
    const CallCase& c = GetParam();
    const char* name = c.resource ? "Parts" : "Cells";
    const std::string seeded = FileBytes(name, c.resource);
    const bool needsHandle = c.op != SimOp::ReadSystemInfo;
    uint32_t calls = 0;

    uint8_t h = Open(name);
    if (needsHandle) {
        EXPECT_EQ(c.call(sim, 0), kSimErrBadHandle);
        ++calls;
    }
    ASSERT_TRUE(sim.InjectFailure(c.op, 1, kInjected, false));
    EXPECT_EQ(c.call(sim, h), kInjected);
    ++calls;
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    EXPECT_EQ(FileBytes(name, c.resource), seeded) << "the refused and failed calls changed nothing";

    if (c.writes) {
        h = Open(name, kOpenRead);
        EXPECT_EQ(c.call(sim, h), kSimErrReadOnly);
        ++calls;
        ASSERT_EQ(sim.CloseDatabase(h), 0);
        EXPECT_EQ(FileBytes(name, c.resource), seeded);
    }

    h = Open(name);
    EXPECT_EQ(c.call(sim, h), 0);
    ++calls;
    ASSERT_EQ(sim.CloseDatabase(h), 0);
    if (c.writes) {
        EXPECT_NE(FileBytes(name, c.resource), seeded) << "the call changed the database";
    } else {
        EXPECT_EQ(FileBytes(name, c.resource), seeded) << "a read changes nothing";
    }
    EXPECT_EQ(sim.CallCount(c.op), calls);
}

INSTANTIATE_TEST_SUITE_P(EveryNewCall, SimCallTest, ::testing::ValuesIn(kCallCases),
                         [](const ::testing::TestParamInfo<CallCase>& info) {
                             // "SyncOpenLink[22]" as "SyncOpenLink22".
                             std::string name;
                             for (const char* c = OperationName(info.param.op); *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace handheld
}  // namespace zov
