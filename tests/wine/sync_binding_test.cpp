// The SyncManager binding against our stand-in SYNC20.dll: every operation
// reaches the stand-in through the import of its ordinal or name, with the
// descriptors in the 32-bit layout, and the handheld's files show the result.
#include <gtest/gtest.h>

#include <cctype>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "handheld/card_folder.h"
#include "handheld/sim_handheld.h"
#include "host/win/dll_symbols.h"
#include "host/win/standin_control.h"
#include "platform/files.h"
#include "platform/sync_manager.h"
#include "platform/win/install.h"
#include "tests/test_support.h"

namespace {

constexpr uint32_t FourCC(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
}

class SyncBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(control_.Load(&error)) << error;
        ASSERT_TRUE(control_.Attach(folder_.str()));
    }

    // Creates `name` with one record per text, in category 3, and an
    // application-information block; leaves it closed.
    void CreateDatabase(const char* name, std::initializer_list<const char*> texts) {
        zov::CreateDescriptor create;
        std::memset(&create, 0, sizeof create);
        create.creator = FourCC("ZOV4");
        create.type = FourCC("DATA");
        create.version = 1;
        std::strcpy(create.name, name);
        ASSERT_EQ(sync_->CreateDatabase(&create), 0);
        uint8_t handle = create.handle;
        uint16_t index = 0;
        for (const char* text : texts) {
            zov::RecordDescriptor record;
            std::memset(&record, 0, sizeof record);
            record.handle = handle;
            record.category = 3;
            record.dataSize = static_cast<uint32_t>(std::strlen(text));
            record.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
            ASSERT_EQ(sync_->WriteRecord(&record), 0);
            EXPECT_NE(uint32_t{record.recordId}, 0u);
            EXPECT_EQ(uint16_t{record.recordIndex}, index++);
        }
        uint8_t appInfo[] = {1, 2, 3, 4, 5};
        zov::BlockDescriptor block;
        std::memset(&block, 0, sizeof block);
        block.size = sizeof appInfo;
        block.bytesUsed = sizeof appInfo;
        block.data = appInfo;
        ASSERT_EQ(sync_->WriteAppInfoBlock(handle, &block), 0);
        ASSERT_EQ(sync_->CloseDatabase(handle), 0);
    }

    zov::test::TempDir folder_;
    zov::host::StandInControl control_;
    zov::SyncManager* sync_ = zov::WindowsSyncManager();
};

TEST_F(SyncBindingTest, DatabaseWrittenThroughTheImportsReadsBack) {
    uint32_t link = 0;
    ASSERT_EQ(sync_->OpenLink(&link), 0);
    CreateDatabase("WineBindingDb", {"first", "second record"});
    EXPECT_TRUE(zov::DefaultFileSystem()->FileExists((folder_.path() / "WineBindingDb.pdb").string().c_str()));

    uint8_t handle = 0;
    ASSERT_EQ(sync_->OpenDatabase("WineBindingDb", 0, &handle, zov::kOpenRead), 0);
    uint16_t count = 0;
    ASSERT_EQ(sync_->GetDBRecordCount(handle, &count), 0);
    EXPECT_EQ(count, 2);

    uint8_t buffer[64];
    zov::RecordDescriptor record;
    std::memset(&record, 0, sizeof record);
    record.handle = handle;
    record.recordIndex = 1;
    record.bufferCapacity = sizeof buffer;
    record.data = buffer;
    ASSERT_EQ(sync_->ReadRecordByIndex(&record), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), uint32_t{record.dataSize}), "second record");
    EXPECT_EQ(int16_t{record.category}, 3);
    EXPECT_EQ(uint16_t{record.recordIndex}, 1);

    record.recordIndex = 2;
    EXPECT_EQ(sync_->ReadRecordByIndex(&record), zov::kSyncErrNotFound);

    zov::BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    block.size = sizeof buffer;
    block.data = buffer;
    ASSERT_EQ(sync_->ReadAppInfoBlock(handle, &block), 0);
    ASSERT_EQ(block.bytesUsed, 5);
    EXPECT_EQ(std::memcmp(buffer, "\1\2\3\4\5", 5), 0);
    EXPECT_EQ(sync_->CloseDatabase(handle), 0);

    EXPECT_EQ(sync_->OpenDatabase("NoSuchDb", 0, &handle, zov::kOpenRead), zov::kSyncErrNotFound);
    EXPECT_EQ(sync_->DeleteDatabase("WineBindingDb", 0), 0);
    EXPECT_EQ(sync_->CloseLink(link), 0);
    // The file goes when the synchronisation's session ends.
    EXPECT_TRUE(control_.EndSession().empty());
    EXPECT_FALSE(zov::DefaultFileSystem()->FileExists((folder_.path() / "WineBindingDb.pdb").string().c_str()));

    // Each call reached the stand-in once per use, under its ordinal or name.
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::OpenLink), 1u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::CloseLink), 1u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::OpenDatabase), 2u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::CreateDatabase), 1u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::CloseDatabase), 2u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::DeleteDatabase), 1u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::WriteRecord), 2u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::ReadRecordByIndex), 2u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::ReadAppInfoBlock), 1u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::WriteAppInfoBlock), 1u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::GetDBRecordCount), 1u);
}

