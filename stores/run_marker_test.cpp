// The run marker: what a run that stops between its commits leaves for the
// run that recovers from it.
#include <gtest/gtest.h>

#include <string>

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

TEST(RunMarker, IgnoresLinesItCannotRead) {
    test::StoreFiles files;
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
    files.Write("Memo.RUN", std::vector<uint8_t>(text.begin(), text.end()));
    RunJournal read;
    ASSERT_EQ(RunMarker(files.platform, "Memo.DAT", files.folder.c_str()).Read(&read), 0);
    EXPECT_EQ(read.removedIds, (std::set<uint32_t>{12}));
    EXPECT_TRUE(read.archiveNames.empty());
    ASSERT_EQ(read.copies.size(), 1u);
    EXPECT_EQ(read.copies.at(3).handheldId, 4u);
    EXPECT_TRUE(read.written.empty());
    EXPECT_FALSE(read.desktopSaved);
}

// A run that cannot read the mark it finds must not write over it.
TEST(RunMarker, AMarkThatCannotBeReadIsAnError) {
    MemoryFileSystem memory;
    FaultFileSystem faults(&memory);
    test::StoreFiles files(&faults, test::kMemoryUserFolder);
    RunMarker marker(files.platform, "Memo.DAT", files.folder.c_str());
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
