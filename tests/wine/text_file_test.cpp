// Text files over the C runtime's own text mode, the behaviour the other
// builds copy: "\n" written as CR LF; on reading CR LF arrives as LF, a lone
// CR stays and Ctrl-Z ends the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

TEST(TextFileWindows, WritesCrLfForEveryNewline) {
    zov::wine_tests::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string path = folder.File("out.csv");
    auto file = zov::TextFile::Open(path.c_str(), "w");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Puts("a,b\n"), 4);
    EXPECT_EQ(file->Printf("%d,%.2f\n\n", 7, 0.125), 8);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(ReadBytes(path), "a,b\r\n7,0.12\r\n\r\n");
    EXPECT_TRUE(zov::FileExists(path.c_str()));
}

TEST(TextFileWindows, ReadsLinesAsTextMode) {
    zov::wine_tests::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string path = folder.File("in.csv");
    WriteBytes(path, std::string("one\r\ntwo\rthree\nfour\x1A" "after\r\n"));
    auto file = zov::TextFile::Open(path.c_str(), "r");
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
    zov::wine_tests::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string path = folder.File("long.csv");
    WriteBytes(path, "abcdefgh\r\n");
    auto file = zov::TextFile::Open(path.c_str(), "r");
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
    zov::wine_tests::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    EXPECT_FALSE(zov::FileExists(folder.File("absent.csv").c_str()));
    EXPECT_FALSE(zov::FileExists(folder.path().c_str()));
    EXPECT_FALSE(zov::TextFile::Open(folder.File("absent.csv").c_str(), "r"));
    EXPECT_FALSE(zov::TextFile::Open(folder.File("no\\such\\folder.csv").c_str(), "w"));
    EXPECT_FALSE(zov::TextFile::Open(folder.File("x.csv").c_str(), "a"));
    EXPECT_EQ(zov::MapPath("C:\\Users\\a\\ToHH\\ZOVFoodDb.csv"), "C:\\Users\\a\\ToHH\\ZOVFoodDb.csv");
}

}  // namespace