// "Cells": records with ids 10..14 in categories 3 and 5, dirty (0x40),
// deleted (0x80) and clean, and a sort block; "Parts": two resources.
class SyncBindingCallsTest : public SyncBindingTest {
protected:
    void SetUp() override {
        SyncBindingTest::SetUp();
        namespace hh = zov::handheld;
        hh::PdbFile cells;
        cells.name = "Cells";
        cells.sortInfo = {1, 2, 3};
        const uint8_t attributes[] = {0x03, 0x45, 0x88, 0x45, 0x05};
        for (uint32_t i = 0; i < 5; ++i) cells.records.push_back({attributes[i], 10 + i, {static_cast<uint8_t>(i)}});
        hh::PdbFile parts;
        parts.name = "Parts";
        parts.attributes = hh::kPdbResourceDatabase;
        parts.resources = {{FourCC("code"), 1, {1}}, {FourCC("tSTR"), 1000, {2, 2}}};
        std::string error;
        ASSERT_TRUE(hh::WriteDatabaseFile(*zov::DefaultFileSystem(), folder_.str(), cells, &error)) << error;
        ASSERT_TRUE(hh::WriteDatabaseFile(*zov::DefaultFileSystem(), folder_.str(), parts, &error)) << error;
    }

    uint8_t Open(const char* name, uint8_t mode = zov::kOpenReadWrite) {
        uint8_t handle = 0;
        EXPECT_EQ(sync_->OpenDatabase(name, 0, &handle, mode), 0) << name;
        return handle;
    }

    // The attribute byte and id of every record of Cells, as the file holds them.
    std::vector<std::pair<int, uint32_t>> CellRecords() {
        zov::handheld::PdbFile file;
        std::string error;
        EXPECT_TRUE(zov::handheld::ReadDatabaseFile(*zov::DefaultFileSystem(),
                                                    folder_.str(), "Cells", &file, &error)) << error;
        std::vector<std::pair<int, uint32_t>> records;
        for (const auto& r : file.records) records.emplace_back(r.attributes, r.uniqueId);
        return records;
    }
};

// One descriptor with its own buffer.
struct Transfer {
    explicit Transfer(uint8_t handle) {
        std::memset(&d, 0, sizeof d);
        d.handle = handle;
        d.bufferCapacity = sizeof buffer;
        d.data = buffer;
    }
    zov::RecordDescriptor d;
    uint8_t buffer[32] = {};
};

