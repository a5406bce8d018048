// The handheld store over the simulated handheld: opening by SyncType, the
// fast and full loads and the records read on demand, writes and deletes,
// categories, the application-information block, the position map, the
// name rules, and what reaches the HotSync log.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/categories.h"
#include "model/conduit_log.h"
#include "model/sync_record.h"
#include "stores/handheld_store.h"
#include "stores/store_results.h"
#include "tests/param_names.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using handheld::PdbFile;
using handheld::PdbRecord;
using handheld::SimLogEntry;

constexpr char kName[] = "MemoDB";
constexpr uint32_t kCreator = 0x6D656D6F;  // "memo"
constexpr uint32_t kType = 0x44415441;     // "DATA"
constexpr uint8_t kDirty = 0x40;
constexpr uint32_t kBothOptions = OptionCategories | OptionAppInfo;
constexpr int32_t kSimIo = handheld::kSimErrIo;

struct Row {
    uint32_t id;
    uint8_t attributes;  // the file's attribute byte, category included
    std::string data;
};

// A simulated handheld and a conduit log writing to its HotSync log, with
// the log's state at 1 so that no header line comes before the entries.
class HandheldStoreTest : public ::testing::Test {
protected:
    HandheldStoreTest() : conduitLog(env.platform, nullptr, "ZOVDiet") { env.log.SetState(1); }

    // Writes the database file the handheld serves.
    void WriteDatabase(const std::vector<Row>& rows, const std::vector<uint8_t>& appInfo = {}) {
        PdbFile file;
        file.name = kName;
        file.type = kType;
        file.creator = kCreator;
        file.uniqueIdSeed = 1000;
        file.appInfo = appInfo;
        for (const Row& row : rows) {
            PdbRecord record;
            record.uniqueId = row.id;
            record.attributes = row.attributes;
            record.data.assign(row.data.begin(), row.data.end());
            file.records.push_back(record);
        }
        std::string error;
        ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), env.handheldDir.str(), file, &error)) << error;
    }

    // Rows with ids 1, 2, ... and data "r0", "r1", ...; dirty at the
    // indexes given.
    void WriteNumbered(uint32_t count, const std::vector<uint32_t>& dirty = {}) {
        std::vector<Row> rows;
        for (uint32_t i = 0; i < count; ++i) rows.push_back({i + 1, 0, "r" + std::to_string(i)});
        for (uint32_t index : dirty) rows[index].attributes |= kDirty;
        WriteDatabase(rows);
    }

    PdbFile ReadDatabase() {
        PdbFile file;
        std::string error;
        EXPECT_TRUE(handheld::ReadDatabaseFile(*DefaultFileSystem(),
                                               env.handheldDir.str(), kName, &file, &error)) << error;
        return file;
    }

    std::unique_ptr<HandheldStore> MakeStore(int32_t syncType, uint32_t options = kBothOptions, uint16_t flags = 0) {
        return std::make_unique<HandheldStore>(env.platform, &conduitLog, options, kName, kCreator, kType, flags, 0,
                                               0, syncType);
    }

    uint32_t Calls(handheld::SimOp op) const { return env.handheld->CallCount(op); }
    const std::vector<SimLogEntry>& Entries() const { return env.log.Entries(); }

    test::HandheldTest env;
    ConduitLog conduitLog;
};

// OpenForSync by SyncType over an existing database of two records.
struct OpenCase {
    int32_t syncType;
    int32_t result;
    bool emptied;  // an existing database emptied in place
    bool opened;
};

