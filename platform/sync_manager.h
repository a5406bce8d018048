// The Sync Manager: every access the system makes to the handheld.
//
// One operation per Sync Manager call the system makes. Each returns the
// Sync Manager's signed 32-bit result unchanged: 0 for success,
// kSyncErrNotFound for a missing database or record or the end of a read
// loop, anything else for a failure. Handheld numbers are big-endian;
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
    // Removes the record whose id is recordId from the database.
    virtual int32_t DeleteRecord(RecordDescriptor* record) = 0;
    // Reads the record whose id is recordId into data (at most
    // bufferCapacity bytes) and fills the descriptor, its index included.
    virtual int32_t ReadRecordById(RecordDescriptor* record) = 0;
    // Reads the record at recordIndex into data (at most bufferCapacity
    // bytes) and fills the descriptor.
    virtual int32_t ReadRecordByIndex(RecordDescriptor* record) = 0;
    // The two record walks: each reads the database's next matching record
    // and fills the descriptor as ReadRecordByIndex does, recordIndex
    // included. The position of each walk is kept by the handheld, per open
    // database, and starts anew when the database is opened; the index a
    // caller passes in does not move it. kSyncErrNotFound when no matching
    // record is left.
    // Next record with a status (modified, or deleted).
    virtual int32_t ReadNextModifiedRecord(RecordDescriptor* record) = 0;
    // Next record of the descriptor's category (0..15).
    virtual int32_t ReadNextRecInCategory(RecordDescriptor* record) = 0;

    // Clears the modified status of every record of the database.
    virtual int32_t ClearStatusFlags(uint8_t handle) = 0;
    // Removes every record marked deleted (archived ones included).
    virtual int32_t PurgeDeletedRecords(uint8_t handle) = 0;
    // Moves every record of category `from` to category `to` (both below
    // 16; 0 is Unfiled).
    virtual int32_t ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) = 0;
    // Removes every record of `category` (below 16).
    virtual int32_t PurgeAllRecsInCategory(uint8_t handle, int16_t category) = 0;

    // Resource databases. A resource travels in a record descriptor: its
    // four-character type in recordId, its 16-bit id in category, its place
    // in the resource list in recordIndex. ReadRecordByIndex and
    // ReadRecordById read resources of a resource database the same way.
    // Writes the resource (replacing one with the same type and id);
    // recordIndex comes back.
    virtual int32_t WriteResourceRecord(RecordDescriptor* resource) = 0;
    // Removes the resource with the descriptor's type and id.
    virtual int32_t DeleteResourceRec(RecordDescriptor* resource) = 0;

    // Application-information block: the read fills at most `size` bytes
    // and sets bytesUsed; the write stores bytesUsed bytes.
    virtual int32_t ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) = 0;
    virtual int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) = 0;
    // Sort-information block: read as the application-information block.
    virtual int32_t ReadDBSortInfoBlock(uint8_t handle, BlockDescriptor* block) = 0;

    virtual int32_t GetDBRecordCount(uint8_t handle, uint16_t* count) = 0;
    // The record ids by position (PositionMapRequest), in handheld byte order.
    virtual int32_t ReadPositionXMap(PositionMapRequest* request) = 0;

    // The handheld's system information; the caller sets textCapacity and
    // text.
    virtual int32_t ReadSystemInfo(SystemInfo* info) = 0;

    virtual uint16_t HHToHostWord(uint16_t value) = 0;
    virtual uint32_t HHToHostDWord(uint32_t value) = 0;
    virtual uint32_t HostToHHDWord(uint32_t value) = 0;
};

}  // namespace zov
