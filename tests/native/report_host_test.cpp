// The report as a user runs it with zovsync: the sample diary, the report of
// a year of diary with the records read per report, and --stats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "conduit/exports.h"
#include "host/sample.h"
#include "sync/diet_syncer.h"
#include "tests/native/command_runner.h"
#include "tests/report_reference.h"
#include "tests/test_support.h"

namespace zov {
namespace {

class ReportHost : public ::testing::Test {
protected:
    test::CommandResult Zovsync(const std::string& args) {
        return test::RunCommand(std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(env.handheldDir.str()) +
                                " --user-folder " + test::ShellQuote(env.desktopDir.str()) + " " + args);
    }
    // The count that --stats printed for `name`, or -1.
    static long Stat(const std::string& out, const std::string& name) {
        const std::string key = "stat " + name + " ";
        const size_t at = out.find(key);
        return at == std::string::npos ? -1 : std::atol(out.c_str() + at + key.size());
    }
    static long SampleRecords(const std::string& out) {
        const size_t at = out.find("ZOVDietDb, ");
        return at == std::string::npos ? -1 : std::atol(out.c_str() + at + 11);
    }

    test::HandheldTest env;
};

TEST_F(ReportHost, AYearOfDiaryReadsEachRecordOnce) {
    test::CommandResult sample = Zovsync("sample --days 365");
    ASSERT_EQ(sample.status, 0) << sample.output;
    const long records = SampleRecords(sample.output);
    ASSERT_GT(records, 365 * 4);

    test::CommandResult sync = Zovsync("sync --type 0 --stats");
    ASSERT_EQ(sync.status, 0) << sync.output;
    EXPECT_EQ(sync.output.find("log "), std::string::npos) << "a report that succeeds logs nothing";
    const long reads = Stat(sync.output, "SyncReadRecordByIndex[36]");
    EXPECT_LE(reads, records + 3);
    EXPECT_EQ(reads, records);
    EXPECT_EQ(Stat(sync.output, "SyncOpenDatabase[26]"), 1);
    EXPECT_EQ(Stat(sync.output, "SyncCloseDatabase[28]"), 1);
    EXPECT_EQ(Stat(sync.output, "SyncGetDBRecordCount"), 1);
    const std::string hostReport = test::ReadFile(env.desktopDir.path() / "ZOVDiet.csv");

    // The same report without the cache: still one read per record.
    SyncSettings settings = env.Settings(0);
    DietSyncer syncer(env.platform, &settings, 3);
    syncer.CopyReportToDesktop(settings);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), static_cast<uint32_t>(records));
    EXPECT_EQ(test::ReadFile(env.desktopDir.path() / "ZOVDiet.csv"), hostReport);
}

// The longest sample fills a handheld database: 65535 records, each read
// once by the report.
TEST_F(ReportHost, TheRecordLimitIsReadOnceRecordByRecord) {
    test::CommandResult sample = Zovsync("sample --days " + std::to_string(host::kMaxSampleDays));
    ASSERT_EQ(sample.status, 0) << sample.output;
    EXPECT_EQ(SampleRecords(sample.output), 65535);
    test::CommandResult sync = Zovsync("sync --type 0 --stats");
    ASSERT_EQ(sync.status, 0) << sync.output;
    EXPECT_EQ(sync.output.find("log "), std::string::npos);
    EXPECT_EQ(Stat(sync.output, "SyncReadRecordByIndex[36]"), 65535);
    const std::string report = test::ReadFile(env.desktopDir.path() / "ZOVDiet.csv");
    EXPECT_NE(report.find("\r\nDiet:,10/17/2003\r\n"), std::string::npos) << "a long diary starts early";
    EXPECT_NE(report.find("\r\nDiet:,12/31/2039\r\n"), std::string::npos) << "and ends before 2040";
}

// The sample diary of the demo, a year and ten years: the report zovsync
// writes is the day-by-day form's, byte for byte.
class SampleReports : public ReportHost, public ::testing::WithParamInterface<int> {};

TEST_P(SampleReports, AreTheDayByDayFormsBytes) {
    const int days = GetParam();
    const std::string daysOption = days ? " --days " + std::to_string(days) : "";
    ASSERT_EQ(Zovsync("sample" + daysOption).status, 0);
    ASSERT_EQ(Zovsync("sync --type 0").status, 0);
    const std::string hostReport = test::ReadFile(env.desktopDir.path() / "ZOVDiet.csv");
    const test::ReportOutcome reference = test::RunReport(env, env.handheld.get(), test::WriteDayByDaySections);
    EXPECT_TRUE(reference.log.empty());
    EXPECT_TRUE(reference.report == hostReport) << "the reports differ (" << hostReport.size() << " and "
                                                << reference.report.size() << " bytes)";
}