class HandheldOpenForSync : public HandheldStoreTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(HandheldOpenForSync, OpensEmptiesOrLeavesTheDatabase) {
    const OpenCase& c = GetParam();
    WriteNumbered(2);
    auto store = MakeStore(c.syncType);
    EXPECT_EQ(store->OpenForSync(), c.result);
    // A database that exists is never deleted: a copy that fails keeps it.
    EXPECT_EQ(Calls(handheld::SimOp::CreateDatabase), 0u) << "create";
    EXPECT_EQ(Calls(handheld::SimOp::DeleteDatabase), 0u) << "delete";
    EXPECT_EQ(env.handheld->OpenDatabaseCount(), c.opened ? 1 : 0);
    store.reset();
    EXPECT_EQ(ReadDatabase().records.size(), c.emptied ? 0u : 2u);
    EXPECT_TRUE(Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BySyncType, HandheldOpenForSync,
    ::testing::Values(OpenCase{0, 0, false, true}, OpenCase{1, 0, false, true}, OpenCase{2, 0, false, true},
                      OpenCase{5, 0, false, true}, OpenCase{3, 0, true, true}, OpenCase{4, 0, true, true},
                      OpenCase{7, 0, true, true}, OpenCase{6, 0, false, false},
                      OpenCase{8, kStoreBadSyncType, false, false}, OpenCase{-1, kStoreBadSyncType, false, false}),
    [](const ::testing::TestParamInfo<OpenCase>& info) {
        return "Type" + test::SpelledName(std::to_string(info.param.syncType));
    });

TEST_F(HandheldStoreTest, OpeningADatabaseTheHandheldLacksGives4388) {
    for (int32_t mode : {0, 1, 2}) {
        auto store = MakeStore(0);
        EXPECT_EQ(store->Open(mode), kStoreNoHandheldDatabase) << "mode " << mode;
    }
    EXPECT_EQ(MakeStore(1)->OpenForSync(), kStoreNoHandheldDatabase);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(HandheldStoreTest, AFailedCreateAddsOneEntryWithTheDescription) {
    env.handheld->InjectFailure(handheld::SimOp::CreateDatabase, 1, 5, false);
    auto store = MakeStore(3);
    EXPECT_EQ(store->OpenForSync(), 5);
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{
                             {" -- Failed to create HH Database: DB Name MemoDB, Creator ID 6d656d6f, Error  5", -1}}));
}

TEST_F(HandheldStoreTest, CloseOnAClosedStoreGives4372AndLogsNothing) {
    WriteNumbered(1);
    {
        auto never = MakeStore(0);
        EXPECT_EQ(never->Close(0), kStoreHandheldNotOpen);
    }
    EXPECT_EQ(Calls(handheld::SimOp::CloseDatabase), 0u) << "neither Close nor the destructor reached the handheld";
    EXPECT_EQ(Calls(handheld::SimOp::ClearStatusFlags), 0u);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(HandheldStoreTest, CloseFailuresAreLoggedAndTheStoreEndsClosed) {
    WriteNumbered(1, {0});
    auto store = MakeStore(0);
    ASSERT_EQ(store->OpenForSync(), 0);
    env.handheld->InjectFailure(handheld::SimOp::ClearStatusFlags, 1, kSimIo, false);
    env.handheld->InjectFailure(handheld::SimOp::CloseDatabase, 1, kSimIo + 1, false);
    EXPECT_EQ(store->Close(0), kSimIo) << "the flag-clearing error wins";
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{
                             {"Could not clear Palm organizer's status flags. Error Code 4108", 18},
                             {" -- Could not close remote database. Error Code 4109", 22}}));
    EXPECT_EQ(store->Close(0), kStoreHandheldNotOpen);
}

// FinishSync clears the handheld's status flags except for SyncType 5; the
// destructor of an open store keeps them.
struct FinishCase {
    int32_t syncType;
    bool cleared;
};

class HandheldFinishSync : public HandheldStoreTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(HandheldFinishSync, ClearsTheStatusFlagsUnlessTold) {
    WriteNumbered(3, {1});
    auto store = MakeStore(GetParam().syncType);
    ASSERT_EQ(store->Open(2), 0);
    EXPECT_EQ(store->FinishSync(), 0);
    store.reset();
    EXPECT_EQ(ReadDatabase().records[1].attributes & kDirty, GetParam().cleared ? 0 : kDirty);
}

