// The desktop database file: exact bytes of what is written, what loads
// from hand-made files, the refusal of malformed ones (every single-byte
// change and truncation of a valid file loads with a clean result, and
// both reading the file in pieces and counting the records without
// loading them, whole or in pieces, agree with every load), the value
// operations and the line-end conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "model/categories.h"
#include "model/sync_record.h"
#include "platform/byte_order.h"
#include "stores/desktop_file_layout.h"
#include "stores/desktop_file_reader.h"
#include "stores/desktop_file_text.h"
#include "stores/desktop_file_writer.h"
#include "stores/store_results.h"
#include "stores/text_buffer.h"
#include "tests/array_record_store.h"
#include "tests/desktop_image.h"
#include "tests/test_support.h"

namespace zov {
namespace {

using test::Hex;
using test::StorePlatform;

using Image = test::DesktopImage;

// A small valid file with both blocks and records of every kind.
Image SmallFile() {
    Image image;
    image.Header(3, 64, 60).Block(8, "app-data", 7).Block(4, "srt");
    image.Record(10, 0, 2, "abc").Record(11, 0x10, 0, "").Record(12, 0, 15, "last one");
    return image;
}

// A reader of `bytes` given by the file a piece of at most `piece` bytes
// at a time.
DesktopFileReader PieceReader(const std::vector<uint8_t>& bytes, size_t piece, size_t* at) {
    return DesktopFileReader(bytes.size(), [&bytes, piece, at](uint8_t* into, size_t count, size_t* got) {
        *got = std::min({count, piece, bytes.size() - *at});
        std::memcpy(into, bytes.data() + *at, *got);
        *at += *got;
        return true;
    });
}

// Reads the image, and checks that reading it from the file in pieces and
// counting its records without reading them agree: the same result, and
// the same records (as many, for the count), with the file given whole and
// in pieces of every size that cuts the header, a record's head or its
// data.
int32_t Load(const std::vector<uint8_t>& bytes, DesktopFileContents* contents) {
    const int32_t result = ReadDesktopFile(StorePlatform(), bytes.data(), bytes.size(), contents);
    const size_t counted = result == 0 ? contents->records.size() : 0u;
    for (size_t piece : std::initializer_list<size_t>{1, 3, 41, 65536, SIZE_MAX}) {
        DesktopRecordCounter counter;
        for (size_t from = 0; from < bytes.size(); from += piece)
            counter.Add(bytes.data() + from, std::min(piece, bytes.size() - from));
        size_t count = 12345;
        EXPECT_EQ(counter.Finish(&count), result) << "the result counted in pieces of " << piece;
        EXPECT_EQ(count, counted) << "the count in pieces of " << piece;

        // Pieces of three cut every field a byte at a time would, at a
        // third of the reads.
        if (piece == 1) continue;
        size_t at = 0;
        DesktopFileReader reader = PieceReader(bytes, piece, &at);
        std::vector<SyncRecord> records;
        DesktopFileContents streamed;
        EXPECT_EQ(ReadDesktopFile(StorePlatform(), reader, &streamed, [&records](SyncRecord& record) {
                      records.push_back(std::move(record));
                      return 0;
                  }),
                  result)
            << "the result read in pieces of " << piece;
        EXPECT_EQ(std::memcmp(streamed.header.Bytes(), contents->header.Bytes(), kDesktopHeaderSize), 0);
        EXPECT_EQ(streamed.appInfo != nullptr, contents->appInfo != nullptr);
        EXPECT_EQ(records.size(), contents->records.size()) << "the records read in pieces of " << piece;
        for (size_t i = 0; i < std::min(records.size(), contents->records.size()); ++i) {
            EXPECT_EQ(records[i].GetId(), contents->records[i].GetId());
            EXPECT_EQ(records[i].Compare(contents->records[i]), 0) << "record " << i << " in pieces of " << piece;
        }
    }
    return result;
}

SyncRecord Record(uint32_t id, int32_t category, const std::string& data) {
    SyncRecord record(StorePlatform());
    record.SetId(id);
    record.SetCategory(category);
    EXPECT_EQ(record.SetData(static_cast<uint32_t>(data.size()), data.data()), 0);
    return record;
}

TEST(DesktopFileWrite, TwoRecordsAfterADatabaseDescription) {
    DesktopFileContents contents;
    contents.header.SetDatabaseInfo("MemoDB", 0x0008, 0x44415441, 0x6D656D6F, 0x10003, 0x11111111, 0x22222222,
                                    0x33333333, 0x44444444);
    contents.records.push_back(Record(10, 2, "abc"));
    contents.records.push_back(Record(11, 2, ""));
    std::vector<uint8_t> image;
    ASSERT_EQ(WriteDesktopFile(contents, &image), 0);
    const std::string header =
        "54000000" "0100" "4d656d6f4442" + std::string(56, '0') +  // size, version, 34-byte name
        "03000000" "6f6d656d" "41544144" "0800" "0000"             // version, creator, type, flags
        "33333333" "11111111" "22222222" "44444444"                // third, first, second, fourth
        "02000000" "00000000" "00000000";                          // records, no blocks
    const std::string first =
        "2b000000" "02100000" "28000000" "00000000" "0a000000" "00000000" "0000" "0000" "02000000" "00000000"
        "03000000" "616263";
    const std::string second =
        "28000000" "02100000" "28000000" "00000000" "0b000000" "00000000" "0000" "0000" "02000000" "00000000"
        "00000000";
    EXPECT_EQ(Hex(image), header + first + second);
}

TEST(DesktopFileWrite, ACategoryBlockOf332Bytes) {
    std::unique_ptr<DesktopInfoBlock> block;
    ASSERT_EQ(DesktopInfoBlock::Create(kCategoryBlockSize, &block), 0);
    block->SetName("MemoDB");
    CategoryTable table(StorePlatform());
    CategoryEntry unfiled(StorePlatform());
    unfiled.SetIndex(0);
    unfiled.SetId(0);
    unfiled.SetName("Unfiled");
    ASSERT_EQ(table.Insert(unfiled), 0);
    uint32_t size = block->Capacity();
    ASSERT_EQ(table.Store(block->Data(), &size), 0);
    block->SetDataLength(size);

    DesktopFileWriter writer;
    ASSERT_EQ(writer.WriteBlock(*block), 0);
    const std::vector<uint8_t>& bytes = writer.Bytes();
    ASSERT_EQ(bytes.size(), 332u);
    EXPECT_EQ(Hex(bytes.data(), 56), "4c010000" "0210" "0000" "38000000" "4d656d6f4442" + std::string(52, '0') +
                                         "14010000" "14010000" "00000000");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[58]), 7), "Unfiled");

    DesktopFileHeader header;
    DesktopFileWriter file;
    ASSERT_EQ(file.WriteHeader(header, 0, block.get(), nullptr), 0);
    EXPECT_EQ(GetLittle32(&file.Bytes()[76]), 332u);
    EXPECT_EQ(GetLittle32(&file.Bytes()[80]), 0u);
}

