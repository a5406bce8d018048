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
// caller supplies the text buffer and its capacity. The product text is not
// NUL-terminated when it fills the buffer; textLength says how much came.
struct SystemInfo {
    uint32_t romVersion;   // 0  the handheld's operating system version
    uint32_t locale;       // 4  language in the high 16 bits, country in the low
    uint8_t textLength;    // 8  bytes of product text written to text
    uint8_t textCapacity;  // 9  capacity of text, set by the caller
    char* text;            // 10 the caller's buffer for the product text
    uint32_t reserved;     // 14 0
};

// The request of SyncReadPositionXMap: the unique ids of the records from
// position startIndex on, in position order, at most wantedCount of them
// and at most capacity (the entries of ids). The ids arrive in handheld
// byte order; returnedCount says how many were written. 16-bit fields are
// in host order.
struct PositionMapRequest {
    uint8_t handle;          // 0  open database handle
    uint16_t startIndex;     // 1  first position; the system passes 0
    uint16_t wantedCount;    // 3
    uint16_t returnedCount;  // 5  set by the Sync Manager
    uint16_t capacity;       // 7  entries of ids
    uint32_t* ids;           // 9
};

#pragma pack(pop)

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(RecordDescriptor) == 28, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, recordId) == 1, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, recordIndex) == 5, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, attributes) == 7, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, category) == 8, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, dataSize) == 14, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, bufferCapacity) == 18, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, data) == 20, "record descriptor layout");
static_assert(offsetof(RecordDescriptor, reserved) == 24, "record descriptor layout");
static_assert(sizeof(CreateDescriptor) == 52, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, creator) == 1, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, flags) == 5, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, card) == 9, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, name) == 10, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, type) == 42, "create descriptor layout");
static_assert(offsetof(CreateDescriptor, version) == 46, "create descriptor layout");
static_assert(sizeof(BlockDescriptor) == 44, "block descriptor layout");
static_assert(offsetof(BlockDescriptor, size) == 32, "block descriptor layout");
static_assert(offsetof(BlockDescriptor, bytesUsed) == 34, "block descriptor layout");
static_assert(offsetof(BlockDescriptor, data) == 36, "block descriptor layout");
static_assert(offsetof(BlockDescriptor, carried) == 40, "block descriptor layout");
static_assert(sizeof(SystemInfo) == 18, "system information layout");
static_assert(offsetof(SystemInfo, locale) == 4, "system information layout");
static_assert(offsetof(SystemInfo, textLength) == 8, "system information layout");
static_assert(offsetof(SystemInfo, textCapacity) == 9, "system information layout");
static_assert(offsetof(SystemInfo, text) == 10, "system information layout");
static_assert(offsetof(SystemInfo, reserved) == 14, "system information layout");
static_assert(sizeof(PositionMapRequest) == 13, "position map request layout");
static_assert(offsetof(PositionMapRequest, startIndex) == 1, "position map request layout");
static_assert(offsetof(PositionMapRequest, wantedCount) == 3, "position map request layout");
static_assert(offsetof(PositionMapRequest, returnedCount) == 5, "position map request layout");
static_assert(offsetof(PositionMapRequest, capacity) == 7, "position map request layout");
static_assert(offsetof(PositionMapRequest, ids) == 9, "position map request layout");
#endif

}  // namespace zov
