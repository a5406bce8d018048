// Parser and writer of handheld database files. The parser trusts nothing
// in the image: the header and entry list are bounds-checked first, then
// every chunk offset, and chunk sizes are derived only from checked offsets.
#include "handheld/pdb_file.h"

#include <algorithm>
#include <cstring>

namespace zov {
namespace handheld {
namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t Get24(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

uint32_t Get32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void Put24(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 16);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v);
}

void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// One chunk of the data area: where it starts and which logical chunk it is
// (0 application information, 1 sort information, 2 + i entry i).
struct Chunk {
    uint32_t offset;
    size_t which;
    size_t end = 0;
};

}  // namespace

bool ParsePdb(const uint8_t* bytes, size_t size, PdbFile* file, std::string* error) {
    if (!bytes || !file) return Fail(error, "no file image");
    if (size < kPdbHeaderSize)
        return Fail(error, "truncated header: " + std::to_string(size) + " of " +
                               std::to_string(kPdbHeaderSize) + " bytes");
    if (size > kPdbMaxFileSize) return Fail(error, "file too large");

    const void* nul = std::memchr(bytes, 0, kPdbNameSize);
    if (!nul) return Fail(error, "database name is not terminated");

    PdbFile out;
    out.name.assign(reinterpret_cast<const char*>(bytes),
                    static_cast<const uint8_t*>(nul) - bytes);
    out.attributes = Get16(bytes + 32);
    out.version = Get16(bytes + 34);
    out.creationDate = Get32(bytes + 36);
    out.modificationDate = Get32(bytes + 40);
    out.backupDate = Get32(bytes + 44);
    out.modificationNumber = Get32(bytes + 48);
    const uint32_t appInfoOffset = Get32(bytes + 52);
    const uint32_t sortInfoOffset = Get32(bytes + 56);
    out.type = Get32(bytes + 60);
    out.creator = Get32(bytes + 64);
    out.uniqueIdSeed = Get32(bytes + 68);
    const size_t count = Get16(bytes + 76);

    const bool resources = out.IsResourceDatabase();
    const size_t entrySize = resources ? kPdbResourceEntrySize : kPdbRecordEntrySize;
    const size_t listEnd = kPdbHeaderSize + count * entrySize;
    if (listEnd > size)
        return Fail(error, "entry list of " + std::to_string(count) +
                               " entries runs past the end of the file");

    std::vector<Chunk> chunks;
    chunks.reserve(count + 2);
    auto addChunk = [&](uint32_t offset, size_t which, const char* what) {
        if (offset < listEnd || offset > size) {
            if (error)
                *error = std::string(what) + " offset " + std::to_string(offset) +
                         " is outside the data area (" + std::to_string(listEnd) + ".." +
                         std::to_string(size) + ")";
            return false;
        }
        chunks.push_back(Chunk{offset, which});
        return true;
    };
    if (appInfoOffset != 0 && !addChunk(appInfoOffset, 0, "application-information block"))
        return false;
    if (sortInfoOffset != 0 && !addChunk(sortInfoOffset, 1, "sort-information block"))
        return false;

    const uint8_t* entry = bytes + kPdbHeaderSize;
    if (resources) {
        out.resources.resize(count);
        for (size_t i = 0; i < count; ++i, entry += entrySize) {
            out.resources[i].type = Get32(entry);
            out.resources[i].id = Get16(entry + 4);
            if (!addChunk(Get32(entry + 6), 2 + i, ("resource " + std::to_string(i)).c_str()))
                return false;
        }
    } else {
        out.records.resize(count);
        for (size_t i = 0; i < count; ++i, entry += entrySize) {
            out.records[i].attributes = entry[4];
            out.records[i].uniqueId = Get24(entry + 5);
            if (!addChunk(Get32(entry), 2 + i, ("record " + std::to_string(i)).c_str()))
                return false;
        }
    }

    // Each chunk runs to the start of the next one in file order; equal
    // offsets keep their logical order, so an empty chunk stays empty.
    std::vector<Chunk*> order;
    order.reserve(chunks.size());
    for (Chunk& c : chunks) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(),
                     [](const Chunk* a, const Chunk* b) { return a->offset < b->offset; });
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->end = i + 1 < order.size() ? order[i + 1]->offset : size;

    for (const Chunk& c : chunks) {
        std::vector<uint8_t> data(bytes + c.offset, bytes + c.end);
        if (c.which == 0) out.appInfo = std::move(data);
        else if (c.which == 1) out.sortInfo = std::move(data);
        else if (resources) out.resources[c.which - 2].data = std::move(data);
        else out.records[c.which - 2].data = std::move(data);
    }

    *file = std::move(out);
    return true;
}

bool SerializePdb(const PdbFile& file, std::vector<uint8_t>* image, std::string* error) {
    if (!image) return Fail(error, "no destination");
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

    std::vector<uint8_t> out(static_cast<size_t>(total), 0);
    uint8_t* h = out.data();
    std::memcpy(h, file.name.data(), file.name.size());
    Put16(h + 32, file.attributes);
    Put16(h + 34, file.version);
    Put32(h + 36, file.creationDate);
    Put32(h + 40, file.modificationDate);
    Put32(h + 44, file.backupDate);
    Put32(h + 48, file.modificationNumber);
    Put32(h + 60, file.type);
    Put32(h + 64, file.creator);
    Put32(h + 68, file.uniqueIdSeed);
    Put32(h + 72, 0);
    Put16(h + 76, static_cast<uint16_t>(count));

    size_t pos = dataStart;
    auto place = [&](const std::vector<uint8_t>& data) {
        const uint32_t offset = static_cast<uint32_t>(pos);
        if (!data.empty()) std::memcpy(out.data() + pos, data.data(), data.size());
        pos += data.size();
        return offset;
    };
    if (!file.appInfo.empty()) Put32(h + 52, place(file.appInfo));
    if (!file.sortInfo.empty()) Put32(h + 56, place(file.sortInfo));

    uint8_t* entry = h + kPdbHeaderSize;
    if (resources) {
        for (const PdbResource& r : file.resources) {
            Put32(entry, r.type);
            Put16(entry + 4, r.id);
            Put32(entry + 6, place(r.data));
            entry += entrySize;
        }
    } else {
        for (const PdbRecord& r : file.records) {
            Put32(entry, place(r.data));
            entry[4] = r.attributes;
            Put24(entry + 5, r.uniqueId);
            entry += entrySize;
        }
    }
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