TEST_F(SyncBindingCallsTest, RecordCallsReachTheStandInThroughTheirImports) {
    const uint8_t h = Open("Cells");
    Transfer byId(h);
    byId.d.recordId = 13;
    ASSERT_EQ(sync_->ReadRecordById(&byId.d), 0);
    EXPECT_EQ(uint16_t{byId.d.recordIndex}, 3);
    EXPECT_EQ(int16_t{byId.d.category}, 5);
    EXPECT_EQ(byId.d.attributes, zov::kRecModified);
    EXPECT_EQ(uint32_t{byId.d.dataSize}, 1u);
    EXPECT_EQ(byId.buffer[0], 3);

    std::vector<int> modified;
    std::vector<int> inCategory;
    for (;;) {
        Transfer next(h);
        if (sync_->ReadNextModifiedRecord(&next.d) != 0) break;
        modified.push_back(next.d.recordIndex);
    }
    for (;;) {
        Transfer next(h);
        next.d.category = 5;
        if (sync_->ReadNextRecInCategory(&next.d) != 0) break;
        inCategory.push_back(next.d.recordIndex);
    }
    EXPECT_EQ(modified, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(inCategory, (std::vector<int>{1, 3, 4}));

    uint8_t sort[8];
    zov::BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    block.size = sizeof sort;
    block.data = sort;
    ASSERT_EQ(sync_->ReadDBSortInfoBlock(h, &block), 0);
    EXPECT_EQ(uint16_t{block.bytesUsed}, 3);
    EXPECT_EQ(std::memcmp(sort, "\1\2\3", 3), 0);

    uint32_t ids[6] = {};
    zov::PositionMapRequest map;
    std::memset(&map, 0, sizeof map);
    map.handle = h;
    map.wantedCount = 5;
    map.capacity = 6;
    map.ids = ids;
    ASSERT_EQ(sync_->ReadPositionXMap(&map), 0);
    ASSERT_EQ(uint16_t{map.returnedCount}, 5);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(sync_->HHToHostDWord(ids[i]), 10 + i);

    char text[255];
    zov::SystemInfo info;
    std::memset(&info, 0, sizeof info);
    info.textCapacity = sizeof text;
    info.text = text;
    ASSERT_EQ(sync_->ReadSystemInfo(&info), 0);
    EXPECT_EQ(uint32_t{info.romVersion}, zov::handheld::kSimRomVersion);
    EXPECT_EQ(std::string(text, info.textLength), zov::handheld::kSimProductText);

    ASSERT_EQ(sync_->ChangeCategory(h, 5, 7), 0);
    ASSERT_EQ(sync_->PurgeAllRecsInCategory(h, 3), 0);
    Transfer doomed(h);
    doomed.d.recordId = 13;
    ASSERT_EQ(sync_->DeleteRecord(&doomed.d), 0);
    ASSERT_EQ(sync_->ClearStatusFlags(h), 0);
    ASSERT_EQ(sync_->PurgeDeletedRecords(h), 0);
    ASSERT_EQ(sync_->CloseDatabase(h), 0);
    EXPECT_EQ(CellRecords(), (std::vector<std::pair<int, uint32_t>>{{0x07, 11}, {0x07, 14}}));

    using zov::handheld::SimOp;
    const SimOp calls[] = {SimOp::ClearStatusFlags,   SimOp::DeleteRecord,        SimOp::ReadRecordById,
                           SimOp::PurgeDeletedRecords, SimOp::ReadSystemInfo,     SimOp::ReadDBSortInfoBlock,
                           SimOp::ReadPositionXMap,   SimOp::ChangeCategory,      SimOp::PurgeAllRecsInCategory};
    for (SimOp call : calls) EXPECT_EQ(control_.CallCount(call), 1u) << zov::handheld::OperationName(call);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::ReadNextModifiedRecord), 4u) << "three records and the end of the walk";
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::ReadNextRecInCategory), 4u);
}