INSTANTIATE_TEST_SUITE_P(BySyncType, HandheldFinishSync,
                         ::testing::Values(FinishCase{0, true}, FinishCase{1, true}, FinishCase{4, true},
                                           FinishCase{5, false}, FinishCase{6, false}),
                         [](const ::testing::TestParamInfo<FinishCase>& info) {
                             return "Type" + std::to_string(info.param.syncType);
                         });

// LoadForSync by SyncType over eight records, those at 2 and 5 modified.
struct LoadCase {
    int32_t syncType;
    uint32_t readsByIndex;
    uint32_t modifiedReads;  // including the one that ends the loop
    uint32_t loaded;         // records in the array afterwards
};

class HandheldLoadForSync : public HandheldStoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(HandheldLoadForSync, LoadsModifiedAllOrNothing) {
    const LoadCase& c = GetParam();
    WriteNumbered(8, {2, 5});
    auto store = MakeStore(c.syncType);
    ASSERT_EQ(store->Open(2), 0);
    env.handheld->ResetCounters();
    EXPECT_EQ(store->LoadForSync(), 0);
    EXPECT_EQ(Calls(handheld::SimOp::ReadRecordByIndex), c.readsByIndex);
    EXPECT_EQ(Calls(handheld::SimOp::ReadNextModifiedRecord), c.modifiedReads);
    uint32_t count = 0;
    ASSERT_EQ(store->GetRecordCount(&count), 0);
    EXPECT_EQ(count, 8u) << "recordCount is the handheld's, whatever was loaded";
    SyncRecord record(env.platform);
    EXPECT_EQ(store->ReadRecordAtPosition(c.loaded, record), kStoreNoRecord);
    if (c.loaded > 0) {
        EXPECT_EQ(store->ReadRecordAtPosition(c.loaded - 1, record), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BySyncType, HandheldLoadForSync,
                         ::testing::Values(LoadCase{0, 0, 3, 2}, LoadCase{1, 8, 0, 8}, LoadCase{2, 8, 0, 8},
                                           LoadCase{5, 8, 0, 8}, LoadCase{3, 0, 0, 0}, LoadCase{4, 0, 0, 0},
                                           LoadCase{7, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return "Type" + std::to_string(info.param.syncType);
                         });

TEST_F(HandheldStoreTest, AFastWalkReadsTheUnloadedRecordsOnDemandUpToTheLastModified) {
    WriteNumbered(8, {2, 5});
    auto store = MakeStore(0);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->LoadForSync(), 0);
    env.handheld->ResetCounters();

    SyncRecord record(env.platform);
    std::vector<uint32_t> indexes;
    for (int32_t result = store->ReadFirstRecord(record); result == 0; result = store->ReadNextRecord(record)) {
        indexes.push_back(record.GetIndex());
        EXPECT_EQ(test::DataText(record), "r" + std::to_string(record.GetIndex()));
        EXPECT_EQ(record.GetId(), record.GetIndex() + 1);
    }
    EXPECT_EQ(indexes, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Calls(handheld::SimOp::ReadRecordByIndex), 4u) << "indexes 0, 1, 3 and 4 read on demand";
    EXPECT_EQ(store->ReadNextRecord(record), kStoreNoRecord);

    // The records read on demand stay in the array: a second walk reads
    // nothing more.
    env.handheld->ResetCounters();
    ASSERT_EQ(store->ReadFirstRecord(record), 0);
    while (store->ReadNextRecord(record) == 0) {}
    EXPECT_EQ(Calls(handheld::SimOp::ReadRecordByIndex), 0u);
}

TEST_F(HandheldStoreTest, AFailedReadOnDemandIsLoggedAndTheWalkCanGoOn) {
    WriteNumbered(3, {2});
    auto store = MakeStore(0);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->LoadForSync(), 0);
    env.handheld->InjectFailure(handheld::SimOp::ReadRecordByIndex, 1, kSimIo, false);
    SyncRecord record(env.platform);
    EXPECT_EQ(store->ReadFirstRecord(record), kSimIo);
    EXPECT_EQ(record.GetIndex(), 0u);
    EXPECT_EQ(record.DataSize(), 0u);
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{{" -- HH failed to read record: Record Index 0, Error 16648", 8}}));
    EXPECT_EQ(store->ReadNextRecord(record), 0) << "the position stayed: the same record is read again";
    EXPECT_EQ(record.GetIndex(), 0u);
}

