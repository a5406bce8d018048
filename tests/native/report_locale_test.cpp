// The report of a process whose C locale writes a decimal comma: the same
// bytes as in the "C" locale, for the example diary and a year of the
// sample diary (written by zovsync sample --days 365).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>

#include "conduit/exports.h"
#include "tests/native/command_runner.h"
#include "tests/report_support.h"
#include "tests/test_support.h"

namespace zov {
namespace {

struct DiaryCase {
    const char* name;
    // Writes the diary into the handheld folder; false when it cannot.
    bool (*write)(const test::HandheldTest& env, std::string* error);
};

const DiaryCase kDiaries[] = {
    {"Example",
     [](const test::HandheldTest& env, std::string*) {
         test::ExampleDiary().WriteTo(env.handheldDir.str());
         return true;
     }},
    {"Year",
     [](const test::HandheldTest& env, std::string* error) {
         const test::CommandResult sample =
             test::RunCommand(std::string(ZOV_ZOVSYNC) + " --handheld " + test::ShellQuote(env.handheldDir.str()) +
                              " --user-folder " + test::ShellQuote(env.desktopDir.str()) + " sample --days 365");
         *error = sample.output;
         return sample.status == 0;
     }},
};

void PrintTo(const DiaryCase& diary, std::ostream* out) { *out << diary.name; }

using ReportCase = std::tuple<DiaryCase, test::DecimalCommaLocale>;

class ReportInDecimalCommaLocale : public ::testing::TestWithParam<ReportCase> {
protected:
    std::string Report() {
        SyncSettings settings = env.Settings(0);
        int host = 0;
        EXPECT_EQ(OpenConduit(&host, &settings), 0);
        return test::ReadFile(env.desktopDir.path() / "ZOVDiet.csv");
    }

    test::HandheldTest env;
};

TEST_P(ReportInDecimalCommaLocale, IsTheReportOfTheCLocale) {
    const DiaryCase& diary = std::get<0>(GetParam());
    const test::DecimalCommaLocale& names = std::get<1>(GetParam());
    std::string error;
    ASSERT_TRUE(diary.write(env, &error)) << error;
    const std::string inC = Report();
    ASSERT_NE(inC.find(".00,"), std::string::npos) << "a report with decimals";

    test::ScopedLocale locale(names.names);
    ZOV_REQUIRE_LOCALE(locale, names.label);
    char runtime[16];
    std::snprintf(runtime, sizeof runtime, "%.2f", 1.5);
    ASSERT_STREQ(runtime, "1,50") << "the C library's own printf in " << locale.name();
    EXPECT_EQ(Report(), inC) << "in " << locale.name();
}

INSTANTIATE_TEST_SUITE_P(Diaries, ReportInDecimalCommaLocale,
                         ::testing::Combine(::testing::ValuesIn(kDiaries),
                                            ::testing::ValuesIn(test::DecimalCommaLocales())),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).label;
                         });

}  // namespace
}  // namespace zov