TEST(DesktopFileWrite, KeepsThePrivateBitAndDropsTheStatusBits) {
    Image image;
    image.Header(1).Record(40, 0x13, 4, "x");
    DesktopFileContents contents;
    ASSERT_EQ(Load(image.bytes, &contents), 0);
    ASSERT_EQ(contents.records.size(), 1u);
    const SyncRecord& record = contents.records[0];
    EXPECT_TRUE(record.IsModified());
    EXPECT_TRUE(record.IsDeleted());
    EXPECT_FALSE(record.IsArchived());
    EXPECT_FALSE(record.IsAdded());
    EXPECT_EQ(record.IsPrivate(), 0x10);
    EXPECT_EQ(record.GetIndex(), 0xFFFFFFFFu);

    std::vector<uint8_t> written;
    ASSERT_EQ(WriteDesktopFile(contents, &written), 0);
    ASSERT_EQ(written.size(), image.bytes.size());
    EXPECT_EQ(GetLittle16(&written[84 + 24]), 0x10) << "a private record stays private on the desktop";
}

TEST(DesktopFileWrite, RefusesWhatCouldNotBeLoadedAgain) {
    DesktopFileWriter writer;
    SyncRecord large(StorePlatform());
    std::vector<uint8_t> bytes(kDesktopRecordDataLimit + 1, 'x');
    ASSERT_EQ(large.SetData(static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
    EXPECT_EQ(writer.WriteRecord(large), kResultBufferTooSmall);
    ASSERT_EQ(large.SetData(kDesktopRecordDataLimit, bytes.data()), 0);
    EXPECT_EQ(writer.WriteRecord(large), 0) << "65480 data bytes fill the record buffer exactly";
    EXPECT_EQ(writer.Bytes().size(), kDesktopRecordLimit);

    std::unique_ptr<DesktopInfoBlock> block;
    EXPECT_EQ(DesktopInfoBlock::Create(kDesktopRecordLimit - kDesktopBlockHeadSize + 1, &block), kStoreValueTooLarge);
    EXPECT_EQ(block, nullptr);
    ASSERT_EQ(DesktopInfoBlock::Create(kDesktopRecordLimit - kDesktopBlockHeadSize, &block), 0);
    block->SetDataLength(0xFFFFFFFF);
    EXPECT_EQ(block->DataLength(), block->Capacity()) << "the data length never exceeds the capacity";
}

TEST(DesktopFileWrite, RoundTripsAFileByteForByte) {
    const Image image = SmallFile();
    DesktopFileContents contents;
    ASSERT_EQ(Load(image.bytes, &contents), 0);
    ASSERT_NE(contents.appInfo, nullptr);
    EXPECT_EQ(contents.appInfo->CarriedValue(), 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.appInfo->Data()), contents.appInfo->DataLength()),
              "app-data");
    ASSERT_NE(contents.sortInfo, nullptr);
    EXPECT_EQ(contents.sortInfo->BlockSize(), 60u);
    ASSERT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(test::DataText(contents.records[2]), "last one");
    EXPECT_EQ(contents.records[2].GetCategory(), 15);
    std::vector<uint8_t> written;
    ASSERT_EQ(WriteDesktopFile(contents, &written), 0);
    EXPECT_EQ(Hex(written), Hex(image.bytes));
}

