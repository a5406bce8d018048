// The chart writer: the page of a diary written whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fault_files.h"
#include "platform/memory_files.h"
#include "report/chart_data.h"
#include "report/chart_page.h"
#include "report/chart_writer.h"
#include "tests/report_support.h"

namespace zov {
namespace {

constexpr const char kPage[] = "/desktop/ZOVDiet.html";
constexpr const char kOldPage[] = "an earlier page\n";

class ChartWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(memory.CreateFolder("/desktop"));
        ASSERT_TRUE(ReplaceWholeFile(memory, kPage, kOldPage));
    }
    ChartStatus Write(FileSystem& files) {
        Platform platform = env.platform;
        platform.files = &files;
        return ChartWriter(platform).WriteChart(kPage);
    }
    std::string Page() {
        std::string bytes;
        return ReadWholeFile(memory, kPage, &bytes) ? bytes : "(none)";
    }
    std::vector<std::string> DesktopFiles() {
        std::vector<std::string> names;
        memory.ListFolder("/desktop", &names);
        return names;
    }
    // The page the diary gives.
    std::string Expected() {
        ChartData data;
        EXPECT_EQ(ReadChartData(*env.handheld, &data), ChartReadResult::kRead);
        return RenderChartPage(data);
    }

    test::HandheldTest env;
    MemoryFileSystem memory;
};

TEST_F(ChartWriterTest, WritesThePageOfTheDiary) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    EXPECT_EQ(Write(memory), ChartStatus::kWritten);
    EXPECT_EQ(Page(), Expected());
    EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"ZOVDiet.html"});
}

TEST_F(ChartWriterTest, NoDiaryOrAnUnreadableRecordLeavesTheOldPage) {
    EXPECT_EQ(Write(memory), ChartStatus::kNoDiary);
    EXPECT_EQ(Page(), kOldPage);

    test::ExampleDiary().WriteTo(env.handheldDir.str());
    env.handheld->InjectFailure(handheld::SimOp::ReadRecordByIndex, 2, 0x4005, false);
    EXPECT_EQ(Write(memory), ChartStatus::kCannotRead);
    EXPECT_EQ(Page(), kOldPage);

    Platform none = env.platform;
    none.syncManager = nullptr;
    none.files = &memory;
    EXPECT_EQ(ChartWriter(none).WriteChart(kPage), ChartStatus::kNoDiary);
    EXPECT_EQ(Page(), kOldPage);
}

// Every file call of the write failing in turn, once and from then on: the
// old page stays, or the whole new one is there; no temporary file is left.
TEST_F(ChartWriterTest, CountDownFaultsLeaveTheOldPageOrTheNewOne) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    const std::string expected = Expected();
    for (FileOperation operation : {FileOperation::kOpen, FileOperation::kWrite, FileOperation::kClose,
                                    FileOperation::kRename}) {
        for (FaultRepeat repeat : {FaultRepeat::kOnce, FaultRepeat::kFromThenOn}) {
            for (int n = 1;; ++n) {
                ASSERT_LT(n, 100) << FileOperationName(operation);
                ASSERT_TRUE(ReplaceWholeFile(memory, kPage, kOldPage));
                FaultFileSystem faults(&memory);
                faults.FailCall(operation, n, repeat);
                const ChartStatus status = Write(faults);
                const std::string context = std::string(FileOperationName(operation)) + " call " + std::to_string(n);
                EXPECT_EQ(DesktopFiles(), std::vector<std::string>{"ZOVDiet.html"}) << context;
                if (faults.FaultsInjected() == 0) {
                    EXPECT_EQ(status, ChartStatus::kWritten) << context;
                    EXPECT_EQ(Page(), expected) << context;
                    break;
                }
                EXPECT_EQ(status, ChartStatus::kCannotWrite) << context;
                EXPECT_EQ(Page(), kOldPage) << context;
            }
        }
    }
}

}  // namespace
}  // namespace zov
