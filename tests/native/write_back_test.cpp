// A handheld that cannot take the write-back: a small file system filled
// to the last byte. The rebuilt lists cannot be written, so the previous
// lists must stay byte for byte, and the run must say so: one line per
// database on stderr, the same in HotSync.log, exit status 1.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/native/command_runner.h"
#include "tests/native/small_file_system.h"
#include "tests/test_support.h"

namespace zov {
namespace {

class FullHandheld : public ::testing::Test {
protected:
    void SetUp() override {
        if (!small.mounted())
            GTEST_SKIP() << "cannot mount a small file system here (" << small.error() << "; it needs root)";
    }

    test::CommandResult Zovsync(const std::string& args) {
        return test::RunCommand(std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(card.string()) +
                                " --user-folder " + test::ShellQuote(desktop.str()) + " " + args);
    }

    // Writes a file of zeros until the file system is full.
    void FillUp() {
        std::ofstream filler(card / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }

    // A file system of its own for the handheld folder.
    test::SmallFileSystem small{"256k"};
    const std::filesystem::path card = small.folder();
    test::TempDir desktop;
};

TEST_F(FullHandheld, AFailedWriteBackKeepsThePreviousListsAndSaysSo) {
    ASSERT_EQ(Zovsync("sample --days 0").status, 0);
    ASSERT_EQ(Zovsync("sync --type 3").status, 0);
    const std::string food = test::ReadFile(card / "ZOVFoodDb.pdb");
    const std::string exercises = test::ReadFile(card / "ZOVExerDb.pdb");
    const std::string logBefore = test::ReadFile(desktop.path() / "HotSync.log");

    // New lists that the full handheld cannot take.
    test::WriteFile(desktop.path() / "ToHH" / "ZOVFoodDb.csv", "Categories\n0,Unfiled\n\nCategory\n0,Water,Drink,1\n");
    FillUp();
    const std::vector<std::string> files = test::ListFiles(card);

    const test::CommandResult run = Zovsync("sync --type 3");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(test::ReadFile(card / "ZOVFoodDb.pdb"), food);
    EXPECT_EQ(test::ReadFile(card / "ZOVExerDb.pdb"), exercises);
    EXPECT_EQ(test::ListFiles(card), files) << "no temporary file left";

    // The loaders' own entries, then one line for each list.
    for (const char* database : {"ZOVFoodDb", "ZOVExerDb"}) {
        const std::string line = std::string("handheld database ") + database + ": its write-back failed (";
        EXPECT_NE(run.output.find("zovsync: " + line), std::string::npos) << run.output;
        const std::string log = test::ReadFile(desktop.path() / "HotSync.log");
        EXPECT_EQ(log.compare(0, logBefore.size(), logBefore), 0) << "the log is appended to";
        EXPECT_NE(log.find("22\t" + line), std::string::npos) << log;
        EXPECT_NE(log.find("the database is left as it was\r\n"), std::string::npos) << log;
    }
    EXPECT_NE(run.output.find("log 20 ZOVDiet. 1 foods copied to handheld.\n"), std::string::npos) << run.output;

    // With room again, the next run loads the new list.
    std::filesystem::remove(card / "filler");
    const test::CommandResult again = Zovsync("sync --type 3");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(test::ReadFile(card / "ZOVFoodDb.pdb"), food);
}

}  // namespace
}  // namespace zov