TEST(DesktopFileRead, AnEmptyFileIsAnEmptyDatabase) {
    DesktopFileContents contents;
    contents.records.push_back(Record(1, 0, "stale"));
    ASSERT_EQ(ReadDesktopFile(StorePlatform(), nullptr, 0, &contents), 0);
    EXPECT_TRUE(contents.records.empty());
    EXPECT_EQ(contents.appInfo, nullptr);
    EXPECT_EQ(contents.sortInfo, nullptr);
    EXPECT_EQ(contents.header.HeaderSize(), 84u);
    EXPECT_EQ(contents.header.HeaderVersion(), 0);
    EXPECT_EQ(Hex(contents.header.Bytes() + 4, 80), std::string(160, '0'));
    size_t counted = 1;
    EXPECT_EQ(DesktopRecordCounter().Finish(&counted), 0);
    EXPECT_EQ(counted, 0u);
}

TEST(DesktopFileRead, AFiftyByteFileHasNoHeader) {
    DesktopFileContents contents;
    EXPECT_EQ(Load(std::vector<uint8_t>(50, 0), &contents), kStoreBadHeader);
    EXPECT_TRUE(contents.records.empty());
}

TEST(DesktopFileRead, AFileEndingAfterTwoOfThreeRecordsKeepsTheTwo) {
    Image image;
    image.Header(3).Record(1, 0, 0, std::string(30, 'a')).Record(2, 0, 0, std::string(30, 'b'));
    DesktopFileContents contents;
    EXPECT_EQ(Load(image.bytes, &contents), kStoreBadRecordHeader);
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(test::DataText(contents.records[1]), std::string(30, 'b'));
}

// A file that cannot be read as its size said ends with what the file
// did, not with a complaint about its bytes: the records before stay.
TEST(DesktopFileRead, AFileThatFailsOrEndsEarlyWhileReadInPiecesSaysSo) {
    Image image;
    image.Header(3).Record(1, 0, 0, std::string(30, 'a')).Record(2, 0, 0, std::string(30, 'b'));
    image.Record(3, 0, 0, std::string(30, 'c'));
    const size_t third = image.bytes.size() - 70;  // within the third record
    for (const bool fails : {true, false}) {
        size_t at = 0;
        DesktopFileReader reader(image.bytes.size(), [&](uint8_t* into, size_t count, size_t* got) {
            *got = std::min({count, size_t{16}, third - at});
            if (*got == 0 && fails) return false;
            std::memcpy(into, image.bytes.data() + at, *got);
            at += *got;
            return true;
        });
        std::vector<uint32_t> ids;
        DesktopFileContents contents;
        EXPECT_EQ(ReadDesktopFile(StorePlatform(), reader, &contents,
                                  [&ids](SyncRecord& record) {
                                      ids.push_back(record.GetId());
                                      return 0;
                                  }),
                  fails ? kStoreReadFailed : kStoreReadShort);
        EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
    }
}

