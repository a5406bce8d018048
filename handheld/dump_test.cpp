#include <gtest/gtest.h>

#include "handheld/card_folder.h"
#include "handheld/dump.h"
#include "tests/test_support.h"

namespace zov {
namespace handheld {
namespace {

TEST(HandheldDump, ShowsHeaderBlocksAndRecords) {
    test::TempDir folder;
    PdbFile file;
    file.name = "ZOVFoodDb";
    file.attributes = kPdbBackup | kPdbResetAfterInstall;
    file.version = 1;
    file.creationDate = 0xBF000000;
    file.type = FourCharCode("fOOd");
    file.creator = FourCharCode("ZOV4");
    file.uniqueIdSeed = 3;
    file.appInfo = {0x00, 0x01, 'A', 'b', 'c', 0x7F, 0x80, 0xFF, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    file.records = {{0x53, 1, {'H', 'i', 0}}, {0xD8, 2, {}}};
    std::string error;
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), file, &error)) << error;

    std::string text;
    ASSERT_TRUE(DumpDatabase(*DefaultFileSystem(), folder.str(), "ZOVFoodDb", &text, &error)) << error;
    const char* expected =
        "name:                ZOVFoodDb\n"
        "file:                ZOVFoodDb.pdb\n"
        "kind:                record database\n"
        "attributes:          0x0028 backup reset-after-install\n"
        "version:             1\n"
        "creation date:       3204448256 (2005-07-17 12:30:56)\n"
        "modification date:   0 (never)\n"
        "backup date:         0 (never)\n"
        "modification number: 0\n"
        "type:                fOOd (0x664F4F64)\n"
        "creator:             ZOV4 (0x5A4F5634)\n"
        "unique-id seed:      3\n"
        "application info:    17 bytes\n"
        "    0000  00 01 41 62 63 7F 80 FF 08 09 0A 0B 0C 0D 0E 0F  |..Abc...........|\n"
        "    0010  10                                               |.|\n"
        "sort info:           none\n"
        "records:             2\n"
        "record 0: id 1 (0x000001), attributes 0x53 dirty secret, category 3, 3 bytes\n"
        "    0000  48 69 00                                         |Hi.|\n"
        "record 1: id 2 (0x000002), attributes 0xD8 deleted dirty secret archived, 0 bytes\n";
    EXPECT_EQ(text, expected);

    EXPECT_FALSE(DumpDatabase(*DefaultFileSystem(), folder.str(), "Absent", &text, &error));
    EXPECT_FALSE(error.empty());
}

TEST(HandheldDump, DatesCoverTheWholeRange) {
    EXPECT_EQ(HandheldDateText(0), "1904-01-01 00:00:00");
    EXPECT_EQ(HandheldDateText(kPdbEpochToUnix), "1970-01-01 00:00:00");
    EXPECT_EQ(HandheldDateText(kPdbEpochToUnix + 951782400u), "2000-02-29 00:00:00");
    EXPECT_EQ(HandheldDateText(0xFFFFFFFFu), "2040-02-06 06:28:15");
}

}  // namespace
}  // namespace handheld
}  // namespace zov
