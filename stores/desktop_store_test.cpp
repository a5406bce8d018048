// The desktop store over a file layer in memory (and on the disk where the
// file layer's own behaviour matters): the path rules, opening, loading and
// finishing by SyncType, the records, categories and blocks in memory, what
// a save writes, and that a save that fails at any step leaves the old file
// byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/categories.h"
#include "model/sync_record.h"
#include "platform/byte_order.h"
#include "platform/fault_files.h"
#include "stores/desktop_file_layout.h"
#include "stores/desktop_file_writer.h"
#include "stores/desktop_store.h"
#include "stores/store_results.h"
#include "tests/desktop_image.h"
#include "tests/double_byte_code_page.h"
#include "tests/param_names.h"
#include "tests/store_files.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using handheld::SimLogEntry;
using test::DesktopImage;
using test::StoreFiles;

constexpr uint32_t kBothOptions = OptionCategories | OptionAppInfo;
constexpr char kFile[] = "Memo.DAT";

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

SyncRecord MakeRecord(const Platform& platform, uint32_t id, int32_t category, const std::string& data) {
    SyncRecord record(platform);
    record.SetId(id);
    record.SetCategory(category);
    EXPECT_EQ(record.SetData(static_cast<uint32_t>(data.size()), data.data()), 0);
    return record;
}

// A file of three records: 1 (category 0), 2 (private, category 3) and 3
// (category 3).
std::vector<uint8_t> ThreeRecords() {
    DesktopImage image;
    image.Header(3).Record(1, 0, 0, "one").Record(2, 0x10, 3, "two").Record(3, 0, 3, "three");
    return image.bytes;
}

class DesktopStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<DesktopStore> MakeStore(int32_t syncType, const char* file = kFile) {
        return std::make_unique<DesktopStore>(files.platform, &files.log, kBothOptions, "MemoDB", file,
                                              files.folder.c_str(), syncType);
    }
    // A store of `syncType` that opened and loaded the file.
    std::unique_ptr<DesktopStore> Loaded(int32_t syncType) {
        auto store = MakeStore(syncType);
        EXPECT_EQ(store->OpenForSync(), 0);
        EXPECT_EQ(store->LoadForSync(), 0);
        return store;
    }
    std::vector<uint32_t> Ids(DesktopStore& store) {
        std::vector<uint32_t> ids;
        SyncRecord record(files.platform);
        for (int32_t result = store.ReadFirstRecord(record); result == 0; result = store.ReadNextRecord(record))
            ids.push_back(record.GetId());
        return ids;
    }

    StoreFiles files;
};

struct PathCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* path;
};

