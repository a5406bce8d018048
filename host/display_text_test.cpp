// Text toward people: escapes, separators, the log's run line, and the
// names suggested for a misspelt one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display_text.h"
#include "host/suggestions.h"

namespace zov::host {
namespace {

TEST(DisplayText, ControlCharactersAreEscapedAndNothingElse) {
    EXPECT_EQ(EscapeControls("a\tb\r\nc\x01\x1b[2J\x7f\xe9\\n"), "a\\tb\\r\\nc\\x01\\x1B[2J\\x7F\xe9\\n");
    EXPECT_EQ(EscapeControls(std::string("nul\0end", 7)), "nul\\x00end");
    EXPECT_EQ(EscapeControls("plain text, 'quoted' / \\ kept"), "plain text, 'quoted' / \\ kept");
}

TEST(DisplayText, PathsUnderTheConduitsFolderGetOneSeparator) {
    const struct {
        std::string text;
        std::string folder;
        char separator;
        std::string expected;
    } cases[] = {
        {"Cannot write file './desktop\\ZOVDiet.csv'.", "./desktop\\", '/', "Cannot write file './desktop/ZOVDiet.csv'."},
        {"at /a b/desk\\ToHH\\Food.csv and /a b/desk\\x y", "/a b/desk\\", '/', "at /a b/desk/ToHH/Food.csv and /a b/desk/x y"},
        {"no folder here: a\\b", "./desktop\\", '/', "no folder here: a\\b"},
        {"Z:\\d\\ZOVDiet.csv", "Z:\\d\\", '\\', "Z:\\d\\ZOVDiet.csv"},
        {"\"./d\\Memo\\GenericDB.DAT\"", "./d\\", '/', "\"./d/Memo/GenericDB.DAT\""},
    };
    for (const auto& c : cases) EXPECT_EQ(WithOneSeparator(c.text, c.folder, c.separator), c.expected) << c.text;
}

TEST(DisplayText, RunHeaderGivesTheTimeTheUserAndTheCommand) {
    EXPECT_EQ(RunHeaderLine(0, "User", "zovsync sync --type report"),
              "-- 1970-01-01 00:00:00 UTC, user User: zovsync sync --type report");
    EXPECT_EQ(RunHeaderLine(1798736400, "A\x1b", "zovsync 'x\ny'"),
              "-- 2026-12-31 17:00:00 UTC, user A\\x1B: zovsync 'x\\ny'");
}

TEST(Suggestions, TheClosestNamesWhateverTheirCase) {
    const std::vector<std::string> databases = {"ZOVDietDb", "ZOVExerDb", "ZOVFoodDb", "MemoDB"};
    const struct {
        std::string name;
        std::vector<std::string> expected;
    } cases[] = {
        {"zovdietdb", {"ZOVDietDb"}},
        {"ZOVDietD", {"ZOVDietDb"}},
        {"ZOVqqqDb", {}},  // three letters from every name
        {"ZOVDietDb", {}},  // itself is no suggestion
        {"MEMODB", {"MemoDB"}},
        {"x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClosestNames(c.name, databases), c.expected) << c.name;
    EXPECT_EQ(ClosestNames("sinc", {"sync", "sink", "info"}), (std::vector<std::string>{"sync", "sink"}))
        << "every name as close as the closest";
    EXPECT_EQ(DidYouMean("snyc", {"sync", "list", "info"}), " (did you mean sync?)");
    EXPECT_EQ(DidYouMean("sinc", {"sync", "sink"}), " (did you mean sync or sink?)");
    EXPECT_EQ(DidYouMean("ab", {"xy"}), "") << "a short name is not close to every name of its length";
}

}  // namespace
}  // namespace zov::host
