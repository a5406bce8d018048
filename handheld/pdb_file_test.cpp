#include <gtest/gtest.h>

#include <cstring>

#include "handheld/pdb_file.h"
#include "platform/byte_order.h"
#include "tests/param_names.h"

namespace zov {
namespace handheld {
namespace {

PdbFile SampleRecordDatabase() {
    PdbFile file;
    file.name = "SampleDB";
    file.attributes = kPdbBackup;
    file.version = 3;
    file.creationDate = 0xC0000001;
    file.modificationDate = 0xC0000002;
    file.backupDate = 0xC0000003;
    file.modificationNumber = 7;
    file.type = FourCharCode("DATA");
    file.creator = FourCharCode("ZOV4");
    file.uniqueIdSeed = 0x123456;
    file.appInfo = {1, 2, 3, 4, 5};
    file.sortInfo = {9, 8};
    for (int a = 0; a < 256; ++a) {
        PdbRecord r;
        r.attributes = static_cast<uint8_t>(a);
        r.uniqueId = 0xFFFF00u + static_cast<uint32_t>(a);
        r.data.assign(static_cast<size_t>(a % 7), static_cast<uint8_t>(a));
        file.records.push_back(r);
    }
    return file;
}

std::vector<uint8_t> Serialize(const PdbFile& file) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(SerializePdb(file, &image, &error)) << error;
    return image;
}

void ExpectSame(const PdbFile& a, const PdbFile& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.creationDate, b.creationDate);
    EXPECT_EQ(a.modificationDate, b.modificationDate);
    EXPECT_EQ(a.backupDate, b.backupDate);
    EXPECT_EQ(a.modificationNumber, b.modificationNumber);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.creator, b.creator);
    EXPECT_EQ(a.uniqueIdSeed, b.uniqueIdSeed);
    EXPECT_EQ(a.appInfo, b.appInfo);
    EXPECT_EQ(a.sortInfo, b.sortInfo);
    ASSERT_EQ(a.records.size(), b.records.size());
    for (size_t i = 0; i < a.records.size(); ++i) {
        EXPECT_EQ(a.records[i].attributes, b.records[i].attributes) << i;
        EXPECT_EQ(a.records[i].uniqueId, b.records[i].uniqueId) << i;
        EXPECT_EQ(a.records[i].data, b.records[i].data) << i;
    }
    ASSERT_EQ(a.resources.size(), b.resources.size());
    for (size_t i = 0; i < a.resources.size(); ++i) {
        EXPECT_EQ(a.resources[i].type, b.resources[i].type) << i;
        EXPECT_EQ(a.resources[i].id, b.resources[i].id) << i;
        EXPECT_EQ(a.resources[i].data, b.resources[i].data) << i;
    }
}

TEST(PdbFile, RoundTripsEveryAttributeByteAndBothBlocks) {
    const PdbFile original = SampleRecordDatabase();
    const std::vector<uint8_t> image = Serialize(original);
    PdbFile parsed;
    std::string error;
    ASSERT_TRUE(ParsePdb(image.data(), image.size(), &parsed, &error)) << error;
    ExpectSame(original, parsed);
}

TEST(PdbFile, RoundTripsResourceDatabase) {
    PdbFile file;
    file.name = "Resources";
    file.attributes = kPdbResourceDatabase;
    file.type = FourCharCode("appl");
    file.appInfo = {7};
    file.resources = {{FourCharCode("tAIN"), 1000, {'Z', 'O', 'V'}},
                      {FourCharCode("code"), 0, {}},
                      {FourCharCode("code"), 1, {1, 2, 3, 4}}};
    const std::vector<uint8_t> image = Serialize(file);
    ASSERT_EQ(image.size(), 78u + 3 * 10 + 2 + 1 + 3 + 0 + 4);
    PdbFile parsed;
    ASSERT_TRUE(ParsePdb(image.data(), image.size(), &parsed, nullptr));
    ExpectSame(file, parsed);
    size_t count = 0;
    ASSERT_TRUE(ParsePdbHead(image.data(), image.size(), image.size(), nullptr, &count, nullptr));
    EXPECT_EQ(count, 3u);
}