class DesktopStorePath : public DesktopStoreTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DesktopStorePath, JoinsFolderAndFileName) {
    const PathCase& c = GetParam();
    DesktopStore store(files.platform, &files.log, kBothOptions, "MemoDB", c.file, c.folder, 0);
    EXPECT_EQ(store.FilePath(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DesktopStorePath,
    ::testing::Values(PathCase{"folder without backslash, empty name", "C:\\User", "", "C:\\User\\GenericDB.DAT"},
                      PathCase{"folder without backslash, no name", "C:\\User", nullptr, "C:\\User\\GenericDB.DAT"},
                      PathCase{"folder with backslash and name", "C:\\User\\", "Memo.DAT", "C:\\User\\Memo.DAT"},
                      PathCase{"no folder", nullptr, "Memo.DAT", "Memo.DAT"},
                      PathCase{"empty folder", "", "Memo.DAT", "Memo.DAT"},
                      PathCase{"nothing", nullptr, nullptr, ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return test::WordsName(info.param.name); });

TEST_F(DesktopStoreTest, AFolderEndingInADoubleByteCharacterGetsItsBackslash) {
    // 0x81 0x5C is one character whose trail byte is a backslash.
    test::DoubleByteCodePage codePage;
    Platform platform = files.platform;
    platform.codePage = &codePage;
    DesktopStore store(platform, &files.log, kBothOptions, "MemoDB", "Memo.DAT", "C:\\\x81\x5C", 0);
    EXPECT_EQ(store.FilePath(), "C:\\\x81\x5C\\Memo.DAT");
}

TEST_F(DesktopStoreTest, WithoutAPathNothingLoads) {
    DesktopStore store(files.platform, &files.log, kBothOptions, "MemoDB", nullptr, nullptr, 0);
    EXPECT_EQ(store.Open(0), kStoreCannotOpenFile);
    EXPECT_EQ(store.LoadFile(), kStoreNoFileName);
}

TEST_F(DesktopStoreTest, OpenModes) {
    auto store = MakeStore(0);
    EXPECT_EQ(store->Open(0), kStoreCannotOpenFile) << "reading needs the file";
    EXPECT_EQ(store->Open(1), kStoreCannotOpenFile) << "so does writing";
    EXPECT_EQ(store->Open(7), kStoreCannotOpenFile);
    EXPECT_FALSE(files.Exists(kFile));
    EXPECT_EQ(store->Open(2), 0) << "reading and writing creates it";
    store->CloseFile(0);
    EXPECT_EQ(files.Read(kFile), "");
    files.Write(kFile, ThreeRecords());
    EXPECT_EQ(store->Open(2), 0);
    store->CloseFile(0);
    EXPECT_EQ(files.Read(kFile), Bytes(ThreeRecords()));
    EXPECT_EQ(store->Open(3), 0);
    store->CloseFile(0);
    EXPECT_EQ(files.Read(kFile), "") << "mode 3 empties it";
}

TEST_F(DesktopStoreTest, AFastOrSlowSynchronisationWithoutTheFileGets4387) {
    EXPECT_EQ(MakeStore(0)->OpenForSync(), kStoreFirstSync);
    EXPECT_EQ(MakeStore(1)->OpenForSync(), kStoreFirstSync);
    EXPECT_EQ(MakeStore(3)->OpenForSync(), kStoreCannotOpenFile) << "a copy to the handheld needs the file";
    EXPECT_EQ(MakeStore(8)->OpenForSync(), kStoreBadSyncType);
    EXPECT_EQ(MakeStore(6)->OpenForSync(), 0);
    EXPECT_FALSE(files.Exists(kFile));
}

TEST_F(DesktopStoreTest, AFileThatExistsButCannotBeOpenedIsNoFirstSynchronisation) {
    files.Write(kFile, ThreeRecords());
    std::unique_ptr<BinaryFile> holder = files.platform.files->Open(files.Path(kFile).c_str(), OpenMode::kRead);
    ASSERT_TRUE(holder);
    EXPECT_EQ(MakeStore(0)->OpenForSync(), kStoreCannotOpenFile);
}

class DesktopCopyToDesktop : public DesktopStoreTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DesktopCopyToDesktop, LeavesTheFileUntouchedUntilTheSave) {
    const std::vector<uint8_t> old = ThreeRecords();
    files.Write(kFile, old);
    {
        auto store = MakeStore(GetParam());
        ASSERT_EQ(store->OpenForSync(), 0);
        EXPECT_EQ(store->IsDirty(), 1);
        ASSERT_EQ(store->LoadForSync(), 0);
        EXPECT_TRUE(Ids(*store).empty()) << "the old file is not read";
        EXPECT_EQ(files.Read(kFile), Bytes(old)) << "nor emptied";
        // The run ends before its save (the handheld cannot be read).
    }
    EXPECT_EQ(files.Read(kFile), Bytes(old));

    auto store = MakeStore(GetParam());
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->LoadForSync(), 0);
    ASSERT_EQ(store->SetDatabaseInfo("MemoDB", 0, 0, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(store->FinishSync(), 0);
    DesktopFileContents expected;
    expected.header.SetDatabaseInfo("MemoDB", 0, 0, 0, 0, 0, 0, 0, 0);
    std::vector<uint8_t> image;
    ASSERT_EQ(WriteDesktopFile(expected, &image), 0);
    EXPECT_EQ(files.Read(kFile), Bytes(image)) << "rewritten though no record was added";
}

INSTANTIATE_TEST_SUITE_P(Types, DesktopCopyToDesktop, ::testing::Values(2, 5),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Type" + std::to_string(info.param);
                         });

TEST_F(DesktopStoreTest, LoadForSyncReadsTheFileOnce) {
    files.Write(kFile, ThreeRecords());
    FaultFileSystem counting(&files.memory);
    Platform platform = files.platform;
    platform.files = &counting;
    DesktopStore store(platform, &files.log, kBothOptions, "MemoDB", kFile, files.folder.c_str(), 1);
    ASSERT_EQ(store.OpenForSync(), 0);
    ASSERT_EQ(store.LoadForSync(), 0);
    ASSERT_EQ(store.LoadForSync(), 0);
    EXPECT_EQ(counting.Calls(FileOperation::kOpen), 1);
    EXPECT_EQ(Ids(store), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(store.IsDirty(), 0) << "loading is no change";
}

class DesktopNoSave : public DesktopStoreTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DesktopNoSave, FinishSyncWritesNothingEvenWhenRecordsChanged) {
    files.Write(kFile, ThreeRecords());
    auto store = Loaded(GetParam());
    SyncRecord added = MakeRecord(files.platform, 9, 1, "new");
    ASSERT_EQ(store->AddRecord(added), 0);
    EXPECT_EQ(store->IsDirty(), 1);
    EXPECT_EQ(store->FinishSync(), 0);
    EXPECT_EQ(files.Read(kFile), Bytes(ThreeRecords()));
    EXPECT_EQ(files.Files(), (std::vector<std::string>{kFile}));
}

INSTANTIATE_TEST_SUITE_P(Types, DesktopNoSave, ::testing::Values(4, 7),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Type" + std::to_string(info.param);
                         });

TEST_F(DesktopStoreTest, TwoRecordsSaveAsTheFileFormatWritesThem) {
    auto store = MakeStore(2);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->SetDatabaseInfo("MemoDB", 0x0008, 0x44415441, 0x6D656D6F, 0x10003, 1, 2, 3, 4), 0);
    SyncRecord first = MakeRecord(files.platform, 10, 2, "abc");
    SyncRecord second = MakeRecord(files.platform, 11, 2, "");
    ASSERT_EQ(store->AddRecord(first), 0);
    ASSERT_EQ(store->AddRecord(second), 0);
    ASSERT_EQ(store->FinishSync(), 0);

