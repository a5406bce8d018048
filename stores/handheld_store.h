// HandheldStore: the record store over one database on the handheld,
// reached only through the platform's Sync Manager.
//
// The run's SyncType decides how it opens (the database is opened, or
// deleted and created anew), what it loads into the array (in a fast
// synchronisation only the records the handheld reports as modified, the
// others read on demand when an iteration over all records reaches them;
// otherwise every record) and how it finishes (the handheld's status flags
// are cleared on close, except for SyncType 5). Writes, deletes, purges and
// category moves go to the handheld at once; the array is a cache of what
// was read. Failures that concern the handheld are reported through the
// ConduitLog, always as the handheld (remote) side.
//
// One 65520-byte transfer buffer carries every record read and written. The
// application-information block is held between reading it from and
// writing it back to the handheld; with categories its first 276 bytes are
// the category block and the application's own part follows.
//
// Block buffers: a block descriptor's buffer is heap memory allocated with
// new uint8_t[] and belongs to whoever holds the descriptor. GetAppInfo
// releases it (pointer and capacity cleared) when the read fails, SetAppInfo
// releases it (pointer cleared) in every case; callers free a descriptor's
// buffer with delete[] through its pointer after the call, which is then null
// when the store released it.
//
// Operations carry their slot numbers; the base's contract (record_store.h)
// holds where nothing else is said.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/sync_types.h"
#include "stores/record_store.h"

namespace zov {

class SyncManager;

// Room of the transfer buffer and of a block buffer the store allocates.
constexpr uint32_t kTransferBufferSize = 65520;

class HandheldStore : public RecordStore {
public:
    // `log` is borrowed and may be null (then nothing is reported). A name of
    // 32 or more characters leaves the name empty. Bit 0x0001 of `flags`
    // makes it a resource database for good. The platform's Sync Manager
    // reaches the handheld; without one every call answers kSyncErrNotFound.
    HandheldStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* name, uint32_t creator,
                  uint32_t type, uint16_t flags, uint16_t version, uint32_t cardNumber, int32_t syncType);
    HandheldStore(const Platform&&, ConduitLog*, uint32_t, const char*, uint32_t, uint32_t, uint16_t, uint16_t,
                  uint32_t, int32_t) = delete;
    // Releases the buffers and closes a database still open without
    // clearing its status flags.
    ~HandheldStore() override;

    // Modes 0, 1, 2 open for reading, writing, both (kSyncErrNotFound becomes
    // kStoreNoHandheldDatabase); 3 opens a record database that exists and
    // empties it (every record purged, deleted ones too), and otherwise
    // deletes the database and creates it anew (a failed create is logged);
    // other modes open nothing (0). An open database is not closed first.
    /* 2 */ int32_t Open(int32_t mode) override;
    // 0, 1, 2, 5: Open(2); 3, 4, 7: Open(3); 6: 0; others kStoreBadSyncType.
    /* 3 */ int32_t OpenForSync() override;
    // kStoreHandheldNotOpen when closed. Unless `keepFlags`, clears the
    // handheld's status flags; closes; each failure is logged. The
    // flag-clearing error when there was one, else the close result.
    /* 4 */ int32_t Close(int32_t keepFlags) override;
    // Lets go of the open database without closing it, for a run that
    // failed: the device keeps whatever it applied at once, and a handheld
    // that applies a database's changes only when it is closed (ours) keeps
    // the database as it was before the run. The destructor then closes
    // nothing.
    void Abandon();
    // Mode 3's emptying of the open database: 0, or the first failure.
    int32_t EmptyOpenDatabase();
    // The handheld's record count, kept as recordCount.
    /* 7 */ int32_t GetRecordCount(uint32_t* count) override;
    // Reads from the handheld (the array is not consulted). On failure the
    // out record is reset to the id alone, and logged when `logFailure`.
    /* 10 */ int32_t ReadRecordById(uint32_t id, SyncRecord& out, int32_t logFailure) override;
    // kStoreBadCategory for a category of 16 or above; moves its records to 0 or
    // purges them on the handheld.
    /* 18 */ int32_t RemoveCategory(int32_t category, int32_t moveToUnfiled) override;
    /* 19 */ int32_t ChangeCategory(int32_t from, int32_t to) override;
    // ClearStatusAndMarks, then ModifyRecord.
    /* 21 */ int32_t AddRecord(SyncRecord& record) override;
    // Writes the record to the handheld (a resource for a resource
    // database); the record learns the index and id the handheld answered.
    // The array is not touched.
    /* 23 */ int32_t ModifyRecord(SyncRecord& record) override;
    /* 24 */ int32_t DeleteRecord(SyncRecord& record) override;
    // kStoreRecordNotInStore for -1. Writes the record with that index, then
    // caches a copy in that slot (an index beyond the array is written but not
    // cached).
    /* 25 */ int32_t ReplaceRecordAt(int32_t index, SyncRecord& record) override;
    // A failure is logged and returned.
    /* 28 */ int32_t PurgeDeletedRecords() override;
    // kStoreNotSupported: the handheld store never reorders its array.
    /* 29 */ int32_t SortRecords(int32_t order) override;
    // 0: LoadModifiedRecords; 1, 2, 5: LoadAllRecords; others nothing (0).
    /* 30 */ int32_t LoadForSync() override;
    // Close(0) for 0 to 4 and 7, Close(1) for 5; others 0.
    /* 31 */ int32_t FinishSync() override;
    // LoadCategories when the store has an application-information block.
    /* 32 */ int32_t ReadAppInfo() override;
    // Writes the block back when the application data or the categories
    // changed; the block has no buffer afterwards.
    /* 33 */ int32_t WriteAppInfo() override;
    /* 37 */ int32_t GetAppInfo(BlockDescriptor* block) override;
    /* 38 */ int32_t SetAppInfo(BlockDescriptor* block) override;
    /* 39 */ int32_t HasAppData() override;
    // Replaces the application's part of the block; kStoreMissingArgument for
    // missing bytes, kStoreValueTooLarge when they do not fit.
    /* 40 */ int32_t SetAppData(uint32_t length, const void* bytes) override;
    // The application's part; null when there is none. A block without a
    // buffer holds none.
    /* 42 */ uint8_t* AppData() override;
    /* 43 */ int32_t AppDataLength() override;
    // The handheld's record ids in position order, converted to host order.
    // kResultBufferTooSmall with the needed count in *count when the room is
    // smaller; on success *count is left as it was.
    /* 45 */ int32_t ListRecordIds(uint32_t* ids, uint32_t* count) override;
    /* 46 */ int32_t ReorderRecords(const uint32_t* ids, uint32_t count) override;
    // kStoreNoCategories without categories; reads the block when the store
    // holds none; kStoreNoCategoryData when it is empty or the database has
    // none.
    /* 51 */ int32_t LoadCategories() override;
    // Writes a changed table into the block's first 276 bytes.
    /* 52 */ int32_t StoreCategories() override;
    // Every record in index order; in a fast synchronisation the records
    // not loaded are read from the handheld as the walk reaches them and
    // kept in the array.
    /* 53 */ int32_t StepAll(SyncRecord& out) override;
    /* 54 */ int32_t StepModified(SyncRecord& out) override;
    // In a fast synchronisation the handheld's own walk over the category;
    // otherwise the array walk.
    /* 57 */ int32_t StepInCategory(SyncRecord& out) override;
    /* 58 */ int32_t StepModifiedInCategory(SyncRecord& out) override;

