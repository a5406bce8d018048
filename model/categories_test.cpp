// The category table: loading and storing the 276-byte category block, the
// finds and deletions, inserting and file names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/categories.h"
#include "tests/double_byte_code_page.h"

namespace zov {
namespace {

const Platform platform = DefaultPlatform();

// A category block under construction.
struct Block {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kCategoryBlockSize, 0);

    Block& Name(int i, const char* name, uint8_t id) {
        std::memcpy(&bytes[2 + 16 * i], name, std::min<size_t>(std::strlen(name), 16));
        bytes[258 + i] = id;
        return *this;
    }
    Block& Edited(uint16_t bits) {
        bytes[0] = static_cast<uint8_t>(bits >> 8);
        bytes[1] = static_cast<uint8_t>(bits);
        return *this;
    }
    Block& LastId(uint8_t id) {
        bytes[274] = id;
        return *this;
    }
};

Block Standard() {
    return Block().Name(0, "Unfiled", 0).Name(1, "Breakfast", 1).Name(2, "Lunch", 2).Name(5, "Snacks", 9);
}

CategoryEntry Entry(int32_t index, int32_t id, const char* name) {
    CategoryEntry entry(platform);
    entry.SetIndex(index);
    entry.SetId(id);
    entry.SetName(name);
    return entry;
}

std::vector<uint8_t> Stored(CategoryTable& table) {
    std::vector<uint8_t> out(300, 0xAA);
    uint32_t size = static_cast<uint32_t>(out.size());
    EXPECT_EQ(table.Store(out.data(), &size), 0);
    EXPECT_EQ(size, kCategoryBlockSize);
    out.resize(kCategoryBlockSize);
    return out;
}

TEST(CategoryLoad, ReadsNamesIdsAndEditedBits) {
    Block block = Standard().Name(3, "", 7).Edited(0x0005);
    CategoryTable table(platform, block.bytes.data(), kCategoryBlockSize);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table.EntryAt(3), nullptr) << "an empty name holds no category, whatever its id";
    ASSERT_NE(table.EntryAt(5), nullptr);
    EXPECT_STREQ(table.EntryAt(5)->NamePointer(), "Snacks");
    EXPECT_EQ(table.EntryAt(5)->GetId(), 9);
    EXPECT_EQ(table.EntryAt(5)->GetIndex(), 5);
    EXPECT_NE(table.EntryAt(0)->IsEdited(), 0u);
    EXPECT_EQ(table.EntryAt(1)->IsEdited(), 0u);
    EXPECT_NE(table.EntryAt(2)->IsEdited(), 0u);
    EXPECT_EQ(table.IsChanged(), 1);

    CategoryTable plain(platform, Standard().bytes.data(), kCategoryBlockSize);
    EXPECT_EQ(plain.IsChanged(), 0);
}

TEST(CategoryLoad, DuplicateIdStopsTheLoad) {
    Block block = Block().Name(0, "Unfiled", 0).Name(1, "One", 4).Name(2, "Two", 4).Name(3, "Three", 5);
    CategoryTable table(platform);
    EXPECT_EQ(table.Load(block.bytes.data(), kCategoryBlockSize), kCategoryIdExists);
    EXPECT_EQ(table.Count(), 2) << "entries before the failure stay";
    EXPECT_EQ(table.EntryAt(2), nullptr);
    EXPECT_EQ(table.EntryAt(3), nullptr) << "the loop stopped";
}

TEST(CategoryLoad, SixteenByteNameIsCutToFifteen) {
    Block block = Block().Name(1, "ABCDEFGHIJKLMNOP", 1);
    CategoryTable table(platform, block.bytes.data(), kCategoryBlockSize);
    ASSERT_NE(table.EntryAt(1), nullptr);
    EXPECT_STREQ(table.EntryAt(1)->NamePointer(), "ABCDEFGHIJKLMNO");
}

TEST(CategoryLoad, RejectsMissingAndShortBlocks) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    EXPECT_EQ(table.Load(nullptr, kCategoryBlockSize), kResultNoBlock);
    EXPECT_EQ(table.Load(Standard().bytes.data(), kCategoryBlockSize - 1), kCategoryBlockTooSmall);
    EXPECT_EQ(table.Count(), 4) << "a rejected block leaves the table";
    Block other = Block().Name(0, "Unfiled", 0).Name(7, "Other", 1);
    EXPECT_EQ(table.Load(other.bytes.data(), kCategoryBlockSize), 0);
    EXPECT_EQ(table.Count(), 2) << "a new block replaces the old contents";
}