    DesktopFileContents expected;
    expected.header.SetDatabaseInfo("MemoDB", 0x0008, 0x44415441, 0x6D656D6F, 0x10003, 1, 2, 3, 4);
    expected.records.push_back(MakeRecord(files.platform, 10, 2, "abc"));
    expected.records.push_back(MakeRecord(files.platform, 11, 2, ""));
    std::vector<uint8_t> image;
    ASSERT_EQ(WriteDesktopFile(expected, &image), 0);
    const std::string written = files.Read(kFile);
    EXPECT_EQ(written, Bytes(image));
    ASSERT_EQ(written.size(), 84u + 43u + 40u);
    EXPECT_EQ(GetLittle32(reinterpret_cast<const uint8_t*>(&written[72])), 2u);
    EXPECT_EQ(store->IsDirty(), 0);
}

TEST_F(DesktopStoreTest, RecordsInSlots0And5SaveAsTwoAndLoadIntoSlots0And1) {
    auto store = MakeStore(2);
    ASSERT_EQ(store->OpenForSync(), 0);
    ASSERT_EQ(store->SetDatabaseInfo("MemoDB", 0, 0, 0, 0, 0, 0, 0, 0), 0);
    for (uint32_t id = 1; id <= 6; ++id) {
        SyncRecord record = MakeRecord(files.platform, id, 0, "x");
        ASSERT_EQ(store->AddRecord(record), 0);
    }
    for (uint32_t id = 2; id <= 5; ++id) {
        SyncRecord record = MakeRecord(files.platform, id, 0, "");
        ASSERT_EQ(store->DeleteRecord(record), 0);
    }
    ASSERT_EQ(store->FinishSync(), 0);
    auto loaded = Loaded(0);
    SyncRecord record(files.platform);
    ASSERT_EQ(loaded->ReadRecordById(6, record, 0), 0);
    EXPECT_EQ(record.GetIndex(), 1u);
    EXPECT_EQ(Ids(*loaded), (std::vector<uint32_t>{1, 6}));
}

TEST_F(DesktopStoreTest, StatusBitsAreReadAndThePrivateBitIsWrittenBack) {
    DesktopImage image;
    image.Header(1).Record(5, 0x13, 2, "abc");
    files.Write(kFile, image.bytes);
    auto store = Loaded(0);
    SyncRecord record(files.platform);
    ASSERT_EQ(store->ReadRecordById(5, record, 0), 0);
    EXPECT_TRUE(record.IsModified());
    EXPECT_TRUE(record.IsDeleted());
    EXPECT_EQ(record.IsPrivate(), 0x10);
    ASSERT_EQ(store->FinishSync(), 0) << "clearing the status changed the store";
    const std::string written = files.Read(kFile);
    ASSERT_EQ(written.size(), 84u + 43u);
    EXPECT_EQ(GetLittle16(reinterpret_cast<const uint8_t*>(&written[84 + 24])), 0x10);
}

TEST_F(DesktopStoreTest, AnEmptyFileLoadsAsAnEmptyStoreAndIsNotRewritten) {
    files.Write(kFile, {});
    auto store = Loaded(0);
    ASSERT_NE(store->Header(), nullptr);
    EXPECT_EQ(store->Header()->HeaderSize(), 84u);
    EXPECT_EQ(store->Header()->HeaderVersion(), 0);
    EXPECT_TRUE(Ids(*store).empty());
    EXPECT_EQ(store->FinishSync(), 0);
    EXPECT_EQ(files.Read(kFile), "");
    EXPECT_EQ(files.Files(), (std::vector<std::string>{kFile}));
}

