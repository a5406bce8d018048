// The backup store: read only at the start of a slow synchronisation, and
// replaced by a complete copy of the desktop file at the end of every run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/sync_record.h"
#include "platform/fault_files.h"
#include "stores/backup_store.h"
#include "stores/store_results.h"
#include "tests/desktop_image.h"
#include "tests/store_files.h"

namespace zov {
namespace {

using test::DesktopImage;
using test::StoreFiles;

constexpr uint32_t kBothOptions = OptionCategories | OptionAppInfo;

std::vector<uint8_t> File(uint32_t firstId, uint32_t count) {
    DesktopImage image;
    image.Header(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) image.Record(firstId + i, 0, 0, "data");
    return image.bytes;
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class BackupStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<BackupStore> MakeStore(int32_t syncType, const Platform* platform = nullptr) {
        return std::make_unique<BackupStore>(platform ? *platform : files.platform, &files.log, kBothOptions,
                                             "MemoDB", "Memo.DAT", files.folder.c_str(), syncType);
    }
    static std::vector<uint32_t> Ids(BackupStore& store, const Platform& platform) {
        std::vector<uint32_t> ids;
        SyncRecord record(platform);
        for (int32_t result = store.ReadFirstRecord(record); result == 0; result = store.ReadNextRecord(record))
            ids.push_back(record.GetId());
        return ids;
    }

    StoreFiles files;
};

TEST_F(BackupStoreTest, ASlowSynchronisationReadsTheBackup) {
    files.Write("Memo.BAK", File(1, 2));
    auto backup = MakeStore(1);
    ASSERT_EQ(backup->OpenForSync(), 0);
    EXPECT_EQ(Ids(*backup, files.platform), (std::vector<uint32_t>{1, 2}));
    SyncRecord record(files.platform);
    EXPECT_EQ(backup->ReadRecordById(2, record, 0), 0);
}

TEST_F(BackupStoreTest, AMissingBackupIsAnEmptyStore) {
    auto backup = MakeStore(1);
    EXPECT_EQ(backup->OpenForSync(), 0);
    EXPECT_EQ(backup->LoadForSync(), 0);
    EXPECT_TRUE(Ids(*backup, files.platform).empty());
}

TEST_F(BackupStoreTest, AFastSynchronisationOpensNothingAndStillCopiesTheDesktopFile) {
    files.Write("Memo.BAK", File(1, 2));
    files.Write("Memo.DAT", File(5, 3));
    FaultFileSystem counting(&files.memory);
    Platform platform = files.platform;
    platform.files = &counting;
    auto backup = MakeStore(0, &platform);
    ASSERT_EQ(backup->OpenForSync(), 0);
    ASSERT_EQ(backup->LoadForSync(), 0);
    EXPECT_EQ(counting.Calls(FileOperation::kOpen), 0);
    EXPECT_TRUE(Ids(*backup, files.platform).empty());
    ASSERT_EQ(backup->FinishSync(), 0);
    EXPECT_EQ(files.Read("Memo.BAK"), Bytes(File(5, 3)));
}

TEST_F(BackupStoreTest, AMissingDesktopFileGives4390AndKeepsTheBackup) {
    files.Write("Memo.BAK", File(1, 2));
    auto backup = MakeStore(1);
    ASSERT_EQ(backup->OpenForSync(), 0);
    EXPECT_EQ(backup->FinishSync(), kStoreBackupFailed);
    EXPECT_EQ(files.Read("Memo.BAK"), Bytes(File(1, 2)));
}

TEST_F(BackupStoreTest, AFailingCopyLeavesTheBackupWhole) {
    files.Write("Memo.BAK", File(1, 2));
    files.Write("Memo.DAT", File(5, 3));
    FaultFileSystem fault(&files.memory);
    Platform platform = files.platform;
    platform.files = &fault;
    for (FileOperation operation : {FileOperation::kRead, FileOperation::kWrite, FileOperation::kRename}) {
        auto backup = MakeStore(0, &platform);
        ASSERT_EQ(backup->OpenForSync(), 0);
        fault.FailCall(operation, 1);
        EXPECT_EQ(backup->FinishSync(), kStoreBackupFailed) << FileOperationName(operation);
        fault.ClearFaults();
        EXPECT_EQ(files.Read("Memo.BAK"), Bytes(File(1, 2))) << FileOperationName(operation);
        EXPECT_EQ(files.Files(), (std::vector<std::string>{"Memo.BAK", "Memo.DAT"}));
    }
}

}  // namespace
}  // namespace zov
