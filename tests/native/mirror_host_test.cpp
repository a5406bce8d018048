// zovsync mirror end to end, with a memo database written, changed and read
// back by Debian's Perl Palm::Memo (an independent implementation of the
// handheld format) and the desktop file changed by a desktop-side editor of
// its own (tests/native/memo_tool.pl): records, categories and the
// application's data survive a round of changes on both sides.
#include <gtest/gtest.h>

#include <string>

#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

const std::string kTool = std::string(ZOV_SOURCE_DIR) + "/tests/native/memo_tool.pl";

class MirrorHost : public ::testing::Test {
protected:
    test::CommandResult Zovsync(const std::string& args) {
        return test::RunCommand(std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(handheld.str()) +
                                " --user-folder " + test::ShellQuote(desktop.str()) + " " + args);
    }
    // The memo tool on a file; its output, a failure failing the test.
    std::string Tool(const std::string& command, const std::filesystem::path& file) {
        test::CommandResult run =
            test::RunCommand("perl " + test::ShellQuote(kTool) + " " + command + " " + test::ShellQuote(file.string()));
        EXPECT_EQ(run.status, 0) << command << ": " << run.output;
        return run.output;
    }
    std::filesystem::path Memo() const { return handheld.path() / "MemoDB.pdb"; }
    std::filesystem::path Desktop(const std::string& name = "Memo.DAT") const { return desktop.path() / name; }

    test::TempDir handheld;
    test::TempDir desktop;
};

TEST_F(MirrorHost, MemoDatabaseSurvivesChangesOnBothSides) {
    Tool("write-handheld", Memo());
    test::CommandResult run = Zovsync("mirror MemoDB --local Memo.DAT");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "log 19 \nlog 20 \nlog 19 \nlog 20 ZOVDiet\n");
    const std::string first = Tool("dump-handheld", Memo());
    EXPECT_EQ(first,
              "category 0 0 Unfiled\n"
              "category 1 1 Business\n"
              "category 2 2 Personal\n"
              "appdata 000000000000\n"
              "memo 0 - Shopping list\\nbread\\nmilk\n"
              "memo 1 - Call the bank\n"
              "memo 1 - Quarterly report due\n"
              "memo 2 - Archive me\n"
              "memo 2 - Old note\n"
              "memo 2 p Door code 4711\n")
        << "mirrored, its modified flags cleared";
    EXPECT_EQ(Tool("dump-desktop", Desktop()), first);
    EXPECT_EQ(test::ReadFile(Desktop("Memo.BAK")), test::ReadFile(Desktop()));

    Tool("edit-handheld", Memo());
    Tool("edit-desktop", Desktop());
    run = Zovsync("mirror MemoDB --local Memo.DAT");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string both =
        "category 0 0 Unfiled\n"
        "category 1 1 Work\n"
        "category 2 2 Personal\n"
        "category 3 20 Travel\n"
        "appdata 000000000100\n"
        "memo 0 - Shopping list\\nbread\\nmilk\\neggs\n"
        "memo 1 - Call the bank before noon\n"
        "memo 1 - Quarterly report due\n"
        "memo 2 - Desktop memo\n"
        "memo 2 p Door code 4711\n"
        "memo 3 - Pack the passport\n";
    EXPECT_EQ(Tool("dump-handheld", Memo()), both) << "Palm::Memo still reads the handheld file";
    EXPECT_EQ(Tool("dump-desktop", Desktop()), both);
    // Deleted with the archive request on the handheld, where a deleted
    // record keeps no category.
    EXPECT_EQ(Tool("dump-desktop", Desktop("Unfiled.ARC")), "memo 0 - Archive me\n");

    // A further run has nothing to do.
    const std::string before = test::ReadFile(Desktop());
    ASSERT_EQ(Zovsync("mirror MemoDB --local Memo.DAT").status, 0);
    EXPECT_EQ(test::ReadFile(Desktop()), before);
    EXPECT_EQ(Tool("dump-handheld", Memo()), both);
}

// Without the handheld database, its type and creator come from the desktop
// file's header, and the copy to the handheld re-creates it.
TEST_F(MirrorHost, MissingHandheldDatabaseIsMadeFromTheDesktopFile) {
    Tool("write-handheld", Memo());
    ASSERT_EQ(Zovsync("mirror MemoDB").status, 0);
    EXPECT_TRUE(std::filesystem::exists(Desktop("GenericDB.DAT")));
    const std::string mirrored = Tool("dump-handheld", Memo());
    std::filesystem::remove(Memo());
    ASSERT_EQ(Zovsync("mirror MemoDB --type 1").status, 0);
    EXPECT_EQ(Tool("dump-handheld", Memo()), mirrored);
    test::CommandResult dump = Zovsync("dump MemoDB");
    EXPECT_NE(dump.output.find("DATA"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("memo"), std::string::npos) << dump.output;
}

TEST_F(MirrorHost, NothingToMirrorFails) {
    test::CommandResult run = Zovsync("mirror NoSuchDB");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "log 19 \nlog 20 \nlog 19 \nlog 21 ZOVDiet\n");
    EXPECT_EQ(test::ListFiles(desktop.path()), std::vector<std::string>{"HotSync.log"});
    EXPECT_EQ(test::ReadFile(desktop.path() / "HotSync.log"), "19\t\r\n20\t\r\n19\t\r\n21\tZOVDiet\r\n");
    EXPECT_TRUE(test::ListFiles(handheld.path()).empty());
}

}  // namespace
}  // namespace zov