struct BadFileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    std::vector<uint32_t> kept;  // the records loaded before the failure
};

class DesktopBadFile : public DesktopStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(DesktopBadFile, FailsCleanlyKeepingWhatWasReadAndTheFile) {
    const BadFileCase& c = GetParam();
    files.Write(kFile, c.bytes);
    {
        auto store = MakeStore(1);
        ASSERT_EQ(store->OpenForSync(), 0);
        EXPECT_EQ(store->LoadForSync(), c.result);
        EXPECT_EQ(Ids(*store), c.kept);
    }
    EXPECT_EQ(files.Read(kFile), Bytes(c.bytes));
}

std::vector<uint8_t> LastRecordCutShort() {
    std::vector<uint8_t> bytes = ThreeRecords();
    bytes.resize(bytes.size() - 2);
    return bytes;
}

// Three records behind a header that announces one.
std::vector<uint8_t> OneOfThreeAnnounced() {
    std::vector<uint8_t> bytes = ThreeRecords();
    PutLittle32(&bytes[72], 1);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DesktopBadFile,
    ::testing::Values(BadFileCase{"fifty bytes", std::vector<uint8_t>(50, 0), kStoreBadHeader, {}},
                      BadFileCase{"last record cut short", LastRecordCutShort(), kStoreReadShort, {1, 2}},
                      BadFileCase{"one of three records announced", OneOfThreeAnnounced(), kStoreBadHeader, {1}}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return test::WordsName(info.param.name); });

TEST_F(DesktopStoreTest, AHeaderAnnouncingMoreRecordsThanFollowEndsWithWhatIsThere) {
    // Three announced, two present, with room for a third head: the third
    // head cannot be read.
    DesktopImage image;
    image.Header(3).Record(1, 0, 0, std::string(40, 'a')).Record(2, 0, 0, "b");
    files.Write(kFile, image.bytes);
    auto store = MakeStore(1);
    ASSERT_EQ(store->OpenForSync(), 0);
    EXPECT_EQ(store->LoadForSync(), kStoreBadRecordHeader);
    EXPECT_EQ(Ids(*store), (std::vector<uint32_t>{1, 2}));
}

TEST_F(DesktopStoreTest, LoadedRecordsAreMarkedInASlowSynchronisationOnly) {
    files.Write(kFile, ThreeRecords());
    auto slow = Loaded(1);
    SyncRecord record(files.platform);
    ASSERT_EQ(slow->ReadRecordById(2, record, 0), 0);
    EXPECT_TRUE(record.IsMarked()) << "the copy keeps the mark";
    std::vector<uint32_t> marked;
    for (int32_t result = slow->ReadFirstMarkedRecord(record); result == 0; result = slow->ReadNextRecord(record))
        marked.push_back(record.GetId());
    EXPECT_EQ(marked, (std::vector<uint32_t>{1, 3})) << "the record read by id lost its mark";

    auto fast = Loaded(0);
    EXPECT_EQ(fast->ReadFirstMarkedRecord(record), kStoreNoRecord);
}

TEST_F(DesktopStoreTest, DeleteByIdOrByIndex) {
    files.Write(kFile, ThreeRecords());
    auto store = Loaded(0);
    SyncRecord byIndex(files.platform);
    byIndex.SetId(0);
    byIndex.SetIndex(1);
    ASSERT_EQ(store->DeleteRecord(byIndex), 0);
    SyncRecord unknown = MakeRecord(files.platform, 77, 0, "");
    EXPECT_EQ(store->DeleteRecord(unknown), kStoreRecordNotInStore);
    EXPECT_EQ(store->DeleteRecord(byIndex), kStoreRecordNotInStore) << "the slot is empty now";
    EXPECT_EQ(Ids(*store), (std::vector<uint32_t>{1, 3}));
    uint32_t count = 0;
    ASSERT_EQ(store->GetRecordCount(&count), 0);
    EXPECT_EQ(count, 2u);
}