TEST_F(HandheldStoreTest, AFailedLoadReadIsLoggedWithTheLastIndex) {
    WriteNumbered(4, {1, 3});
    auto store = MakeStore(0);
    ASSERT_EQ(store->OpenForSync(), 0);
    env.handheld->InjectFailure(handheld::SimOp::ReadNextModifiedRecord, 2, kSimIo, false);
    EXPECT_EQ(store->LoadForSync(), kSimIo);
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{{" -- HH failed to read record: Record Index 1, Error 16648", 8}}));
}

TEST_F(HandheldStoreTest, LoadingAnEmptyDatabaseLeavesNothingToRead) {
    WriteDatabase({});
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->LoadForSync(), 0);
    uint32_t count = 99;
    ASSERT_EQ(store->GetRecordCount(&count), 0);
    EXPECT_EQ(count, 0u);
    SyncRecord record(env.platform);
    EXPECT_EQ(store->ReadFirstRecord(record), kStoreNoRecord);
}

TEST_F(HandheldStoreTest, ModifiedRecordsAreWalkedInIndexOrderSinceTheStoreNeverSorts) {
    // Every record read from the handheld has a status (unchanged ones
    // StatusUnchanged), so the walk over records with a status visits all.
    WriteDatabase({{9, kDirty, "a"}, {5, 0, "b"}, {7, 0x80, ""}});
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->LoadForSync(), 0);
    EXPECT_EQ(store->SortRecords(SortOrderById), kStoreNotSupported);
    SyncRecord record(env.platform);
    std::vector<uint32_t> ids;
    for (int32_t result = store->ReadFirstModifiedRecord(record); result == 0; result = store->ReadNextRecord(record))
        ids.push_back(record.GetId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{9, 5, 7}));
}

TEST_F(HandheldStoreTest, ReadingAnIdTheHandheldLacks) {
    WriteNumbered(2);
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    SyncRecord record(env.platform);
    ASSERT_EQ(store->ReadRecordById(2, record, 0), 0);
    EXPECT_EQ(test::DataText(record), "r1");
    EXPECT_EQ(store->ReadRecordById(99, record, 0), kSyncErrNotFound);
    EXPECT_EQ(record.GetId(), 99u);
    EXPECT_EQ(record.GetIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(record.DataSize(), 0u);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(store->FetchRecordById(99, record), kSyncErrNotFound);
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{{" -- HH failed to read record: Record ID 99, Error 16387", 8}}));
}

TEST_F(HandheldStoreTest, WritesDeletesAndPurgesReachTheHandheld) {
    WriteDatabase({{1, 0, "old"}, {2, 0x80, ""}});
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);

    SyncRecord added(env.platform);
    ASSERT_EQ(added.SetData(3, "new"), 0);
    added.SetId(0);
    added.SetCategory(4);
    added.SetModified(1);
    ASSERT_EQ(store->AddRecord(added), 0);
    EXPECT_EQ(added.GetIndex(), 2u) << "the record learns where the handheld put it";
    EXPECT_NE(added.GetId(), 0u);
    EXPECT_EQ(added.HasStatus(), 0) << "an added record goes in clean";

    SyncRecord changed(env.platform);
    ASSERT_EQ(store->ReadRecordById(1, changed, 0), 0);
    ASSERT_EQ(changed.SetData(7, "changed"), 0);
    ASSERT_EQ(store->ModifyRecord(changed), 0);
    ASSERT_EQ(store->PurgeDeletedRecords(), 0);
    ASSERT_EQ(store->FinishSync(), 0);
    store.reset();

    const PdbFile file = ReadDatabase();
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(std::string(file.records[0].data.begin(), file.records[0].data.end()), "changed");
    EXPECT_EQ(file.records[1].attributes & 0x0F, 4);
    EXPECT_EQ(file.records[1].uniqueId, added.GetId());
}

