// The sync record: the attribute mapping to and from the record descriptor,
// Compare, copying and describing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/sync_record.h"

namespace zov {
namespace {

const Platform platform = DefaultPlatform();

RecordDescriptor Raw(uint8_t attributes, uint8_t* data = nullptr, uint32_t size = 0) {
    RecordDescriptor raw{};
    raw.handle = 3;
    raw.recordId = 0x1234;
    raw.recordIndex = 2;
    raw.attributes = attributes;
    raw.category = 4;
    raw.dataSize = size;
    raw.bufferCapacity = static_cast<uint16_t>(size);
    raw.data = data;
    return raw;
}

SyncRecord WithBytes(const char* bytes, int32_t category = 1, int32_t isPrivate = 0) {
    SyncRecord record(platform);
    record.SetData(static_cast<uint32_t>(std::strlen(bytes)), bytes);
    record.SetCategory(category);
    record.SetPrivate(isPrivate);
    return record;
}

struct AttributeCase {
    uint8_t attributes;
    uint32_t status;
    int32_t isPrivate;
    uint32_t syncStatus;
};

class FromRawAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(FromRawAttributes, MapToStatusAndPrivateFlag) {
    const AttributeCase& c = GetParam();
    SyncRecord record(platform, Raw(c.attributes));
    EXPECT_EQ(record.GetStatus(), c.status);
    EXPECT_EQ(record.IsPrivate(), c.isPrivate);
    EXPECT_EQ(record.SyncStatus(), c.syncStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FromRawAttributes,
    ::testing::Values(AttributeCase{0x00, 0x20, 0, 0x20},  // nothing set: unchanged
                      AttributeCase{0x10, 0x00, 1, 0x20},  // private alone: no status
                      AttributeCase{0x88, 0x03, 0, 0x03},  // deleted and archived
                      AttributeCase{0x08, 0x22, 0, 0x22},  // archived alone
                      AttributeCase{0x40, 0x04, 0, 0x04},  // modified
                      AttributeCase{0x20, 0x00, 0, 0x20},  // busy is not kept
                      AttributeCase{0x07, 0x20, 0, 0x20},  // low bits ignored
                      AttributeCase{0xDF, 0x07, 1, 0x07}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) {
        char name[8];
        std::snprintf(name, sizeof name, "0x%02X", info.param.attributes);
        return std::string(name);
    });

TEST(SyncRecordRaw, FromRawTakesIdentityAndBytes) {
    uint8_t bytes[] = {1, 2, 3, 4};
    RecordDescriptor raw = Raw(0x40, bytes, 4);
    raw.recordIndex = 0xFFFF;
    raw.category = -1;
    SyncRecord record(platform, raw);
    EXPECT_EQ(record.GetId(), 0x1234u);
    EXPECT_EQ(record.GetIndex(), 65535u) << "zero-extended, not -1";
    EXPECT_EQ(record.GetCategory(), -1) << "sign-extended";
    EXPECT_EQ(record.GetPositionOverride(), -1);
    ASSERT_EQ(record.DataSize(), 4u);
    EXPECT_NE(record.DataPointer(), bytes) << "a copy of the bytes";
    EXPECT_EQ(std::memcmp(record.DataPointer(), bytes, 4), 0);

    record.SetPositionOverride(9);
    record.SetMarked(1);
    record.FromRaw(Raw(0x00));
    EXPECT_EQ(record.GetPositionOverride(), 9) << "FromRaw keeps the override";
    EXPECT_EQ(record.IsMarked(), 0u);
    EXPECT_EQ(record.DataSize(), 0u);
    EXPECT_EQ(record.DataPointer(), nullptr);
}

TEST(SyncRecordRaw, FromRawReadsNoFurtherThanTheBuffer) {
    uint8_t bytes[] = {9, 8, 7, 6};
    RecordDescriptor raw = Raw(0, bytes, 8);
    raw.bufferCapacity = 4;
    SyncRecord record(platform, raw);
    ASSERT_EQ(record.DataSize(), 8u);
    const uint8_t expected[] = {9, 8, 7, 6, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record.DataPointer(), expected, 8), 0);
}

TEST(SyncRecordRaw, ToRawWritesAttributesAndBytes) {
    SyncRecord record = WithBytes("abc", 5, 1);
    record.SetStatus(0x07);
    record.SetId(77);
    record.SetIndex(0x12345);
    uint8_t buffer[8] = {};
    RecordDescriptor raw{};
    raw.bufferCapacity = sizeof buffer;
    raw.data = buffer;
    ASSERT_EQ(record.ToRaw(&raw), 0);
    EXPECT_EQ(+raw.attributes, 0xD8);
    EXPECT_EQ(+raw.recordId, 77u);
    EXPECT_EQ(+raw.recordIndex, 0x2345) << "low 16 bits";
    EXPECT_EQ(+raw.category, 5);
    EXPECT_EQ(+raw.dataSize, 3u);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);

