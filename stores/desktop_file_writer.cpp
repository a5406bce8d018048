#include "stores/desktop_file_writer.h"

#include <cstring>
#include <new>

#include "platform/byte_order.h"
#include "stores/store_results.h"

namespace zov {

namespace {
constexpr uint8_t kLongStringMarker = 255;
constexpr uint32_t kLongestString = 0xFFFF;
constexpr uint32_t kStringItemTag = 5;
}  // namespace

int32_t DesktopFileWriter::WriteBytes(const void* bytes, uint32_t count) {
    if (count == 0) return 0;
    if (!bytes) return kStoreMissingArgument;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    try {
        bytes_.insert(bytes_.end(), from, from + count);
    } catch (const std::bad_alloc&) {
        return kStoreWriteFailed;
    }
    return 0;
}

int32_t DesktopFileWriter::WriteLong(uint32_t value) {
    uint8_t bytes[4];
    PutLittle32(bytes, value);
    return WriteBytes(bytes, 4);
}

int32_t DesktopFileWriter::WriteShort(uint16_t value) {
    uint8_t bytes[2];
    PutLittle16(bytes, value);
    return WriteBytes(bytes, 2);
}

int32_t DesktopFileWriter::WriteByte(uint8_t value) { return WriteBytes(&value, 1); }

int32_t DesktopFileWriter::WriteString(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length > kLongestString) return kStoreValueTooLarge;
    int32_t result = 0;
    if (length < kLongStringMarker) {
        result = WriteByte(static_cast<uint8_t>(length));
    } else {
        result = WriteByte(kLongStringMarker);
        if (result == 0) result = WriteShort(static_cast<uint16_t>(length));
    }
    if (result != 0) return result;
    return WriteBytes(text, static_cast<uint32_t>(length));
}

int32_t DesktopFileWriter::WriteItem(uint32_t tag, uint32_t value) {
    const int32_t result = WriteLong(tag);
    return result != 0 ? result : WriteLong(value);
}

int32_t DesktopFileWriter::WriteStringItem(const char* text, uint32_t value) {
    const int32_t result = WriteItem(kStringItemTag, value);
    return result != 0 ? result : WriteString(text);
}

int32_t DesktopFileWriter::WriteHeader(const DesktopFileHeader& header, uint32_t recordCount,
                                       const DesktopInfoBlock* appInfo, const DesktopInfoBlock* sortInfo) {
    DesktopFileHeader written = header;
    written.SetRecordCount(recordCount);
    written.SetAppInfoSize(appInfo ? appInfo->BlockSize() : 0);
    written.SetSortInfoSize(sortInfo ? sortInfo->BlockSize() : 0);
    return WriteBytes(written.Bytes(), kDesktopHeaderSize);
}

int32_t DesktopFileWriter::WriteBlock(const DesktopInfoBlock& block) {
    if (!CheckBlockBytes(block.Bytes(), block.BlockSize())) return kStoreWriteFailed;
    return WriteBytes(block.Bytes(), block.BlockSize());
}

int32_t DesktopFileWriter::WriteRecord(const SyncRecord& record) {
    if (record.DataSize() > kDesktopRecordDataLimit) return kResultBufferTooSmall;
    try {
        if (recordBuffer_.empty()) recordBuffer_.assign(kDesktopRecordLimit, 0);
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }
    uint8_t* buffer = recordBuffer_.data();
    PutLittle32(buffer, kDesktopRecordLimit);  // the room for the record
    const int32_t encoded = EncodeRecord(record, buffer, 1);
    if (encoded != 0) return encoded;
    const uint32_t recordSize = GetLittle32(buffer + 36) + kDesktopRecordHeadSize;
    PutLittle32(buffer, recordSize);
    return WriteBytes(buffer, recordSize);
}

int32_t WriteDesktopFile(const DesktopFileContents& contents, std::vector<uint8_t>* image) {
    DesktopFileWriter writer;
    const DesktopInfoBlock* appInfo = contents.appInfo.get();
    const DesktopInfoBlock* sortInfo = contents.sortInfo.get();
    int32_t result =
        writer.WriteHeader(contents.header, static_cast<uint32_t>(contents.records.size()), appInfo, sortInfo);
    if (result == 0 && appInfo) result = writer.WriteBlock(*appInfo);
    if (result == 0 && sortInfo) result = writer.WriteBlock(*sortInfo);
    for (size_t i = 0; result == 0 && i < contents.records.size(); ++i) result = writer.WriteRecord(contents.records[i]);
    *image = writer.TakeBytes();
    return result;
}

}  // namespace zov
