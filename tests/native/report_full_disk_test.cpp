// The report on a real full file system: the user's folder on a tmpfs of
// 16 KB, mounted for the test (which needs root; elsewhere the test is
// skipped, and the fault decorator's full-disk cases in
// report/report_write_failure_test.cpp still run).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/report_writer.h"
#include "tests/native/small_file_system.h"
#include "tests/report_support.h"

namespace zov {
namespace {

using handheld::SimLogEntry;

TEST(ReportFullDisk, LeavesThePreviousReportAndLogsIt) {
    test::SmallFileSystem small("16k");
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a 16 KB tmpfs here (" << small.error()
                     << "; it needs root): the full disk is tested through the fault decorator only";

    test::HandheldTest env;
    test::Diary diary = test::ExampleDiary();
    for (int i = 0; i < 400; ++i) diary.Food(test::FoodOn(8, 1 + i % 28, 8 + i % 12, i % 60, "Food " + std::to_string(i)));
    diary.WriteTo(env.handheldDir.str());
    const std::filesystem::path report = small.folder() / "ZOVDiet.csv";
    test::WriteFile(report, "the previous report\r\n");

    SyncSettings settings = env.Settings(0);
    std::string folder = small.folder().string() + "/";
    for (char& c : folder)
        if (c == '/') c = '\\';
    std::snprintf(settings.userFolder, sizeof settings.userFolder, "%s", folder.c_str());

    EXPECT_EQ(ReportWriter(env.platform).CopyReportToDesktop(settings), 1);
    EXPECT_EQ(test::ReadFile(report), "the previous report\r\n");
    EXPECT_EQ(test::ListFiles(small.folder()), std::vector<std::string>{"ZOVDiet.csv"});
    EXPECT_EQ(env.log.Entries(),
              (std::vector<SimLogEntry>{{"ZOVDiet: Cannot write file '" + folder + "ZOVDiet.csv'.", kActivityFailure}}));

    // A report that fits replaces it.
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    env.log.Clear();
    EXPECT_EQ(ReportWriter(env.platform).CopyReportToDesktop(settings), 1);
    EXPECT_EQ(test::ReadFile(report), test::kExampleReport);
    EXPECT_TRUE(env.log.Entries().empty());
}

}  // namespace
}  // namespace zov