    record.SetPrivate(0x10);  // as a desktop file stores it
    record.SetStatus(StatusAdded | StatusUnchanged);
    record.SetPositionOverride(4);
    ASSERT_EQ(record.ToRaw(&raw), 0);
    EXPECT_EQ(+raw.attributes, 0x10) << "only deleted, archived, modified and private go out";
    EXPECT_EQ(+raw.recordIndex, 4) << "the override replaces the index";
}

TEST(SyncRecordRaw, ToRawIntoTooSmallBufferFails) {
    SyncRecord record = WithBytes("abcd");
    record.SetId(5);
    uint8_t buffer[3] = {0xEE, 0xEE, 0xEE};
    RecordDescriptor raw{};
    raw.bufferCapacity = 3;
    raw.data = buffer;
    raw.attributes = 0x5A;
    EXPECT_EQ(record.ToRaw(&raw), kResultBufferTooSmall);
    EXPECT_EQ(+raw.recordId, 5u) << "identity is written before the check";
    EXPECT_EQ(+raw.attributes, 0x5A);
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST(SyncRecordRaw, ToRawHeaderPointsAtTheRecordsBytes) {
    SyncRecord record = WithBytes("hello", 2);
    record.SetId(8);
    record.SetIndex(1);
    RecordDescriptor raw{};
    raw.attributes = 0x77;
    ASSERT_EQ(record.ToRawHeader(6, &raw), 0);
    EXPECT_EQ(+raw.handle, 6);
    EXPECT_EQ(+raw.recordId, 8u);
    EXPECT_EQ(+raw.data, record.DataPointer());
    EXPECT_EQ(+raw.dataSize, 5u);
    EXPECT_EQ(+raw.bufferCapacity, 5);
    EXPECT_EQ(+raw.attributes, 0x77) << "left alone";

    SyncRecord empty(platform);
    ASSERT_EQ(empty.ToRawHeader(6, &raw), 0);
    EXPECT_EQ(+raw.dataSize, 0u);
    EXPECT_EQ(+raw.bufferCapacity, 0);
}

TEST(SyncRecordCompare, ReportsFirstDifference) {
    const SyncRecord base = WithBytes("abc", 1, 0);
    SyncRecord other = base;
    other.SetId(99);
    other.SetIndex(3);
    other.SetStatus(StatusModified);
    other.AddMarks(0xF0);
    EXPECT_EQ(base.Compare(other), 0) << "id, index, status and marks take no part";

    EXPECT_EQ(base.Compare(WithBytes("abcd", 2)), 1) << "size before category";
    EXPECT_EQ(base.Compare(WithBytes("abd", 2)), 2) << "bytes before category";
    EXPECT_EQ(base.Compare(WithBytes("abc", 2)), 3);
    EXPECT_EQ(base.Compare(WithBytes("abc", 1, 1)), 4);
    EXPECT_EQ(SyncRecord(platform).Compare(SyncRecord(platform)), 0);
}

TEST(SyncRecordCompare, PrivateFlagIsATruthValue) {
    // Read from the handheld: 1; decoded from the desktop file: 0x10.
    const SyncRecord fromHandheld = WithBytes("abc", 1, 1);
    const SyncRecord fromDesktop = WithBytes("abc", 1, 0x10);
    EXPECT_EQ(fromHandheld.Compare(fromDesktop), 0);
    EXPECT_EQ(fromDesktop.Compare(fromHandheld), 0);
    EXPECT_EQ(fromDesktop.IsPrivate(), 0x10) << "the stored value is kept";
    EXPECT_EQ(fromDesktop.Compare(WithBytes("abc", 1, 0)), 4);
}

TEST(SyncRecordData, GetDataReportsNeededLength) {
    SyncRecord record = WithBytes("abcdef");
    char out[8] = "zzzzzzz";
    uint32_t length = 5;
    EXPECT_EQ(record.GetData(out, &length), kResultBufferTooSmall);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(out[0], 'z') << "nothing copied";
    EXPECT_EQ(record.GetData(nullptr, &length), kResultNoDestination);

    length = sizeof out;
    EXPECT_EQ(record.GetData(out, &length), 0);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(std::memcmp(out, "abcdef", 6), 0);

    SyncRecord empty(platform);
    length = sizeof out;
    EXPECT_EQ(empty.GetData(out, &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(out[0], '\0');
}

TEST(SyncRecordData, SetDataReplacesAndEmpties) {
    SyncRecord record = WithBytes("abc");
    EXPECT_EQ(record.SetData(0, "x"), 0);
    EXPECT_EQ(record.DataSize(), 0u);
    EXPECT_EQ(record.DataPointer(), nullptr);
    EXPECT_EQ(record.SetData(2, nullptr), kResultNoDestination);
    EXPECT_EQ(record.DataSize(), 0u);
}

TEST(SyncRecordCopy, CopiesAreDeepAndSelfAssignmentKeepsTheRecord) {
    SyncRecord record = WithBytes("data", 3, 1);
    record.SetId(12);
    record.SetIndex(4);
    record.SetStatus(StatusDeleted | StatusArchived);
    record.AddMarks(0x06);
    record.SetPositionOverride(2);

    SyncRecord copy(record);
    EXPECT_NE(copy.DataPointer(), record.DataPointer());
    EXPECT_EQ(copy.Compare(record), 0);
    EXPECT_EQ(copy.GetId(), 12u);
    EXPECT_EQ(copy.GetIndex(), 4u);
    EXPECT_EQ(copy.GetStatus(), StatusDeleted | StatusArchived);
    EXPECT_EQ(copy.TestMarks(0xFF), 0x06u);
    EXPECT_EQ(copy.GetPositionOverride(), 2);

    const uint8_t* bytes = record.DataPointer();
    SyncRecord& same = record;
    record = same;  // self-assignment on purpose
    EXPECT_EQ(record.Assign(record), 0);
    EXPECT_EQ(record.DataPointer(), bytes);
    EXPECT_EQ(record.DataSize(), 4u);
    EXPECT_EQ(std::memcmp(record.DataPointer(), "data", 4), 0);

    record.Reset();
    EXPECT_EQ(record.GetId(), 0xFFFFFFFFu);
    EXPECT_EQ(record.GetIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(record.DataSize(), 0u);
    EXPECT_EQ(record.GetPositionOverride(), -1);
    EXPECT_EQ(record.IsPrivate(), 0);
    EXPECT_EQ(copy.DataSize(), 4u) << "the copy keeps its own bytes";
}

// Bytes of every length, short ones held in the record and long ones in a
// buffer of their own, survive being copied, moved, and replaced by a
// longer or shorter record's.
TEST(SyncRecordCopy, BytesOfAnyLengthSurviveCopiesMovesAndReplacement) {
    const size_t lengths[] = {1, 63, 64, 65, 300};
    const auto bytesOf = [](size_t length) {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + length) % 26);
        return bytes;
    };
    const auto holds = [](const SyncRecord& record, const std::string& bytes) {
        return record.DataSize() == bytes.size() && std::memcmp(record.DataPointer(), bytes.data(), bytes.size()) == 0;
    };
    for (const size_t length : lengths) {
        const std::string bytes = bytesOf(length);
        SyncRecord record = WithBytes(bytes.c_str());
        SyncRecord copy(record);
        EXPECT_TRUE(holds(copy, bytes)) << length;
        SyncRecord moved(std::move(copy));
        EXPECT_TRUE(holds(moved, bytes)) << length;
        EXPECT_EQ(copy.DataSize(), 0u) << "a record moved from holds nothing";
        EXPECT_EQ(copy.DataPointer(), nullptr);
        for (const size_t other : lengths) {
            const std::string otherBytes = bytesOf(other);
            SyncRecord target = WithBytes(otherBytes.c_str());
            target = record;
            EXPECT_TRUE(holds(target, bytes)) << other << " replaced by " << length;
            EXPECT_EQ(target.SetData(static_cast<uint32_t>(other), otherBytes.data()), 0);
            EXPECT_TRUE(holds(target, otherBytes)) << length << " replaced by " << other;
        }
        EXPECT_TRUE(holds(record, bytes)) << "the source keeps its bytes";
    }
}

TEST(SyncRecordFlags, SettersAndMarks) {
    SyncRecord record(platform);
    EXPECT_EQ(record.HasNoStatus(), 1);
    record.SetAdded(1);
    record.SetDeleted(7);
    record.SetArchived(1);
    record.SetModified(1);
    EXPECT_EQ(record.GetStatus(), 0x0Fu);
    EXPECT_EQ(record.HasStatus(), 1);
    record.SetDeleted(0);
    EXPECT_EQ(record.IsDeleted(), 0u);
    EXPECT_EQ(record.IsArchived(), StatusArchived);
    EXPECT_EQ(record.AddMarks(0x0C), 0x0Cu);
    record.SetMarked(1);
    EXPECT_EQ(record.TestMarks(0xFF), 0x0Du);
    record.ClearStatusAndMarks();
    EXPECT_EQ(record.GetStatus(), 0u);
    EXPECT_EQ(record.TestMarks(0xFF), 0u);
    EXPECT_EQ(record.SyncStatus(), StatusUnchanged);
}

struct DescribeCase {
    uint32_t id;
    uint32_t index;
    const char* text;
};

class SyncRecordDescribe : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(SyncRecordDescribe, WritesIdOrIndex) {
    SyncRecord record(platform);
    record.SetId(GetParam().id);
    record.SetIndex(GetParam().index);
    char out[256];
    int32_t capacity = sizeof out;
    EXPECT_EQ(record.Describe(out, &capacity), static_cast<int32_t>(std::strlen(GetParam().text)));
    EXPECT_STREQ(out, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SyncRecordDescribe,
    ::testing::Values(DescribeCase{7, 0xFFFFFFFFu, "Record ID 7"}, DescribeCase{7, 3, "Record ID 7"},
                      DescribeCase{0xFFFFFFFFu, 5, "Record Index 5"},
                      DescribeCase{0xFFFFFFFFu, 0xFFFFFFFFu, "Record ID 4294967295"}),
    [](const ::testing::TestParamInfo<DescribeCase>& info) {
        return "Id" + std::to_string(info.param.id) + "_Index" + std::to_string(info.param.index);
    });

TEST(SyncRecordDescribeCapacity, TooSmallWritesNothingAndReportsTheNeed) {
    SyncRecord record(platform);
    record.SetIndex(5);
    const int32_t needed = static_cast<int32_t>(std::strlen("Record Index %u")) + 10;
    char out[64] = "untouched";
    int32_t capacity = needed - 1;
    EXPECT_EQ(record.Describe(out, &capacity), kResultBufferTooSmall);
    EXPECT_EQ(capacity, needed);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(record.Describe(out, &capacity), 14);
    EXPECT_STREQ(out, "Record Index 5");
}

}  // namespace
}  // namespace zov
