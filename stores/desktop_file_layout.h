// The desktop database file: the format in which the desktop side of the
// mirror synchronisation keeps one handheld database (also the format of
// its archive and backup files). Every integer is little-endian; the parts
// follow one another with no padding and nothing after the last record:
//
//   header (84 bytes)
//     0 headerSize 84         4 headerVersion (16)    6 dbName (34, NUL-padded)
//    40 dbVersion             44 creator              48 dbType
//    52 dbFlags (16)          54 reserved (16)        56 carriedValue3
//    60 carriedValue1         64 carriedValue2        68 carriedValue4
//    72 recordCount (signed)  76 appInfoSize          80 sortInfoSize
//   application-information block, appInfoSize bytes, when above 0
//   sort-information block, sortInfoSize bytes, when above 0
//   block (56-byte head, then the data)
//     0 blockSize = 56 + capacity   4 blockTag 0x1002 (16)   6 reserved (16)
//     8 dataOffset 56               12 name (32, NUL-padded)
//    44 capacity   48 dataLength (at most capacity)   52 carriedValue
//   records, recordCount of them (40-byte head, then the data)
//     0 recordSize = 40 + dataLength   4 recordTag 0x1002   8 dataOffset 40
//    12 reserved   16 recordId   20 reserved   24 attributes (16)
//    26 reserved (16)   28 category   32 reserved   36 dataLength
//
// Record attributes: 0x01 modified, 0x02 deleted, 0x04 archived, 0x08
// added, 0x10 private. An empty file (0 bytes) is a database with no
// records, no blocks and no description.
//
// A record or block is at most 65520 bytes in all: records and blocks move
// through one buffer of that size. Nothing else in the file has a limit of
// its own, so a loader checks every size against it and against what is
// left of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/sync_record.h"
#include "platform/byte_order.h"

namespace zov {

constexpr uint32_t kDesktopHeaderSize = 84;
constexpr uint32_t kDesktopBlockHeadSize = 56;
constexpr uint32_t kDesktopRecordHeadSize = 40;
constexpr uint16_t kDesktopTag = 0x1002;
// The largest record or block, head included, and the data a record holds.
constexpr uint32_t kDesktopRecordLimit = 65520;
constexpr uint32_t kDesktopRecordDataLimit = kDesktopRecordLimit - kDesktopRecordHeadSize;
// The longest database name the header and blocks keep.
constexpr uint32_t kDesktopNameLength = 31;

// Record attribute bits.
enum : uint16_t {
    kDesktopModified = 0x01,
    kDesktopDeleted = 0x02,
    kDesktopArchived = 0x04,
    kDesktopAdded = 0x08,
    kDesktopPrivate = 0x10,
};

// The file header, kept as its 84 bytes so that the fields the system does
// not use are written back as they were read.
class DesktopFileHeader {
public:
    // 84 zero bytes with headerSize 84: the header of a store that started
    // from an empty file.
    DesktopFileHeader();

    // Replaces the whole header with a database description: the name (cut
    // to 31 characters), the 16-bit flags, the low 16 bits of the version,
    // the carried values at their places, headerVersion 1, everything else
    // 0.
    void SetDatabaseInfo(const char* name, uint32_t flags, uint32_t type, uint32_t creator, uint32_t version,
                         uint32_t first, uint32_t second, uint32_t third, uint32_t fourth);

    uint32_t HeaderSize() const { return GetLittle32(bytes_ + 0); }
    uint16_t HeaderVersion() const { return GetLittle16(bytes_ + 4); }
    std::string DbName() const;
    uint32_t DbVersion() const { return GetLittle32(bytes_ + 40); }
    uint32_t Creator() const { return GetLittle32(bytes_ + 44); }
    uint32_t DbType() const { return GetLittle32(bytes_ + 48); }
    uint16_t DbFlags() const { return GetLittle16(bytes_ + 52); }
    uint32_t CarriedValue1() const { return GetLittle32(bytes_ + 60); }
    uint32_t CarriedValue2() const { return GetLittle32(bytes_ + 64); }
    uint32_t CarriedValue3() const { return GetLittle32(bytes_ + 56); }
    uint32_t CarriedValue4() const { return GetLittle32(bytes_ + 68); }
    int32_t RecordCount() const { return static_cast<int32_t>(GetLittle32(bytes_ + 72)); }
    int32_t AppInfoSize() const { return static_cast<int32_t>(GetLittle32(bytes_ + 76)); }
    int32_t SortInfoSize() const { return static_cast<int32_t>(GetLittle32(bytes_ + 80)); }
    void SetRecordCount(uint32_t count) { PutLittle32(bytes_ + 72, count); }
    void SetAppInfoSize(uint32_t size) { PutLittle32(bytes_ + 76, size); }
    void SetSortInfoSize(uint32_t size) { PutLittle32(bytes_ + 80, size); }