TEST(PdbFile, WritesTheStandardLayout) {
    PdbFile file;
    file.name = "AB";
    file.attributes = 0x0108;
    file.version = 0x0102;
    file.type = FourCharCode("DATA");
    file.creator = FourCharCode("ZOV4");
    file.uniqueIdSeed = 5;
    file.appInfo = {0xAA, 0xBB};
    file.records = {{0x43, 0x010203, {0x11}}, {0x90, 4, {0x22, 0x33}}};
    const std::vector<uint8_t> image = Serialize(file);
    ASSERT_EQ(image.size(), 78u + 16 + 2 + 2 + 1 + 2);
    EXPECT_EQ(0, std::memcmp(image.data(), "AB\0\0", 4));
    EXPECT_EQ(image[32], 0x01);
    EXPECT_EQ(image[33], 0x08);
    EXPECT_EQ(image[34], 0x01);
    EXPECT_EQ(image[35], 0x02);
    const uint8_t appInfoOffset[] = {0, 0, 0, 96};
    EXPECT_EQ(0, std::memcmp(image.data() + 52, appInfoOffset, 4));
    EXPECT_EQ(0, std::memcmp(image.data() + 56, "\0\0\0\0", 4));  // no sort block
    EXPECT_EQ(0, std::memcmp(image.data() + 60, "DATAZOV4", 8));
    EXPECT_EQ(image[71], 5);
    EXPECT_EQ(image[77], 2);  // record count
    const uint8_t entries[] = {0, 0, 0, 98, 0x43, 1, 2, 3, 0, 0, 0, 99, 0x90, 0, 0, 4};
    EXPECT_EQ(0, std::memcmp(image.data() + 78, entries, sizeof entries));
    EXPECT_EQ(image[94], 0);  // the two padding bytes
    EXPECT_EQ(image[95], 0);
    const uint8_t data[] = {0xAA, 0xBB, 0x11, 0x22, 0x33};
    EXPECT_EQ(0, std::memcmp(image.data() + 96, data, sizeof data));
}

