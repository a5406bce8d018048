// The example diary checked in for the Wine comparison of the report
// (tests/wine/fixtures/report-example) must stay the diary the report tests
// build. ZOV_UPDATE_FIXTURES=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/report_support.h"

namespace zov {
namespace {

TEST(ReportFixtures, ExampleDiaryIsCheckedIn) {
    test::TempDir dir;
    test::ExampleDiary().WriteTo(dir.str());
    const std::string built = test::ReadFile(dir.path() / "ZOVDietDb.pdb");
    const std::filesystem::path checkedIn =
        std::filesystem::path(ZOV_SOURCE_DIR) / "tests/wine/fixtures/report-example/handheld/ZOVDietDb.pdb";
    if (std::getenv("ZOV_UPDATE_FIXTURES")) test::WriteFile(checkedIn, built);
    EXPECT_EQ(test::ReadFile(checkedIn), built) << "run with ZOV_UPDATE_FIXTURES=1 to rewrite " << checkedIn;
}

}  // namespace
}  // namespace zov