TEST(DesktopFileRead, TheRecordSizeDecidesTheDataLength) {
    // The data length field says 9; the record is 43 bytes, so 3 bytes.
    Image image;
    image.Header(1).Record(5, 0, 0, "abc");
    image.bytes[84 + 36] = 9;
    DesktopFileContents contents;
    ASSERT_EQ(Load(image.bytes, &contents), 0);
    EXPECT_EQ(test::DataText(contents.records[0]), "abc");
}

struct Malformation {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    int32_t result;
    size_t recordsLoaded;
};

void PrintTo(const Malformation& m, std::ostream* os) { *os << m.name; }

void PutLong(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { PutLittle32(&bytes[at], value); }

// Offsets in SmallFile: header 0, application block 84, sort block 148,
// records 208 (43 bytes), 251 (40 bytes), 291 (48 bytes).
constexpr size_t kAppBlock = 84;
constexpr size_t kSortBlock = 148;
constexpr size_t kSecondRecord = 251;
constexpr size_t kThirdRecord = 291;

class DesktopFileMalformed : public ::testing::TestWithParam<Malformation> {};

TEST_P(DesktopFileMalformed, IsRefusedCleanly) {
    std::vector<uint8_t> bytes = SmallFile().bytes;
    GetParam().change(bytes);
    DesktopFileContents contents;
    EXPECT_EQ(Load(bytes, &contents), GetParam().result);
    EXPECT_EQ(contents.records.size(), GetParam().recordsLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DesktopFileMalformed,
    ::testing::Values(
        Malformation{"NegativeRecordCount", [](auto& b) { PutLong(b, 72, 0xFFFFFFFF); }, kStoreBadHeader, 0},
        Malformation{"RecordCountBeyondTheFile", [](auto& b) { PutLong(b, 72, 4); }, kStoreBadHeader, 0},
        Malformation{"HugeRecordCount", [](auto& b) { PutLong(b, 72, 0x7FFFFFFF); }, kStoreBadHeader, 0},
        Malformation{"AppInfoBeyondTheFile", [](auto& b) { PutLong(b, 76, 100000); }, kStoreBadAppInfo, 0},
        Malformation{"AppInfoSmallerThanItsHead",
                     [](auto& b) {
                         PutLong(b, 76, 40);
                         PutLong(b, kAppBlock, 40);
                     },
                     kStoreBadAppInfo, 0},
        Malformation{"AppInfoSizeDisagreesWithHeader", [](auto& b) { PutLong(b, kAppBlock, 63); }, kStoreBadAppInfo,
                     0},
        Malformation{"AppInfoDataOffset57", [](auto& b) { PutLong(b, kAppBlock + 8, 57); }, kStoreBadAppInfo, 0},
        Malformation{"AppInfoCapacityBeyondBlock", [](auto& b) { PutLong(b, kAppBlock + 44, 9); }, kStoreBadAppInfo,
                     0},
        Malformation{"AppInfoDataLengthAboveCapacity", [](auto& b) { PutLong(b, kAppBlock + 48, 9); },
                     kStoreBadAppInfo, 0},
        Malformation{"SortInfoBeyondTheFile", [](auto& b) { PutLong(b, 80, 0x7FFFFFFF); }, kStoreBadSortInfo, 0},
        Malformation{"SortInfoDataOffset0", [](auto& b) { PutLong(b, kSortBlock + 8, 0); }, kStoreBadSortInfo, 0},
        Malformation{"RecordSizeBelowItsHead", [](auto& b) { PutLong(b, kSecondRecord, 39); }, kStoreBadRecordHeader,
                     1},
        Malformation{"RecordSizeAbove65520", [](auto& b) { PutLong(b, kSecondRecord, 65521); },
                     kStoreBadRecordHeader, 1},
        Malformation{"RecordDataOffset41", [](auto& b) { PutLong(b, kSecondRecord + 8, 41); },
                     kStoreBadRecordHeader, 1},
        Malformation{"RecordBeyondTheFile", [](auto& b) { PutLong(b, kThirdRecord, 40 + 9); }, kStoreReadShort, 2},
        Malformation{"RecordHeadCutShort", [](auto& b) { b.resize(kThirdRecord + 39); }, kStoreBadRecordHeader, 2},
        Malformation{"RecordDataMissing", [](auto& b) { b.resize(kThirdRecord + 40); }, kStoreReadAtEnd, 2},
        Malformation{"HeaderCutShort", [](auto& b) { b.resize(83); }, kStoreBadHeader, 0},
        // A count below what the file holds would lose the rest at the next
        // save: refused, with the announced records read.
        Malformation{"OneOfThreeRecordsAnnounced", [](auto& b) { PutLong(b, 72, 1); }, kStoreBadHeader, 1},
        Malformation{"NoRecordAnnouncedAfterTheBlocks", [](auto& b) { PutLong(b, 72, 0); }, kStoreBadHeader, 0},
        Malformation{"AStrayByteAfterTheLastRecord", [](auto& b) { b.push_back(0); }, kStoreBadHeader, 3}),
    [](const ::testing::TestParamInfo<Malformation>& info) { return std::string(info.param.name); });

TEST(DesktopFileMalformed, AFileEndingRightAfterItsLastRecordLoads) {
    DesktopFileContents contents;
    ASSERT_EQ(Load(SmallFile().bytes, &contents), 0);
    EXPECT_EQ(contents.records.size(), 3u);
    Image blocksOnly;
    blocksOnly.Header(0, 64).Block(8, "app-data");
    ASSERT_EQ(Load(blocksOnly.bytes, &contents), 0);
    EXPECT_TRUE(contents.records.empty());
    EXPECT_NE(contents.appInfo, nullptr);
}

TEST(DesktopFileMalformed, BlocksAndRecordsAtTheLimitLoad) {
    Image image;
    const uint32_t capacity = kDesktopRecordLimit - kDesktopBlockHeadSize;
    image.Header(1, kDesktopRecordLimit).Block(capacity, "a").Record(1, 0, 0, std::string(kDesktopRecordDataLimit, 'r'));
    DesktopFileContents contents;
    ASSERT_EQ(Load(image.bytes, &contents), 0);
    EXPECT_EQ(contents.records[0].DataSize(), kDesktopRecordDataLimit);

    Image over;
    over.Header(0, kDesktopRecordLimit + 1).Block(capacity + 1, "a");
    EXPECT_EQ(Load(over.bytes, &contents), kStoreBadAppInfo);
}

// What loads writes out again in a form that reloads to the same file.
void ExpectStableRewrite(const DesktopFileContents& contents, const std::string& what) {
    std::vector<uint8_t> written;
    ASSERT_EQ(WriteDesktopFile(contents, &written), 0) << what;
    DesktopFileContents reloaded;
    ASSERT_EQ(Load(written, &reloaded), 0) << what;
    std::vector<uint8_t> rewritten;
    ASSERT_EQ(WriteDesktopFile(reloaded, &rewritten), 0) << what;
    ASSERT_EQ(rewritten, written) << what;
}

TEST(DesktopFileCorruption, EverySingleByteChangeLoadsCleanly) {
    const std::vector<uint8_t> valid = SmallFile().bytes;
    size_t loaded = 0;
    for (size_t at = 0; at < valid.size(); ++at) {
        for (int value = 0; value < 256; ++value) {
            if (value == valid[at]) continue;
            std::vector<uint8_t> bytes = valid;
            bytes[at] = static_cast<uint8_t>(value);
            DesktopFileContents contents;
            const int32_t result = Load(bytes, &contents);
            ASSERT_TRUE(IsDesktopLoadResult(result)) << "byte " << at << " = " << value << ": " << result;
            if (result != 0) continue;
            ++loaded;
            ExpectStableRewrite(contents, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
    }
    EXPECT_GT(loaded, 0u) << "changes to record data and ids load";
}

TEST(DesktopFileCorruption, EveryTruncationLoadsCleanly) {
    const std::vector<uint8_t> valid = SmallFile().bytes;
    for (size_t length = 0; length < valid.size(); ++length) {
        const std::vector<uint8_t> bytes(valid.begin(), valid.begin() + static_cast<long>(length));
        DesktopFileContents contents;
        const int32_t result = Load(bytes, &contents);
        if (length == 0) {
            EXPECT_EQ(result, 0);
            continue;
        }
        EXPECT_NE(result, 0) << "a file cut to " << length << " bytes";
        EXPECT_TRUE(IsDesktopLoadResult(result)) << length << ": " << result;
        EXPECT_LE(contents.records.size(), 2u);
    }
}

TEST(DesktopFileValues, WriteAndReadLittleEndianValuesAndItems) {
    DesktopFileWriter writer;
    ASSERT_EQ(writer.WriteLong(0x01020304), 0);
    ASSERT_EQ(writer.WriteShort(0x0506), 0);
    ASSERT_EQ(writer.WriteByte(0x07), 0);
    ASSERT_EQ(writer.WriteItem(6, 0x0A0B0C0D), 0);
    ASSERT_EQ(writer.WriteStringItem("hi", 9), 0);
    EXPECT_EQ(Hex(writer.Bytes().data(), 7), "04030201" "0605" "07");

    const std::vector<uint8_t> bytes = writer.Bytes();
    DesktopFileReader reader(bytes.data(), bytes.size());
    uint32_t value = 0;
    uint16_t shortValue = 0;
    uint8_t byteValue = 0;
    ASSERT_EQ(reader.ReadLong(&value), 0);
    EXPECT_EQ(value, 0x01020304u);
    ASSERT_EQ(reader.ReadShort(&shortValue), 0);
    EXPECT_EQ(shortValue, 0x0506);
    ASSERT_EQ(reader.ReadByte(&byteValue), 0);
    EXPECT_EQ(byteValue, 7);
    uint8_t rest[20];
    EXPECT_EQ(reader.ReadExact(rest, 20), kStoreReadShort) << "19 bytes are left";
    EXPECT_EQ(Hex(rest, 19), "06000000" "0d0c0b0a" "05000000" "09000000" "02" "6869");
    EXPECT_EQ(reader.ReadExact(rest, 1), kStoreReadAtEnd);
    EXPECT_EQ(reader.ReadExact(rest, 0), 0);
}

struct StringCase {
    const char* name;
    size_t length;
    std::string prefix;  // hex of the length prefix
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class DesktopFileString : public ::testing::TestWithParam<StringCase> {};

TEST_P(DesktopFileString, WritesItsLengthPrefixAndReadsBack) {
    const std::string text(GetParam().length, 'q');
    DesktopFileWriter writer;
    ASSERT_EQ(writer.WriteString(text.c_str()), 0);
    const std::vector<uint8_t> bytes = writer.Bytes();
    ASSERT_EQ(bytes.size(), GetParam().prefix.size() / 2 + text.size());
    EXPECT_EQ(Hex(bytes.data(), GetParam().prefix.size() / 2), GetParam().prefix);

    DesktopFileReader reader(bytes.data(), bytes.size());
    std::vector<char> destination(text.size() + 1, 'x');
    int32_t capacity = static_cast<int32_t>(text.size());
    ASSERT_EQ(reader.ReadString(destination.data(), &capacity), 0);
    EXPECT_EQ(capacity, static_cast<int32_t>(text.size()));
    EXPECT_EQ(std::string(destination.data()), text);

    DesktopFileReader again(bytes.data(), bytes.size());
    TextBuffer buffer(StorePlatform(), "previous text");
    ASSERT_EQ(again.ReadStringInto(buffer), 0);
    EXPECT_EQ(std::string(buffer.Text()), text);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DesktopFileString,
                         ::testing::Values(StringCase{"Empty", 0, "00"}, StringCase{"Short", 3, "03"},
                                           StringCase{"Longest254", 254, "fe"},
                                           StringCase{"Marker255", 255, "ffff00"},
                                           StringCase{"ThreeHundred", 300, "ff2c01"},
                                           StringCase{"Block256", 256, "ff0001"},
                                           StringCase{"Longest", 65535, "ffffff"}),
                         [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

TEST(DesktopFileString, TooSmallADestinationGetsTheLength) {
    DesktopFileWriter writer;
    ASSERT_EQ(writer.WriteString(std::string(300, 's').c_str()), 0);
    DesktopFileReader reader(writer.Bytes().data(), writer.Bytes().size());
    char destination[201];
    int32_t capacity = 200;
    EXPECT_EQ(reader.ReadString(destination, &capacity), kResultBufferTooSmall);
    EXPECT_EQ(capacity, 300);
    EXPECT_EQ(destination[0], '\0');

    EXPECT_EQ(writer.WriteString(nullptr), 0);
    EXPECT_EQ(writer.Bytes().back(), 0) << "a missing text is the empty string";
    const size_t before = writer.Bytes().size();
    EXPECT_EQ(writer.WriteString(std::string(65536, 's').c_str()), kStoreValueTooLarge);
    EXPECT_EQ(writer.Bytes().size(), before);
}

TEST(DesktopFileHeader, KeepsADescriptionsNameCutTo31Characters) {
    DesktopFileHeader header;
    header.SetDatabaseInfo(std::string(40, 'n').c_str(), 0x12345, 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(header.DbName(), std::string(31, 'n'));
    EXPECT_EQ(header.DbFlags(), 0x2345);
    EXPECT_EQ(header.HeaderVersion(), 1);
    EXPECT_EQ(header.CarriedValue1(), 4u);
    EXPECT_EQ(header.CarriedValue3(), 6u);
    // A name field without a terminator ends with the field.
    std::memset(header.Bytes() + 6, 'z', 34);
    EXPECT_EQ(header.DbName(), std::string(34, 'z'));
}

struct TextCase {
    const char* name;
    std::function<int32_t(char*)> convert;
    std::string text;
    int32_t result;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DesktopFileTextConversion : public ::testing::TestWithParam<TextCase> {};

TEST_P(DesktopFileTextConversion, ConvertsLineEnds) {
    char destination[32];
    std::memset(destination, 'X', sizeof destination);
    EXPECT_EQ(GetParam().convert(destination), GetParam().result);
    EXPECT_EQ(std::string(destination), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DesktopFileTextConversion,
    ::testing::Values(
        TextCase{"ToFileLineFeeds", [](char* d) { return ToFileText("a\nb\n", d, 4); }, "a\r\nb\r\n", 0},
        TextCase{"ToFileCountLimits", [](char* d) { return ToFileText("a\nbc", d, 3); }, "a\r\nb", 0},
        TextCase{"ToFileNoLineFeed", [](char* d) { return ToFileText("abcdef", d, 4); }, "abcd", 0},
        TextCase{"ToFileCountBeyondText", [](char* d) { return ToFileText("ab", d, 20); }, "ab", 0},
        TextCase{"ToFileNullSource", [](char* d) { return ToFileText(nullptr, d, 5); }, "", 0},
        TextCase{"BoundedFits", [](char* d) { return ToFileTextBounded("a\nb", d, 3, 5); }, "a\r\nb", 4},
        TextCase{"BoundedLineFeedNeedsTwo", [](char* d) { return ToFileTextBounded("a\nb", d, 3, 3); }, "a", 1},
        TextCase{"BoundedNoLineFeed", [](char* d) { return ToFileTextBounded("abcdef", d, 6, 4); }, "abc", 3},
        TextCase{"BoundedNoLineFeedFits", [](char* d) { return ToFileTextBounded("abcdef", d, 4, 10); }, "abcd", 4},
        TextCase{"FromFilePairs", [](char* d) { return FromFileText(d, "a\r\nb\r\n", 10); }, "a\nb\n", 5},
        TextCase{"FromFileCountLimits", [](char* d) { return FromFileText(d, "a\r\nbc", 2); }, "a\n", 3},
        TextCase{"FromFileCarriageReturnAtEnd", [](char* d) { return FromFileText(d, "ab\r", 10); }, "ab", 3},
        TextCase{"FromFileKeepsTheByteAfterACarriageReturn",
                 [](char* d) { return FromFileText(d, "x\r\r\n", 10); }, "x\r\n", 4},
        TextCase{"FromFileNoCarriageReturn", [](char* d) { return FromFileText(d, "abc", 2); }, "ab", 3}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(DesktopFileTextConversion, MissingDestinations) {
    EXPECT_EQ(ToFileText("a", nullptr, 1), kStoreMissingArgument);
    EXPECT_EQ(ToFileTextBounded("a", nullptr, 1, 4), 0);
    EXPECT_EQ(FromFileText(nullptr, "a", 1), 0);
    char untouched = 'u';
    EXPECT_EQ(ToFileTextBounded("a", &untouched, 1, 0), 0);
    EXPECT_EQ(untouched, 'u') << "no room even for the terminator";
}

}  // namespace
}  // namespace zov