TEST(CategoryStore, RoundTripKeepsNamesIdsAndLastId) {
    Block block = Standard().Edited(0xFFFF).LastId(200);
    block.bytes[275] = 0x55;
    CategoryTable table(platform, block.bytes.data(), kCategoryBlockSize);
    std::vector<uint8_t> out = Stored(table);

    std::vector<uint8_t> expected = Standard().LastId(200).bytes;
    EXPECT_EQ(out, expected) << "edited bits and byte 275 zero, names, ids and the last id kept";
}

struct LastIdCase {
    bool loaded;
    uint8_t lastId;
    uint8_t expected;
};

class CategoryStoreLastId : public ::testing::TestWithParam<LastIdCase> {};

TEST_P(CategoryStoreLastId, IsNeverBelowAnIdInUse) {
    const LastIdCase& c = GetParam();
    CategoryTable table(platform);
    if (c.loaded) {
        Block block = Standard().LastId(c.lastId);
        ASSERT_EQ(table.Load(block.bytes.data(), kCategoryBlockSize), 0);
    } else {
        CategoryEntry unfiled = Entry(0, 0, "Unfiled");
        CategoryEntry snacks = Entry(5, 9, "Snacks");
        ASSERT_EQ(table.Add(unfiled), 0);
        ASSERT_EQ(table.Add(snacks), 0);
    }
    CategoryEntry added = Entry(-1, 17, "Dinner");
    ASSERT_EQ(table.Add(added), 0);
    EXPECT_EQ(Stored(table)[274], c.expected);
    EXPECT_EQ(Stored(table)[275], 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CategoryStoreLastId,
                         ::testing::Values(LastIdCase{true, 200, 200},  // the handheld's counter is ahead
                                           LastIdCase{true, 3, 17},     // an id above the counter is in use
                                           LastIdCase{false, 0, 17}));  // never read a block

TEST(CategoryStore, TooSmallBufferReportsTheSize) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    std::vector<uint8_t> out(275, 0xAA);
    uint32_t size = 275;
    EXPECT_EQ(table.Store(out.data(), &size), kResultBufferTooSmall);
    EXPECT_EQ(size, kCategoryBlockSize);
    EXPECT_EQ(out[0], 0xAA) << "nothing written";
}

TEST(CategoryFind, ByNameIgnoresCaseDeleteByNameDoesNot) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    ASSERT_NE(table.FindByName("lUNCH"), nullptr);
    EXPECT_EQ(table.FindByName("lUNCH")->GetIndex(), 2);
    EXPECT_EQ(table.FindByName(""), nullptr);
    EXPECT_EQ(table.FindByName(nullptr), nullptr);
    EXPECT_EQ(table.FindByName("Lunc"), nullptr);

    EXPECT_EQ(table.DeleteByName("lunch"), kResultNotFound);
    EXPECT_EQ(table.IsChanged(), 0);
    EXPECT_EQ(table.DeleteByName(""), kResultEmptyName);
    EXPECT_EQ(table.DeleteByName(nullptr), kResultEmptyName);
    EXPECT_EQ(table.DeleteByName("Lunch"), 0);
    EXPECT_EQ(table.EntryAt(2), nullptr);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.IsChanged(), 1);
}

TEST(CategoryFind, EntriesWithoutNameNeverMatch) {
    CategoryTable table(platform);
    ASSERT_EQ(table.ReplaceAt(4, Entry(4, 4, "")), 0);
    EXPECT_EQ(table.EntryAt(4)->NamePointer(), nullptr);
    EXPECT_EQ(table.FindByName("x"), nullptr);
    EXPECT_EQ(table.DeleteByName("x"), kResultNotFound);
}

TEST(CategoryFind, EntryAtTakesTheIndexModulo65536) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    ASSERT_NE(table.EntryAt(65536), nullptr);
    EXPECT_STREQ(table.EntryAt(65536)->NamePointer(), "Unfiled");
    EXPECT_EQ(table.EntryAt(65536 + 5), table.EntryAt(5));
    EXPECT_EQ(table.EntryAt(16), nullptr);
    EXPECT_EQ(table.EntryAt(-1), nullptr);
    EXPECT_EQ(table.FindById(9), table.EntryAt(5));
    EXPECT_EQ(table.FindById(3), nullptr);
}

