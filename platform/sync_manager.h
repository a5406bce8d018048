// The Sync Manager: every access the system makes to the handheld.
//
// One operation per Sync Manager call the system makes. Each returns the
// Sync Manager's signed 32-bit result unchanged: 0 for success,
// kSyncErrNotFound (0x4003) for a missing database or record or the end of a
// read loop, anything else for a failure. Handheld numbers are big-endian;
// the byte-order conversions turn them into host order.
//
// The windows build's binding forwards to SYNC20.dll; the native build has
// none: a host or test attaches a simulated handheld. The instance in use
// reaches the system through its Platform context (platform/platform.h).
#pragma once

#include <cstdint>

#include "platform/sync_types.h"

namespace zov {

class SyncManager {
public:
    virtual ~SyncManager() = default;

    // Opens the conduit's link to the handheld; *link receives its handle.
    virtual int32_t OpenLink(uint32_t* link) = 0;
    virtual int32_t CloseLink(uint32_t link) = 0;

    // Opens database `name` on `card`; *handle receives the handle. `mode`
    // combines kOpenRead, kOpenWrite and kOpenShowSecret.
    virtual int32_t OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) = 0;
    // Creates the database the descriptor names and opens it for writing;
    // the handle comes back in its first byte.
    virtual int32_t CreateDatabase(CreateDescriptor* create) = 0;
    virtual int32_t CloseDatabase(uint8_t handle) = 0;
    virtual int32_t DeleteDatabase(const char* name, uint8_t card) = 0;

    // Writes the record the descriptor describes; record id 0 adds a new
    // record. On success recordId and recordIndex name the stored record.
    virtual int32_t WriteRecord(RecordDescriptor* record) = 0;
    // Reads the record at recordIndex into data (at most bufferCapacity
    // bytes) and fills the descriptor.
    virtual int32_t ReadRecordByIndex(RecordDescriptor* record) = 0;

    // Application-information block: the read fills at most `size` bytes
    // and sets bytesUsed; the write stores bytesUsed bytes.
    virtual int32_t ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) = 0;
    virtual int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) = 0;

    virtual int32_t GetDBRecordCount(uint8_t handle, uint16_t* count) = 0;

    virtual uint16_t HHToHostWord(uint16_t value) = 0;
    virtual uint32_t HHToHostDWord(uint32_t value) = 0;
    virtual uint32_t HostToHHDWord(uint32_t value) = 0;
};

}  // namespace zov
