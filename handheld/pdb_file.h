// Standard handheld database files: record databases (NAME.pdb) and
// resource databases (NAME.prc), as a value type with a parser and a writer.
//
// Layout, all numbers big-endian:
//   0   32  name, NUL-terminated
//   32  2   attributes (kPdbResourceDatabase marks a resource database)
//   34  2   version
//   36  4   creation date      } seconds since 1904-01-01 00:00:00
//   40  4   modification date  }
//   44  4   backup date        }
//   48  4   modification number
//   52  4   application-information block offset (0: none)
//   56  4   sort-information block offset (0: none)
//   60  4   type
//   64  4   creator
//   68  4   unique-id seed
//   72  4   next record list id (0; chained lists are not used in files)
//   76  2   number of entries
//   78      the entries: 8 bytes per record (offset 4, attribute byte,
//           unique id 3) or 10 per resource (type 4, id 2, offset 4)
//           then 2 padding bytes, the application-information block, the
//           sort-information block and the record or resource data.
// A chunk's size is the distance to the next chunk in file order (the last
// one runs to the end of the file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "handheld/pdb_bytes.h"

namespace zov {
namespace handheld {

constexpr size_t kPdbHeaderSize = 78;
constexpr size_t kPdbRecordEntrySize = 8;
constexpr size_t kPdbResourceEntrySize = 10;
constexpr size_t kPdbPaddingSize = 2;
constexpr size_t kPdbNameSize = 32;             // with the terminator
constexpr uint32_t kPdbMaxUniqueId = 0xFFFFFF;  // unique ids are 3 bytes
constexpr size_t kPdbMaxEntries = 0xFFFF;       // the entry count is 16 bits
// Files larger than this are refused rather than read into memory.
constexpr size_t kPdbMaxFileSize = 64u * 1024u * 1024u;

// Header attribute bits.
enum : uint16_t {
    kPdbResourceDatabase = 0x0001,
    kPdbReadOnly = 0x0002,
    kPdbAppInfoDirty = 0x0004,
    kPdbBackup = 0x0008,
    kPdbOkToInstallNewer = 0x0010,
    kPdbResetAfterInstall = 0x0020,
    kPdbCopyPrevention = 0x0040,
    kPdbStream = 0x0080,
    kPdbHidden = 0x0100,
    kPdbLaunchableData = 0x0200,
    kPdbRecyclable = 0x0400,
    kPdbBundle = 0x0800,
    kPdbOpen = 0x8000,
};

// Record attribute byte. The low four bits are the category, except on a
// deleted record, where 0x08 is the archive bit.
enum : uint8_t {
    kPdbRecDeleted = 0x80,
    kPdbRecDirty = 0x40,
    kPdbRecBusy = 0x20,
    kPdbRecSecret = 0x10,
    kPdbRecArchive = 0x08,
    kPdbRecCategoryMask = 0x0F,
};

// Seconds between 1904-01-01 and 1970-01-01: handheld dates are counted
// from the former.
constexpr uint32_t kPdbEpochToUnix = 2082844800u;

struct PdbRecord {
    uint8_t attributes = 0;  // the file's attribute byte, category included
    uint32_t uniqueId = 0;   // 24 bits
    PdbBytes data;           // shared with the file image it was read from: see pdb_bytes.h
};

struct PdbResource {
    uint32_t type = 0;
    uint16_t id = 0;
    std::vector<uint8_t> data;
};

struct PdbFile {
    std::string name;  // at most 31 bytes
    uint16_t attributes = 0;
    uint16_t version = 0;
    uint32_t creationDate = 0;
    uint32_t modificationDate = 0;
    uint32_t backupDate = 0;
    uint32_t modificationNumber = 0;
    uint32_t type = 0;
    uint32_t creator = 0;
    uint32_t uniqueIdSeed = 0;
    std::vector<uint8_t> appInfo;   // empty: no block
    std::vector<uint8_t> sortInfo;  // empty: no block
    std::vector<PdbRecord> records;      // record databases only
    std::vector<PdbResource> resources;  // resource databases only

    bool IsResourceDatabase() const { return (attributes & kPdbResourceDatabase) != 0; }
};

// Parses a whole file image. Every offset and count is checked against
// `size` before it is used: a malformed image gives false and a one-line
// reason in *error (when error is not null), never a read outside `bytes`.
// The header's next-record-list id is ignored. The records share one copy
// of the image.
bool ParsePdb(const uint8_t* bytes, size_t size, PdbFile* file, std::string* error);

// A file image read straight into memory of its own, which is not cleared
// first (a database file may hold 8 MB): the records parsed from it share it.
struct PdbImage {
    std::shared_ptr<uint8_t> bytes;
    size_t size = 0;

    // An image of `size` bytes, their values undefined. May throw
    // std::bad_alloc.
    static PdbImage OfSize(size_t size);
};
// The same for an image the parse keeps: the records share it, with no
// copy at all.
bool ParsePdb(PdbImage image, PdbFile* file, std::string* error);

// The checks of ParsePdb and the number of records (or resources), true
// exactly when ParsePdb would be, from the start of a file only, for a
// reader that need not read the records: `head` holds the file's first
// `headSize` bytes (the whole image will do) and the file is `fileSize`
// bytes long. The checks need only its header and entry list,
// PdbHeadSize(head, headSize) bytes (once the header's first
// kPdbHeaderSize are there). *header, when given, gets the header's fields
// and no records or blocks; *count the number of entries.
size_t PdbHeadSize(const uint8_t* head, size_t headSize);
bool ParsePdbHead(const uint8_t* head, size_t headSize, uint64_t fileSize, PdbFile* header, size_t* count,
                  std::string* error);

// The file image of `file`: header, entries, the two padding bytes, then the
// blocks and the data in entry order. False (with a reason) when the file
// cannot be represented: a name of 32 or more bytes, more than 65535
// entries, a unique id above 24 bits, an image above 4 GiB.
bool SerializePdb(const PdbFile& file, std::vector<uint8_t>* image, std::string* error);
// Whether SerializePdb can write `file`: false with its reason when not.
bool CheckPdbWritable(const PdbFile& file, std::string* error);
// The same image handed to `write` in order, a block of up to 64 KB at a
// time (or a larger chunk whole), for a writer that needs no image in
// memory. Nothing is handed over when `file` cannot be written; false also
// when `write` gives false (nothing more is handed over after it).
bool SerializePdb(const PdbFile& file, const std::function<bool(const uint8_t*, size_t)>& write,
                  std::string* error);

// A four-character code as text ("DATA"); bytes outside printable ASCII
// show as '.'.
std::string FourCharText(uint32_t code);
// The code of a four-character text, first character in the high byte.
uint32_t FourCharCode(const char* text);

}  // namespace handheld
}  // namespace zov
