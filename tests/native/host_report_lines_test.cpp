// The host's own lines around a run: the progress line on a terminal and
// the changed line after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "host/file_changes.h"
#include "host/progress.h"
#include "host/write_recorder.h"
#include "platform/files.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using host::ChangedLine;
using host::FileSnapshot;
using host::TerminalProgress;
using host::WatchedPlace;
using host::WriteRecorder;

// What a progress line wrote to its terminal (a temporary file here).
class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() : terminal(std::tmpfile()) {}
    ~ProgressTest() override { std::fclose(terminal); }
    std::string Shown() {
        std::fflush(terminal);
        std::rewind(terminal);
        std::string text;
        for (int c; (c = std::fgetc(terminal)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    TerminalProgress::Clock Clock() {
        return [this] { return now; };
    }
    std::FILE* terminal;
    double now = 100;
};

TEST_F(ProgressTest, QuietForTheFirstSecondThenRedrawnInPlaceAndErased) {
    TerminalProgress progress(terminal, "sync (report)", Clock());
    progress.Records("ZOVDietDb", 1, 300);
    now += 0.99;
    progress.Records("ZOVDietDb", 2, 300);
    EXPECT_EQ(Shown(), "") << "a run shorter than a second shows nothing";

    now += 0.02;
    progress.Records("ZOVDietDb", 3, 300);
    now += 0.05;
    progress.Records("ZOVDietDb", 4, 300);  // too soon after the last redraw
    now += 0.2;
    progress.Records("ZOVDietDb", 250, 300);
    progress.Records("ZOVDietDb", 300, 300);  // the last record is always shown
    const std::string first = "sync (report): ZOVDietDb 3 of 300 records";
    EXPECT_EQ(Shown(), "\r" + first + "\rsync (report): ZOVDietDb 250 of 300 records\r" +
                           "sync (report): ZOVDietDb 300 of 300 records");
    progress.Finish();
    EXPECT_EQ(Shown().substr(Shown().rfind('\r', Shown().size() - 2)),
              "\r" + std::string(first.size() + 2, ' ') + "\r")
        << "the line is erased";
    progress.Finish();
    EXPECT_EQ(Shown().back(), '\r') << "erased once";
}

TEST_F(ProgressTest, AShorterLineCoversTheLongerOneAndWritesCountAlone) {
    TerminalProgress progress(terminal, "sync (handheld)", Clock());
    now += 2;
    progress.Records("ZOVFoodDb", 1000, 0);
    now += 1;
    progress.Records("ZOVExerDb", 1, 0);
    EXPECT_EQ(Shown(), "\rsync (handheld): ZOVFoodDb 1000 records\rsync (handheld): ZOVExerDb 1 record    ");
}

TEST_F(ProgressTest, TheTickerKeepsTheLineUpBetweenRecords) {
    TerminalProgress progress(terminal, "chart", Clock());
    progress.Tick();
    now += 1.5;
    progress.Tick();  // no record yet: the action alone
    progress.Tick();  // unchanged: not drawn again
    progress.Records("ZOVDietDb", 7, 9);  // too soon after the tick
    now += 0.2;
    progress.Tick();
    progress.Tick();
    EXPECT_EQ(Shown(), "\rchart\rchart: ZOVDietDb 7 of 9 records");
}

TEST_F(ProgressTest, NoTerminalNoLine) {
    TerminalProgress progress(nullptr, "chart", Clock());
    now += 5;
    progress.Records("ZOVDietDb", 1, 2);
    progress.Finish();
    EXPECT_EQ(Shown(), "");
}

class ChangedLineTest : public ::testing::Test {
protected:
    std::vector<WatchedPlace> Places() const {
        return {{"desktop", desktop.str(), true}, {"handheld", handheld.str(), true}};
    }
    test::TempDir desktop;
    test::TempDir handheld;
};

TEST_F(ChangedLineTest, NamesWrittenReplacedAndRemovedFiles) {
    const FileSnapshot empty = FileSnapshot::Take(Places());
    EXPECT_EQ(ChangedLine(empty, FileSnapshot::Take(Places())), "changed: nothing");

    test::WriteFile(desktop.path() / "ZOVDiet.csv", "a\r\nb\r\nc");
    test::WriteFile(desktop.path() / "ToHH" / "ZOVFoodDb.csv", "one\n");
    test::WriteFile(desktop.path() / "HotSync.log", "20\tentry\r\n");
    test::WriteFile(handheld.path() / "broken.pdb", "not a database");
    const FileSnapshot written = FileSnapshot::Take(Places());
    EXPECT_EQ(ChangedLine(empty, written),
              "changed: desktop/ToHH/ZOVFoodDb.csv (1 line), desktop/ZOVDiet.csv (3 lines), "
              "handheld/broken.pdb (14 bytes)")
        << "HotSync.log is left out";

    // The same bytes written again count; a file left alone does not.
    test::WriteFile(desktop.path() / "ZOVDiet.csv", "a\r\nb\r\nc");
    std::filesystem::remove(handheld.path() / "broken.pdb");
    test::WriteFile(desktop.path() / "HotSync.log", "20\tentry\r\n20\tmore\r\n");
    EXPECT_EQ(ChangedLine(written, FileSnapshot::Take(Places())),
              "changed: desktop/ZOVDiet.csv (3 lines), handheld/broken.pdb (removed)");
}

// Lines are counted a block of the file at a time: a line that ends on a
// block's edge, or runs over it, counts once.
TEST_F(ChangedLineTest, LinesAcrossTheReadsBlocksCountOnce) {
    const struct {
        std::string text;
        const char* measure;
    } cases[] = {
        {"", "(0 lines)"},
        {std::string(65535, 'x') + "\ny", "(2 lines)"},
        {std::string(65536, 'x') + "\n", "(1 line)"},
        {std::string(200000, 'x'), "(1 line)"},
        {std::string(70000, '\n'), "(70000 lines)"},
    };
    for (const auto& c : cases) {
        const FileSnapshot before = FileSnapshot::Take(Places());
        test::WriteFile(desktop.path() / "ZOVDiet.csv", c.text);
        EXPECT_EQ(ChangedLine(before, FileSnapshot::Take(Places())),
                  std::string("changed: desktop/ZOVDiet.csv ") + c.measure)
            << c.text.size() << " bytes";
        std::filesystem::remove(desktop.path() / "ZOVDiet.csv");
    }
}

// Changes the metadata alone would miss: a file rewritten in place with its
// size and time as they were counts when the run's file layer wrote it; a
// file replaced by another of the same size and time counts by its identity.
TEST_F(ChangedLineTest, WritesTheFileLayerSawAndReplacedFilesCountWhateverTheirTime) {
    namespace fs = std::filesystem;
    const fs::path report = desktop.path() / "ZOVDiet.csv";
    const fs::path list = desktop.path() / "ToHH" / "ZOVFoodDb.csv";
    test::WriteFile(report, "a\r\nb\r\n");
    test::WriteFile(list, "one\ntwo\n");
    const fs::file_time_type reportTime = fs::last_write_time(report);
    const fs::file_time_type listTime = fs::last_write_time(list);
    const FileSnapshot before = FileSnapshot::Take(Places());

    WriteRecorder recorder(DefaultFileSystem());
    {
        // Opened for writing without a write: not written.
        std::unique_ptr<BinaryFile> held = recorder.Open(list.string().c_str(), OpenMode::kReadWrite);
        ASSERT_TRUE(held);
        std::unique_ptr<BinaryFile> file = recorder.Open(report.string().c_str(), OpenMode::kReadWrite);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->Write("c\r\nd\r\n", 6));
        ASSERT_TRUE(file->Close());
    }
    fs::last_write_time(report, reportTime);
    fs::last_write_time(list, listTime);
    EXPECT_EQ(ChangedLine(before, FileSnapshot::Take(Places())), "changed: nothing") << "the metadata alone";
    EXPECT_EQ(ChangedLine(before, FileSnapshot::Take(Places(), recorder.FilesWritten())),
              "changed: desktop/ZOVDiet.csv (2 lines)");

    // Another file of the same size and time renamed over the list.
    const fs::path other = desktop.path() / "other.csv";
    test::WriteFile(other, "six\nsix\n");
    fs::last_write_time(other, listTime);
    fs::rename(other, list);
    EXPECT_EQ(ChangedLine(before, FileSnapshot::Take(Places())), "changed: desktop/ToHH/ZOVFoodDb.csv (2 lines)");

    // Renames and copies through the recorder count for their destination.
    const fs::path copy = desktop.path() / "copy.csv";
    ASSERT_TRUE(recorder.CopyFile(report.string().c_str(), copy.string().c_str(), false));
    const std::vector<std::string> written = recorder.FilesWritten();
    EXPECT_NE(std::find(written.begin(), written.end(), DefaultFileSystem()->MapPath(copy.string().c_str())),
              written.end());
}

TEST_F(ChangedLineTest, AMissingFolderHasNoFilesAndASingleFileIsNamedAsGiven) {
    const std::string page = (desktop.path() / "elsewhere.html").string();
    const std::vector<WatchedPlace> places = {{"desktop", (desktop.path() / "absent").string(), true},
                                              {page, page, false}};
    const FileSnapshot before = FileSnapshot::Take(places);
    test::WriteFile(page, "<p>\n</p>\n");
    EXPECT_EQ(ChangedLine(before, FileSnapshot::Take(places)), "changed: " + page + " (2 lines)");
}

}  // namespace
}  // namespace zov