TEST(CategoryFind, FirstAndNextVisitOccupiedIndices) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    std::vector<int32_t> seen;
    for (CategoryEntry* entry = table.First(); entry; entry = table.Next()) seen.push_back(entry->GetIndex());
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 5}));
    EXPECT_EQ(table.Next(), nullptr);
}

TEST(CategoryInsert, FirstFreeIndexNeverHandsOutZero) {
    CategoryTable table(platform);
    EXPECT_EQ(table.FirstFreeIndex(), 1);
    for (int32_t i = 1; i < 16; ++i) {
        CategoryEntry entry = Entry(i, i, ("C" + std::to_string(i)).c_str());
        ASSERT_EQ(table.Insert(entry), 0);
    }
    EXPECT_EQ(table.EntryAt(0), nullptr);
    EXPECT_EQ(table.FirstFreeIndex(), -1);
    CategoryEntry placed = Entry(-1, 40, "More");
    EXPECT_EQ(table.Insert(placed), kCategoryNoRoom);
    CategoryEntry atZero = Entry(0, 0, "Unfiled");
    EXPECT_EQ(table.Insert(atZero), 0);
    CategoryEntry seventeenth = Entry(3, 41, "Full");
    EXPECT_EQ(table.Insert(seventeenth), kCategoryNoRoom);
    EXPECT_EQ(table.Count(), 16);
}

TEST(CategoryInsert, PlacesUnplacedEntriesAndMakesFileNames) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    CategoryEntry entry = Entry(-1, 30, "a/b.c");
    ASSERT_EQ(table.Add(entry), 0);
    EXPECT_EQ(entry.GetIndex(), 3) << "the caller's entry is changed too";
    EXPECT_NE(entry.IsEdited(), 0u);
    const CategoryEntry* stored = table.EntryAt(3);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &entry);
    char fileName[32];
    int32_t length = sizeof fileName;
    EXPECT_EQ(stored->GetFileName(fileName, &length), 0);
    EXPECT_STREQ(fileName, "a_b_c");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(table.IsChanged(), 1) << "Add marks the table changed";
}

TEST(CategoryInsert, RefusesBadEntries) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    CategoryEntry noId = Entry(4, -1, "NoId");
    EXPECT_EQ(table.Insert(noId), kCategoryNoRoom) << "the table hands out no ids";
    CategoryEntry sameId = Entry(4, 9, "Again");
    EXPECT_EQ(table.Insert(sameId), kCategoryIdExists);
    CategoryEntry occupied = Entry(5, 44, "Taken");
    EXPECT_EQ(table.Insert(occupied), kCategoryNoRoom) << "an index in use is never overwritten";
    EXPECT_STREQ(table.EntryAt(5)->NamePointer(), "Snacks");
    CategoryEntry outside = Entry(16, 45, "Outside");
    EXPECT_EQ(table.Insert(outside), kResultBadIndex);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table.IsChanged(), 0);
}

TEST(CategoryEdit, IndexedOperationsAndTheirCodes) {
    CategoryTable table(platform, Standard().bytes.data(), kCategoryBlockSize);
    EXPECT_EQ(table.SetNameAt(16, "x"), kResultBadIndex);
    EXPECT_EQ(table.SetNameAt(3, "x"), kCategoryNoEntry);
    EXPECT_EQ(table.SetNameAt(65536 + 1, "Morning meal!"), 0);
    EXPECT_STREQ(table.EntryAt(1)->NamePointer(), "Morning meal!");
    EXPECT_EQ(table.ReplaceAt(17, Entry(1, 1, "x")), kResultBadIndex);
    EXPECT_EQ(table.ReplaceAt(2, Entry(2, 12, "Brunch")), 0);
    EXPECT_EQ(table.EntryAt(2)->GetId(), 12);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table.IsChanged(), 0) << "renames and replacements leave changed alone";

    EXPECT_EQ(table.DeleteAt(3), kResultBadIndex);
    EXPECT_EQ(table.DeleteAt(16), kResultBadIndex);
    EXPECT_EQ(table.DeleteAt(65536 + 2), 0);
    EXPECT_EQ(table.IsChanged(), 1);
    table.SetChanged(0);
    EXPECT_EQ(table.DeleteById(77), kResultNotFound);
    EXPECT_EQ(table.DeleteById(9), 0);
    EXPECT_EQ(table.IsChanged(), 1);
    EXPECT_EQ(table.Count(), 2);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.IsChanged(), 1) << "Clear leaves changed alone";
}

