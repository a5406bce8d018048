// Each user's stored actions, on the in-memory file layer: defaults for a
// new user, one line per user, every other line (a damaged one too) kept
// byte for byte and not read, a store that cannot be read refused, and a
// failed write or a power cut leaving the file as it was or as it was to be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/action_store.h"
#include "platform/fault_files.h"
#include "platform/memory_files.h"

namespace zov::host {
namespace {

const char kFolder[] = "desk";
const char kFile[] = "desk/ZOVDietActions.txt";

class ActionStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.CreateFolder(kFolder)); }
    std::string Stored() {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(files, kFile, &bytes));
        return bytes;
    }
    void Store(const std::string& bytes) { ASSERT_TRUE(ReplaceWholeFile(files, kFile, bytes)); }
    static void Next(UserActions* actions) { actions->nextAction = 3; }

    MemoryFileSystem files;
};

TEST_F(ActionStore, ANewUserHasTheReportAndGetsALineAtTheEnd) {
    UserActions actions{6, 6};
    ASSERT_TRUE(LoadUserActions(files, kFolder, "Ann", &actions));
    EXPECT_EQ(actions.defaultAction, 0);
    EXPECT_EQ(actions.nextAction, 0);
    EXPECT_FALSE(files.FileExists(kFile)) << "loading writes nothing";

    Store("Bob\t6\t2\r\n# a note\r\nlast line without an end");
    UserActions stored;
    ASSERT_TRUE(UpdateUserActions(files, kFolder, "Ann", Next, &stored));
    EXPECT_EQ(stored.defaultAction, 0);
    EXPECT_EQ(stored.nextAction, 3);
    EXPECT_EQ(Stored(), "Bob\t6\t2\r\n# a note\r\nlast line without an end\nAnn\t0\t3\n");
}

TEST_F(ActionStore, AUsersLineIsChangedInPlaceWithItsLineEnd) {
    Store("Ann\t1\t1\r\nBob\x1a\t6\t2\r\nAnn\t9\t9\n");
    UserActions actions;
    ASSERT_TRUE(LoadUserActions(files, kFolder, "Bob\x1a", &actions)) << "a Ctrl-Z is part of the name";
    EXPECT_EQ(actions.defaultAction, 6);
    EXPECT_EQ(actions.nextAction, 2);
    ASSERT_TRUE(UpdateUserActions(files, kFolder, "Ann", Next));
    EXPECT_EQ(Stored(), "Ann\t1\t3\r\nBob\x1a\t6\t2\r\nAnn\t9\t9\n") << "the first line of a name counts";
    ASSERT_TRUE(LoadUserActions(files, kFolder, "Ann", &actions));
    EXPECT_EQ(actions.nextAction, 3);
}

TEST_F(ActionStore, LinesThatAreNotActionsAreKeptAndNotRead) {
    Store("Ann\tx\t3\nAnn\t1\nAnn\t99999999999\t0\n");
    UserActions actions{4, 4};
    ASSERT_TRUE(LoadUserActions(files, kFolder, "Ann", &actions));
    EXPECT_EQ(actions.defaultAction, 0) << "no line of Ann's could be read: the defaults";
    ASSERT_TRUE(UpdateUserActions(files, kFolder, "Ann", Next));
    EXPECT_EQ(Stored(), "Ann\tx\t3\nAnn\t1\nAnn\t99999999999\t0\nAnn\t0\t3\n");
}

TEST_F(ActionStore, AFailedReadOrWriteLeavesTheFileAsItWas) {
    Store("Ann\t1\t1\n");
    FaultFileSystem faults(&files);
    for (FileOperation operation : {FileOperation::kRead, FileOperation::kWrite, FileOperation::kRename}) {
        faults.FailCall(operation, 1);
        EXPECT_FALSE(UpdateUserActions(faults, kFolder, "Ann", Next)) << FileOperationName(operation);
        faults.ClearFaults();
        EXPECT_EQ(Stored(), "Ann\t1\t1\n") << FileOperationName(operation);
    }
    faults.FailCall(FileOperation::kRead, 1);
    UserActions actions;
    EXPECT_FALSE(LoadUserActions(faults, kFolder, "Ann", &actions));
}