TEST_F(HandheldStoreTest, AFailedPurgeIsLoggedForTheHandheld) {
    WriteNumbered(1);
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    env.handheld->InjectFailure(handheld::SimOp::PurgeDeletedRecords, 1, 255, false);
    EXPECT_EQ(store->PurgeDeletedRecords(), 255);
    EXPECT_EQ(Entries(), (std::vector<SimLogEntry>{{"Could not purge the deleted records on Palm organizer. ff", 10}}));
}

TEST_F(HandheldStoreTest, ReplaceRecordAtWritesAndCachesTheRecord) {
    WriteNumbered(3);
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->LoadForSync(), 0);
    SyncRecord record(env.platform);
    ASSERT_EQ(store->ReadRecordById(2, record, 0), 0);
    ASSERT_EQ(record.SetData(1, "x"), 0);
    EXPECT_EQ(store->ReplaceRecordAt(-1, record), kStoreRecordNotInStore);
    ASSERT_EQ(store->ReplaceRecordAt(1, record), 0);
    SyncRecord walked(env.platform);
    ASSERT_EQ(store->ReadFirstRecord(walked), 0);
    ASSERT_EQ(store->ReadNextRecord(walked), 0);
    EXPECT_EQ(test::DataText(walked), "x");
}

TEST_F(HandheldStoreTest, CategoryIndexesOf16AreRefusedWithoutAskingTheHandheld) {
    WriteDatabase({{1, 3, "a"}, {2, 3, "b"}, {3, 5, "c"}, {4, 7, "d"}});
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    EXPECT_EQ(store->RemoveCategory(16, 1), kStoreBadCategory);
    EXPECT_EQ(store->ChangeCategory(16, 0), kStoreBadCategory);
    EXPECT_EQ(store->ChangeCategory(0, 16), kStoreBadCategory);
    EXPECT_EQ(store->RemoveCategory(-1, 0), kStoreBadCategory);
    EXPECT_EQ(Calls(handheld::SimOp::ChangeCategory) + Calls(handheld::SimOp::PurgeAllRecsInCategory), 0u);

    ASSERT_EQ(store->RemoveCategory(3, 1), 0);
    ASSERT_EQ(store->RemoveCategory(5, 0), 0);
    ASSERT_EQ(store->ChangeCategory(7, 2), 0);
    store.reset();
    const PdbFile file = ReadDatabase();
    ASSERT_EQ(file.records.size(), 3u);
    EXPECT_EQ(file.records[0].attributes & 0x0F, 0);
    EXPECT_EQ(file.records[1].attributes & 0x0F, 0);
    EXPECT_EQ(file.records[2].attributes & 0x0F, 2);
}

TEST_F(HandheldStoreTest, ListRecordIdsInPositionOrderAndHostByteOrder) {
    WriteDatabase({{0x123456, 0, "a"}, {7, 0, "b"}, {0xABCDEF, 0, "c"}});
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    uint32_t ids[4] = {};
    uint32_t count = 2;
    EXPECT_EQ(store->ListRecordIds(ids, &count), kResultBufferTooSmall);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(store->ListRecordIds(nullptr, &count), kStoreMissingArgument);
    count = 4;
    ASSERT_EQ(store->ListRecordIds(ids, &count), 0);
    EXPECT_EQ(count, 4u) << "the caller's count is left alone";
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 3), (std::vector<uint32_t>{0x123456, 7, 0xABCDEF}));
    EXPECT_EQ(store->ReorderRecords(ids, 3), kStoreNotSupported);
}

