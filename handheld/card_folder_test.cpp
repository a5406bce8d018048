#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "handheld/card_folder.h"
#include "platform/fault_files.h"
#include "platform/memory_files.h"
#include "tests/test_support.h"

namespace zov {
namespace handheld {
namespace {

TEST(DatabaseFileName, EscapesWhatCannotStandInAFileName) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"ZOVDietDb", "ZOVDietDb.pdb"},
        {"a/b\\c", "a%2Fb%5Cc.pdb"},
        {":*?\"<>|", "%3A%2A%3F%22%3C%3E%7C.pdb"},
        {"100%", "100%25.pdb"},
        {".hidden", "%2Ehidden.pdb"},
        {"a.b", "a.b.pdb"},
        {"tab\there", "tab%09here.pdb"},
        {"\x7f\xe9", "%7F%E9.pdb"},
        {"CON", "%43ON.pdb"},
        {"nul.txt", "%6Eul.txt.pdb"},
        {"Lpt9", "%4Cpt9.pdb"},
        {"COM10", "COM10.pdb"},
        {"Console", "Console.pdb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DatabaseFileName(c.name, false), c.file) << c.name;
        std::string back;
        bool resource = true;
        EXPECT_TRUE(DatabaseNameFromFileName(c.file, &back, &resource)) << c.file;
        EXPECT_EQ(back, c.name);
        EXPECT_FALSE(resource);
    }
    EXPECT_EQ(DatabaseFileName("Apps", true), "Apps.prc");
}

TEST(DatabaseFileName, EveryByteRoundTrips) {
    for (int c = 1; c < 256; ++c) {
        const std::string name = std::string("x") + static_cast<char>(c) + "y";
        const std::string file = DatabaseFileName(name, c % 2 == 0);
        ASSERT_FALSE(file.empty());
        for (char f : file.substr(0, file.size() - 4))
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(f)) ||
                        std::strchr(" !#$%&'()+,-.;=@[]^_`{}~", f))
                << c;
        std::string back;
        bool resource;
        ASSERT_TRUE(DatabaseNameFromFileName(file, &back, &resource)) << file;
        EXPECT_EQ(back, name);
        EXPECT_EQ(resource, c % 2 == 0);
    }
}

TEST(DatabaseFileName, NameLimits) {
    EXPECT_EQ(DatabaseFileName("", false), "");
    EXPECT_EQ(DatabaseFileName(std::string(32, 'a'), false), "");
    EXPECT_EQ(DatabaseFileName(std::string(31, 'a'), false), std::string(31, 'a') + ".pdb");
    EXPECT_EQ(DatabaseFileName(std::string("a\0b", 3), false), "");
    // Only the one spelling maps back.
    for (const char* file : {"a%2f.pdb", "%41.pdb", "a%2.pdb", "a%.pdb", "a.txt", ".pdb",
                             "%2E%2E.prc0", "%00.pdb"})
        EXPECT_FALSE(DatabaseNameFromFileName(file, nullptr, nullptr)) << file;
}

TEST(CardFolder, WriteReplacesAtomicallyAndKeepsOneFilePerDatabase) {
    test::TempDir folder;
    PdbFile file;
    file.name = "Mixed";
    file.attributes = kPdbResourceDatabase;
    std::string error;
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), file, &error)) << error;
    EXPECT_EQ(test::ListFiles(folder.path()), std::vector<std::string>{"Mixed.prc"});
    file.attributes = 0;
    file.records.push_back({0x40, 1, {1, 2, 3}});
    ASSERT_TRUE(WriteDatabaseFile(*DefaultFileSystem(), folder.str(), file, &error)) << error;
    EXPECT_EQ(test::ListFiles(folder.path()), std::vector<std::string>{"Mixed.pdb"});

    PdbFile back;
    ASSERT_TRUE(ReadDatabaseFile(*DefaultFileSystem(), folder.str(), "Mixed", &back, &error)) << error;
    ASSERT_EQ(back.records.size(), 1u);
    EXPECT_EQ(back.records[0].data, (std::vector<uint8_t>{1, 2, 3}));
    PdbFile header;
    ASSERT_TRUE(ReadDatabaseHeader(*DefaultFileSystem(), folder.str(), "Mixed", &header, &error)) << error;
    EXPECT_TRUE(header.name == "Mixed" && header.type == file.type && header.creator == file.creator &&
                header.records.empty());
}