TEST(PdbFile, ChunksOutOfOrderAndEmptyRecordsKeepTheirSizes) {
    // Record 0 stored after record 1, record 2 empty (shares its offset
    // with nothing after it), no padding bytes.
    std::vector<uint8_t> image(78 + 24, 0);
    std::memcpy(image.data(), "Odd", 3);
    image[77] = 3;
    const uint32_t dataStart = 78 + 24;
    auto entry = [&](int i, uint32_t offset, uint8_t attributes, uint8_t id) {
        uint8_t* e = image.data() + 78 + 8 * i;
        StoreBigEndian32(e, offset);
        e[4] = attributes;
        e[7] = id;
    };
    entry(0, dataStart + 2, 0x01, 1);
    entry(1, dataStart, 0x02, 2);
    entry(2, dataStart + 5, 0x03, 3);
    image.insert(image.end(), {0xB1, 0xB2, 0xA1, 0xA2, 0xA3});
    PdbFile parsed;
    std::string error;
    ASSERT_TRUE(ParsePdb(image.data(), image.size(), &parsed, &error)) << error;
    ASSERT_EQ(parsed.records.size(), 3u);
    EXPECT_EQ(parsed.records[0].data, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(parsed.records[1].data, (std::vector<uint8_t>{0xB1, 0xB2}));
    EXPECT_TRUE(parsed.records[2].data.empty());
}

struct Corruption {
    const char* what;
    size_t offset;  // byte to overwrite, or the size to cut to when `cut`
    std::vector<uint8_t> bytes;
    bool cut;
};

void PrintTo(const Corruption& c, std::ostream* os) { *os << c.what; }

class PdbFileMalformed : public ::testing::TestWithParam<Corruption> {};

TEST_P(PdbFileMalformed, GivesACleanError) {
    PdbFile file;
    file.name = "Victim";
    file.appInfo = {1, 2, 3};
    file.records = {{0, 1, {4, 5}}, {0, 2, {6}}};
    std::vector<uint8_t> image = Serialize(file);  // 78 + 16 + 2 + 3 + 2 + 1 = 102 bytes
    const Corruption& c = GetParam();
    if (c.cut) image.resize(c.offset);
    else std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + c.offset);
    PdbFile parsed;
    parsed.name = "untouched";
    std::string error;
    EXPECT_FALSE(ParsePdb(image.data(), image.size(), &parsed, &error)) << c.what;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(parsed.name, "untouched");
    size_t count = 0;
    std::string headError;
    EXPECT_FALSE(ParsePdbHead(image.data(), image.size(), image.size(), &parsed, &count, &headError)) << c.what;
    EXPECT_EQ(headError, error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdbFileMalformed,
    ::testing::Values(Corruption{"empty file", 0, {}, true},
                      Corruption{"header one byte short", 77, {}, true},
                      Corruption{"record list cut", 90, {}, true},
                      Corruption{"record count past the end", 76, {0x01, 0x00}, false},
                      Corruption{"record offset past the end", 78, {0, 0, 1, 0}, false},
                      Corruption{"record offset into the header", 86, {0, 0, 0, 10}, false},
                      Corruption{"app-info offset past the end", 52, {0xFF, 0, 0, 0}, false},
                      Corruption{"sort-info offset into the list", 56, {0, 0, 0, 80}, false},
                      Corruption{"name not terminated", 0,
                                 std::vector<uint8_t>(32, 'x'), false}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return test::WordsName(info.param.what); });

// A parse of the header and entry list alone agrees with the whole parse:
// it succeeds exactly when the parse does, with the parse's number of
// entries and header. It is given them in a buffer of their own, so that a
// read past them is caught.
void ExpectHeadParseAgrees(const std::vector<uint8_t>& image, size_t size, const std::string& what) {
    PdbFile parsed;
    const bool parses = ParsePdb(image.data(), size, &parsed, nullptr);
    const std::vector<uint8_t> header(image.begin(), image.begin() + std::min<size_t>(size, kPdbHeaderSize));
    const size_t headSize = std::min(size, PdbHeadSize(header.data(), header.size()));
    const std::vector<uint8_t> head(image.begin(), image.begin() + headSize);
    PdbFile fields;
    size_t entries = 0;
    ASSERT_EQ(ParsePdbHead(head.data(), head.size(), size, &fields, &entries, nullptr), parses) << what;
    if (parses) {
        EXPECT_EQ(entries, parsed.IsResourceDatabase() ? parsed.resources.size() : parsed.records.size()) << what;
        EXPECT_EQ(fields.name, parsed.name) << what;
        EXPECT_EQ(fields.attributes, parsed.attributes) << what;
        EXPECT_EQ(fields.type, parsed.type) << what;
        EXPECT_EQ(fields.creator, parsed.creator) << what;
        EXPECT_EQ(fields.uniqueIdSeed, parsed.uniqueIdSeed) << what;
        EXPECT_TRUE(fields.records.empty() && fields.resources.empty() && fields.appInfo.empty()) << what;
    }
}

TEST(PdbFile, EveryTruncationAndByteFlipIsHandled) {
    const std::vector<uint8_t> image = Serialize(SampleRecordDatabase());
    for (size_t size = 0; size < image.size(); size += 1 + size / 64) {
        PdbFile parsed;
        std::string error;
        if (!ParsePdb(image.data(), size, &parsed, &error)) {
            EXPECT_FALSE(error.empty()) << size;
        }
        ExpectHeadParseAgrees(image, size, "cut at " + std::to_string(size));
    }
    // Flipping a byte of the header or entry list parses or fails cleanly,
    // and what parses stays inside the image.
    for (size_t i = 0; i < 78 + 8 * 8; ++i) {
        std::vector<uint8_t> copy = image;
        copy[i] ^= 0xFF;
        ExpectHeadParseAgrees(copy, copy.size(), "byte " + std::to_string(i) + " flipped");
        PdbFile parsed;
        if (!ParsePdb(copy.data(), copy.size(), &parsed, nullptr)) continue;
        size_t total = parsed.appInfo.size() + parsed.sortInfo.size();
        for (const PdbRecord& r : parsed.records) total += r.data.size();
        for (const PdbResource& r : parsed.resources) total += r.data.size();
        EXPECT_LE(total, copy.size()) << i;
    }
}

TEST(PdbFile, RefusesWhatCannotBeWritten) {
    std::vector<uint8_t> image;
    std::string error;
    PdbFile longName;
    longName.name = std::string(32, 'n');
    EXPECT_FALSE(SerializePdb(longName, &image, &error));
    PdbFile bigId;
    bigId.name = "x";
    bigId.records.push_back({0, 0x1000000, {}});
    EXPECT_FALSE(SerializePdb(bigId, &image, &error));
    PdbFile tooMany;
    tooMany.name = "x";
    tooMany.records.resize(65536);
    EXPECT_FALSE(SerializePdb(tooMany, &image, &error));
    tooMany.records.resize(65535);
    EXPECT_TRUE(SerializePdb(tooMany, &image, &error)) << error;
}

TEST(PdbFile, FourCharacterCodes) {
    EXPECT_EQ(FourCharCode("fOOd"), 0x664F4F64u);
    EXPECT_EQ(FourCharCode("EXER"), 0x45584552u);
    EXPECT_EQ(FourCharText(0x664F4F64u), "fOOd");
    EXPECT_EQ(FourCharText(0x41000142u), "A..B");
}

}  // namespace
}  // namespace handheld
}  // namespace zov
