// Category blocks against Perl's Palm::StdAppInfo, an independent reader and
// writer of the standard category block: what it packs loads here, and what
// Store writes back parses there with the same names and ids and a last
// handed-out id that no category in use exceeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/categories.h"
#include "tests/native/command_runner.h"
#include "tests/test_support.h"

namespace zov {
namespace {

const Platform platform = DefaultPlatform();

const std::string kTool = std::string(ZOV_SOURCE_DIR) + "/tests/native/std_app_info_tool.pl";

std::string Tool(const std::string& arguments) {
    const test::CommandResult result = test::RunCommand("perl " + test::ShellQuote(kTool) + " " + arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string StoredThenParsed(CategoryTable& table) {
    uint8_t block[kCategoryBlockSize];
    uint32_t size = sizeof block;
    EXPECT_EQ(table.Store(block, &size), 0);
    return Tool("parse " + test::Hex(block, size));
}

TEST(CategoryInterop, BlockFromStdAppInfoRoundTrips) {
    const std::vector<uint8_t> packed = FromHex(Tool("pack Unfiled:0 Breakfast:1 Lunch:2 Snacks:17 200"));
    ASSERT_EQ(packed.size(), kCategoryBlockSize);
    CategoryTable table(platform, packed.data(), static_cast<uint32_t>(packed.size()));
    EXPECT_EQ(table.Count(), 4) << "the seeded ids of the empty indices load nothing";
    EXPECT_EQ(table.LastHandedOutId(), 200);
    EXPECT_EQ(StoredThenParsed(table),
              "last 200\n"
              "category 0 Unfiled 0\n"
              "category 1 Breakfast 1\n"
              "category 2 Lunch 2\n"
              "category 3 Snacks 17\n");
}

TEST(CategoryInterop, AnIdAddedOnTheDesktopRaisesTheLastId) {
    const std::vector<uint8_t> packed = FromHex(Tool("pack Unfiled:0 Breakfast:1 15"));
    CategoryTable table(platform, packed.data(), static_cast<uint32_t>(packed.size()));
    CategoryEntry added(platform);
    added.SetId(40);
    added.SetName("Dinner");
    ASSERT_EQ(table.Add(added), 0);
    EXPECT_EQ(StoredThenParsed(table),
              "last 40\n"
              "category 0 Unfiled 0\n"
              "category 1 Breakfast 1\n"
              "category 2 Dinner 40\n");
}

}  // namespace
}  // namespace zov
