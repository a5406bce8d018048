// Byte-exact descriptors in which handheld records, new databases and
// application-information blocks travel between the system and the Sync
// Manager. In the 32-bit windows build they match the Sync Manager's layout
// exactly (checked below); the native build keeps the same fields in the same
// order with native pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

// Record attribute bits of a record descriptor.
enum : uint8_t {
    kRecDeleted = 0x80,
    kRecModified = 0x40,
    kRecBusy = 0x20,
    kRecPrivate = 0x10,
    kRecArchived = 0x08,
};

// Open-mode bits of open database.
enum : uint8_t {
    kOpenRead = 0x80,
    kOpenWrite = 0x40,
    kOpenReadWrite = 0xC0,
    kOpenShowSecret = 0x10,
};

// The Sync Manager's "not found": no such database or record, or no further
// record in a read loop.
constexpr int32_t kSyncErrNotFound = 0x4003;

#pragma pack(push, 1)

struct RecordDescriptor {
    uint8_t handle;            // 0  open database handle
    uint32_t recordId;         // 1  unique id; 0 on write adds a record
    uint16_t recordIndex;      // 5  position in the database
    uint8_t attributes;        // 7  kRec* bits
    int16_t category;          // 8  0..15
    uint32_t unused;           // 10 neither set nor read by the system
    uint32_t dataSize;         // 14 bytes of record data
    uint16_t bufferCapacity;   // 18 capacity of data for reads
    uint8_t* data;             // 20 record bytes
    uint32_t reserved;         // 24 always 0
};

struct CreateDescriptor {
    uint8_t handle;    // 0  returned
    uint32_t creator;  // 1
    uint32_t flags;    // 5
    uint8_t card;      // 9
    char name[32];     // 10
    uint32_t type;     // 42
    uint16_t version;  // 46
    uint32_t reserved; // 48
};

struct BlockDescriptor {
    char name[32];       // 0  database name (filled by the handheld store)
    uint16_t size;       // 32 size or capacity
    uint16_t bytesUsed;  // 34
    uint8_t* data;       // 36
    uint32_t carried;    // 40 0 in every descriptor the system builds
};

// The handheld's system information as SyncReadSystemInfo fills it; the
// caller supplies the text buffer and its capacity.
struct SystemInfo {
    uint8_t head[9];       // 0
    uint8_t textCapacity;  // 9
    char* text;            // 10
    uint8_t tail[4];       // 14
};

#pragma pack(pop)

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(RecordDescriptor) == 28, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, recordIndex) == 5, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, category) == 8, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, dataSize) == 14, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, bufferCapacity) == 18, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, data) == 20, "record descriptor layout");
static_assert(sizeof(CreateDescriptor) == 52, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, card) == 9, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, name) == 10, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, type) == 42, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, version) == 46, "create descriptor layout");
static_assert(sizeof(BlockDescriptor) == 44, "block descriptor layout");
static_assert(offsetof(BlockDescriptor, size) == 32, "block descriptor layout");
static_assert(offsetof(BlockDescriptor, data) == 36, "block descriptor layout");
static_assert(offsetof(BlockDescriptor, carried) == 40, "block descriptor layout");
static_assert(sizeof(SystemInfo) == 18, "system information layout");
static_assert(offsetof(SystemInfo, text) == 10, "system information layout");
#endif

}  // namespace zov
