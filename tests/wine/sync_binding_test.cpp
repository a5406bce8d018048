// The SyncManager binding against our stand-in SYNC20.dll: every operation
// reaches the stand-in through the import of its ordinal or name, with the
// descriptors in the 32-bit layout, and the handheld's files show the result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    EXPECT_FALSE(zov::DefaultFileSystem()->FileExists((folder_.path() / "WineBindingDb.pdb").string().c_str()));
    EXPECT_EQ(sync_->CloseLink(link), 0);

    // Each call reached the stand-in once per use, under its ordinal or name.
    EXPECT_EQ(control_.CallCount("ordinal-22"), 1u);
    EXPECT_EQ(control_.CallCount("ordinal-23"), 1u);
    EXPECT_EQ(control_.CallCount("ordinal-26"), 2u);
    EXPECT_EQ(control_.CallCount("ordinal-27"), 1u);
    EXPECT_EQ(control_.CallCount("ordinal-28"), 2u);
    EXPECT_EQ(control_.CallCount("ordinal-29"), 1u);
    EXPECT_EQ(control_.CallCount("ordinal-32"), 2u);
    EXPECT_EQ(control_.CallCount("ordinal-36"), 2u);
    EXPECT_EQ(control_.CallCount("ordinal-38"), 1u);
    EXPECT_EQ(control_.CallCount("ordinal-39"), 1u);
    EXPECT_EQ(control_.CallCount("SyncGetDBRecordCount"), 1u);
}

TEST_F(SyncBindingTest, ByteOrderConversionsSwapToHostOrder) {
    EXPECT_EQ(sync_->HHToHostWord(0x1234), 0x3412);
    EXPECT_EQ(sync_->HHToHostDWord(0x12345678u), 0x78563412u);
    EXPECT_EQ(sync_->HostToHHDWord(0x78563412u), 0x12345678u);
}

}  // namespace
