// Reading a desktop database file (format in stores/desktop_file_layout.h),
// either from its whole image in memory or from the file itself a piece at
// a time (what the store does, so that a file is never held whole beside
// its records).
//
// Every read is bounded by the image, or by the file's size: a read that
// finds no byte left gives kStoreReadAtEnd, one that finds fewer than it
// wants kStoreReadShort (it takes what is there). Sizes from the file are
// checked before anything is read or allocated for them, so a damaged or
// hostile file gives a result code and nothing is read outside the image or
// a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "stores/desktop_file_layout.h"

namespace zov {

class TextBuffer;

class DesktopFileReader {
public:
    // Reads `size` bytes at `image`, which must outlive the reader.
    DesktopFileReader(const uint8_t* image, size_t size);
    // Gives up to `count` of the file's next bytes at `into`: false when
    // the read failed, else *got bytes (0 at the end of the file).
    using ReadPiece = std::function<bool(uint8_t* into, size_t count, size_t* got)>;
    // Reads a file of `size` bytes (its size when it was opened) through
    // `read`, a piece at a time.
    DesktopFileReader(size_t size, ReadPiece read);
    // For a file read a piece at a time: 0 while its bytes came as its size
    // said; kStoreReadFailed once a read failed, kStoreReadShort when the
    // file ended before its size, kResultNoMemory when the reader's buffer
    // could not be had. The reads then find the file ended there.
    int32_t SourceResult() const { return sourceResult_; }

    size_t Position() const { return position_; }
    size_t Remaining() const { return size_ - position_; }

    // `count` bytes into `buffer`: 0 when all were there (also for 0),
    // kStoreReadAtEnd when none was, kStoreReadShort when only some were
    // (those are copied).
    int32_t ReadExact(void* buffer, uint32_t count);
    // As ReadExact with *count; on success *count is the number read.
    int32_t ReadCounted(void* buffer, uint32_t* count);
    int32_t ReadByte(uint8_t* value);
    int32_t ReadShort(uint16_t* value);
    int32_t ReadLong(uint32_t* value);
    // A length-prefixed string (one length byte, or 255 and a 16-bit length)
    // into `destination`, which has room for *capacity characters and a
    // terminator. The destination starts with a NUL; a length above *capacity
    // (signed) gives kResultBufferTooSmall with the length in *capacity;
    // otherwise the characters are read and terminated and *capacity becomes
    // the length. kStoreMissingArgument for a missing destination or capacity.
    int32_t ReadString(char* destination, int32_t* capacity);
    // A length-prefixed string into `text`, which first becomes empty.
    // kResultNoMemory when the text cannot hold it (and its terminator).
    int32_t ReadStringInto(TextBuffer& text);

    // The 84-byte header: 0, kStoreReadAtEnd when the image is empty,
    // kStoreBadHeader when it is shorter than a header.
    int32_t ReadHeader(DesktopFileHeader* header);
    // A block of `size` bytes (the header's size for it): `failure` when the
    // rest of the image is shorter or the bytes do not describe a block
    // (CheckBlockBytes); kResultNoMemory when memory runs out.
    int32_t ReadBlock(uint32_t size, int32_t failure, std::unique_ptr<DesktopInfoBlock>* block);
    // One record into a 65520-byte record buffer, with dataLength set to the
    // bytes read: kStoreBadRecordHeader when its head is cut off or gives a
    // recordSize below 40 or above 65520 or a dataOffset other than 40;
    // kStoreReadAtEnd or kStoreReadShort when the image ends in its data.
    int32_t ReadRecord(uint8_t* recordBuffer);
    // Past a block, with the checks and results of ReadBlock (but for
    // 4354: nothing is allocated).
    int32_t SkipBlock(uint32_t size, int32_t failure);

private:
    // The bytes from the position on, at least `count` of them where the
    // file has them (a file read in pieces is read on as far as needed);
    // how many there are, up to `count`.
    size_t Available(size_t count);
    // The byte at the position.
    const uint8_t* At() const { return read_ ? window_.get() + (position_ - windowStart_) : image_ + position_; }
    // A record's 40-byte head into `head`, checked as ReadRecord does, and
    // the length of the data after it.
    int32_t ReadRecordHead(uint8_t* head, uint32_t* dataLength);

    const uint8_t* image_ = nullptr;
    size_t size_;
    size_t position_ = 0;
    // A file read in pieces: the bytes of the file from windowStart_ on,
    // windowEnd_ of them, in window_.
    ReadPiece read_;
    std::unique_ptr<uint8_t[]> window_;
    size_t windowStart_ = 0;
    size_t windowEnd_ = 0;
    int32_t sourceResult_ = 0;
};

// Reads a whole file image into `contents` (which is emptied first): 0, or the
// code of the first failure with what was read before it left in `contents`:
// kStoreBadHeader for a header cut short, one whose recordCount is negative or
// more than the rest of the file could hold, or one that announces fewer
// records than the file holds (any byte after the last announced record);
// kStoreBadAppInfo / kStoreBadSortInfo for an application- / sort-information
// block cut short or not describing itself; then the codes of ReadRecord and
// DecodeRecord for the first record that cannot be read; kResultNoMemory when
// memory runs out. An empty image is a database with the zeroed header and
// nothing else (0). Records come in file order, each with index -1, made on
// `platform`.
int32_t ReadDesktopFile(const Platform& platform, const uint8_t* image, size_t size, DesktopFileContents* contents);
// The same from any reader at the start of its file, with each record
// handed to `take` as it is read instead of kept in contents->records
// (which stays empty), for a reader that keeps them elsewhere: the file's
// records are then never held twice. `take` may move from the record; a
// result other than 0 ends the read with that result. A file read in
// pieces that could not be read as its size said ends with the reader's
// SourceResult (what was read before stays).
int32_t ReadDesktopFile(const Platform& platform, DesktopFileReader& reader, DesktopFileContents* contents,
                        const std::function<int32_t(SyncRecord&)>& take);

// The number of records of a file, with every check of ReadDesktopFile,
// from the file given a piece at a time, in order, for a reader that need
// not hold it: the counter keeps the header, the blocks and one record's
// head, and passes over the records' data.
class DesktopRecordCounter {
public:
    // The file's next `count` bytes.
    void Add(const uint8_t* bytes, size_t count);
    // Once every byte was given: 0 with *count set when ReadDesktopFile
    // reads the file without a failure (memory aside), else the code
    // ReadDesktopFile ends with, and *count 0.
    int32_t Finish(size_t* count);

private:
    // Takes up to `wanted` bytes into `into` until it holds that many.
    void Gather(std::vector<uint8_t>& into, size_t wanted, const uint8_t** bytes, size_t* count);

    uint64_t size_ = 0;          // bytes given
    std::vector<uint8_t> front_;  // the header and the blocks, as far as given
    size_t frontSize_ = kDesktopHeaderSize;  // what they take, once the header is in
    int32_t frontResult_ = 0;    // the checks of the header and the blocks, once they are in
    bool frontDone_ = false;
    int32_t announced_ = 0;
    int32_t skipped_ = 0;        // records passed over completely
    std::vector<uint8_t> head_;   // the current record's head, as far as given
    uint64_t dataLeft_ = 0;      // of the current record's data, once its head is in
    bool dataTaken_ = false;     // some of it given
    bool inData_ = false;
    int32_t recordResult_ = 0;   // the first record that failed its checks
    bool beyond_ = false;        // bytes after the last announced record
};

// True for every result ReadDesktopFile may end with, whatever the bytes:
// 0 or one of its clean load failures.
bool IsDesktopLoadResult(int32_t result);

}  // namespace zov
