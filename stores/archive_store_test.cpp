// The archive store: its file name, a first archiving into a new file, an
// archive growing from run to run without taking a record twice, and an
// archive that cannot be read not being replaced.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/sync_record.h"
#include "platform/fault_files.h"
#include "stores/archive_store.h"
#include "stores/backup_store.h"
#include "stores/store_results.h"
#include "tests/double_byte_code_page.h"
#include "tests/param_names.h"
#include "tests/store_files.h"

namespace zov {
namespace {

using test::StoreFiles;

constexpr uint32_t kBothOptions = OptionCategories | OptionAppInfo;

// The archive and backup names of a desktop file name in a folder.
struct NameCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* archive;
    const char* backup;
};

class ArchiveAndBackupNames : public ::testing::TestWithParam<NameCase> {
protected:
    StoreFiles files;
};

TEST_P(ArchiveAndBackupNames, ReplaceOnlyTheFileNamesExtension) {
    const NameCase& c = GetParam();
    ArchiveStore archive(files.platform, &files.log, kBothOptions, "MemoDB", c.file, c.folder);
    BackupStore backup(files.platform, &files.log, kBothOptions, "MemoDB", c.file, c.folder, 0);
    EXPECT_EQ(archive.FilePath(), c.archive);
    EXPECT_EQ(backup.FilePath(), c.backup);
    DesktopStore desktop(files.platform, &files.log, kBothOptions, "MemoDB", c.file, c.folder, 0);
    EXPECT_EQ(backup.DesktopPath(), desktop.FilePath());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ArchiveAndBackupNames,
    ::testing::Values(NameCase{"with extension", "C:\\User\\", "Memo.DAT", "C:\\User\\Memo.ARC", "C:\\User\\Memo.BAK"},
                      NameCase{"without extension", "C:\\User\\", "Memo", "C:\\User\\Memo.ARC", "C:\\User\\Memo.BAK"},
                      NameCase{"two dots", "C:\\User\\", "a.b.DAT", "C:\\User\\a.b.ARC", "C:\\User\\a.b.BAK"},
                      NameCase{"folder with a dot", "C:\\My.Data", "Memo", "C:\\My.Data\\Memo.ARC",
                               "C:\\My.Data\\Memo.BAK"},
                      NameCase{"empty name", "C:\\User\\", "", "C:\\User\\GenericDB.ARC", "C:\\User\\GenericDB.BAK"},
                      NameCase{"category archive", "C:\\User\\", "Personal", "C:\\User\\Personal.ARC",
                               "C:\\User\\Personal.BAK"},
                      NameCase{"no folder", nullptr, "Memo.DAT", "Memo.ARC", "Memo.BAK"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return test::WordsName(info.param.name); });

TEST(ArchiveNames, ADotInsideADoubleByteCharacterIsNoExtension) {
    // A trail byte 0x2E ('.') after the lead byte 0x81 is part of one
    // character, not an extension.
    test::DoubleByteCodePage codePage;
    StoreFiles files;
    Platform platform = files.platform;
    platform.codePage = &codePage;
    ArchiveStore archive(platform, &files.log, kBothOptions, "MemoDB", "Memo\x81.", "C:\\User\\");
    EXPECT_EQ(archive.FilePath(), "C:\\User\\Memo\x81..ARC");
}

class ArchiveStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<ArchiveStore> Open() {
        auto archive = std::make_unique<ArchiveStore>(files.platform, &files.log, kBothOptions, "MemoDB", "Memo",
                                                      files.folder.c_str());
        EXPECT_EQ(archive->OpenForSync(), 0);
        return archive;
    }
    // A record deleted with the archive request, as the handheld hands it.
    SyncRecord Archived(uint32_t id) {
        SyncRecord record(files.platform);
        record.SetId(id);
        record.SetDeleted(1);
        record.SetArchived(1);
        EXPECT_EQ(record.SetData(4, "gone"), 0);
        return record;
    }
    // One run that archives `records`, as the synchronizer does.
    void ArchiveInOneRun(std::vector<SyncRecord> records) {
        auto archive = Open();
        uint32_t count = 0;
        ASSERT_EQ(archive->GetRecordCount(&count), 0);
        if (count == 0) {
            ASSERT_EQ(archive->SetDatabaseInfo("MemoDB", 0, 0x44415441, 0x6D656D6F, 1, 0, 0, 0, 0), 0);
        }
        for (SyncRecord& record : records) ASSERT_EQ(archive->AddCleanRecord(record), 0);
        ASSERT_EQ(archive->FinishSync(), 0);
    }
    void ArchiveOne(uint32_t id) { ArchiveInOneRun({Archived(id)}); }
    std::vector<uint32_t> ArchivedIds() {
        auto archive = Open();
        std::vector<uint32_t> ids;
        SyncRecord record(files.platform);
        for (int32_t result = archive->ReadFirstRecord(record); result == 0; result = archive->ReadNextRecord(record))
            ids.push_back(record.GetId());
        return ids;
    }

    StoreFiles files;
};

TEST_F(ArchiveStoreTest, AFirstArchivingCreatesTheFileWithTheDescription) {
    ArchiveOne(7);
    ASSERT_TRUE(files.Exists("Memo.ARC"));
    auto archive = Open();
    ASSERT_NE(archive->Header(), nullptr);
    EXPECT_EQ(archive->Header()->DbName(), "MemoDB");
    EXPECT_EQ(archive->Header()->HeaderVersion(), 1);
    EXPECT_EQ(archive->Header()->Creator(), 0x6D656D6Fu);
    EXPECT_EQ(ArchivedIds(), (std::vector<uint32_t>{7}));
}

TEST_F(ArchiveStoreTest, AnArchiveGrowsFromRunToRun) {
    ArchiveOne(7);
    ArchiveOne(8);
    EXPECT_EQ(ArchivedIds(), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(files.Files(), (std::vector<std::string>{"Memo.ARC"}));
}

// A record archived in one run and archived again in the next, changed or
// not: an equal copy is not added twice, another version is kept beside it.
struct RepeatCase {
    const char* name;
    std::function<void(SyncRecord&)> change;
    std::vector<uint32_t> ids;
};

class ArchiveRepeat : public ArchiveStoreTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(ArchiveRepeat, AddsOnlyWhatTheArchiveDoesNotHold) {
    ArchiveOne(7);
    const std::string first = files.Read("Memo.ARC");
    SyncRecord again = Archived(7);
    GetParam().change(again);
    {
        auto archive = Open();
        ASSERT_EQ(archive->AddCleanRecord(again), 0);
        EXPECT_EQ(again.HasStatus(), 0);
        EXPECT_EQ(again.GetIndex(), GetParam().ids.size() - 1) << "the slot of the record the archive keeps";
        ASSERT_EQ(archive->FinishSync(), 0);
    }
    EXPECT_EQ(ArchivedIds(), GetParam().ids);
    if (GetParam().ids.size() == 1) {
        EXPECT_EQ(files.Read("Memo.ARC"), first) << "nothing to save";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ArchiveRepeat,
    ::testing::Values(RepeatCase{"unchanged", [](SyncRecord&) {}, {7}},
                      RepeatCase{"other status", [](SyncRecord& r) { r.SetArchived(0); }, {7}},
                      RepeatCase{"other bytes", [](SyncRecord& r) { r.SetData(4, "gon!"); }, {7, 7}},
                      RepeatCase{"longer", [](SyncRecord& r) { r.SetData(5, "gone!"); }, {7, 7}},
                      RepeatCase{"other category", [](SyncRecord& r) { r.SetCategory(3); }, {7, 7}},
                      RepeatCase{"private", [](SyncRecord& r) { r.SetPrivate(1); }, {7, 7}},
                      RepeatCase{"other id", [](SyncRecord& r) { r.SetId(8); }, {7, 8}}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return test::WordsName(info.param.name); });

TEST_F(ArchiveStoreTest, OneIdWithTwoVersionsMatchesEither) {
    SyncRecord changed = Archived(7);
    ASSERT_EQ(changed.SetData(3, "new"), 0);
    ArchiveInOneRun({Archived(7), changed});
    ArchiveInOneRun({changed, Archived(7), Archived(7)});
    EXPECT_EQ(ArchivedIds(), (std::vector<uint32_t>{7, 7}));
}

// A desktop record that never reached the handheld has no id on either try
// of a retried run: equal contents are the same record, others are kept.
TEST_F(ArchiveStoreTest, RecordsWithoutAnIdAreMatchedByContents) {
    SyncRecord other = Archived(0);
    ASSERT_EQ(other.SetData(5, "other"), 0);
    ArchiveInOneRun({Archived(0), other});
    ArchiveInOneRun({Archived(0)});
    EXPECT_EQ(ArchivedIds(), (std::vector<uint32_t>{0, 0}));
}

TEST_F(ArchiveStoreTest, AnArchiveThatCannotBeReadIsNotReplaced) {
    ArchiveOne(7);
    const std::string old = files.Read("Memo.ARC");
    std::unique_ptr<BinaryFile> holder = files.platform.files->Open(files.Path("Memo.ARC").c_str(), OpenMode::kRead);
    ASSERT_TRUE(holder);
    ArchiveStore archive(files.platform, &files.log, kBothOptions, "MemoDB", "Memo", files.folder.c_str());
    EXPECT_EQ(archive.OpenForSync(), kStoreCannotOpenFile);
    holder.reset();
    EXPECT_EQ(files.Read("Memo.ARC"), old);
}

TEST_F(ArchiveStoreTest, AnArchiveAnnouncingFewerRecordsThanItHoldsIsRefused) {
    ArchiveOne(7);
    std::string bytes = files.Read("Memo.ARC");
    bytes[72] = 0;  // the header's record count: 0 of 1
    files.Write("Memo.ARC", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    {
        ArchiveStore archive(files.platform, &files.log, kBothOptions, "MemoDB", "Memo", files.folder.c_str());
        EXPECT_EQ(archive.OpenForSync(), kStoreBadHeader);
    }
    EXPECT_EQ(files.Read("Memo.ARC"), bytes);
}

TEST_F(ArchiveStoreTest, AFailedArchiveSaveIsReturnedWithoutALogEntry) {
    ArchiveOne(7);
    const std::string old = files.Read("Memo.ARC");
    FaultFileSystem fault(&files.memory);
    Platform platform = files.platform;
    platform.files = &fault;
    ArchiveStore archive(platform, &files.log, kBothOptions, "MemoDB", "Memo", files.folder.c_str());
    ASSERT_EQ(archive.OpenForSync(), 0);
    SyncRecord record(files.platform);
    record.SetId(9);
    ASSERT_EQ(archive.AddCleanRecord(record), 0);
    fault.FailCall(FileOperation::kWrite, 1);
    EXPECT_EQ(archive.FinishSync(), kStoreWriteFailed);
    EXPECT_EQ(files.Read("Memo.ARC"), old);
    EXPECT_TRUE(files.Entries().empty());
}

}  // namespace
}  // namespace zov
