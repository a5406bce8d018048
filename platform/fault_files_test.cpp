// The fault-injecting decorator, and the count-down fault loops that it
// exists for: an atomic replacement and a copy failed at every step of every
// kind leave the old file byte for byte, on the disk and in memory.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "platform/fault_files.h"
#include "platform/files_test_support.h"

namespace zov {
namespace {

using test::FileLayer;

TEST(FaultFileSystem, CountsEveryCallByKind) {
    MemoryFileSystem memory;
    FaultFileSystem files(&memory);
    ASSERT_TRUE(ReplaceWholeFile(files, "a.dat", "bytes"));
    std::string read;
    ASSERT_TRUE(ReadWholeFile(files, "a.dat", &read));
    EXPECT_TRUE(files.FileExists("a.dat"));
    EXPECT_EQ(files.Calls(FileOperation::kOpen), 2);   // the temporary file, the read
    EXPECT_EQ(files.Calls(FileOperation::kWrite), 1);
    EXPECT_EQ(files.Calls(FileOperation::kRead), 1);
    EXPECT_EQ(files.Calls(FileOperation::kClose), 2);
    EXPECT_EQ(files.Calls(FileOperation::kRename), 1);
    EXPECT_EQ(files.Calls(FileOperation::kRemove), 0);
    EXPECT_EQ(files.Calls(FileOperation::kSync), 2);  // the temporary file's data, then its folder
    EXPECT_EQ(files.Calls(FileOperation::kQuery), 1);
    EXPECT_EQ(files.FaultsInjected(), 0);
    files.ResetCounts();
    EXPECT_EQ(files.Calls(FileOperation::kOpen), 0);
}

struct RepeatCase {
    const char* name;
    FaultRepeat repeat;
    std::vector<bool> opens;  // whether each of five opens succeeds, with the fault at the second
};

class FaultRepeatTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(FaultRepeatTest, FailsTheChosenCallOnceOrFromThenOn) {
    MemoryFileSystem memory;
    FaultFileSystem files(&memory);
    ASSERT_TRUE(files.Open("x", OpenMode::kReadWriteNew));  // before the fault is set
    files.FailCall(FileOperation::kOpen, 2, GetParam().repeat);
    std::vector<bool> opens;
    for (int i = 0; i < 5; ++i) opens.push_back(files.Open("x", OpenMode::kReadWrite) != nullptr);
    EXPECT_EQ(opens, GetParam().opens);
    EXPECT_EQ(files.Calls(FileOperation::kOpen), 6);
    files.ClearFaults();
    EXPECT_TRUE(files.Open("x", OpenMode::kRead));
}

INSTANTIATE_TEST_SUITE_P(Repeats, FaultRepeatTest,
                         ::testing::Values(RepeatCase{"Once", FaultRepeat::kOnce, {true, false, true, true, true}},
                                           RepeatCase{"FromThenOn", FaultRepeat::kFromThenOn,
                                                      {true, false, false, false, false}}),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

TEST(FaultFileSystem, AStopLetsTheFirstOperationsHappenAndFailsEveryLaterOne) {
    MemoryFileSystem memory;
    FaultFileSystem files(&memory);
    int stops = 0;
    files.StopAfter(2, [&] { ++stops; });
    EXPECT_TRUE(files.CreateFolder("d"));
    std::unique_ptr<BinaryFile> file = files.Open("d/a", OpenMode::kReadWriteNew);
    ASSERT_TRUE(file);
    EXPECT_FALSE(files.Stopped());
    EXPECT_FALSE(file->Write("x", 1));
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(files.Stopped());
    EXPECT_FALSE(files.FolderExists("d"));
    file.reset();  // still released below
    EXPECT_EQ(stops, 1);
    files.ClearFaults();
    EXPECT_FALSE(files.Stopped());
    EXPECT_TRUE(ReplaceWholeFile(files, "d/a", "y"));
}

// What a power cut keeps of each way a file changes.
TEST(MemoryFileSystem, APowerCutKeepsOnlyWhatWasSynced) {
    MemoryFileSystem memory;
    ASSERT_TRUE(memory.CreateFolder("d"));
    ASSERT_TRUE(ReplaceWholeFile(memory, "d/replaced", "old"));
    ASSERT_TRUE(ReplaceWholeFile(memory, "d/removed", "kept"));
    ASSERT_TRUE(ReplaceWholeFile(memory, "d/renamed", "moved"));
    ASSERT_TRUE(ReplaceWholeFile(memory, "d/synced", "synced"));

    ASSERT_TRUE(ReplaceWholeFile(memory, "d/replaced", "new"));  // synced, renamed, folder synced
    std::unique_ptr<BinaryFile> unsynced = memory.Open("d/synced", OpenMode::kReadWrite);
    ASSERT_TRUE(unsynced && unsynced->Seek(6) && unsynced->Write(" and more", 9));
    ASSERT_TRUE(unsynced->Close());
    ASSERT_TRUE(memory.RemoveFile("d/removed"));
    ASSERT_TRUE(memory.Rename("d/renamed", "d/elsewhere", false));
    std::unique_ptr<BinaryFile> fresh = memory.Open("d/fresh", OpenMode::kReadWriteNew);  // held open
    ASSERT_TRUE(fresh && fresh->Write("data", 4) && fresh->Sync());

    memory.CutPower();
    std::vector<std::string> names;
    ASSERT_TRUE(memory.ListFolder("d", &names));
    EXPECT_EQ(names, (std::vector<std::string>{"removed", "renamed", "replaced", "synced"}));
    const std::pair<const char*, const char*> kBytes[] = {
        {"d/replaced", "new"}, {"d/removed", "kept"}, {"d/renamed", "moved"}, {"d/synced", "synced"}};
    for (const auto& [path, bytes] : kBytes) {
        std::string read;
        EXPECT_TRUE(ReadWholeFile(memory, path, &read)) << path;
        EXPECT_EQ(read, bytes) << path;
    }
    // A handle from before the cut reaches no file any more.
    EXPECT_TRUE(fresh->Write("more", 4));
    EXPECT_FALSE(memory.FileExists("d/fresh"));
    EXPECT_TRUE(memory.SyncFolder("d"));
    EXPECT_TRUE(memory.RemoveFile("d/synced")) << "nothing held open after the cut";
}

TEST(FaultFileSystem, AFullDiskWritesWhatFitsThenFails) {
    MemoryFileSystem memory;
    FaultFileSystem files(&memory);
    std::unique_ptr<BinaryFile> file = files.Open("x", OpenMode::kReadWriteNew);
    ASSERT_TRUE(file);
    files.FailWritesAfter(5);
    EXPECT_TRUE(file->Write("abc", 3));
    EXPECT_FALSE(file->Write("defg", 4));
    EXPECT_FALSE(file->Write("h", 1));
    EXPECT_TRUE(file->Close());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(memory, "x", &bytes));
    EXPECT_EQ(bytes, "abcde");
    EXPECT_EQ(files.FaultsInjected(), 2);
}

TEST(FaultFileSystem, AFailedCloseStillReleasesTheFile) {
    MemoryFileSystem memory;
    FaultFileSystem files(&memory);
    std::unique_ptr<BinaryFile> file = files.Open("x", OpenMode::kReadWriteNew);
    ASSERT_TRUE(file);
    files.FailCall(FileOperation::kClose, 1);
    EXPECT_FALSE(file->Close());
    EXPECT_FALSE(file->Close()) << "the first result again, without a second call";
    EXPECT_EQ(files.Calls(FileOperation::kClose), 1);
    EXPECT_TRUE(memory.Open("x", OpenMode::kRead)) << "released";
}

// --- Count-down fault loops ------------------------------------------------------

const FileOperation kSteps[] = {FileOperation::kOpen, FileOperation::kRead,   FileOperation::kWrite,
                                FileOperation::kClose, FileOperation::kRename, FileOperation::kQuery};

class FaultLoop : public test::FileLayerFixture,
                  public ::testing::TestWithParam<std::tuple<FileLayer, FileOperation, FaultRepeat>> {
protected:
    void SetUp() override { Use(std::get<0>(GetParam())); }

    // Runs `scenario` through a decorator with the fault at call 1, 2, 3 ...
    // of the kind until a run meets no fault; after every run `check` sees
    // whether the scenario reported success. Returns the number of runs.
    int CountDown(const std::function<bool(FileSystem&)>& scenario, const std::function<void(bool)>& check) {
        const FileOperation operation = std::get<1>(GetParam());
        for (int n = 1; n < 1000; ++n) {
            FaultFileSystem faults(files_);
            faults.FailCall(operation, n, std::get<2>(GetParam()));
            const bool succeeded = scenario(faults);
            SCOPED_TRACE(::testing::Message() << FileOperationName(operation) << " fault at call " << n);
            check(succeeded);
            if (faults.FaultsInjected() == 0) {
                EXPECT_TRUE(succeeded) << "without a fault the scenario succeeds";
                return n;
            }
        }
        ADD_FAILURE() << "the scenario never ran without meeting the fault";
        return 0;
    }
};

TEST_P(FaultLoop, AFailedAtomicReplacementLeavesTheOldFile) {
    const std::string old(3000, 'o');
    std::string report;
    for (int i = 0; i < 900; ++i) report += "line\n";  // several writes of the text buffer
    std::string expected;
    for (int i = 0; i < 900; ++i) expected += "line\r\n";
    CountDown(
        [&](FileSystem& files) {
            Put("ZOVDiet.csv", old);
            std::unique_ptr<AtomicTextFile> text = files.OpenAtomicText(Path("ZOVDiet.csv").c_str());
            if (!text) return false;
            for (int i = 0; i < 900; ++i) text->Puts("line\n");
            return text->Commit();
        },
        [&](bool succeeded) {
            EXPECT_EQ(Get("ZOVDiet.csv"), succeeded ? expected : old);
            EXPECT_EQ(Names(), std::vector<std::string>{"ZOVDiet.csv"}) << "no temporary file is left";
        });
}

TEST_P(FaultLoop, AFailedCopyLeavesTheOldBackup) {
    const std::string database(150000, 'd');  // three pieces of the copy
    Put("Memo.DAT", database);
    CountDown(
        [&](FileSystem& files) {
            Put("Memo.BAK", "old backup");
            return files.CopyFile(Path("Memo.DAT").c_str(), Path("Memo.BAK").c_str(), false);
        },
        [&](bool succeeded) {
            EXPECT_EQ(Get("Memo.BAK"), succeeded ? database : "old backup");
            EXPECT_EQ(Get("Memo.DAT"), database);
            EXPECT_EQ(Names(), (std::vector<std::string>{"Memo.BAK", "Memo.DAT"}));
        });
}

INSTANTIATE_TEST_SUITE_P(
    Layers, FaultLoop,
    ::testing::Combine(::testing::Values(FileLayer::kDisk, FileLayer::kMemory), ::testing::ValuesIn(kSteps),
                       ::testing::Values(FaultRepeat::kOnce, FaultRepeat::kFromThenOn)),
    [](const ::testing::TestParamInfo<std::tuple<FileLayer, FileOperation, FaultRepeat>>& info) {
        std::string name = FileOperationName(std::get<1>(info.param));
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        return test::FileLayerName(std::get<0>(info.param)) + name +
               (std::get<2>(info.param) == FaultRepeat::kOnce ? "Once" : "FromThenOn");
    });

class FullDiskLoop : public test::FileLayerFixture, public ::testing::TestWithParam<FileLayer> {
protected:
    void SetUp() override { Use(GetParam()); }
};

TEST_P(FullDiskLoop, AReplacementThatRunsOutOfDiskLeavesTheOldFile) {
    const std::string database = "header" + std::string(70000, 'r');
    for (uint64_t room : {uint64_t{0}, uint64_t{1}, uint64_t{6}, uint64_t{65536}, uint64_t{70005}}) {
        SCOPED_TRACE(::testing::Message() << room << " bytes of room");
        Put("GenericDB.DAT", "old database");
        FaultFileSystem faults(files_);
        faults.FailWritesAfter(room);
        std::unique_ptr<AtomicFile> file = faults.OpenAtomic(Path("GenericDB.DAT").c_str());
        ASSERT_TRUE(file);
        EXPECT_FALSE(file->Write("header", 6) && file->Write(database.data() + 6, database.size() - 6));
        EXPECT_FALSE(file->Commit());
        EXPECT_EQ(Get("GenericDB.DAT"), "old database");
        EXPECT_EQ(Names(), std::vector<std::string>{"GenericDB.DAT"});
    }
    FaultFileSystem faults(files_);
    faults.FailWritesAfter(database.size());
    EXPECT_TRUE(ReplaceWholeFile(faults, Path("GenericDB.DAT").c_str(), database)) << "exactly enough room";
    EXPECT_EQ(Get("GenericDB.DAT"), database);
}

// A failed sync fails the replace and the copy: the data's sync before the
// rename leaves the old file; the folder's after it leaves the new one in
// place, but the write still reports the failure.
TEST_P(FullDiskLoop, AFailedSyncFailsTheReplaceAndTheCopy) {
    const struct {
        int failingSync;
        const char* after;
    } kCases[] = {{1, "old"}, {2, "new"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "sync " << c.failingSync << " fails");
        Put("Memo.DAT", "old");
        Put("Memo.BAK", "old");
        Put("source", "new");
        FaultFileSystem faults(files_);
        faults.FailCall(FileOperation::kSync, c.failingSync);
        EXPECT_FALSE(ReplaceWholeFile(faults, Path("Memo.DAT").c_str(), "new"));
        faults.FailCall(FileOperation::kSync, c.failingSync);
        EXPECT_FALSE(faults.CopyFile(Path("source").c_str(), Path("Memo.BAK").c_str(), false));
        EXPECT_EQ(Get("Memo.DAT"), c.after);
        EXPECT_EQ(Get("Memo.BAK"), c.after);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Memo.BAK", "Memo.DAT", "source"})) << "no temporary file";
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, FullDiskLoop, ::testing::Values(FileLayer::kDisk, FileLayer::kMemory),
                         [](const ::testing::TestParamInfo<FileLayer>& info) {
                             return test::FileLayerName(info.param);
                         });

}  // namespace
}  // namespace zov