    const uint8_t* Bytes() const { return bytes_; }
    uint8_t* Bytes() { return bytes_; }

private:
    uint8_t bytes_[kDesktopHeaderSize];
};

// An application- or sort-information block, kept as its bytes: the
// 56-byte head and `capacity` bytes of data. A block always describes
// itself (CheckBlockBytes holds), so its data can be reached without
// looking past it.
class DesktopInfoBlock {
public:
    // A zeroed block with room for `capacity` data bytes: blockSize 56 +
    // capacity, the tag, data offset 56, the capacity, data length 0.
    // kStoreValueTooLarge when the block would exceed 65520 bytes,
    // kResultNoMemory when memory runs out.
    static int32_t Create(uint32_t capacity, std::unique_ptr<DesktopInfoBlock>* block);
    // A copy of a whole block as read from a file; `failure` (and no block)
    // when the bytes do not describe themselves (CheckBlockBytes), kResultNoMemory
    // when memory runs out.
    static int32_t FromBytes(const uint8_t* bytes, uint32_t size, int32_t failure,
                             std::unique_ptr<DesktopInfoBlock>* block);

    // A new block with room for `capacity` data bytes whose first `keep`
    // bytes (never more than this block holds) are copied from this one;
    // its blockSize, tag and capacity are then set anew and its data length
    // cut to the capacity. The errors of Create.
    int32_t Resized(uint32_t capacity, uint32_t keep, std::unique_ptr<DesktopInfoBlock>* block) const;

    uint32_t BlockSize() const { return static_cast<uint32_t>(bytes_.size()); }
    uint16_t Tag() const { return GetLittle16(&bytes_[4]); }
    uint32_t DataOffset() const { return GetLittle32(&bytes_[8]); }
    std::string Name() const;
    // Keeps at most 31 characters; the rest of the field is zeroed.
    void SetName(const char* name);
    uint32_t Capacity() const { return GetLittle32(&bytes_[44]); }
    uint32_t DataLength() const { return GetLittle32(&bytes_[48]); }
    // At most the capacity: a larger length is cut to it.
    void SetDataLength(uint32_t length);
    uint32_t CarriedValue() const { return GetLittle32(&bytes_[52]); }
    void SetCarriedValue(uint32_t value) { PutLittle32(&bytes_[52], value); }
    // The data area, Capacity() bytes.
    uint8_t* Data() { return &bytes_[kDesktopBlockHeadSize]; }
    const uint8_t* Data() const { return &bytes_[kDesktopBlockHeadSize]; }
    // The whole block, BlockSize() bytes.
    const uint8_t* Bytes() const { return bytes_.data(); }

private:
    DesktopInfoBlock() = default;
    std::vector<uint8_t> bytes_;
};

// True when `size` bytes hold a block the system can keep: a head whose
// blockSize is `size`, between 56 and 65520, whose data offset is 56, whose
// capacity fills the rest and whose data length is within the capacity.
bool CheckBlockBytes(const uint8_t* bytes, uint32_t size);

// A record buffer holds 65520 bytes: a record's 40-byte head, then its
// data.
//
// Fills `record` from a record buffer: id, category, the data (dataLength
// bytes at dataOffset), index -1, the status bits of the attributes and the
// private bit (as 0x10). kStoreBadRecordHeader when the head puts the data
// outside the buffer (dataOffset not 40, or dataLength above 65480);
// kResultNoMemory when the data cannot be allocated.
int32_t DecodeRecord(const uint8_t* recordBuffer, SyncRecord* record);
// Fills a record buffer's head and data from `record`. The buffer's first
// field holds the room for the whole record (at most 65520);
// kResultBufferTooSmall when the data does not fit in it. The private bit is
// always written; the status bits only when `omitStatus` is 0. The caller sets
// recordSize.
int32_t EncodeRecord(const SyncRecord& record, uint8_t* recordBuffer, int32_t omitStatus);

// The parts of one desktop database file.
struct DesktopFileContents {
    DesktopFileHeader header;
    std::unique_ptr<DesktopInfoBlock> appInfo;   // null when the file has none
    std::unique_ptr<DesktopInfoBlock> sortInfo;  // null when the file has none
    std::vector<SyncRecord> records;             // in file order
};

}  // namespace zov
