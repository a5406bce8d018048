// The diaries checked in for the Wine comparisons of the report
// (tests/wine/fixtures/report-*) must stay the diaries the report tests
// build. ZOV_UPDATE_FIXTURES=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/param_names.h"
#include "tests/report_support.h"

namespace zov {
namespace {

struct FixtureCase {
    const char* folder;  // under tests/wine/fixtures/
    test::Diary (*diary)();
};

class ReportFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ReportFixtures, DiaryIsCheckedIn) {
    test::TempDir dir;
    GetParam().diary().WriteTo(dir.str());
    const std::string built = test::ReadFile(dir.path() / "ZOVDietDb.pdb");
    const std::filesystem::path checkedIn = std::filesystem::path(ZOV_SOURCE_DIR) / "tests/wine/fixtures" /
                                            GetParam().folder / "handheld/ZOVDietDb.pdb";
    if (std::getenv("ZOV_UPDATE_FIXTURES")) {
        std::filesystem::create_directories(checkedIn.parent_path());
        test::WriteFile(checkedIn, built);
    }
    EXPECT_EQ(test::ReadFile(checkedIn), built) << "run with ZOV_UPDATE_FIXTURES=1 to rewrite " << checkedIn;
}

INSTANTIATE_TEST_SUITE_P(Diaries, ReportFixtures,
                         ::testing::Values(FixtureCase{"report-example", test::ExampleDiary},
                                           FixtureCase{"report-quotes", test::QuotesDiary}),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             return test::WordsName(info.param.folder);
                         });

}  // namespace
}  // namespace zov
