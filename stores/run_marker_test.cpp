// The run marker: what a run that stops between its commits leaves for the
// run that recovers from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault_files.h"
#include "platform/memory_files.h"
#include "stores/run_marker.h"
#include "stores/store_results.h"
#include "tests/store_files.h"

namespace zov {
namespace {

TEST(RunMarker, KeepsTheJournalUntilCleared) {
    test::StoreFiles files;
    RunMarker marker(files.platform, "Memo.DAT", files.folder.c_str());
    EXPECT_FALSE(marker.IsSet());
    RunJournal none;
    EXPECT_EQ(marker.Read(&none), 0);
    EXPECT_TRUE(none.Empty());

    RunJournal journal;
    journal.removedIds = {7, 0xFFFFFF};
    journal.archiveNames = {"Unfiled", "Work Home", "bad\r\nname"};
    journal.copies[5001] = {5009, 0x05};
    journal.copies[5002] = {0, 0};
    journal.written = {0xFEDCBA9876543210ull, 7};
    journal.handheldFinishing = true;
    journal.desktopSaved = true;
    journal.backupBehind = true;
    ASSERT_EQ(marker.Set(journal), 0);
    ASSERT_TRUE(marker.IsSet());
    EXPECT_EQ(files.Read("Memo.RUN"),
              "A synchronisation of this desktop file did not finish.\r\n"
              "removed from the handheld: 7\r\n"
              "removed from the handheld: 16777215\r\n"
              "archive: Unfiled\r\n"
              "archive: Work Home\r\n"
              "copied to the handheld: 5001 5009 5\r\n"
              "copied to the handheld: 5002 0 0\r\n"
              "written to the handheld: 7\r\n"
              "written to the handheld: 18364758544493064720\r\n"
              "handheld finishing\r\n"
              "desktop file saved\r\n"
              "backup behind the desktop file\r\n");

    RunJournal read;
    ASSERT_EQ(marker.Read(&read), 0);
    EXPECT_EQ(read.removedIds, journal.removedIds);
    // A name that would break its line is not written.
    EXPECT_EQ(read.archiveNames, (std::set<std::string>{"Unfiled", "Work Home"}));
    ASSERT_EQ(read.copies.size(), 2u);
    EXPECT_EQ(read.copies.at(5001).handheldId, 5009u);
    EXPECT_EQ(read.copies.at(5001).status, 0x05u);
    EXPECT_EQ(read.written, journal.written);
    EXPECT_TRUE(read.handheldFinishing);
    EXPECT_TRUE(read.desktopSaved);
    EXPECT_TRUE(read.backupBehind);

    ASSERT_EQ(marker.Clear(), 0);
    EXPECT_FALSE(marker.IsSet());
    EXPECT_EQ(marker.Read(&read), 0);
    EXPECT_TRUE(read.Empty());
}

// The journal read from a mark file holding `text`.
RunJournal ReadMarkText(const std::string& text) {
    test::StoreFiles files;
    files.Write("Memo.RUN", std::vector<uint8_t>(text.begin(), text.end()));
    RunJournal read;
    EXPECT_EQ(RunMarker(files.platform, "Memo.DAT", files.folder.c_str()).Read(&read), 0);
    return read;
}

TEST(RunMarker, IgnoresLinesItCannotRead) {
    const std::string text =
        "A synchronisation of this desktop file did not finish.\r\n"
        "removed from the handheld: 12\r\n"
        "removed from the handheld: 12x\r\n"
        "removed from the handheld: 99999999999\r\n"
        "copied to the handheld: 1 2\r\n"
        "copied to the handheld: 3 4 5\r\n"
        "archive: \r\n"
        "written to the handheld: 99999999999999999999999\r\n"
        "written to the handheld: 7 8\r\n"
        "desktop file saved later\r\n"
        "something else\r\n";
    const RunJournal read = ReadMarkText(text);
    EXPECT_EQ(read.removedIds, (NumberSet<uint32_t>{12}));
    EXPECT_TRUE(read.archiveNames.empty());
    ASSERT_EQ(read.copies.size(), 1u);
    EXPECT_EQ(read.copies.at(3).handheldId, 4u);
    EXPECT_TRUE(read.written.empty());
    EXPECT_FALSE(read.desktopSaved);
}

// The set's answers match a tree's, for `numbers` inserted in their order
// with a read after every `readEvery`: insertions meet a sorted part, an
// unsorted tail, or both, and tails long and short are sorted.
template <typename Number>
void ExpectTreeAnswers(const char* name, const std::vector<Number>& numbers, size_t readEvery) {
    SCOPED_TRACE(std::string(name) + ", read every " + std::to_string(readEvery));
    NumberSet<Number> set;
    std::set<Number> tree;
    for (size_t i = 0; i < numbers.size(); ++i) {
        set.insert(numbers[i]);
        tree.insert(numbers[i]);
        if ((i + 1) % readEvery == 0) {
            ASSERT_EQ(set.size(), tree.size()) << "at " << i;
            ASSERT_EQ(set.count(numbers[i]), 1u) << "at " << i;
        }
    }
    EXPECT_EQ(std::vector<Number>(set.begin(), set.end()), std::vector<Number>(tree.begin(), tree.end()));
    for (const Number probe : {Number{0}, Number{1}, Number{5}, Number{999}, static_cast<Number>(~Number{0})})
        EXPECT_EQ(set.count(probe), tree.count(probe)) << probe;
    EXPECT_TRUE(set == NumberSet<Number>(set)) << "a copy";
}

TEST(NumberSet, AnswersAsATreeDoes) {
    std::mt19937_64 generate(5);
    std::vector<uint64_t> fewValues, ids, anyValues, descending;
    for (int i = 0; i < 3000; ++i) fewValues.push_back(generate() % 1000);
    for (int i = 0; i < 3000; ++i) ids.push_back(generate() % 0x1000000);
    for (int i = 0; i < 5000; ++i) anyValues.push_back(generate());
    for (uint64_t i = 2000; i > 0; --i) descending.push_back(i * 0x10001);
    const std::pair<const char*, std::vector<uint64_t>> cases[] = {
        {"ascending", {1, 2, 3, 10, 0xFFFFFFFFFFFFFFFFull}},
        {"descending, short", {9, 7, 5, 3, 1, 0}},
        {"repeated", {4, 4, 4, 2, 2, 4, 9, 9}},
        {"few values", fewValues},
        {"handheld ids", ids},
        {"any values", anyValues},
        {"descending, long", descending},
    };
    for (const auto& [name, numbers] : cases) {
        for (const size_t readEvery : {size_t{1}, size_t{3}, size_t{700}, size_t{1000000}}) {
            ExpectTreeAnswers<uint64_t>(name, numbers, readEvery);
            std::vector<uint32_t> narrow;
            for (const uint64_t number : numbers) narrow.push_back(static_cast<uint32_t>(number ^ (number >> 32)));
            ExpectTreeAnswers<uint32_t>(name, narrow, readEvery);
        }
    }
    EXPECT_EQ((NumberSet<uint32_t>{3, 1, 3}), (NumberSet<uint32_t>{1, 3}));
    EXPECT_NE((NumberSet<uint32_t>{1}), (NumberSet<uint32_t>{1, 2}));
}

// A run's mark holds its own journal and the one of the run it recovers
// from, as one: each line once, in the order of one journal's mark.
TEST(RunMarker, WritesTwoJournalsAsOne) {
    test::StoreFiles files;
    RunMarker marker(files.platform, "Memo.DAT", files.folder.c_str());
    RunJournal cut;
    cut.removedIds = {9, 3};
    cut.archiveNames = {"Work"};
    cut.copies[20] = {21, 1};
    cut.copies[40] = {41, 1};
    cut.written = {500, 100};
    cut.handheldFinishing = true;
    RunJournal run;
    run.removedIds = {3, 5, 12};
    run.archiveNames = {"Unfiled", "Work"};
    run.copies[20] = {99, 2};
    run.copies[30] = {31, 0};
    run.written = {100, 300, 900};
    run.backupBehind = true;
    const std::string both =
        "A synchronisation of this desktop file did not finish.\r\n"
        "removed from the handheld: 3\r\n"
        "removed from the handheld: 5\r\n"
        "removed from the handheld: 9\r\n"
        "removed from the handheld: 12\r\n"
        "archive: Unfiled\r\n"
        "archive: Work\r\n"
        "copied to the handheld: 20 21 1\r\n"
        "copied to the handheld: 30 31 0\r\n"
        "copied to the handheld: 40 41 1\r\n"
        "written to the handheld: 100\r\n"
        "written to the handheld: 300\r\n"
        "written to the handheld: 500\r\n"
        "written to the handheld: 900\r\n"
        "handheld finishing\r\n"
        "backup behind the desktop file\r\n";
    ASSERT_EQ(marker.Set(cut, run), 0);
    EXPECT_EQ(files.Read("Memo.RUN"), both);
    // Either journal alone, or empty beside the other, is marked as it is.
    ASSERT_EQ(marker.Set(RunJournal(), cut), 0);
    const std::string cutAlone = files.Read("Memo.RUN");
    ASSERT_EQ(marker.Set(cut), 0);
    EXPECT_EQ(files.Read("Memo.RUN"), cutAlone);
    ASSERT_EQ(marker.Set(cut, RunJournal()), 0);
    EXPECT_EQ(files.Read("Memo.RUN"), cutAlone);
}

// A marker of Memo.DAT in memory, behind file calls that can be made to
// fail.
class MarkerWithFaults : public ::testing::Test {
protected:
    MemoryFileSystem memory;
    FaultFileSystem faults{&memory};
    test::StoreFiles files{&faults, test::kMemoryUserFolder};
    RunMarker marker{files.platform, "Memo.DAT", files.folder.c_str()};
};

// A mark the file holds already, as this marker last wrote it, is not
// written again; any other is: a different one, one after the file went,
// and one after a write that failed.
TEST_F(MarkerWithFaults, WritesAMarkAgainOnlyWhenTheFileDoesNotHoldIt) {
    RunJournal cut;
    cut.removedIds = {4};
    RunJournal run;
    std::mt19937_64 generate(11);
    for (uint32_t id = 20000; id > 0; --id) run.removedIds.insert(id);
    for (int i = 0; i < 20000; ++i) run.written.insert(generate());
    const auto replaces = [&] { return faults.Calls(FileOperation::kRename); };

    ASSERT_EQ(marker.Set(cut, run), 0);
    const std::string first = files.Read("Memo.RUN");
    RunJournal read;
    ASSERT_EQ(marker.Read(&read), 0);
    EXPECT_EQ(read.removedIds.size(), 20000u);
    EXPECT_EQ(read.written, run.written);

    const int before = replaces();
    ASSERT_EQ(marker.Set(cut, run), 0);
    EXPECT_EQ(replaces(), before) << "the same mark again";
    run.written.insert(generate());
    ASSERT_EQ(marker.Set(cut, run), 0);
    EXPECT_EQ(replaces(), before + 1) << "a fingerprint more";
    const std::string second = files.Read("Memo.RUN");
    EXPECT_NE(second, first);

    // The file went meanwhile: written again.
    ASSERT_TRUE(files.platform.files->RemoveFile(files.Path("Memo.RUN").c_str()));
    ASSERT_EQ(marker.Set(cut, run), 0);
    EXPECT_EQ(files.Read("Memo.RUN"), second);
    ASSERT_EQ(marker.Clear(), 0);
    ASSERT_EQ(marker.Set(cut, run), 0);
    EXPECT_EQ(files.Read("Memo.RUN"), second);

    // A mark that failed leaves the file as it was; the same mark tried
    // again is written.
    run.handheldFinishing = true;
    faults.FailCall(FileOperation::kRename, 1);
    EXPECT_EQ(marker.Set(cut, run), kStoreWriteFailed);
    EXPECT_EQ(files.Read("Memo.RUN"), second);
    ASSERT_EQ(marker.Set(cut, run), 0);
    EXPECT_EQ(files.Read("Memo.RUN"), second + "handheld finishing\r\n");
}

// Where a line ends and what its numbers may look like: a space after the
// last number is allowed, a NUL byte ends the line's value, a lone CR or LF
// belongs to the line, the last line may lack its CR LF, and of two copies
// of one desktop record the first counts.
TEST(RunMarker, ReadsTheEdgesOfItsLines) {
    const std::string text = std::string(
                                 "removed from the handheld: 13 \r\n"
                                 "removed from the handheld: 14  \r\n"
                                 "removed from the handheld: 15 16\r\n"
                                 "removed from the handheld: 4294967295\r\n"
                                 "removed from the handheld: 4294967296\r\n"
                                 "removed from the handheld: +17\r\n"
                                 "removed from the handheld: \r\n"
                                 "written to the handheld: 18446744073709551615\r\n"
                                 "written to the handheld: 18446744073709551616\r\n"
                                 "written to the handheld: 0x10\r\n"
                                 "written to the handheld: 0012\r\n"
                                 "written to the handheld: 21") +
                             std::string(1, '\0') + "x\r\n" +
                             "copied to the handheld: 8 9 10\r\n"
                             "copied to the handheld: 8 11 12\r\n"
                             "copied to the handheld: 30 31 32 33\r\n"
                             "archive: one\ntwo\r\n"
                             "archive: three\r\r\n"
                             " handheld finishing\r\n"
                             "backup behind the desktop file";
    const RunJournal read = ReadMarkText(text);
    EXPECT_EQ(std::vector<uint32_t>(read.removedIds.begin(), read.removedIds.end()),
              (std::vector<uint32_t>{13, 4294967295u}));
    EXPECT_EQ(std::vector<uint64_t>(read.written.begin(), read.written.end()),
              (std::vector<uint64_t>{12, 21, 18446744073709551615ull}));
    ASSERT_EQ(read.copies.size(), 1u);
    EXPECT_EQ(read.copies.at(8).handheldId, 9u);
    EXPECT_EQ(read.copies.at(8).status, 10u);
    EXPECT_EQ(read.archiveNames, (std::set<std::string>{"one\ntwo", "three\r"}));
    EXPECT_FALSE(read.handheldFinishing);
    EXPECT_TRUE(read.backupBehind);
}

// A run that cannot read the mark it finds must not write over it.
TEST_F(MarkerWithFaults, AMarkThatCannotBeReadIsAnError) {
    RunJournal journal;
    journal.removedIds = {7};
    ASSERT_EQ(marker.Set(journal), 0);
    faults.FailCall(FileOperation::kRead, 1, FaultRepeat::kFromThenOn);
    RunJournal read;
    EXPECT_EQ(marker.Read(&read), kStoreReadFailed);
    EXPECT_TRUE(read.Empty());
}

}  // namespace
}  // namespace zov
