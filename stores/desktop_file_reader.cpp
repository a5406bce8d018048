#include "stores/desktop_file_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/byte_copy.h"
#include "platform/byte_order.h"
#include "stores/store_results.h"
#include "stores/text_buffer.h"

namespace zov {

namespace {
constexpr uint8_t kLongStringMarker = 255;
}  // namespace

namespace {
// What a file read in pieces asks of its file at a time, and the most the
// reader needs at once (a block or a record's data) beside it.
constexpr size_t kReadPiece = 65536;
constexpr size_t kWindow = kReadPiece + kDesktopRecordLimit;
}  // namespace

DesktopFileReader::DesktopFileReader(const uint8_t* image, size_t size) : image_(image), size_(image ? size : 0) {}

DesktopFileReader::DesktopFileReader(size_t size, ReadPiece read) : size_(size), read_(std::move(read)) {}

size_t DesktopFileReader::Available(size_t count) {
    if (!read_) return std::min(count, Remaining());
    size_t buffered = windowStart_ + windowEnd_ - position_;
    if (buffered >= count || sourceResult_ != 0) return std::min(count, buffered);
    // No more room than the file needs.
    const size_t windowSize = std::min(kWindow, size_);
    if (!window_) {
        window_.reset(new (std::nothrow) uint8_t[windowSize]);
        if (!window_) {
            sourceResult_ = kResultNoMemory;
            return buffered;
        }
    }
    // What is still to be read moves to the front, and pieces follow it.
    if (buffered != 0) std::memmove(window_.get(), At(), buffered);
    windowStart_ = position_;
    windowEnd_ = buffered;
    const size_t wanted = std::min(count, windowSize);
    while (windowEnd_ < wanted && windowStart_ + windowEnd_ < size_) {
        const size_t room = std::min(windowSize - windowEnd_, size_ - windowStart_ - windowEnd_);
        size_t got = 0;
        if (!read_(window_.get() + windowEnd_, std::min(room, kReadPiece), &got)) {
            sourceResult_ = kStoreReadFailed;
            break;
        }
        if (got == 0) {
            sourceResult_ = kStoreReadShort;
            break;
        }
        windowEnd_ += got;
    }
    return std::min(count, windowEnd_);
}

int32_t DesktopFileReader::ReadExact(void* buffer, uint32_t count) {
    if (count == 0) return 0;
    if (Remaining() == 0) return kStoreReadAtEnd;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t taken = 0;
    while (taken < count) {
        const size_t piece = Available(std::min<size_t>(count - taken, kWindow));
        if (piece == 0) break;
        CopyBytes(out + taken, At(), piece);
        position_ += piece;
        taken += piece;
    }
    if (taken == count) return 0;
    return taken == 0 ? kStoreReadAtEnd : kStoreReadShort;
}

int32_t DesktopFileReader::ReadCounted(void* buffer, uint32_t* count) { return ReadExact(buffer, *count); }

int32_t DesktopFileReader::ReadByte(uint8_t* value) { return ReadExact(value, 1); }

int32_t DesktopFileReader::ReadShort(uint16_t* value) {
    uint8_t bytes[2];
    const int32_t result = ReadExact(bytes, 2);
    if (result == 0) *value = GetLittle16(bytes);
    return result;
}

int32_t DesktopFileReader::ReadLong(uint32_t* value) {
    uint8_t bytes[4];
    const int32_t result = ReadExact(bytes, 4);
    if (result == 0) *value = GetLittle32(bytes);
    return result;
}

namespace {

// The length prefix of a string.
int32_t ReadStringLength(DesktopFileReader& reader, uint32_t* length) {
    uint8_t shortLength = 0;
    int32_t result = reader.ReadByte(&shortLength);
    if (result != 0) return result;
    if (shortLength != kLongStringMarker) {
        *length = shortLength;
        return 0;
    }
    uint16_t longLength = 0;
    result = reader.ReadShort(&longLength);
    if (result == 0) *length = longLength;
    return result;
}

}  // namespace

int32_t DesktopFileReader::ReadString(char* destination, int32_t* capacity) {
    if (!destination || !capacity) return kStoreMissingArgument;
    destination[0] = '\0';
    uint32_t length = 0;
    const int32_t result = ReadStringLength(*this, &length);
    if (result != 0) return result;
    if (static_cast<int32_t>(length) > *capacity) {
        *capacity = static_cast<int32_t>(length);
        return kResultBufferTooSmall;
    }
    const int32_t read = ReadExact(destination, length);
    if (read != 0) return read;
    destination[length] = '\0';
    *capacity = static_cast<int32_t>(length);
    return 0;
}

int32_t DesktopFileReader::ReadStringInto(TextBuffer& text) {
    text.AssignText("");
    uint32_t length = 0;
    const int32_t result = ReadStringLength(*this, &length);
    if (result != 0) return result;
    // Room for the characters and the terminator the zero-filled block
    // supplies after them.
    const int32_t needed = static_cast<int32_t>(length) + 1;
    char* characters = text.WritableBuffer(needed);
    if (!characters || text.Capacity() < needed) return kResultNoMemory;
    return ReadExact(characters, length);
}

int32_t DesktopFileReader::ReadHeader(DesktopFileHeader* header) {
    if (Remaining() == 0) return kStoreReadAtEnd;
    if (Remaining() < kDesktopHeaderSize) return kStoreBadHeader;
    return ReadExact(header->Bytes(), kDesktopHeaderSize);
}

int32_t DesktopFileReader::ReadBlock(uint32_t size, int32_t failure, std::unique_ptr<DesktopInfoBlock>* block) {
    block->reset();
    if (Remaining() < size || size > kDesktopRecordLimit || Available(size) < size) return failure;
    const int32_t result = DesktopInfoBlock::FromBytes(At(), size, failure, block);
    if (result == 0) position_ += size;
    return result;
}

int32_t DesktopFileReader::SkipBlock(uint32_t size, int32_t failure) {
    if (Remaining() < size || size > kDesktopRecordLimit || Available(size) < size || !CheckBlockBytes(At(), size))
        return failure;
    position_ += size;
    return 0;
}

namespace {

// A record's 40-byte head as ReadRecord checks it, and the length of the
// data after it.
int32_t CheckRecordHead(const uint8_t* head, uint32_t* dataLength) {
    const uint32_t recordSize = GetLittle32(head + 0);
    if (recordSize < kDesktopRecordHeadSize || recordSize > kDesktopRecordLimit ||
        GetLittle32(head + 8) != kDesktopRecordHeadSize)
        return kStoreBadRecordHeader;
    *dataLength = recordSize - kDesktopRecordHeadSize;
    return 0;
}

}  // namespace

int32_t DesktopFileReader::ReadRecordHead(uint8_t* head, uint32_t* dataLength) {
    if (ReadExact(head, kDesktopRecordHeadSize) != 0) return kStoreBadRecordHeader;
    return CheckRecordHead(head, dataLength);
}

int32_t DesktopFileReader::ReadRecord(uint8_t* recordBuffer) {
    uint32_t dataLength = 0;
    const int32_t headed = ReadRecordHead(recordBuffer, &dataLength);
    if (headed != 0) return headed;
    const int32_t result = ReadCounted(recordBuffer + kDesktopRecordHeadSize, &dataLength);
    if (result != 0) return result;
    PutLittle32(recordBuffer + 36, dataLength);
    return 0;
}

namespace {

// The header, the blocks and the record count, the part of a file before
// its records, with the checks of ReadDesktopFile. The blocks are kept
// where `appInfo` and `sortInfo` are given and only checked where they are
// null. *count is the header's record count, checked against the rest of
// the image; an empty image gives 0 with an empty *header.
int32_t ReadFront(DesktopFileReader& reader, DesktopFileHeader* header, std::unique_ptr<DesktopInfoBlock>* appInfo,
                  std::unique_ptr<DesktopInfoBlock>* sortInfo, int32_t* count) {
    *count = 0;
    const int32_t headed = reader.ReadHeader(header);
    if (headed == kStoreReadAtEnd) return 0;  // an empty file: an empty database
    if (headed != 0) return kStoreBadHeader;

    const auto block = [&reader](int32_t size, int32_t failure, std::unique_ptr<DesktopInfoBlock>* kept) {
        if (size <= 0) return 0;
        return kept ? reader.ReadBlock(static_cast<uint32_t>(size), failure, kept)
                    : reader.SkipBlock(static_cast<uint32_t>(size), failure);
    };
    int32_t result = block(header->AppInfoSize(), kStoreBadAppInfo, appInfo);
    if (result == 0) result = block(header->SortInfoSize(), kStoreBadSortInfo, sortInfo);
    if (result != 0) return result;

    // Every record takes at least its head, so a count the rest of the file
    // cannot hold is refused before anything is set aside for it.
    const int32_t announced = header->RecordCount();
    if (announced < 0 || static_cast<size_t>(announced) > reader.Remaining() / kDesktopRecordHeadSize)
        return kStoreBadHeader;
    *count = announced;
    return 0;
}

// Bytes after the last announced record mean the count is wrong: a file
// loaded without them would lose them at its next save.
int32_t CheckEndOfRecords(const DesktopFileReader& reader) { return reader.Remaining() == 0 ? 0 : kStoreBadHeader; }

}  // namespace

namespace {

int32_t ReadRecords(const Platform& platform, DesktopFileReader& reader, DesktopFileContents* contents,
                    const std::function<int32_t(SyncRecord&)>& take) {
    contents->header = DesktopFileHeader();
    contents->appInfo.reset();
    contents->sortInfo.reset();
    contents->records.clear();

    int32_t count = 0;
    const int32_t front = ReadFront(reader, &contents->header, &contents->appInfo, &contents->sortInfo, &count);
    if (front != 0 || reader.Position() == 0) return front;

    // Each record is read whole before it is decoded: nothing is taken
    // from the buffer that was not read into it.
    std::unique_ptr<uint8_t[]> recordBuffer(new (std::nothrow) uint8_t[kDesktopRecordLimit]);
    if (!recordBuffer) return kResultNoMemory;
    for (int32_t i = 0; i < count; ++i) {
        int32_t result = reader.ReadRecord(recordBuffer.get());
        if (result != 0) return result;
        SyncRecord record(platform);
        result = DecodeRecord(recordBuffer.get(), &record);
        if (result == 0) result = take(record);
        if (result != 0) return result;
    }
    return CheckEndOfRecords(reader);
}

}  // namespace

int32_t ReadDesktopFile(const Platform& platform, DesktopFileReader& reader, DesktopFileContents* contents,
                        const std::function<int32_t(SyncRecord&)>& take) {
    const int32_t result = ReadRecords(platform, reader, contents, take);
    return reader.SourceResult() != 0 ? reader.SourceResult() : result;
}

int32_t ReadDesktopFile(const Platform& platform, const uint8_t* image, size_t size, DesktopFileContents* contents) {
    std::vector<SyncRecord>& records = contents->records;
    DesktopFileReader reader(image, size);
    return ReadDesktopFile(platform, reader, contents, [contents, &records](SyncRecord& record) {
        try {
            // The header's count is checked against the file's size.
            if (records.empty()) records.reserve(static_cast<size_t>(contents->header.RecordCount()));
            records.push_back(std::move(record));
        } catch (const std::bad_alloc&) {
            return kResultNoMemory;
        }
        return 0;
    });
}

void DesktopRecordCounter::Gather(std::vector<uint8_t>& into, size_t wanted, const uint8_t** bytes, size_t* count) {
    const size_t taken = std::min(wanted - into.size(), *count);
    into.insert(into.end(), *bytes, *bytes + taken);
    *bytes += taken;
    *count -= taken;
}

void DesktopRecordCounter::Add(const uint8_t* bytes, size_t count) {
    size_ += count;
    while (count > 0 && !beyond_ && frontResult_ == 0 && recordResult_ == 0) {
        if (!frontDone_) {
            // The header, then the blocks it announces; they are checked as
            // a whole image's are, once all of them are in.
            Gather(front_, frontSize_, &bytes, &count);
            if (front_.size() < frontSize_) return;
            if (frontSize_ == kDesktopHeaderSize) {
                DesktopFileHeader header;
                std::memcpy(header.Bytes(), front_.data(), kDesktopHeaderSize);
                frontSize_ += static_cast<size_t>(std::max(header.AppInfoSize(), 0)) +
                              static_cast<size_t>(std::max(header.SortInfoSize(), 0));
                if (front_.size() < frontSize_) continue;
            }
            DesktopFileReader reader(front_.data(), front_.size());
            DesktopFileHeader header;
            frontResult_ = ReadFront(reader, &header, nullptr, nullptr, &announced_);
            // With the header in, only the count's check gives kStoreBadHeader:
            // it is against the bytes after the blocks, which are not in
            // front_, so Finish makes it.
            if (frontResult_ == kStoreBadHeader) frontResult_ = 0;
            announced_ = header.RecordCount();
            frontDone_ = true;
        } else if (skipped_ >= announced_) {
            beyond_ = true;
        } else if (!inData_) {
            Gather(head_, kDesktopRecordHeadSize, &bytes, &count);
            if (head_.size() < kDesktopRecordHeadSize) return;
            uint32_t dataLength = 0;
            recordResult_ = CheckRecordHead(head_.data(), &dataLength);
            if (recordResult_ != 0) return;
            head_.clear();
            dataLeft_ = dataLength;
            dataTaken_ = false;
            inData_ = true;
        }
        if (inData_) {
            const size_t passed = static_cast<size_t>(std::min<uint64_t>(dataLeft_, count));
            bytes += passed;
            count -= passed;
            dataLeft_ -= passed;
            dataTaken_ = dataTaken_ || passed > 0;
            if (dataLeft_ > 0) return;
            inData_ = false;
            ++skipped_;
        }
    }
}

int32_t DesktopRecordCounter::Finish(size_t* count) {
    *count = 0;
    if (!frontDone_) {
        // The header or a block cut short.
        if (size_ == 0) return 0;  // an empty file: an empty database
        DesktopFileReader reader(front_.data(), front_.size());
        DesktopFileHeader header;
        int32_t announced = 0;
        return ReadFront(reader, &header, nullptr, nullptr, &announced);
    }
    if (frontResult_ != 0) return frontResult_;
    if (announced_ < 0 || static_cast<uint64_t>(announced_) > (size_ - front_.size()) / kDesktopRecordHeadSize)
        return kStoreBadHeader;
    if (recordResult_ != 0) return recordResult_;
    if (skipped_ < announced_) {
        if (!inData_) return kStoreBadRecordHeader;  // a head cut short, or none
        return dataTaken_ ? kStoreReadShort : kStoreReadAtEnd;  // the data cut short
    }
    if (beyond_) return kStoreBadHeader;
    *count = static_cast<size_t>(announced_);
    return 0;
}

bool IsDesktopLoadResult(int32_t result) {
    switch (result) {
        case 0:
        case kStoreReadAtEnd:
        case kStoreReadShort:
        case kStoreBadHeader:
        case kStoreBadAppInfo:
        case kStoreBadSortInfo:
        case kStoreBadRecordHeader:
            return true;
        default:
            return false;
    }
}

}  // namespace zov