TEST_F(DesktopStoreTest, DeleteAndModifyActOnTheRecordTheCallerHolds) {
    // Two records with id 5: a new one that was given the id of an older
    // one, which the same pass deletes.
    DesktopImage image;
    image.Header(3).Record(5, 0, 0, "new").Record(6, 0, 0, "other").Record(5, 0, 0, "old");
    files.Write(kFile, image.bytes);
    auto store = Loaded(0);
    std::vector<SyncRecord> read;
    SyncRecord record(files.platform);
    for (int32_t result = store->ReadFirstRecord(record); result == 0; result = store->ReadNextRecord(record))
        read.push_back(record);
    ASSERT_EQ(read.size(), 3u);
    SyncRecord older = read[2];
    EXPECT_EQ(test::DataText(older), "old");

    older.SetData(7, "changed");
    ASSERT_EQ(store->ModifyRecord(older), 0);
    ASSERT_EQ(store->ReadRecordAtPosition(0, record), 0);
    EXPECT_EQ(test::DataText(record), "new");
    ASSERT_EQ(store->ReadRecordAtPosition(2, record), 0);
    EXPECT_EQ(test::DataText(record), "changed");

    ASSERT_EQ(store->DeleteRecord(older), 0);
    EXPECT_EQ(store->DeleteRecord(older), 0) << "its slot is empty: the id finds the other one";
    EXPECT_EQ(store->DeleteRecord(older), kStoreRecordNotInStore);
    EXPECT_EQ(Ids(*store), (std::vector<uint32_t>{6}));
}

TEST_F(DesktopStoreTest, ARecordWhoseIndexNamesAnotherRecordIsFoundById) {
    DesktopImage image;
    image.Header(3).Record(5, 0, 0, "first").Record(6, 0, 0, "other").Record(5, 0, 0, "second");
    files.Write(kFile, image.bytes);
    auto store = Loaded(0);
    // Indexes from elsewhere (the handheld's): one naming the record with
    // id 6, one beyond the file.
    for (uint32_t index : {1u, 40u}) {
        SyncRecord fromHandheld = MakeRecord(files.platform, 5, 0, "handheld");
        fromHandheld.SetIndex(index);
        ASSERT_EQ(store->ModifyRecord(fromHandheld), 0) << index;
        ASSERT_EQ(store->DeleteRecord(fromHandheld), 0) << index;
    }
    EXPECT_EQ(Ids(*store), (std::vector<uint32_t>{6}));
    SyncRecord record(files.platform);
    ASSERT_EQ(store->ReadRecordById(6, record, 0), 0);
    EXPECT_EQ(test::DataText(record), "other");
}

TEST_F(DesktopStoreTest, ModifyAndReplaceKeepTheSlotAndClearStatus) {
    files.Write(kFile, ThreeRecords());
    auto store = Loaded(1);
    SyncRecord incoming = MakeRecord(files.platform, 3, 5, "changed");
    incoming.SetIndex(40);  // where the handheld keeps it
    incoming.SetModified(1);
    ASSERT_EQ(store->ModifyRecord(incoming), 0);
    SyncRecord record(files.platform);
    ASSERT_EQ(store->ReadRecordById(3, record, 0), 0);
    EXPECT_EQ(record.GetIndex(), 2u);
    EXPECT_EQ(test::DataText(record), "changed");
    EXPECT_EQ(record.HasStatus(), 0);
    EXPECT_FALSE(record.IsMarked());

    SyncRecord renumbered = MakeRecord(files.platform, 30, 5, "new id");
    EXPECT_EQ(store->ReplaceRecordAt(-1, renumbered), kStoreRecordNotInStore);
    EXPECT_EQ(store->ReplaceRecordAt(3, renumbered), kStoreRecordNotInStore);
    ASSERT_EQ(store->ReplaceRecordAt(2, renumbered), 0);
    EXPECT_EQ(store->ReadRecordById(3, record, 0), kStoreNoRecord);
    ASSERT_EQ(store->ReadRecordById(30, record, 0), 0);
    EXPECT_EQ(record.GetIndex(), 2u);
    SyncRecord missing = MakeRecord(files.platform, 99, 0, "");
    EXPECT_EQ(store->ModifyRecord(missing), kStoreRecordNotInStore);
}

TEST_F(DesktopStoreTest, RemovingACategoryMovesOrDeletesItsRecords) {
    files.Write(kFile, ThreeRecords());
    auto moved = Loaded(0);
    ASSERT_EQ(moved->RemoveCategory(3, 1), 0);
    SyncRecord record(files.platform);
    for (uint32_t id : {2u, 3u}) {
        ASSERT_EQ(moved->ReadRecordById(id, record, 0), 0);
        EXPECT_EQ(record.GetCategory(), 0);
        EXPECT_TRUE(record.IsModified());
    }
    auto removed = Loaded(0);
    ASSERT_EQ(removed->RemoveCategory(3, 0), 0);
    EXPECT_EQ(Ids(*removed), (std::vector<uint32_t>{1}));
    EXPECT_EQ(removed->IsDirty(), 1);

    auto refused = Loaded(0);
    EXPECT_EQ(refused->ChangeCategory(16, 0), kStoreBadCategory);
    EXPECT_EQ(refused->ChangeCategory(3, 16), kStoreBadCategory);
    EXPECT_EQ(refused->RemoveCategory(16, 1), kStoreBadCategory);
    EXPECT_EQ(refused->IsDirty(), 0) << "nothing changed";
}