TEST_F(SyncBindingCallsTest, ResourceCallsReachTheStandInThroughTheirImports) {
    const uint8_t h = Open("Parts");
    Transfer resource(h);
    resource.d.recordId = FourCC("MBAR");
    resource.d.category = static_cast<int16_t>(0x8000);
    resource.d.dataSize = 3;
    std::memcpy(resource.buffer, "abc", 3);
    ASSERT_EQ(sync_->WriteResourceRecord(&resource.d), 0);
    EXPECT_EQ(uint16_t{resource.d.recordIndex}, 2);

    Transfer byIndex(h);
    byIndex.d.recordIndex = 1;
    ASSERT_EQ(sync_->ReadRecordByIndex(&byIndex.d), 0);
    EXPECT_EQ(uint32_t{byIndex.d.recordId}, FourCC("tSTR"));
    EXPECT_EQ(int16_t{byIndex.d.category}, 1000);
    EXPECT_EQ(uint32_t{byIndex.d.dataSize}, 2u);

    Transfer doomed(h);
    doomed.d.recordId = FourCC("code");
    doomed.d.category = 1;
    ASSERT_EQ(sync_->DeleteResourceRec(&doomed.d), 0);
    EXPECT_EQ(sync_->DeleteResourceRec(&doomed.d), zov::kSyncErrNotFound);
    ASSERT_EQ(sync_->CloseDatabase(h), 0);

    zov::handheld::PdbFile file;
    std::string error;
    ASSERT_TRUE(zov::handheld::ReadDatabaseFile(*zov::DefaultFileSystem(), folder_.str(), "Parts", &file, &error))
        << error;
    ASSERT_EQ(file.resources.size(), 2u);
    EXPECT_EQ(file.resources[1].type, FourCC("MBAR"));
    EXPECT_EQ(file.resources[1].id, 0x8000);
    EXPECT_EQ(file.resources[1].data, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_TRUE(zov::DefaultFileSystem()->FileExists((folder_.path() / "Parts.prc").string().c_str()));
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::WriteResourceRecord), 1u);
    EXPECT_EQ(control_.CallCount(zov::handheld::SimOp::DeleteResourceRec), 2u);
}

// Each new call, made through its import, meets a failure injected in the
// stand-in under the call's name, and the database stays as it was.
struct InjectedCall {
    zov::handheld::SimOp op;
    bool resource;
    std::function<int32_t(zov::SyncManager*, uint8_t)> call;
};

void PrintTo(const InjectedCall& c, std::ostream* os) { *os << zov::handheld::OperationName(c.op); }

int32_t WithTransfer(uint8_t handle, uint32_t id, int16_t category,
                     const std::function<int32_t(zov::RecordDescriptor*)>& call) {
    Transfer t(handle);
    t.d.recordId = id;
    t.d.category = category;
    return call(&t.d);
}

const InjectedCall kInjectedCalls[] = {
    {zov::handheld::SimOp::ClearStatusFlags, false, [](zov::SyncManager* s, uint8_t h) { return s->ClearStatusFlags(h); }},
    {zov::handheld::SimOp::DeleteRecord, false,
     [](zov::SyncManager* s, uint8_t h) {
         return WithTransfer(h, 11, 0, [s](zov::RecordDescriptor* d) { return s->DeleteRecord(d); });
     }},
    {zov::handheld::SimOp::ReadRecordById, false,
     [](zov::SyncManager* s, uint8_t h) {
         return WithTransfer(h, 11, 0, [s](zov::RecordDescriptor* d) { return s->ReadRecordById(d); });
     }},
    {zov::handheld::SimOp::ReadNextModifiedRecord, false,
     [](zov::SyncManager* s, uint8_t h) {
         return WithTransfer(h, 0, 0, [s](zov::RecordDescriptor* d) { return s->ReadNextModifiedRecord(d); });
     }},
    {zov::handheld::SimOp::PurgeDeletedRecords, false, [](zov::SyncManager* s, uint8_t h) { return s->PurgeDeletedRecords(h); }},
    {zov::handheld::SimOp::WriteResourceRecord, true,
     [](zov::SyncManager* s, uint8_t h) {
         return WithTransfer(h, FourCC("tNEW"), 1, [s](zov::RecordDescriptor* d) { return s->WriteResourceRecord(d); });
     }},
    {zov::handheld::SimOp::ReadSystemInfo, false,
     [](zov::SyncManager* s, uint8_t) {
         zov::SystemInfo info;
         std::memset(&info, 0, sizeof info);
         return s->ReadSystemInfo(&info);
     }},
    {zov::handheld::SimOp::ReadNextRecInCategory, false,
     [](zov::SyncManager* s, uint8_t h) {
         return WithTransfer(h, 0, 5, [s](zov::RecordDescriptor* d) { return s->ReadNextRecInCategory(d); });
     }},
    {zov::handheld::SimOp::ReadDBSortInfoBlock, false,
     [](zov::SyncManager* s, uint8_t h) {
         uint8_t buffer[8];
         zov::BlockDescriptor block;
         std::memset(&block, 0, sizeof block);
         block.size = sizeof buffer;
         block.data = buffer;
         return s->ReadDBSortInfoBlock(h, &block);
     }},
    {zov::handheld::SimOp::ReadPositionXMap, false,
     [](zov::SyncManager* s, uint8_t h) {
         uint32_t ids[8];
         zov::PositionMapRequest map;
         std::memset(&map, 0, sizeof map);
         map.handle = h;
         map.wantedCount = map.capacity = 8;
         map.ids = ids;
         return s->ReadPositionXMap(&map);
     }},
    {zov::handheld::SimOp::ChangeCategory, false, [](zov::SyncManager* s, uint8_t h) { return s->ChangeCategory(h, 5, 0); }},
    {zov::handheld::SimOp::PurgeAllRecsInCategory, false,
     [](zov::SyncManager* s, uint8_t h) { return s->PurgeAllRecsInCategory(h, 3); }},
    {zov::handheld::SimOp::DeleteResourceRec, true,
     [](zov::SyncManager* s, uint8_t h) {
         return WithTransfer(h, FourCC("code"), 1, [s](zov::RecordDescriptor* d) { return s->DeleteResourceRec(d); });
     }},
};

