// The conduit in a host whose C runtime has a decimal-comma locale set: the
// DLL shares the host's msvcrt.dll, locale included, and still writes the
// report of the "C" locale, byte for byte, for the example diary and a year
// of the sample diary.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>

#include "host/sample.h"
#include "platform/files.h"
#include "tests/test_support.h"
#include "tests/wine/host_process/loaded_conduit.h"

namespace zov::wine_tests {
namespace {

struct DiaryCase {
    const char* name;
    // The handheld folder of the diary, written into `scratch` if need be;
    // "" when it cannot be written.
    std::string (*handheld)(const test::TempDir& scratch);
};

void PrintTo(const DiaryCase& diary, std::ostream* out) { *out << diary.name; }

const DiaryCase kDiaries[] = {
    {"Example", [](const test::TempDir&) { return ExampleHandheldFolder(); }},
    {"Year",
     [](const test::TempDir& scratch) {
         size_t records = 0;
         std::string error;
         return host::WriteSampleDiary(*DefaultFileSystem(), scratch.str(), 365, &records, &error) ? scratch.str() : std::string();
     }},
};

using ReportCase = std::tuple<DiaryCase, test::DecimalCommaLocale>;

class ConduitInDecimalCommaLocale : public ::testing::TestWithParam<ReportCase> {
protected:
    // One report through a freshly loaded conduit, as the host runs it.
    std::string Report(const std::string& handheld) {
        LoadedConduit conduit;
        EXPECT_TRUE(conduit.Loaded());
        if (!conduit.Loaded()) return std::string();
        EXPECT_TRUE(conduit.AttachHandheld(handheld));
        EXPECT_EQ(conduit.Sync(0, desktop.hostFolder()), 0);
        return test::ReadFile(desktop.path() / "ZOVDiet.csv");
    }

    test::TempDir scratch;
    test::TempDir desktop;
};

TEST_P(ConduitInDecimalCommaLocale, WritesTheReportOfTheCLocale) {
    const DiaryCase& diary = std::get<0>(GetParam());
    const test::DecimalCommaLocale& names = std::get<1>(GetParam());
    const std::string handheld = diary.handheld(scratch);
    ASSERT_FALSE(handheld.empty()) << "cannot write the " << diary.name << " diary";
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    const std::string inC = Report(handheld);
    ASSERT_NE(inC.find(".00,"), std::string::npos) << "a report with decimals";

    test::ScopedLocale locale(names.names);
    ZOV_REQUIRE_LOCALE(locale, names.label);
    // The host's runtime now writes a decimal comma: its own printf, and the
    // locale data that the conduit's runtime reads.
    char runtime[16];
    std::snprintf(runtime, sizeof runtime, "%.2f", 1.5);
    ASSERT_STREQ(runtime, "1,50") << "in " << locale.name();
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(Report(handheld), inC) << "in " << locale.name();
}

INSTANTIATE_TEST_SUITE_P(Diaries, ConduitInDecimalCommaLocale,
                         ::testing::Combine(::testing::ValuesIn(kDiaries),
                                            ::testing::ValuesIn(test::DecimalCommaLocales())),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).label;
                         });

}  // namespace
}  // namespace zov::wine_tests