TEST_F(DesktopStoreTest, PurgeAndAddedRecords) {
    DesktopImage image;
    image.Header(3).Record(1, 0x02, 0, "gone").Record(2, 0x08, 0, "added").Record(3, 0, 0, "kept");
    files.Write(kFile, image.bytes);
    auto store = Loaded(0);
    SyncRecord record(files.platform);
    ASSERT_EQ(store->ReadFirstAddedRecord(record), 0);
    EXPECT_EQ(test::DataText(record), "added");
    EXPECT_EQ(record.GetId(), 0u) << "a record added on the desktop carries no handheld id";
    ASSERT_EQ(store->PurgeDeletedRecords(), 0);
    EXPECT_EQ(Ids(*store), (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(store->IsDirty(), 1);
}

TEST_F(DesktopStoreTest, ApplicationDataMakesItsBlockAndMarksTheStoreChanged) {
    files.Write(kFile, {});
    auto store = Loaded(0);
    ASSERT_EQ(store->SetAppData(10, "0123456789"), 0);
    ASSERT_NE(store->AppInfoBlock(), nullptr);
    EXPECT_EQ(store->AppInfoBlock()->BlockSize(), 56u + 286u);
    EXPECT_EQ(store->AppInfoBlock()->DataLength(), 286u);
    EXPECT_EQ(store->AppInfoBlock()->DataOffset(), 56u);
    EXPECT_EQ(store->HasAppData(), 1);
    ASSERT_EQ(store->AppDataLength(), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(store->AppData()), 10), "0123456789");
    EXPECT_EQ(store->IsDirty(), 1);
    ASSERT_EQ(store->FinishSync(), 0);
    const std::string written = files.Read(kFile);
    ASSERT_EQ(written.size(), 84u + 342u) << "the data reached the file";
    EXPECT_EQ(written.substr(84 + 56 + 276, 10), "0123456789");
}

TEST_F(DesktopStoreTest, ApplicationDataIsCopiedOutOnlyWhenItFits) {
    files.Write(kFile, {});
    auto store = Loaded(0);
    char copy[16] = {};
    uint32_t length = 7;
    EXPECT_EQ(store->GetAppData(copy, &length), 0) << "no data, nothing to copy";
    EXPECT_EQ(length, 7u);

    ASSERT_EQ(store->SetAppData(10, "0123456789"), 0);
    EXPECT_EQ(store->GetAppData(copy, nullptr), kStoreMissingArgument);
    length = 9;
    EXPECT_EQ(store->GetAppData(copy, &length), kResultBufferTooSmall);
    EXPECT_EQ(length, 10u) << "the needed length goes back";
    EXPECT_EQ(copy[0], 0) << "nothing copied into the short room";
    EXPECT_EQ(store->GetAppData(nullptr, &length), kStoreMissingArgument);
    length = sizeof copy;
    ASSERT_EQ(store->GetAppData(copy, &length), 0);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(std::string(copy, 10), "0123456789");
}

// A desktop store that can be handed a category table, as a category
// reconciliation leaves one.
class CategoriesStore : public DesktopStore {
public:
    using DesktopStore::DesktopStore;
    void Give(CategoryTable* table) {
        delete categories;
        categories = table;
    }
};

TEST_F(DesktopStoreTest, StoreCategoriesMakesThe332ByteBlock) {
    files.Write(kFile, {});
    CategoriesStore store(files.platform, &files.log, kBothOptions, "MemoDB", kFile, files.folder.c_str(), 0);
    ASSERT_EQ(store.OpenForSync(), 0);
    ASSERT_EQ(store.LoadForSync(), 0);
    EXPECT_EQ(store.ReadAppInfo(), kStoreNoCategoryData);
    CategoryTable* table = new CategoryTable(files.platform);
    CategoryEntry unfiled(files.platform);
    unfiled.SetIndex(0);
    unfiled.SetId(0);
    unfiled.SetName("Unfiled");
    ASSERT_EQ(table->Insert(unfiled), 0);
    table->SetChanged(1);
    store.Give(table);
    ASSERT_EQ(store.WriteAppInfo(), 0);
    const DesktopInfoBlock* block = store.AppInfoBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->BlockSize(), 332u);
    EXPECT_EQ(block->Tag(), 0x1002);
    EXPECT_EQ(block->Capacity(), 276u);
    EXPECT_EQ(block->DataLength(), 276u);
    EXPECT_EQ(block->CarriedValue(), 0u);
    EXPECT_EQ(block->Name(), "MemoDB");
    ASSERT_EQ(store.FinishSync(), 0);
    const std::string written = files.Read(kFile);
    EXPECT_EQ(GetLittle32(reinterpret_cast<const uint8_t*>(&written[76])), 332u);
    EXPECT_EQ(written.substr(84 + 58, 7), "Unfiled");

    auto reloaded = Loaded(0);
    ASSERT_EQ(reloaded->ReadAppInfo(), 0);
    ASSERT_NE(reloaded->GetCategories(), nullptr);
    EXPECT_STREQ(reloaded->GetCategories()->EntryAt(0)->NamePointer(), "Unfiled");
    EXPECT_EQ(reloaded->HasAppData(), 0);
}

