// The report is written whole or not at all: a temporary file beside
// ZOVDiet.csv replaces it only after a clean close. Count-down fault loops
// over the in-memory file layer fail each call of a kind in turn (once, and
// from then on) and a full disk stops the writes at every size; after each
// run the folder holds either the new report or the previous one byte for
// byte, never a temporary file, and the log says which.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fault_files.h"
#include "platform/memory_files.h"
#include "report/report_writer.h"
#include "tests/param_names.h"
#include "tests/report_support.h"

namespace zov {
namespace {

using handheld::SimLogEntry;

const char kPreviousReport[] = "the previous report\r\n";

class ReportWriteFailures : public ::testing::Test {
protected:
    ReportWriteFailures() {
        // A diary whose report takes several writes of the gathered text.
        test::Diary diary = test::ExampleDiary();
        for (int i = 0; i < 2000; ++i)
            diary.Food(test::FoodOn(8, 1 + i % 28, 8 + i % 12, i % 60, "Food " + std::to_string(i)));
        diary.WriteTo(env.handheldDir.str());
        folder = env.desktopDir.hostFolder();
        path = folder + "ZOVDiet.csv";
    }

    // One report over a fresh in-memory desktop folder holding the previous
    // report, through `files` (a decorator of `memory`, set up by `arm`).
    struct Outcome {
        std::string report;  // ZOVDiet.csv afterwards
        std::vector<std::string> names;  // the folder's files
        std::vector<SimLogEntry> log;
        int faults = 0;
    };
    template <typename Arm>
    Outcome Run(const Arm& arm) {
        MemoryFileSystem memory;
        EXPECT_TRUE(memory.CreateFolder(folder.c_str()));
        EXPECT_TRUE(ReplaceWholeFile(memory, path.c_str(), kPreviousReport));
        FaultFileSystem files(&memory);
        arm(files);
        Platform platform = env.platform;
        platform.files = &files;
        env.log.Clear();
        EXPECT_EQ(ReportWriter(platform).CopyReportToDesktop(env.Settings(0)), 1);
        EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
        Outcome outcome;
        outcome.faults = files.FaultsInjected();
        EXPECT_TRUE(ReadWholeFile(memory, path.c_str(), &outcome.report));
        EXPECT_TRUE(memory.ListFolder(folder.c_str(), &outcome.names));
        outcome.log = env.log.Entries();
        return outcome;
    }
    // The report a run without faults writes.
    std::string Expected() {
        return Run([](FaultFileSystem&) {}).report;
    }

    std::vector<SimLogEntry> CannotWrite() const {
        return {{"ZOVDiet: Cannot write file '" + path + "'.", kActivityFailure}};
    }

    test::HandheldTest env;
    std::string folder;
    std::string path;
};

struct FaultCase {
    FileOperation operation;
    FaultRepeat repeat;
    const char* message;  // the log entry's text before the path
};

class ReportFileFaults : public ReportWriteFailures, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReportFileFaults, LeaveThePreviousReportOrTheWholeNewOne) {
    const FaultCase& c = GetParam();
    const std::string expected = Expected();
    ASSERT_GT(expected.size(), 3 * kTextWritePiece) << "the report takes several writes";
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("fault at call " + std::to_string(n));
        const Outcome outcome = Run([&](FaultFileSystem& files) { files.FailCall(c.operation, n, c.repeat); });
        EXPECT_EQ(outcome.names, std::vector<std::string>{"ZOVDiet.csv"}) << "no temporary file is left";
        if (outcome.faults == 0) {
            EXPECT_EQ(outcome.report, expected);
            EXPECT_TRUE(outcome.log.empty());
            break;
        }
        EXPECT_EQ(outcome.report, kPreviousReport);
        EXPECT_EQ(outcome.log, (std::vector<SimLogEntry>{{c.message + path + "'.", kActivityFailure}}));
        ASSERT_LT(n, 100);
    }
    if (c.operation == FileOperation::kWrite) {
        // The run without a fault made n - 1 writes.
        EXPECT_GT(n, 3) << "the loop met every write";
        EXPECT_LE(static_cast<size_t>(n - 1), expected.size() / kTextWritePiece + 1)
            << "the report goes out in pieces of " << kTextWritePiece << " bytes or more";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ReportFileFaults,
    ::testing::Values(FaultCase{FileOperation::kWrite, FaultRepeat::kOnce, "ZOVDiet: Cannot write file '"},
                      FaultCase{FileOperation::kWrite, FaultRepeat::kFromThenOn, "ZOVDiet: Cannot write file '"},
                      FaultCase{FileOperation::kClose, FaultRepeat::kOnce, "ZOVDiet: Cannot write file '"},
                      FaultCase{FileOperation::kRename, FaultRepeat::kOnce, "ZOVDiet: Cannot write file '"},
                      // No temporary file: the report cannot be opened.
                      FaultCase{FileOperation::kOpen, FaultRepeat::kOnce, "ZOVDiet: Cannot open file '"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        return test::WordsName(std::string(FileOperationName(info.param.operation)) +
                               (info.param.repeat == FaultRepeat::kOnce ? " once" : " from then on"));
    });

TEST_F(ReportWriteFailures, AFullDiskAtAnySizeLeavesThePreviousReport) {
    const std::string expected = Expected();
    for (size_t room : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, kTextWritePiece - 1, kTextWritePiece,
                        kTextWritePiece + 1, expected.size() / 2, expected.size() - 1}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        const Outcome outcome = Run([&](FaultFileSystem& files) { files.FailWritesAfter(room); });
        EXPECT_EQ(outcome.report, kPreviousReport);
        EXPECT_EQ(outcome.names, std::vector<std::string>{"ZOVDiet.csv"});
        EXPECT_EQ(outcome.log, CannotWrite());
    }
    const Outcome fits = Run([&](FaultFileSystem& files) { files.FailWritesAfter(expected.size()); });
    EXPECT_EQ(fits.report, expected) << "a report that just fits is written";
    EXPECT_TRUE(fits.log.empty());
}

TEST_F(ReportWriteFailures, AnUnreadableRecordStillReplacesTheReport) {
    // The partial report of a failed read is a report: it goes into place.
    env.handheld->InjectFailure(handheld::SimOp::ReadRecordByIndex, 3, 0x4005, true);
    const Outcome outcome = Run([](FaultFileSystem&) {});
    EXPECT_NE(outcome.report, kPreviousReport);
    EXPECT_EQ(outcome.report.rfind("User:,\"Pat\"\r\n", 0), 0u);
    EXPECT_EQ(outcome.names, std::vector<std::string>{"ZOVDiet.csv"});
    ASSERT_FALSE(outcome.log.empty());
    for (const SimLogEntry& entry : outcome.log) EXPECT_EQ(entry.text, "ZOVDiet: Cannot read record.");
}

}  // namespace
}  // namespace zov