    // kStoreMissingArgument for a missing destination or capacity;
    // kResultBufferTooSmall with the needed capacity when the name and its
    // terminator do not fit.
    /* 70 */ virtual int32_t GetDatabaseName(char* destination, uint16_t* capacity);
    /* 71 */ virtual uint32_t GetCreator();
    /* 72 */ virtual uint32_t GetType();
    /* 73 */ virtual uint32_t GetFlags();
    /* 74 */ virtual uint32_t GetVersion();
    // Each kStoreDatabaseOpen while the database is open. A name of 32 or more
    // characters gives kStoreValueTooLarge and keeps the old one; null or
    // empty empties it.
    /* 75 */ virtual int32_t SetDatabaseName(const char* name);
    /* 76 */ virtual int32_t SetCreator(uint32_t value);
    /* 77 */ virtual int32_t SetType(uint32_t value);
    /* 78 */ virtual int32_t SetFlags(uint16_t value);
    /* 79 */ virtual int32_t SetVersion(uint16_t value);
    // The fast load: every modified record into the slot of its index. The
    // array gets room for twice the handheld's record count.
    /* 80 */ virtual int32_t LoadModifiedRecords();
    // Every record by index into slots 0, 1, 2 ... until one cannot be read.
    /* 81 */ virtual int32_t LoadAllRecords();
    // The transfer descriptor zeroed and pointed at the zeroed transfer
    // buffer (allocated once; kResultNoMemory when it cannot be).
    /* 82 */ virtual int32_t PrepareTransfer();
    /* 83 */ virtual void ReleaseTransfer();
    // The application- (`which` 0) or sort-information block into the
    // descriptor; on failure its buffer is released.
    /* 84 */ virtual int32_t ReadInfoBlock(BlockDescriptor* block, int32_t which);
    // ReadRecordById with failures logged.
    /* 85 */ virtual int32_t FetchRecordById(uint32_t id, SyncRecord& out);
    // A copy into the slot of the record's index, replacing what was there;
    // kStoreIndexBeyondCapacity beyond the array, kStoreNoArray without one.
    /* 86 */ virtual int32_t CacheRecord(const SyncRecord& record);
    // Gives a descriptor without a buffer a new 65520-byte one
    // (kResultNoMemory when it cannot be allocated); a new buffer, or any with
    // `clear`, is zeroed.
    /* 87 */ virtual int32_t PrepareInfoBlock(BlockDescriptor* block, int32_t clear);
    // The returned ids of a position map from handheld to host order.
    /* 88 */ virtual int32_t ConvertPositionMap(PositionMapRequest* request);
    // The value with its four bytes reversed.
    /* 89 */ virtual uint32_t ToHostLong(uint32_t value);

protected:
    uint8_t dbHandle;           // 0 while closed
    RecordDescriptor transfer;  // describes transferBuffer
    uint8_t* transferBuffer;    // owned, kTransferBufferSize bytes, or null
    char dbName[sizeof(BlockDescriptor::name)];  // NUL-terminated, at most 31 characters
    uint32_t creator;
    uint32_t dbType;
    uint16_t dbFlags;
    uint16_t dbVersion;
    uint32_t cardNumber;
    int32_t isRecordDatabase;       // chooses record or resource writes and deletes
    BlockDescriptor appInfoBlock;   // its buffer is owned
    BlockDescriptor sortInfoBlock;  // zeroed; its buffer is owned
    int32_t appDataChanged;

private:
    // Where the application's part starts in the block: 276 with
    // categories, else 0.
    uint32_t AppDataOffset();
    // Zeroes the transfer buffer's bytes the last transfer may have filled.
    void ClearTransferData();
    void ReportReadFailure(int32_t error, const SyncRecord& record);

    SyncManager* handheld_;  // the platform's, or NoHandheld
};

}  // namespace zov
