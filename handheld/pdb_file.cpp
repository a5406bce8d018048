// Parser and writer of handheld database files. The parser trusts nothing
// in the image: the header and entry list are bounds-checked first, then
// every chunk offset, and chunk sizes are derived only from checked offsets.
#include "handheld/pdb_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/byte_copy.h"
#include "platform/byte_order.h"

namespace zov {
namespace handheld {
namespace {

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// The header, by byte offset: one table for the parser and the writer.
// The name fills the first kPdbNameSize bytes; the offsets of the two
// blocks, the next-list field and the entry count are handled apart.
struct HeaderField16 {
    size_t offset;
    uint16_t PdbFile::*field;
};
struct HeaderField32 {
    size_t offset;
    uint32_t PdbFile::*field;
};
const HeaderField16 kHeaderFields16[] = {
    {32, &PdbFile::attributes},
    {34, &PdbFile::version},
};
const HeaderField32 kHeaderFields32[] = {
    {36, &PdbFile::creationDate}, {40, &PdbFile::modificationDate}, {44, &PdbFile::backupDate},
    {48, &PdbFile::modificationNumber}, {60, &PdbFile::type}, {64, &PdbFile::creator},
    {68, &PdbFile::uniqueIdSeed},
};
constexpr size_t kAppInfoOffsetAt = 52;
constexpr size_t kSortInfoOffsetAt = 56;
constexpr size_t kNextListAt = 72;  // always 0: one entry list
constexpr size_t kEntryCountAt = 76;
static_assert(kEntryCountAt + 2 == kPdbHeaderSize, "the entry count ends the header");
constexpr size_t kSerializeBlockSize = 64 * 1024;

// One chunk of the data area: where it starts and which logical chunk it is
// (0 application information, 1 sort information, 2 + i entry i).
struct Chunk {
    uint32_t offset;
    size_t which;
};

// How much of an image a parse reads.
enum class Parse {
    kHead,   // the checks, the entry count and the header's fields: only the header and entry list are read
    kWhole,  // the whole file, records and blocks sharing the image
};

// ParsePdb, or less of it (see Parse); a file counts its entries exactly
// when it parses. `bytes` holds the image of `size` bytes, or for kHead at
// least its header and entry list (`available` bytes). The records refer to
// their bytes in `bytes`, which `image` keeps.
bool ParseImage(Parse parse, const uint8_t* bytes, size_t available, size_t size,
                const std::shared_ptr<const void>& image, PdbFile* file, size_t* entries, std::string* error) {
    if (!bytes) return Fail(error, "no file image");
    if (parse == Parse::kWhole) available = size;
    if (available < kPdbHeaderSize && available < size)
        return Fail(error, "the header was not read");
    if (size < kPdbHeaderSize)
        return Fail(error, "truncated header: " + std::to_string(size) + " of " +
                               std::to_string(kPdbHeaderSize) + " bytes");
    if (size > kPdbMaxFileSize) return Fail(error, "file too large");

    const void* nul = std::memchr(bytes, 0, kPdbNameSize);
    if (!nul) return Fail(error, "database name is not terminated");

    PdbFile out;
    out.name.assign(reinterpret_cast<const char*>(bytes),
                    static_cast<const uint8_t*>(nul) - bytes);
    for (const HeaderField16& f : kHeaderFields16) out.*f.field = LoadBigEndian16(bytes + f.offset);
    for (const HeaderField32& f : kHeaderFields32) out.*f.field = LoadBigEndian32(bytes + f.offset);
    const uint32_t appInfoOffset = LoadBigEndian32(bytes + kAppInfoOffsetAt);
    const uint32_t sortInfoOffset = LoadBigEndian32(bytes + kSortInfoOffsetAt);
    const size_t count = LoadBigEndian16(bytes + kEntryCountAt);

    const bool resources = out.IsResourceDatabase();
    const size_t entrySize = resources ? kPdbResourceEntrySize : kPdbRecordEntrySize;
    const size_t listEnd = kPdbHeaderSize + count * entrySize;
    if (listEnd > size)
        return Fail(error, "entry list of " + std::to_string(count) +
                               " entries runs past the end of the file");
    if (listEnd > available) return Fail(error, "the entry list was not read");

    // Chunk 0 is the application-information block, 1 the sort-information
    // block (each there when its offset is not 0), 2 + i entry i.
    const size_t chunkCount = count + 2;
    const uint8_t* list = bytes + kPdbHeaderSize;
    const auto offsetOf = [&](size_t which) -> uint32_t {
        if (which == 0) return appInfoOffset;
        if (which == 1) return sortInfoOffset;
        return LoadBigEndian32(list + (which - 2) * entrySize + (resources ? 6 : 0));
    };
    const auto present = [&](size_t which) { return which >= 2 || offsetOf(which) != 0; };

    // Every offset is checked first. A file written in order (nearly all)
    // has its chunks in that order.
    bool inOrder = true;
    uint32_t previous = 0;
    for (size_t which = 0; which < chunkCount; ++which) {
        if (!present(which)) continue;
        const uint32_t offset = offsetOf(which);
        if (offset < listEnd || offset > size) {
            if (error) {
                const std::string what = which == 0 ? "application-information block"
                                         : which == 1 ? "sort-information block"
                                         : (resources ? "resource " : "record ") + std::to_string(which - 2);
                *error = what + " offset " + std::to_string(offset) + " is outside the data area (" +
                         std::to_string(listEnd) + ".." + std::to_string(size) + ")";
            }
            return false;
        }
        inOrder = inOrder && offset >= previous;
        previous = offset;
    }
    if (parse != Parse::kWhole) {
        if (file) *file = std::move(out);
        *entries = count;
        return true;
    }

    const uint8_t* entry = list;
    if (resources) {
        out.resources.resize(count);
        for (size_t i = 0; i < count; ++i, entry += entrySize) {
            out.resources[i].type = LoadBigEndian32(entry);
            out.resources[i].id = LoadBigEndian16(entry + 4);
        }
    } else {
        out.records.resize(count);
        for (size_t i = 0; i < count; ++i, entry += entrySize) {
            out.records[i].attributes = entry[4];
            out.records[i].uniqueId = LoadBigEndian24(entry + 5);
        }
    }
    const auto deliver = [&](size_t which, size_t begin, size_t end) {
        const uint8_t* first = bytes + begin;
        const uint8_t* last = bytes + end;
        if (which == 0) out.appInfo.assign(first, last);
        else if (which == 1) out.sortInfo.assign(first, last);
        else if (resources) out.resources[which - 2].data.assign(first, last);
        else out.records[which - 2].data.Share(image, first, end - begin);
    };

    // Each chunk runs to the start of the next one in file order; equal
    // offsets keep their logical order, so an empty chunk stays empty.
    if (inOrder) {
        size_t pending = chunkCount;  // the chunk whose end is the next one's start
        for (size_t which = 0; which < chunkCount; ++which) {
            if (!present(which)) continue;
            if (pending < chunkCount) deliver(pending, offsetOf(pending), offsetOf(which));
            pending = which;
        }
        if (pending < chunkCount) deliver(pending, offsetOf(pending), size);
    } else {
        std::vector<Chunk> chunks;
        chunks.reserve(chunkCount);
        for (size_t which = 0; which < chunkCount; ++which)
            if (present(which)) chunks.push_back(Chunk{offsetOf(which), which});
        std::stable_sort(chunks.begin(), chunks.end(),
                         [](const Chunk& a, const Chunk& b) { return a.offset < b.offset; });
        for (size_t i = 0; i < chunks.size(); ++i)
            deliver(chunks[i].which, chunks[i].offset, i + 1 < chunks.size() ? chunks[i + 1].offset : size);
    }

    *file = std::move(out);
    *entries = count;
    return true;
}

}  // namespace

bool ParsePdb(const uint8_t* bytes, size_t size, PdbFile* file, std::string* error) {
    if (!file) return Fail(error, "no file image");
    // An image that is missing or too large is refused before it is copied.
    size_t entries = 0;
    if (!bytes || size > kPdbMaxFileSize)
        return ParseImage(Parse::kHead, bytes, size, size, nullptr, nullptr, &entries, error);
    PdbImage image = PdbImage::OfSize(size);
    if (size > 0) std::memcpy(image.bytes.get(), bytes, size);
    return ParsePdb(std::move(image), file, error);
}

// An empty image may have no bytes: it is still an image, of none.
static const uint8_t kNoBytes = 0;

PdbImage PdbImage::OfSize(size_t size) {
    PdbImage image;
    image.bytes = std::shared_ptr<uint8_t>(new uint8_t[size], std::default_delete<uint8_t[]>());
    image.size = size;
    return image;
}

bool ParsePdb(PdbImage image, PdbFile* file, std::string* error) {
    if (!file) return Fail(error, "no file image");
    const uint8_t* bytes = image.size == 0 || !image.bytes ? &kNoBytes : image.bytes.get();
    size_t entries = 0;
    return ParseImage(Parse::kWhole, bytes, image.size, image.size, std::move(image.bytes), file, &entries, error);
}

size_t PdbHeadSize(const uint8_t* bytes, size_t size) {
    if (!bytes || size < kPdbHeaderSize) return kPdbHeaderSize;
    const bool resources = (LoadBigEndian16(bytes + 32) & kPdbResourceDatabase) != 0;
    return kPdbHeaderSize + LoadBigEndian16(bytes + kEntryCountAt) *
                                (resources ? kPdbResourceEntrySize : kPdbRecordEntrySize);
}

bool ParsePdbHead(const uint8_t* head, size_t headSize, uint64_t fileSize, PdbFile* header, size_t* count,
                  std::string* error) {
    if (!count) return Fail(error, "no count");
    if (fileSize > kPdbMaxFileSize) return Fail(error, "file too large");
    if (headSize > fileSize) headSize = static_cast<size_t>(fileSize);
    return ParseImage(Parse::kHead, head ? head : &kNoBytes, head ? headSize : 0, static_cast<size_t>(fileSize),
                      nullptr, header, count, error);
}

bool CheckPdbWritable(const PdbFile& file, std::string* error) {
    if (file.name.size() >= kPdbNameSize || file.name.find('\0') != std::string::npos)
        return Fail(error, "database name must be at most 31 characters");
    const bool resources = file.IsResourceDatabase();
    const size_t count = resources ? file.resources.size() : file.records.size();
    if (count > kPdbMaxEntries) return Fail(error, "more than 65535 entries");
    if (!resources && !file.resources.empty())
        return Fail(error, "a record database holds no resources");
    if (resources && !file.records.empty())
        return Fail(error, "a resource database holds no records");

    const size_t entrySize = resources ? kPdbResourceEntrySize : kPdbRecordEntrySize;
    const size_t dataStart = kPdbHeaderSize + count * entrySize + kPdbPaddingSize;
    uint64_t total = dataStart + file.appInfo.size() + file.sortInfo.size();
    for (const PdbRecord& r : file.records) {
        if (r.uniqueId > kPdbMaxUniqueId) return Fail(error, "unique id above 24 bits");
        total += r.data.size();
    }
    for (const PdbResource& r : file.resources) total += r.data.size();
    if (total > 0xFFFFFFFFull) return Fail(error, "database too large for its offsets");
    return true;
}

bool SerializePdb(const PdbFile& file, const std::function<bool(const uint8_t*, size_t)>& write,
                  std::string* error) {
    if (!CheckPdbWritable(file, error)) return false;
    const bool resources = file.IsResourceDatabase();
    const size_t count = resources ? file.resources.size() : file.records.size();
    const size_t entrySize = resources ? kPdbResourceEntrySize : kPdbRecordEntrySize;
    const size_t dataStart = kPdbHeaderSize + count * entrySize + kPdbPaddingSize;

    // Everything goes out through one block of its own, so that writing a
    // large database needs no image of it. The pieces (a record, an entry)
    // are copied in with CopyBytes: an insert into a vector would call
    // memmove for each.
    const std::unique_ptr<uint8_t[]> block(new uint8_t[kSerializeBlockSize]);
    size_t used = 0;
    bool written = true;
    const auto flush = [&] {
        if (written && used != 0) written = write(block.get(), used);
        used = 0;
    };
    const auto put = [&](const uint8_t* bytes, size_t size) {
        if (used + size > kSerializeBlockSize) flush();
        if (size >= kSerializeBlockSize) {
            if (written) written = write(bytes, size);
        } else if (size > 0) {
            CopyBytes(block.get() + used, bytes, size);
            used += size;
        }
    };

    uint8_t h[kPdbHeaderSize] = {};
    std::memcpy(h, file.name.data(), file.name.size());
    for (const HeaderField16& f : kHeaderFields16) StoreBigEndian16(h + f.offset, file.*f.field);
    for (const HeaderField32& f : kHeaderFields32) StoreBigEndian32(h + f.offset, file.*f.field);
    StoreBigEndian32(h + kNextListAt, 0);
    StoreBigEndian16(h + kEntryCountAt, static_cast<uint16_t>(count));
    // The data follow the entry list in order: the two blocks, then each
    // entry's bytes.
    uint32_t pos = static_cast<uint32_t>(dataStart);
    const auto place = [&pos](size_t size) {
        const uint32_t offset = pos;
        pos += static_cast<uint32_t>(size);
        return offset;
    };
    if (!file.appInfo.empty()) StoreBigEndian32(h + kAppInfoOffsetAt, place(file.appInfo.size()));
    if (!file.sortInfo.empty()) StoreBigEndian32(h + kSortInfoOffsetAt, place(file.sortInfo.size()));
    put(h, sizeof h);

    uint8_t entry[kPdbResourceEntrySize] = {};
    if (resources) {
        for (const PdbResource& r : file.resources) {
            StoreBigEndian32(entry, r.type);
            StoreBigEndian16(entry + 4, r.id);
            StoreBigEndian32(entry + 6, place(r.data.size()));
            put(entry, entrySize);
        }
    } else {
        for (const PdbRecord& r : file.records) {
            StoreBigEndian32(entry, place(r.data.size()));
            entry[4] = r.attributes;
            StoreBigEndian24(entry + 5, r.uniqueId);
            put(entry, entrySize);
        }
    }
    const uint8_t padding[kPdbPaddingSize] = {};
    put(padding, sizeof padding);

    put(file.appInfo.data(), file.appInfo.size());
    put(file.sortInfo.data(), file.sortInfo.size());
    for (const PdbResource& r : file.resources) put(r.data.data(), r.data.size());
    for (const PdbRecord& r : file.records) put(r.data.data(), r.data.size());
    flush();
    return written ? true : Fail(error, "the image could not be written");
}

bool SerializePdb(const PdbFile& file, std::vector<uint8_t>* image, std::string* error) {
    if (!image) return Fail(error, "no destination");
    std::vector<uint8_t> out;
    if (!SerializePdb(
            file,
            [&out](const uint8_t* bytes, size_t size) {
                out.insert(out.end(), bytes, bytes + size);
                return true;
            },
            error))
        return false;
    *image = std::move(out);
    return true;
}

std::string FourCharText(uint32_t code) {
    std::string text(4, '.');
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(code >> (24 - 8 * i));
        if (c >= 0x20 && c < 0x7F) text[i] = static_cast<char>(c);
    }
    return text;
}

uint32_t FourCharCode(const char* text) {
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = (text && std::strlen(text) > static_cast<size_t>(i))
                                    ? static_cast<unsigned char>(text[i])
                                    : 0;
        code = (code << 8) | c;
    }
    return code;
}

}  // namespace handheld
}  // namespace zov
