// Each user's stored actions, on the in-memory file layer: defaults for a
// new user, one line per user, every other line kept byte for byte, and a
// failed write leaving the file as it was.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace zov::host
