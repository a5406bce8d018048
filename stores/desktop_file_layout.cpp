#include "stores/desktop_file_layout.h"

#include <cstring>
#include <new>

#include "stores/store_results.h"

namespace zov {

namespace {

// Record head fields.
constexpr uint32_t kRecordSizeAt = 0;
constexpr uint32_t kRecordTagAt = 4;
constexpr uint32_t kRecordDataOffsetAt = 8;
constexpr uint32_t kRecordIdAt = 16;
constexpr uint32_t kRecordAttributesAt = 24;
constexpr uint32_t kRecordCategoryAt = 28;
constexpr uint32_t kRecordDataLengthAt = 36;

// Block head fields.
constexpr uint32_t kBlockNameAt = 12;
constexpr uint32_t kBlockNameSize = 32;
constexpr uint32_t kHeaderNameAt = 6;
constexpr uint32_t kHeaderNameSize = 34;

// A NUL-padded name field of `size` bytes as text (a field without a
// terminator ends at the field's end).
std::string FieldText(const uint8_t* field, size_t size) {
    const void* end = std::memchr(field, 0, size);
    const size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : size;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// Writes at most 31 characters of `name` into a zeroed field.
void PutName(uint8_t* field, size_t size, const char* name) {
    std::memset(field, 0, size);
    if (!name) return;
    const size_t length = strnlen(name, kDesktopNameLength);
    std::memcpy(field, name, length);
}

}  // namespace

DesktopFileHeader::DesktopFileHeader() {
    std::memset(bytes_, 0, sizeof bytes_);
    PutLittle32(bytes_, kDesktopHeaderSize);
}

void DesktopFileHeader::SetDatabaseInfo(const char* name, uint32_t flags, uint32_t type, uint32_t creator,
                                        uint32_t version, uint32_t first, uint32_t second, uint32_t third,
                                        uint32_t fourth) {
    std::memset(bytes_, 0, sizeof bytes_);
    PutLittle32(bytes_ + 0, kDesktopHeaderSize);
    PutLittle16(bytes_ + 4, 1);
    PutName(bytes_ + kHeaderNameAt, kHeaderNameSize, name);
    PutLittle32(bytes_ + 40, version & 0xFFFFu);
    PutLittle32(bytes_ + 44, creator);
    PutLittle32(bytes_ + 48, type);
    PutLittle16(bytes_ + 52, static_cast<uint16_t>(flags));
    // The description's carried values sit third, first, second, fourth.
    PutLittle32(bytes_ + 56, third);
    PutLittle32(bytes_ + 60, first);
    PutLittle32(bytes_ + 64, second);
    PutLittle32(bytes_ + 68, fourth);
}

std::string DesktopFileHeader::DbName() const { return FieldText(bytes_ + kHeaderNameAt, kHeaderNameSize); }

bool CheckBlockBytes(const uint8_t* bytes, uint32_t size) {
    if (!bytes || size < kDesktopBlockHeadSize || size > kDesktopRecordLimit) return false;
    const uint32_t capacity = GetLittle32(bytes + 44);
    return GetLittle32(bytes + 0) == size && GetLittle32(bytes + 8) == kDesktopBlockHeadSize &&
           capacity == size - kDesktopBlockHeadSize && GetLittle32(bytes + 48) <= capacity;
}

int32_t DesktopInfoBlock::Create(uint32_t capacity, std::unique_ptr<DesktopInfoBlock>* block) {
    block->reset();
    if (capacity > kDesktopRecordLimit - kDesktopBlockHeadSize) return kStoreValueTooLarge;
    std::unique_ptr<DesktopInfoBlock> made(new (std::nothrow) DesktopInfoBlock());
    if (!made) return kResultNoMemory;
    try {
        made->bytes_.assign(kDesktopBlockHeadSize + capacity, 0);
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }
    uint8_t* head = made->bytes_.data();
    PutLittle32(head + 0, kDesktopBlockHeadSize + capacity);
    PutLittle16(head + 4, kDesktopTag);
    PutLittle32(head + 8, kDesktopBlockHeadSize);
    PutLittle32(head + 44, capacity);
    *block = std::move(made);
    return 0;
}

int32_t DesktopInfoBlock::FromBytes(const uint8_t* bytes, uint32_t size, int32_t failure,
                                    std::unique_ptr<DesktopInfoBlock>* block) {
    block->reset();
    if (!CheckBlockBytes(bytes, size)) return failure;
    std::unique_ptr<DesktopInfoBlock> made(new (std::nothrow) DesktopInfoBlock());
    if (!made) return kResultNoMemory;
    try {
        made->bytes_.assign(bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }
    *block = std::move(made);
    return 0;
}

int32_t DesktopInfoBlock::Resized(uint32_t capacity, uint32_t keep, std::unique_ptr<DesktopInfoBlock>* block) const {
    std::unique_ptr<DesktopInfoBlock> made;
    const int32_t result = Create(capacity, &made);
    if (result != 0) {
        block->reset();
        return result;
    }
    size_t kept = keep < bytes_.size() ? keep : bytes_.size();
    if (kept > made->bytes_.size()) kept = made->bytes_.size();
    std::memcpy(made->bytes_.data(), bytes_.data(), kept);
    // The head copied from this block describes this block: the new one's
    // size, tag, data offset and capacity are its own.
    uint8_t* head = made->bytes_.data();
    PutLittle32(head + 0, kDesktopBlockHeadSize + capacity);
    PutLittle16(head + 4, kDesktopTag);
    PutLittle32(head + 8, kDesktopBlockHeadSize);
    PutLittle32(head + 44, capacity);
    made->SetDataLength(made->DataLength());
    *block = std::move(made);
    return 0;
}

std::string DesktopInfoBlock::Name() const { return FieldText(&bytes_[kBlockNameAt], kBlockNameSize); }

void DesktopInfoBlock::SetName(const char* name) { PutName(&bytes_[kBlockNameAt], kBlockNameSize, name); }

void DesktopInfoBlock::SetDataLength(uint32_t length) {
    PutLittle32(&bytes_[48], length < Capacity() ? length : Capacity());
}

int32_t DecodeRecord(const uint8_t* recordBuffer, SyncRecord* record) {
    const uint32_t dataOffset = GetLittle32(recordBuffer + kRecordDataOffsetAt);
    const uint32_t dataLength = GetLittle32(recordBuffer + kRecordDataLengthAt);
    if (dataOffset != kDesktopRecordHeadSize || dataLength > kDesktopRecordDataLimit) return kStoreBadRecordHeader;
    record->SetId(GetLittle32(recordBuffer + kRecordIdAt));
    record->SetCategory(static_cast<int32_t>(GetLittle32(recordBuffer + kRecordCategoryAt)));
    const int32_t stored = record->SetData(dataLength, recordBuffer + dataOffset);
    if (stored != 0) return stored;
    record->SetIndex(0xFFFFFFFFu);
    record->ClearStatusAndMarks();
    const uint16_t attributes = GetLittle16(recordBuffer + kRecordAttributesAt);
    if (attributes & kDesktopModified) record->SetModified(1);
    if (attributes & kDesktopDeleted) record->SetDeleted(1);
    if (attributes & kDesktopArchived) record->SetArchived(1);
    if (attributes & kDesktopAdded) record->SetAdded(1);
    record->SetPrivate(attributes & kDesktopPrivate);
    return 0;
}

int32_t EncodeRecord(const SyncRecord& record, uint8_t* recordBuffer, int32_t omitStatus) {
    uint32_t room = GetLittle32(recordBuffer + kRecordSizeAt);
    if (room > kDesktopRecordLimit) room = kDesktopRecordLimit;
    uint32_t length = room > kDesktopRecordHeadSize ? room - kDesktopRecordHeadSize : 0;
    if (record.DataSize() > length) return kResultBufferTooSmall;
    std::memset(recordBuffer + 4, 0, kDesktopRecordHeadSize - 4);
    // A record without bytes writes one NUL at the data; the buffer always
    // has that byte.
    const int32_t copied = record.GetData(recordBuffer + kDesktopRecordHeadSize, &length);
    if (copied != 0) return copied;
    uint16_t attributes = record.IsPrivate() ? kDesktopPrivate : 0;
    if (!omitStatus) {
        if (record.IsModified()) attributes |= kDesktopModified;
        if (record.IsDeleted()) attributes |= kDesktopDeleted;
        if (record.IsArchived()) attributes |= kDesktopArchived;
        if (record.IsAdded()) attributes |= kDesktopAdded;
    }
    PutLittle32(recordBuffer + kRecordTagAt, kDesktopTag);
    PutLittle32(recordBuffer + kRecordDataOffsetAt, kDesktopRecordHeadSize);
    PutLittle32(recordBuffer + kRecordIdAt, record.GetId());
    PutLittle16(recordBuffer + kRecordAttributesAt, attributes);
    PutLittle32(recordBuffer + kRecordCategoryAt, static_cast<uint32_t>(record.GetCategory()));
    PutLittle32(recordBuffer + kRecordDataLengthAt, length);
    return 0;
}

}  // namespace zov