TEST_F(DesktopStoreTest, BlocksTravelThroughDescriptors) {
    auto store = MakeStore(0);
    BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    EXPECT_EQ(store->GetAppInfo(&block), kStoreNoAppInfo);
    EXPECT_EQ(store->GetSortInfo(&block), kStoreNoSortInfo);

    std::vector<uint8_t> data(300, 0x5A);
    std::strcpy(block.name, "MemoDB");
    block.size = 300;
    block.bytesUsed = 300;
    block.data = data.data();
    block.carried = 0x12345678;
    ASSERT_EQ(store->SetAppInfo(&block), 0);
    EXPECT_EQ(store->IsDirty(), 1);
    EXPECT_EQ(store->AppInfoBlock()->BlockSize(), 356u);

    std::vector<uint8_t> out(100, 0);
    BlockDescriptor small;
    std::memset(&small, 0, sizeof small);
    small.size = 100;
    small.data = out.data();
    EXPECT_EQ(store->GetAppInfo(&small), kResultBufferTooSmall);
    EXPECT_EQ(small.bytesUsed, 300);
    std::vector<uint8_t> room(300, 0);
    small.size = 300;
    small.data = room.data();
    ASSERT_EQ(store->GetAppInfo(&small), 0);
    EXPECT_EQ(room, data);
    EXPECT_EQ(small.carried, 0x12345678u);
    EXPECT_STREQ(small.name, "MemoDB");
    // A copy of the packed field: a reference to it would be misaligned.
    EXPECT_EQ(static_cast<uint8_t*>(block.data), data.data()) << "the caller's buffer stays the caller's";
}

TEST_F(DesktopStoreTest, RemapCategoriesMovesRecordsByTheTable) {
    files.Write(kFile, ThreeRecords());
    auto store = Loaded(0);
    EXPECT_EQ(store->RemapCategories(nullptr), kStoreMissingArgument);
    int32_t table[16];
    for (int32_t& entry : table) entry = -1;
    table[3] = 7;
    ASSERT_EQ(store->RemapCategories(table), 0);
    SyncRecord record(files.platform);
    ASSERT_EQ(store->ReadRecordById(2, record, 0), 0);
    EXPECT_EQ(record.GetCategory(), 7);
    EXPECT_TRUE(record.IsModified());
    ASSERT_EQ(store->ReadRecordById(1, record, 0), 0);
    EXPECT_EQ(record.GetCategory(), 0);
    EXPECT_FALSE(record.IsModified());
}

// The count-down loop over a save: the nth call of one kind fails (once, or
// from then on), for n = 1, 2, ... until a save completes. Every failed
// save leaves the old file byte for byte, no temporary file, and one log
// entry; the completed one writes exactly what a save without faults
// writes.
struct FaultCase {
    bool onDisk;
    FileOperation operation;
    FaultRepeat repeat;
};

class DesktopSaveFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    DesktopSaveFaults() : fault(GetParam().onDisk ? DefaultFileSystem() : &memory) {}

    std::string Folder() const { return GetParam().onDisk ? disk.hostFolder() : test::kMemoryUserFolder; }

    // A slow synchronisation of the old file that changes one record, adds
    // one, adds two large ones (so that the file goes out in more than one
    // piece) and sets application data; the fault is armed just before the
    // save.
    int32_t Run(StoreFiles& files, int n) {
        DesktopStore store(files.platform, &files.log, kBothOptions, "MemoDB", kFile, files.folder.c_str(), 1);
        EXPECT_EQ(store.OpenForSync(), 0);
        EXPECT_EQ(store.LoadForSync(), 0);
        SyncRecord changed = MakeRecord(files.platform, 2, 3, "changed");
        EXPECT_EQ(store.ModifyRecord(changed), 0);
        for (char fill : {'x', 'y'}) {
            SyncRecord large = MakeRecord(files.platform, 0, 2, std::string(40000, fill));
            EXPECT_EQ(store.AddRecord(large), 0);
        }
        SyncRecord added = MakeRecord(files.platform, 0, 1, "added");
        EXPECT_EQ(store.AddRecord(added), 0);
        EXPECT_EQ(store.SetAppData(4, "data"), 0);
        if (n > 0) fault.FailCall(GetParam().operation, n, GetParam().repeat);
        const int32_t result = store.FinishSync();
        fault.ClearFaults();
        return result;
    }

    test::TempDir disk;
    MemoryFileSystem memory;
    FaultFileSystem fault;
};

TEST_P(DesktopSaveFaults, EveryFailedSaveLeavesTheOldFile) {
    StoreFiles files(&fault, Folder());
    const std::string old = Bytes(ThreeRecords());
    files.Write(kFile, ThreeRecords());
    ASSERT_EQ(Run(files, 0), 0);
    const std::string expected = files.Read(kFile);
    ASSERT_NE(expected, old);

    int failures = 0;
    for (int n = 1; n < 50; ++n) {
        files.Write(kFile, ThreeRecords());
        files.simLog.Clear();
        const int32_t result = Run(files, n);
        if (result == 0) {
            EXPECT_EQ(files.Read(kFile), expected) << "save completed at call " << n;
            break;
        }
        ++failures;
        EXPECT_EQ(result, kStoreWriteFailed) << "call " << n;
        EXPECT_EQ(files.Read(kFile), old) << "call " << n;
        EXPECT_EQ(files.Files(), (std::vector<std::string>{kFile})) << "call " << n;
        EXPECT_EQ(files.Entries(),
                  (std::vector<SimLogEntry>{{" -- Could not save the local database. Error Code 1120", 17}}))
            << "call " << n;
    }
    EXPECT_GE(failures, 1);
    if (GetParam().operation == FileOperation::kWrite) {
        EXPECT_GE(failures, 2) << "each piece of the file fails on its own";
    }
}

TEST_P(DesktopSaveFaults, AFullDiskLeavesTheOldFile) {
    StoreFiles files(&fault, Folder());
    files.Write(kFile, ThreeRecords());
    for (uint64_t room : {0u, 1u, 84u, 100u, 300u}) {
        files.Write(kFile, ThreeRecords());
        DesktopStore store(files.platform, &files.log, kBothOptions, "MemoDB", kFile, files.folder.c_str(), 1);
        ASSERT_EQ(store.OpenForSync(), 0);
        ASSERT_EQ(store.LoadForSync(), 0);
        ASSERT_EQ(store.SetAppData(400, std::string(400, 'z').c_str()), 0);
        fault.FailWritesAfter(room);
        EXPECT_EQ(store.FinishSync(), kStoreWriteFailed) << room;
        fault.ClearFaults();
        EXPECT_EQ(files.Read(kFile), Bytes(ThreeRecords())) << room;
        EXPECT_EQ(files.Files(), (std::vector<std::string>{kFile})) << room;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, DesktopSaveFaults,
    ::testing::Values(FaultCase{false, FileOperation::kWrite, FaultRepeat::kOnce},
                      FaultCase{false, FileOperation::kWrite, FaultRepeat::kFromThenOn},
                      FaultCase{false, FileOperation::kOpen, FaultRepeat::kOnce},
                      FaultCase{false, FileOperation::kClose, FaultRepeat::kOnce},
                      FaultCase{false, FileOperation::kRename, FaultRepeat::kOnce},
                      FaultCase{true, FileOperation::kWrite, FaultRepeat::kOnce},
                      FaultCase{true, FileOperation::kWrite, FaultRepeat::kFromThenOn},
                      FaultCase{true, FileOperation::kOpen, FaultRepeat::kOnce},
                      FaultCase{true, FileOperation::kRename, FaultRepeat::kOnce}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        return std::string(info.param.onDisk ? "Disk" : "Memory") +
               test::WordsName(FileOperationName(info.param.operation)) +
               (info.param.repeat == FaultRepeat::kOnce ? "Once" : "FromThenOn");
    });

}  // namespace
}  // namespace zov