TEST_F(ActionStore, DamagedLinesAreNotReadAndAreKeptByteForByte) {
    const std::string damaged[] = {
        std::string("Ann\t6\t6\0junk", 13),  // a NUL after a number ends nothing
        std::string("Ann\t6\0\t6", 9),
        "Ann\t\t6",
        "Ann\t6\t",
        "Ann\t6\t6\t6",
        "Ann\t2147483648\t0",
        "Ann\t0x6\t6",
        "Ann 6 6",
        std::string("\xff\xfe\0\x1a\r", 5),
    };
    for (const std::string& line : damaged) {
        const std::string bytes = line + "\n";
        Store(bytes);
        UserActions actions{4, 4};
        ASSERT_TRUE(LoadUserActions(files, kFolder, "Ann", &actions)) << ::testing::PrintToString(line);
        EXPECT_EQ(actions.defaultAction, 0) << ::testing::PrintToString(line);
        EXPECT_EQ(actions.nextAction, 0) << ::testing::PrintToString(line);
        ASSERT_TRUE(UpdateUserActions(files, kFolder, "Ann", Next)) << ::testing::PrintToString(line);
        EXPECT_EQ(Stored(), bytes + "Ann\t0\t3\n") << ::testing::PrintToString(line);
    }
}

TEST_F(ActionStore, AStoreThatCannotBeReadOrLockedIsRefusedAndLeftAlone) {
    // A folder where the file should be.
    ASSERT_TRUE(files.CreateFolder(kFile));
    UserActions actions;
    EXPECT_FALSE(LoadUserActions(files, kFolder, "Ann", &actions));
    EXPECT_FALSE(UpdateUserActions(files, kFolder, "Ann", Next));
    EXPECT_TRUE(files.FolderExists(kFile));

    // No desktop folder: no lock, and nothing is made.
    EXPECT_FALSE(LoadUserActions(files, "gone", "Ann", &actions));
    EXPECT_FALSE(UpdateUserActions(files, "gone", "Ann", Next));
    EXPECT_FALSE(files.FolderExists("gone"));
}

// Count-down over every kind of file call: a failed update leaves the old
// bytes, a successful one the new, whichever call failed; only a folder
// sync that fails once the new file is in place reports failure over the
// new bytes.
TEST_F(ActionStore, EveryFailedCallLeavesTheOldFileOrTheNew) {
    const std::string before = "Bob\t6\t2\r\nAnn\t1\t1\n";
    const std::string after = "Bob\t6\t2\r\nAnn\t1\t3\n";
    for (int kind = 0; kind < kFileOperationCount; ++kind) {
        const FileOperation operation = static_cast<FileOperation>(kind);
        for (int call = 1;; ++call) {
            Store(before);
            FaultFileSystem faults(&files);
            faults.FailCall(operation, call);
            const bool stored = UpdateUserActions(faults, kFolder, "Ann", Next);
            const bool reached = faults.Calls(operation) >= call;
            const std::string bytes = Stored();
            if (stored || (operation == FileOperation::kSync && bytes == after))
                EXPECT_EQ(bytes, after) << FileOperationName(operation) << " call " << call;
            else
                EXPECT_EQ(bytes, before) << FileOperationName(operation) << " call " << call;
            if (!reached) {
                EXPECT_TRUE(stored) << FileOperationName(operation) << ": no fault met, yet refused";
                break;
            }
            ASSERT_LT(call, 100) << FileOperationName(operation);
        }
    }
}

// The machine stops after each number of file calls in turn: once the power
// is back the store holds the old bytes or the new, never a torn file.
TEST_F(ActionStore, APowerCutLeavesTheOldFileOrTheNew) {
    const std::string before = "Ann\t1\t1\r\nBob\t6\t2\n";
    const std::string after = "Ann\t1\t3\r\nBob\t6\t2\n";
    for (int calls = 0;; ++calls) {
        MemoryFileSystem disk;
        ASSERT_TRUE(disk.CreateFolder(kFolder));
        ASSERT_TRUE(ReplaceWholeFile(disk, kFile, before));
        bool stopped = false;
        {
            FaultFileSystem faults(&disk);
            faults.StopAfter(calls, [&disk] { disk.CutPower(); });
            const bool stored = UpdateUserActions(faults, kFolder, "Ann", Next);
            stopped = faults.Stopped();
            EXPECT_TRUE(stored || stopped) << "after " << calls << " calls";
        }
        if (!stopped) disk.CutPower();  // what the update left must last too
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(disk, kFile, &bytes)) << "after " << calls << " calls";
        if (stopped) {
            EXPECT_TRUE(bytes == before || bytes == after) << "after " << calls << " calls: "
                                                           << ::testing::PrintToString(bytes);
        } else {
            EXPECT_EQ(bytes, after);
            break;
        }
        ASSERT_LT(calls, 200);
    }
}

}  // namespace
}  // namespace zov::host