// Whichever step of the replace fails (the temporary file, a write, its
// close, the rename), the old file stays as it was and no temporary file
// is left.
TEST(CardFolder, AFailedReplaceLeavesTheOldFile) {
    for (FileOperation step : {FileOperation::kOpen, FileOperation::kWrite, FileOperation::kClose,
                               FileOperation::kRename}) {
        MemoryFileSystem memory;
        ASSERT_TRUE(memory.CreateFolder("card"));
        PdbFile file;
        file.name = "Keep";
        std::string error;
        ASSERT_TRUE(WriteDatabaseFile(memory, "card", file, &error)) << error;
        std::string before;
        ASSERT_TRUE(ReadWholeFile(memory, "card/Keep.pdb", &before));

        FaultFileSystem faults(&memory);
        faults.FailCall(step, 1);
        file.records.push_back({0, 1, {9}});
        EXPECT_FALSE(WriteDatabaseFile(faults, "card", file, &error)) << FileOperationName(step);
        EXPECT_FALSE(error.empty());
        std::string after;
        ASSERT_TRUE(ReadWholeFile(memory, "card/Keep.pdb", &after));
        EXPECT_EQ(after, before) << FileOperationName(step);
        std::vector<std::string> names;
        ASSERT_TRUE(memory.ListFolder("card", &names));
        EXPECT_EQ(names, std::vector<std::string>{"Keep.pdb"}) << FileOperationName(step);
    }
}

TEST(CardFolder, AFileHoldingAnotherDatabaseIsNotThisOne) {
    test::TempDir folder;
    PdbFile file;
    file.name = "Other";
    std::vector<uint8_t> image;
    ASSERT_TRUE(SerializePdb(file, &image, nullptr));
    test::WriteFile(folder.path() / "Renamed.pdb", std::string(image.begin(), image.end()));
    PdbFile back;
    std::string error;
    bool notFound = false;
    EXPECT_FALSE(ReadDatabaseFile(*DefaultFileSystem(), folder.str(), "Renamed", &back, &error, &notFound));
    EXPECT_TRUE(notFound);
    notFound = false;
    EXPECT_FALSE(ReadDatabaseHeader(*DefaultFileSystem(), folder.str(), "Renamed", &back, &error, &notFound));
    EXPECT_TRUE(notFound);
    EXPECT_FALSE(FindDatabaseFile(*DefaultFileSystem(), folder.str(), "Renamed", nullptr));
    EXPECT_TRUE(DatabaseFileTaken(*DefaultFileSystem(), folder.str(), "Renamed"));
}

TEST(CardFolder, MalformedFileIsAnErrorNotMissing) {
    test::TempDir folder;
    test::WriteFile(folder.path() / "Broken.pdb", std::string("Broken\0", 7));
    PdbFile back;
    std::string error;
    bool notFound = true;
    EXPECT_FALSE(ReadDatabaseFile(*DefaultFileSystem(), folder.str(), "Broken", &back, &error, &notFound));
    EXPECT_FALSE(notFound);
    EXPECT_NE(error.find("truncated header"), std::string::npos) << error;
    std::string headerError;
    EXPECT_FALSE(ReadDatabaseHeader(*DefaultFileSystem(), folder.str(), "Broken", &back, &headerError, &notFound));
    EXPECT_FALSE(notFound);
    EXPECT_EQ(headerError, error);
}

}  // namespace
}  // namespace handheld
}  // namespace zov