TEST_F(HandheldStoreTest, TheFastCategoryWalkUsesTheHandheldsWalkAndEndsWithoutALogEntry) {
    WriteDatabase({{1, 2, "a"}, {2, 5, "b"}, {3, 2, "c"}});
    auto store = MakeStore(0);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->LoadForSync(), 0);
    SyncRecord record(env.platform);
    std::vector<uint32_t> ids;
    int32_t result = store->ReadFirstRecordInCategory(2, record);
    for (; result == 0; result = store->ReadNextRecord(record)) ids.push_back(record.GetId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(result, kSyncErrNotFound);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(HandheldStoreTest, NameRules) {
    auto store = MakeStore(1);
    char name[32];
    uint16_t capacity = 6;  // the length of "MemoDB"
    EXPECT_EQ(store->GetDatabaseName(name, &capacity), kResultBufferTooSmall);
    EXPECT_EQ(capacity, 7u);
    ASSERT_EQ(store->GetDatabaseName(name, &capacity), 0);
    EXPECT_STREQ(name, kName);
    EXPECT_EQ(store->GetDatabaseName(nullptr, &capacity), kStoreMissingArgument);

    EXPECT_EQ(store->SetDatabaseName(std::string(31, 'n').c_str()), 0);
    EXPECT_EQ(store->SetDatabaseName(std::string(32, 'x').c_str()), kStoreValueTooLarge);
    capacity = sizeof name;
    ASSERT_EQ(store->GetDatabaseName(name, &capacity), 0);
    EXPECT_EQ(std::string(name), std::string(31, 'n')) << "a refused name keeps the old one";

    HandheldStore tooLong(env.platform, &conduitLog, kBothOptions, std::string(32, 'x').c_str(), 0, 0, 0, 0, 0, 1);
    capacity = sizeof name;
    ASSERT_EQ(tooLong.GetDatabaseName(name, &capacity), 0);
    EXPECT_STREQ(name, "");

    ASSERT_EQ(store->SetDatabaseName(kName), 0);
    WriteNumbered(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    EXPECT_EQ(store->SetDatabaseName("Other"), kStoreDatabaseOpen);
    EXPECT_EQ(store->SetCreator(1), kStoreDatabaseOpen);
    EXPECT_EQ(store->SetType(1), kStoreDatabaseOpen);
    EXPECT_EQ(store->SetFlags(1), kStoreDatabaseOpen);
    EXPECT_EQ(store->SetVersion(1), kStoreDatabaseOpen);
}

TEST_F(HandheldStoreTest, EmptyApplicationDataLeavesOnlyTheCategoryBlock) {
    auto store = MakeStore(1);
    ASSERT_EQ(store->SetAppData(0, nullptr), 0);
    EXPECT_EQ(store->HasAppData(), 0);
    EXPECT_EQ(store->AppDataLength(), 0);
    EXPECT_EQ(store->AppData(), nullptr);
    uint32_t length = 5;
    EXPECT_EQ(store->GetAppData(nullptr, &length), 0) << "nothing to copy";
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(store->SetAppData(3, nullptr), kStoreMissingArgument);
    EXPECT_EQ(store->SetAppData(kTransferBufferSize, "x"), kStoreValueTooLarge);
}

// A category block with "Unfiled" at 0 and "Work" (id 5) at 1.
std::vector<uint8_t> CategoryBlock() {
    std::vector<uint8_t> block(kCategoryBlockSize, 0);
    std::memcpy(&block[2], "Unfiled", 7);
    std::memcpy(&block[2 + 16], "Work", 4);
    block[258 + 1] = 5;
    block[274] = 5;
    return block;
}

TEST_F(HandheldStoreTest, CategoriesAndApplicationDataGoBackToTheHandheld) {
    std::vector<uint8_t> block = CategoryBlock();
    const std::string appPart = "settings";
    block.insert(block.end(), appPart.begin(), appPart.end());
    WriteDatabase({{1, 1, "a"}}, block);
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->ReadAppInfo(), 0);
    ASSERT_NE(store->GetCategories(), nullptr);
    EXPECT_STREQ(store->GetCategories()->EntryAt(1)->NamePointer(), "Work");
    EXPECT_EQ(store->HasAppData(), 1);
    ASSERT_EQ(store->AppDataLength(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(store->AppData()), 8), appPart);

    EXPECT_EQ(store->WriteAppInfo(), 0);
    EXPECT_EQ(Calls(handheld::SimOp::WriteAppInfoBlock), 0u) << "nothing changed, nothing written";

    ASSERT_EQ(store->GetCategories()->SetNameAt(1, "Home"), 0);
    store->GetCategories()->SetChanged(1);
    ASSERT_EQ(store->SetAppData(3, "new"), 0);
    char copy[8];
    uint32_t length = 2;
    EXPECT_EQ(store->GetAppData(copy, &length), kResultBufferTooSmall);
    EXPECT_EQ(length, 3u);
    ASSERT_EQ(store->GetAppData(copy, &length), 0);
    EXPECT_EQ(std::string(copy, 3), "new");
    ASSERT_EQ(store->WriteAppInfo(), 0);
    EXPECT_EQ(store->AppData(), nullptr) << "the buffer went to the handheld";
    store.reset();

    const PdbFile file = ReadDatabase();
    ASSERT_EQ(file.appInfo.size(), kCategoryBlockSize + 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file.appInfo[2 + 16])), "Home");
    EXPECT_EQ(std::string(file.appInfo.end() - 3, file.appInfo.end()), "new");
}