class SyncBindingInjection : public SyncBindingCallsTest, public ::testing::WithParamInterface<InjectedCall> {
protected:
    void SetUp() override {
        SyncBindingCallsTest::SetUp();
        const HMODULE sync20 = GetModuleHandleA("SYNC20.dll");
        ASSERT_TRUE(zov::host::ResolveExport(sync20, "ZovHandheldInjectFailure", &inject_));
        ASSERT_TRUE(zov::host::ResolveExport(sync20, "ZovHandheldClearFailures", &clear_));
    }
    void TearDown() override {
        if (clear_) clear_();
    }

    void(ZOV_CDECL* inject_)(int32_t, uint32_t, int32_t, int32_t) = nullptr;
    void(ZOV_CDECL* clear_)() = nullptr;
};

TEST_P(SyncBindingInjection, TheNthCallFailsWithTheGivenCode) {
    const InjectedCall& c = GetParam();
    const char* name = c.resource ? "Parts" : "Cells";
    const std::filesystem::path file = folder_.path() / (std::string(name) + (c.resource ? ".prc" : ".pdb"));
    const std::string before = zov::test::ReadFile(file);
    const uint8_t h = Open(name);
    inject_(static_cast<int32_t>(c.op), 2, 0x4321, 0);
    EXPECT_EQ(c.call(sync_, h), 0) << "the first call works";
    EXPECT_EQ(c.call(sync_, h), 0x4321);
    EXPECT_EQ(control_.CallCount(c.op), 2u);
    ASSERT_EQ(sync_->CloseDatabase(h), 0);

    // Injected from the first call on: the database is left as it was.
    zov::test::WriteFile(file, before);
    const uint8_t again = Open(name);
    inject_(static_cast<int32_t>(c.op), 1, 0x4322, 1);
    EXPECT_EQ(c.call(sync_, again), 0x4322);
    EXPECT_EQ(c.call(sync_, again), 0x4322);
    ASSERT_EQ(sync_->CloseDatabase(again), 0);
    EXPECT_EQ(zov::test::ReadFile(file), before);
}

INSTANTIATE_TEST_SUITE_P(EveryNewCall, SyncBindingInjection, ::testing::ValuesIn(kInjectedCalls),
                         [](const ::testing::TestParamInfo<InjectedCall>& info) {
                             // "SyncOpenLink[22]" as "SyncOpenLink22".
                             std::string name;
                             for (const char* c = zov::handheld::OperationName(info.param.op); *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_F(SyncBindingTest, ByteOrderConversionsSwapToHostOrder) {
    EXPECT_EQ(sync_->HHToHostWord(0x1234), 0x3412);
    EXPECT_EQ(sync_->HHToHostDWord(0x12345678u), 0x78563412u);
    EXPECT_EQ(sync_->HostToHHDWord(0x78563412u), 0x12345678u);
}

}  // namespace