TEST(CategoryEquals, ComparesIndexIdAndNameOnly) {
    CategoryTable a(platform, Standard().bytes.data(), kCategoryBlockSize);
    CategoryTable b(platform, Standard().Edited(0x0003).bytes.data(), kCategoryBlockSize);
    EXPECT_EQ(a.Equals(b), 1) << "edited flags take no part";
    b.SetNameAt(2, "lunch");
    EXPECT_EQ(a.Equals(b), 0) << "names compare exactly";
    b.SetNameAt(2, "Lunch");
    b.DeleteAt(5);
    EXPECT_EQ(a.Equals(b), 0);
    EXPECT_EQ(CategoryTable(platform).Equals(CategoryTable(platform)), 1);
}

TEST(CategoryEntryNames, SetNameCutsAndGetNameReportsLengths) {
    CategoryEntry entry(platform);
    EXPECT_EQ(entry.NamePointer(), nullptr);
    EXPECT_EQ(entry.SetName("Exactly15Bytes!"), 0);
    EXPECT_EQ(entry.SetName("SixteenBytesLong"), kResultNameCut);
    EXPECT_STREQ(entry.NamePointer(), "SixteenBytesLon");

    char out[16];
    std::memset(out, 'z', sizeof out);
    int32_t length = 10;
    EXPECT_EQ(entry.GetName(out, &length), kResultBufferTooSmall);
    EXPECT_EQ(length, 15);
    EXPECT_EQ(out[0], '\0') << "the destination is zeroed first";
    length = sizeof out;
    EXPECT_EQ(entry.GetName(out, &length), 0);
    EXPECT_STREQ(out, "SixteenBytesLon");
    EXPECT_EQ(entry.GetName(nullptr, &length), kResultNoDestination);

    CategoryEntry empty(platform);
    length = 9;
    EXPECT_EQ(empty.GetName(out, &length), 0);
    EXPECT_EQ(length, 9) << "an empty name leaves the length";

    entry.SetFileName("file");
    length = 4;
    EXPECT_EQ(entry.GetFileName(out, &length), kResultBufferTooSmall);
    EXPECT_EQ(length, 5);
    length = 0;
    EXPECT_EQ(empty.GetFileName(out, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(out[0], '\0');
}

TEST(CategoryEntryNames, CutKeepsDoubleByteCharactersWhole) {
    test::DoubleByteCodePage codePage;
    CategoryEntry entry(codePage.platform);
    // 14 single bytes, then a double-byte character that would end at 16.
    EXPECT_EQ(entry.SetName("abcdefghijklmn\x88\xA0"), kResultNameCut);
    EXPECT_STREQ(entry.NamePointer(), "abcdefghijklmn");
    EXPECT_EQ(entry.SetName("abcdefghijklm\x88\xA0"), 0);
    EXPECT_EQ(std::strlen(entry.NamePointer()), 15u);
}

struct FileNameCase {
    const char* name;
    int32_t capacity;
    const char* expected;
};

class CategoryFileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(CategoryFileName, ReplacesUnsafeBytes) {
    CategoryTable table(platform);
    char out[64];
    const int32_t capacity = GetParam().capacity;
    ASSERT_EQ(table.MakeFileName(GetParam().name, out, &capacity), 0);
    EXPECT_STREQ(out, GetParam().expected);
    EXPECT_EQ(capacity, GetParam().capacity);
}

INSTANTIATE_TEST_SUITE_P(Names, CategoryFileName,
                         ::testing::Values(FileNameCase{"a/b.c", 256, "a_b_c"},
                                           FileNameCase{"\"*+,./:;<=>?[\\]^|", 256, "_________________"},
                                           FileNameCase{"Keep-me_ok (1)", 256, "Keep-me_ok (1)"},
                                           FileNameCase{"abcdef", 4, "abc"},
                                           FileNameCase{"abc", 1, ""}));

TEST(CategoryFileNameErrors, EmptyNameAndMissingOutput) {
    CategoryTable table(platform);
    char out[8];
    const int32_t capacity = sizeof out;
    EXPECT_EQ(table.MakeFileName("", out, &capacity), kResultEmptyName);
    EXPECT_EQ(table.MakeFileName(nullptr, out, &capacity), kResultEmptyName);
    EXPECT_EQ(table.MakeFileName("a", nullptr, &capacity), kResultNoBlock);
    EXPECT_EQ(table.SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(table.NewId(), -1);
}

}  // namespace
}  // namespace zov
