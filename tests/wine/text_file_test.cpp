// Text files over the C runtime's own text mode, the behaviour the other
// builds copy: "\n" written as CR LF; on reading CR LF arrives as LF, a lone
// CR stays and Ctrl-Z ends the file.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/test_support.h"

namespace {

// A file of `folder` as a Windows path.
std::string File(const zov::test::TempDir& folder, const char* name) {
    return (folder.path() / name).string();
}

TEST(TextFileWindows, WritesCrLfForEveryNewline) {
    zov::test::TempDir folder;
    std::string path = File(folder, "out.csv");
    auto file = zov::DefaultFileSystem()->OpenText(path.c_str(), zov::TextMode::kWrite);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Puts("a,b\n"), 4);
    EXPECT_EQ(file->Printf("%d,%.2f\n\n", 7, 0.125), 8);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(zov::test::ReadFile(path), "a,b\r\n7,0.12\r\n\r\n");
    EXPECT_TRUE(zov::DefaultFileSystem()->FileExists(path.c_str()));
}

TEST(TextFileWindows, ReadsLinesAsTextMode) {
    zov::test::TempDir folder;
    std::string path = File(folder, "in.csv");
    zov::test::WriteFile(path, std::string("one\r\ntwo\rthree\nfour\x1A" "after\r\n"));
    auto file = zov::DefaultFileSystem()->OpenText(path.c_str(), zov::TextMode::kRead);
    ASSERT_TRUE(file);
    char line[64];
    ASSERT_NE(file->Gets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "one\n");
    ASSERT_NE(file->Gets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "two\rthree\n");
    ASSERT_NE(file->Gets(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "four");
    EXPECT_EQ(file->Gets(line, sizeof line), nullptr);
    EXPECT_EQ(file->Gets(line, sizeof line), nullptr);
}

TEST(TextFileWindows, LongLinesComeInPieces) {
    zov::test::TempDir folder;
    std::string path = File(folder, "long.csv");
    zov::test::WriteFile(path, "abcdefgh\r\n");
    auto file = zov::DefaultFileSystem()->OpenText(path.c_str(), zov::TextMode::kRead);
    ASSERT_TRUE(file);
    char piece[4];
    ASSERT_NE(file->Gets(piece, sizeof piece), nullptr);
    EXPECT_STREQ(piece, "abc");
    ASSERT_NE(file->Gets(piece, sizeof piece), nullptr);
    EXPECT_STREQ(piece, "def");
    ASSERT_NE(file->Gets(piece, sizeof piece), nullptr);
    EXPECT_STREQ(piece, "gh\n");
    EXPECT_EQ(file->Gets(piece, sizeof piece), nullptr);
}

TEST(TextFileWindows, MissingFilesAndFoldersAreNotFiles) {
    zov::test::TempDir folder;
    EXPECT_FALSE(zov::DefaultFileSystem()->FileExists(File(folder, "absent.csv").c_str()));
    EXPECT_FALSE(zov::DefaultFileSystem()->FileExists(folder.str().c_str()));
    EXPECT_FALSE(zov::DefaultFileSystem()->OpenText(File(folder, "absent.csv").c_str(), zov::TextMode::kRead));
    EXPECT_FALSE(zov::DefaultFileSystem()->OpenText(File(folder, "no\\such\\folder.csv").c_str(), zov::TextMode::kWrite));
    EXPECT_EQ(zov::DefaultFileSystem()->MapPath("C:\\Users\\a\\ToHH\\ZOVFoodDb.csv"), "C:\\Users\\a\\ToHH\\ZOVFoodDb.csv");
}

}  // namespace