INSTANTIATE_TEST_SUITE_P(Days, SampleReports, ::testing::Values(0, 365, 3650),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::to_string(info.param) + "Days" : std::string("Default");
                         });

TEST_F(ReportHost, SampleDaysAndItsUsageErrors) {
    test::CommandResult sample = Zovsync("sample");
    ASSERT_EQ(sample.status, 0) << sample.output;
    EXPECT_GT(SampleRecords(sample.output), 28 * 3);
    ASSERT_EQ(Zovsync("sync --type 0").status, 0);
    const std::string report = test::ReadFile(env.desktopDir.path() / "ZOVDiet.csv");
    EXPECT_NE(report.find("\r\nDiet:,01/28/2024\r\n"), std::string::npos);
    EXPECT_EQ(report.find("\r\nDiet:,01/29/2024\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\nExercises:,"), std::string::npos);
    EXPECT_NE(report.find("\r\nWeight:\r\n"), std::string::npos);

    const std::string pdb = test::ReadFile(env.handheldDir.path() / "ZOVDietDb.pdb");
    ASSERT_EQ(Zovsync("sample --days 28 --force").status, 0);
    EXPECT_EQ(test::ReadFile(env.handheldDir.path() / "ZOVDietDb.pdb"), pdb) << "the sample is reproducible";

    test::CommandResult none = Zovsync("sample --days 0 --force");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(SampleRecords(none.output), 0);

    std::filesystem::remove(env.handheldDir.path() / "ZOVDietDb.pdb");
    const std::vector<std::string> before = test::ListFiles(env.handheldDir.path());
    const std::string pastTheLimit = "--days " + std::to_string(host::kMaxSampleDays + 1);
    for (const std::string& bad : {std::string("--days -1"), pastTheLimit, std::string("--days x"),
                                   std::string("--days"), std::string("--weeks 2"), std::string("--force=yes")}) {
        test::CommandResult run = Zovsync("sample " + bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.output.find("zovsync: "), std::string::npos) << bad;
        EXPECT_EQ(test::ListFiles(env.handheldDir.path()), before) << bad;
    }
}

// The user's own diary and lists stay unless --force is given: one line,
// exit status 2, nothing written; each file on its own is enough to refuse.
TEST_F(ReportHost, SampleRefusesToOverwriteWithoutForce) {
    const std::filesystem::path diary = env.handheldDir.path() / "ZOVDietDb.pdb";
    const std::filesystem::path food = env.desktopDir.path() / "ToHH" / "ZOVFoodDb.csv";
    const std::filesystem::path exercises = env.desktopDir.path() / "ToHH" / "ZOVExerDb.csv";
    for (const std::filesystem::path& mine : {diary, food, exercises}) {
        std::filesystem::remove_all(env.handheldDir.path() / "ZOVDietDb.pdb");
        std::filesystem::remove_all(env.desktopDir.path() / "ToHH");
        test::WriteFile(mine, "the user's own");
        test::CommandResult run = Zovsync("sample --days 3");
        EXPECT_EQ(run.status, 2) << mine;
        EXPECT_EQ(run.output, "zovsync: '" + mine.string() + "' exists; sample --force overwrites it\n");
        EXPECT_EQ(test::ReadFile(mine), "the user's own");
        EXPECT_EQ(test::ListFiles(env.handheldDir.path()).size(), mine == diary ? 1u : 0u) << "nothing written";
    }
    // A resource database of the diary's name is the diary's file too.
    std::filesystem::remove_all(env.desktopDir.path() / "ToHH");
    std::filesystem::remove(diary);
    test::WriteFile(env.handheldDir.path() / "ZOVDietDb.prc", "resources");
    EXPECT_EQ(Zovsync("sample").status, 2);

    test::CommandResult forced = Zovsync("sample --days 3 --force");
    ASSERT_EQ(forced.status, 0) << forced.output;
    EXPECT_NE(test::ReadFile(diary), "the user's own");
    EXPECT_FALSE(std::filesystem::exists(env.handheldDir.path() / "ZOVDietDb.prc")) << "one file per database";
    EXPECT_EQ(test::ReadFile(food).rfind("ZOVDiet food list\r\n", 0), 0u);
}

}  // namespace
}  // namespace zov