TEST_F(HandheldStoreTest, CategoriesNeedBothOptionsAndABlock) {
    WriteNumbered(1);
    auto store = MakeStore(1, OptionAppInfo);
    ASSERT_EQ(store->OpenForSync(), 0);
    EXPECT_EQ(store->ReadAppInfo(), kStoreNoCategories);
    auto noInfo = MakeStore(1, 0);
    EXPECT_EQ(noInfo->ReadAppInfo(), 0);
    EXPECT_EQ(noInfo->WriteAppInfo(), 0);
    store.reset();
    auto withCategories = MakeStore(1);
    ASSERT_EQ(withCategories->OpenForSync(), 0);
    EXPECT_EQ(withCategories->ReadAppInfo(), kStoreNoCategoryData) << "the database has no block, so no categories";
    BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    EXPECT_EQ(withCategories->GetAppInfo(&block), kSyncErrNotFound);
    // A copy of the packed field: a reference to it would be misaligned.
    EXPECT_EQ(static_cast<uint8_t*>(block.data), nullptr) << "the failed read released the buffer";
}

TEST_F(HandheldStoreTest, AResourceDatabaseWritesAndDeletesResources) {
    auto store = MakeStore(3, kBothOptions, 0x0001);
    ASSERT_EQ(store->OpenForSync(), 0);
    SyncRecord resource(env.platform);
    resource.SetId(0x74537472);  // the type
    resource.SetCategory(1000);  // the id
    ASSERT_EQ(resource.SetData(4, "text"), 0);
    ASSERT_EQ(store->ModifyRecord(resource), 0);
    EXPECT_EQ(Calls(handheld::SimOp::WriteResourceRecord), 1u);
    EXPECT_EQ(Calls(handheld::SimOp::WriteRecord), 0u);
    ASSERT_EQ(store->DeleteRecord(resource), 0);
    EXPECT_EQ(Calls(handheld::SimOp::DeleteResourceRec), 1u);
}

TEST_F(HandheldStoreTest, WithoutASyncManagerNothingIsFound) {
    Platform none = env.platform;
    none.syncManager = nullptr;
    HandheldStore store(none, &conduitLog, kBothOptions, kName, kCreator, kType, 0, 0, 0, 0);
    EXPECT_EQ(store.OpenForSync(), kStoreNoHandheldDatabase);
    uint32_t count = 0;
    EXPECT_EQ(store.GetRecordCount(&count), kSyncErrNotFound);
}

}  // namespace
}  // namespace zov
