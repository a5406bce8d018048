// zovsync as a user runs it: its command line, exit statuses, the stored
// actions and the log it prints and keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

// zovsync with `args`, its exit status and everything it printed.
test::CommandResult Zovsync(const std::string& args) {
    return test::RunCommand(std::string(ZOV_ZOVSYNC) + " " + args);
}

class HostCli : public ::testing::Test {
protected:
    std::string Folders() const {
        return "--handheld " + test::ShellQuote(handheld.str()) + " --user-folder " + test::ShellQuote(desktop.str()) + " ";
    }
    test::TempDir handheld;
    test::TempDir desktop;
};

TEST_F(HostCli, InfoAnswers) {
    test::CommandResult run = Zovsync("info");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "name: ZOVDiet\n"
              "version: 258\n"
              "info 0: ZOVDiet (result 0)\n"
              "info 1: 0x10000000 (result 0)\n"
              "info 2: 0x00000000 (result 0)\n");
}

TEST_F(HostCli, UsageErrorsChangeNothing) {
    const std::string missing = test::ShellQuote((handheld.path() / "absent").string());
    const char* cases[] = {
        "",
        "frobnicate",
        "--bogus info",
        "--handheld",
        "sync --type",
        "sync --type 12x",
        "sync --type 99999999999",
        "sync --fast",
        "configure --action sideways",
        "configure --default",
        "info extra",
    };
    for (const char* args : cases) {
        test::CommandResult run = Zovsync(Folders() + args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << args << ": " << run.output;
    }
    test::CommandResult run = Zovsync("--handheld " + missing + " --user-folder " + test::ShellQuote(desktop.str()) + " sync");
    EXPECT_EQ(run.status, 2);
    run = Zovsync("--handheld " + test::ShellQuote(handheld.str()) + " --user-folder " + missing + " configure --action report");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(test::ListFiles(handheld.path()).empty());
    EXPECT_TRUE(test::ListFiles(desktop.path()).empty());
}

TEST_F(HostCli, DoNothingRunLeavesNoEntry) {
    for (const char* type : {"2", "6"}) {
        test::CommandResult run = Zovsync(Folders() + "sync --stats --type " + type);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "") << "no log entry and no Sync Manager call";
    }
    EXPECT_EQ(test::ListFiles(desktop.path()), std::vector<std::string>{"HotSync.log"});
    EXPECT_EQ(test::ReadFile(desktop.path() / "HotSync.log"), "");
}

TEST_F(HostCli, NextActionReturnsToTheDefaultAfterARun) {
    test::CommandResult run = Zovsync(Folders() + "configure --action nothing --default");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "stored: default 6, next 6\n");
    run = Zovsync(Folders() + "configure --action desktop");
    EXPECT_EQ(run.output, "stored: default 6, next 2\n");

    // An explicit type leaves the stored actions alone.
    ASSERT_EQ(Zovsync(Folders() + "sync --type 6").status, 0);
    EXPECT_NE(test::ReadFile(desktop.path() / "ZOVDietActions.txt").find("User\t6\t2"), std::string::npos);

    ASSERT_EQ(Zovsync(Folders() + "sync").status, 0);
    EXPECT_NE(test::ReadFile(desktop.path() / "ZOVDietActions.txt").find("User\t6\t6"), std::string::npos);

    // Each user keeps their own line.
    ASSERT_EQ(Zovsync(Folders() + "--user Runner42 configure --action handheld").status, 0);
    std::string stored = test::ReadFile(desktop.path() / "ZOVDietActions.txt");
    EXPECT_NE(stored.find("User\t6\t6\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Runner42\t0\t3\n"), std::string::npos) << stored;
}

TEST_F(HostCli, ConfigureWithoutAnAnswerKeepsTheActions) {
    ASSERT_EQ(Zovsync(Folders() + "configure --action handheld --default").status, 0);
    test::CommandResult run = Zovsync(Folders() + "configure");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(test::ReadFile(desktop.path() / "ZOVDietActions.txt").find("User\t3\t3"), std::string::npos);
}

}  // namespace
}  // namespace zov
