// Writing a desktop database file (format in stores/desktop_file_layout.h)
// as bytes in memory. The store builds the whole image here and then hands
// it to the platform's file layer, which replaces the file only once all of
// it is written; so a failed save never leaves a torn file.
//
// Whatever the writer writes loads again: a block that does not describe
// itself and a record too large for the record buffer are refused rather
// than written.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "stores/desktop_file_layout.h"

namespace zov {

class DesktopFileWriter {
public:
    // The file's bytes so far.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Hands the bytes over; the writer is then empty.
    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

    // Appends `count` bytes: 0, kStoreWriteFailed when memory runs out
    // (nothing added), kStoreMissingArgument for missing bytes with a nonzero
    // count.
    int32_t WriteBytes(const void* bytes, uint32_t count);
    // Little-endian values.
    int32_t WriteLong(uint32_t value);
    int32_t WriteShort(uint16_t value);
    int32_t WriteByte(uint8_t value);
    // A length-prefixed string: a missing or empty text is the byte 0, a
    // length below 255 one byte, a longer one the byte 255 and a 16-bit
    // length; then the characters without terminator. kStoreValueTooLarge (nothing
    // written) for a text longer than a 16-bit length can say.
    int32_t WriteString(const char* text);
    // An item: the 32-bit tag, then the value.
    int32_t WriteItem(uint32_t tag, uint32_t value);
    // The string item: tag 5, the value, then the string.
    int32_t WriteStringItem(const char* text, uint32_t value);

    // The header with its recordCount, appInfoSize and sortInfoSize filled
    // in from the arguments (the blocks' sizes, or 0 without a block).
    int32_t WriteHeader(const DesktopFileHeader& header, uint32_t recordCount, const DesktopInfoBlock* appInfo,
                        const DesktopInfoBlock* sortInfo);
    // The whole block.
    int32_t WriteBlock(const DesktopInfoBlock& block);
    // One record, its status bits omitted and its private bit kept.
    // kResultBufferTooSmall (nothing written) when its data exceeds 65480
    // bytes.
    int32_t WriteRecord(const SyncRecord& record);

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> recordBuffer_;  // one record buffer, made at the first record
};

// The whole file of `contents` into `image` (replaced): the header, the
// blocks, then every record in order. 0, or the first failure of the
// writer (the image then holds what was written before it).
int32_t WriteDesktopFile(const DesktopFileContents& contents, std::vector<uint8_t>* image);

}  // namespace zov
