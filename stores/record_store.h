// RecordStore: the abstract record store of the generic synchronizer, one
// per database taking part in a run. It holds the database's records in
// memory as an array of SyncRecord copies indexed by record index, owns the
// database's CategoryTable, keeps the state of one record iteration, and
// declares every operation through which the synchronizer reads, writes,
// sorts and iterates records, moves categories and moves the
// application-information block. The synchronizer owns its stores and
// destroys them through this base.
//
// The base does everything that needs only the in-memory array: adding into
// the first free slot, finding by id and by position, the iteration walks,
// the four sorts, listing and reordering by id, the option flags. Every
// operation that needs the underlying database answers kStoreNotSupported
// here; the handheld and desktop stores provide them.
//
// The virtual operations are declared in their fixed slot order (the
// number before each). Records are handed in and out by copy: an out record
// is overwritten by assignment, and every add stores a new copy. Results are
// 0 for success or a code of stores/store_results.h. Lookups that find
// nothing answer kStoreNoRecord and leave the out record alone.
//
// Lookups by record id go through an index kept in step with the array
// (RecordArray), so they cost a hash probe; the answer is the walk's: the
// first slot below usedLength whose record has the id.
#pragma once

#include "platform/platform.h"

#include <cstdint>

#include "platform/sync_types.h"
#include "stores/record_array.h"

namespace zov {

class CategoryTable;
class ConduitLog;
class SyncRecord;

// StoreOptions bits.
enum : uint32_t {
    OptionCategories = 0x01,  // categories live in the application-information block
    OptionAppInfo = 0x02,     // the database has an application-information block
    OptionSpare = 0x04,       // kept and reported; nothing acts on it
};

// IterationMode values: which step ReadNextRecord takes. 5, 6, 8 and 9 step
// as IterateWithStatus; values above 9 are unknown (kStoreUnknownIterationMode).
enum : uint32_t {
    IterateAll = 0,
    IterateModified = 1,
    IterateCategory = 2,
    IterateModifiedInCategory = 3,
    IterateWithStatus = 4,
    IterateMarked = 7,
};

// SortOrder values of SortRecords.
enum : int32_t {
    SortOrderById = 1,
    SortOrderStatusFirst = 2,
    SortOrderMarkedFirst = 3,
    SortOrderByCategory = 4,
    SortOrderModifiedByCategory = 5,  // sorts as SortOrderByCategory
};

// Records a store's array grows by when an add finds no free slot.
constexpr uint32_t kRecordArrayGrowth = 2000;

class RecordStore {
public:
    // Keeps the options and the run's SyncType; no records, no categories,
    // the iteration at its start. The concrete store sets `log`. `platform`
    // serves the store's records and categories and must outlive the store.
    RecordStore(const Platform& platform, uint32_t options, int32_t syncType);
    // Keeps a pointer to `platform` (as each concrete store's constructor
    // does): a temporary one would dangle.
    RecordStore(const Platform&&, uint32_t, int32_t) = delete;
    // 0: deletes every record and the categories.
    virtual ~RecordStore();

    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    /* 1 */ virtual CategoryTable* GetCategories();
    // Mode 0 read, 1 write, 2 read and write, 3 create anew.
    /* 2 */ virtual int32_t Open(int32_t mode);
    /* 3 */ virtual int32_t OpenForSync();
    /* 4 */ virtual int32_t Close(int32_t keepFlags);
    // 1 when both OptionCategories and OptionAppInfo are set.
    /* 5 */ virtual int32_t UsesCategories();
    // Nonzero sets both category bits, 0 clears OptionCategories; returns
    // the new options.
    /* 6 */ virtual uint32_t SetUsesCategories(int32_t flag);
    /* 7 */ virtual int32_t GetRecordCount(uint32_t* count);
    // kStoreNotSupported in every store.
    /* 8 */ virtual int32_t ReservedOperation(int32_t value);
    // The first slot below usedLength holding a record with `id`, or -1.
    /* 9 */ virtual int32_t FindIndexById(uint32_t id);
    // Copies the record with `id`; kStoreNoRecord when there is none. The base does
    // not use `logFailure`.
    /* 10 */ virtual int32_t ReadRecordById(uint32_t id, SyncRecord& out, int32_t logFailure);
    // The first-record operations set up an iteration and take its first
    // step; ReadNextRecord takes the next one. The sorts some of them start
    // with have their result ignored.
    /* 11 */ virtual int32_t ReadFirstRecord(SyncRecord& out);
    /* 12 */ virtual int32_t ReadNextRecord(SyncRecord& out);
    /* 13 */ virtual int32_t ReadFirstMarkedRecord(SyncRecord& out);
    /* 14 */ virtual int32_t ReadFirstModifiedRecord(SyncRecord& out);
    /* 15 */ virtual int32_t ReadFirstRecordWithStatus(uint32_t mask, SyncRecord& out);
    /* 16 */ virtual int32_t ReadFirstRecordInCategory(int32_t category, SyncRecord& out);
    /* 17 */ virtual int32_t ReadFirstModifiedRecordInCategory(int32_t category, SyncRecord& out);
    /* 18 */ virtual int32_t RemoveCategory(int32_t category, int32_t moveToUnfiled);
    /* 19 */ virtual int32_t ChangeCategory(int32_t from, int32_t to);
    // Clears the record's status and marks, then AddRecord.
    /* 20 */ virtual int32_t AddCleanRecord(SyncRecord& record);
    // A copy of the record into the first free slot, growing the array by 2000
    // slots when none is free. The copy and the caller's record get the slot
    // as recordIndex. kResultNoMemory when memory runs out (a grown array
    // stays).
    /* 21 */ virtual int32_t AddRecord(SyncRecord& record);
    // A new copy that the caller owns, or null when it cannot be allocated.
    /* 22 */ virtual SyncRecord* NewRecordCopy(const SyncRecord& record);
    /* 23 */ virtual int32_t ModifyRecord(SyncRecord& record);
    /* 24 */ virtual int32_t DeleteRecord(SyncRecord& record);
    /* 25 */ virtual int32_t ReplaceRecordAt(int32_t index, SyncRecord& record);
    /* 26 */ virtual int32_t SetSyncType(int32_t type);
    /* 27 */ virtual int32_t ReadFirstAddedRecord(SyncRecord& out);
    /* 28 */ virtual int32_t PurgeDeletedRecords();
    // The sort of a SortOrder value; kStoreNotSupported for any other value.
    /* 29 */ virtual int32_t SortRecords(int32_t order);
    /* 30 */ virtual int32_t LoadForSync();
    /* 31 */ virtual int32_t FinishSync();
    /* 32 */ virtual int32_t ReadAppInfo();
    /* 33 */ virtual int32_t WriteAppInfo();
    // `newIndexes` holds 16 category indexes.
    /* 34 */ virtual int32_t RemapCategories(const int32_t* newIndexes);
    /* 35 */ virtual int32_t GetSortInfo(BlockDescriptor* block);
    /* 36 */ virtual int32_t SetSortInfo(BlockDescriptor* block);
    /* 37 */ virtual int32_t GetAppInfo(BlockDescriptor* block);
    /* 38 */ virtual int32_t SetAppInfo(BlockDescriptor* block);
    // 1 or 0 in the concrete stores.
    /* 39 */ virtual int32_t HasAppData();
    /* 40 */ virtual int32_t SetAppData(uint32_t length, const void* bytes);
    // Copies the application data (AppData, AppDataLength of the concrete
    // store): 0 with nothing written when there is none; else *length
    // becomes its length (kResultBufferTooSmall when the room was smaller,
    // kStoreMissingArgument without a length or a destination).
    /* 41 */ virtual int32_t GetAppData(void* destination, uint32_t* length);
    // The application's own part of the application-information data, null
    // when there is none; every concrete store provides it.
    /* 42 */ virtual uint8_t* AppData() = 0;
    // Its length in the concrete stores.
    /* 43 */ virtual int32_t AppDataLength();
    // The database description the desktop file's header keeps.
    /* 44 */ virtual int32_t SetDatabaseInfo(const char* name, uint32_t flags, uint32_t type, uint32_t creator,
                                             uint32_t version, uint32_t first, uint32_t second, uint32_t third,
                                             uint32_t fourth);
    // The ids of the records in slot order into `ids`, whose room is *count.
    // *count becomes the record count GetRecordCount reports, and
    // kResultBufferTooSmall when the room is smaller; kStoreMissingArgument
    // for a missing array or count; a failing GetRecordCount is returned. On
    // success *count is the number of ids written (never more than the room).
    /* 45 */ virtual int32_t ListRecordIds(uint32_t* ids, uint32_t* count);
    // Puts the records into the order of `ids` (count entries; an entry of
    // 0xFFFFFFFF leaves its slot empty). 0 with nothing done when
    // GetRecordCount fails or reports no records; kStoreReorderIncomplete,
    // with the store unchanged, when count is not recordCount or the list
    // leaves a record unplaced (an unknown id, an empty entry, or a record
    // named twice); kStoreMissingArgument for a missing list; kResultNoMemory
    // when memory runs out.
    /* 46 */ virtual int32_t ReorderRecords(const uint32_t* ids, uint32_t count);
    /* 47 */ virtual int32_t UsesAppInfo();
    // Nonzero sets OptionAppInfo, 0 clears both category bits; returns the
    // new options.
    /* 48 */ virtual uint32_t SetUsesAppInfo(int32_t flag);
    /* 49 */ virtual int32_t HasSpareOption();
    // Sets or clears OptionSpare; returns the new options.
    /* 50 */ virtual uint32_t SetSpareOption(int32_t flag);
    /* 51 */ virtual int32_t LoadCategories();
    /* 52 */ virtual int32_t StoreCategories();
    // The steps of the iteration modes. The concrete stores build them from
    // the walks below; each advances iterationPosition past what it
    // examined and ends with kStoreNoRecord when nothing is left.
    /* 53 */ virtual int32_t StepAll(SyncRecord& out);
    /* 54 */ virtual int32_t StepModified(SyncRecord& out);
    // StepModified until a record whose SyncStatus shares a bit with
    // statusMask (0) or a nonzero result (returned); the records passed
    // over do not reach `out`.
    /* 55 */ virtual int32_t StepWithStatus(SyncRecord& out);
    /* 56 */ virtual int32_t StepMarked(SyncRecord& out);
    /* 57 */ virtual int32_t StepInCategory(SyncRecord& out);
    /* 58 */ virtual int32_t StepModifiedInCategory(SyncRecord& out);
    // Deletes every record and the array; capacity and usedLength 0.
    /* 59 */ virtual void FreeRecords();
    // Room for `capacity` slots, records kept in place; kResultNoMemory (nothing
    // changed) when it cannot be allocated. Never shrinks the array.
    /* 60 */ virtual int32_t GrowRecords(uint32_t capacity);
    // For a store without an array: `capacity` empty slots; kResultNoMemory when they
    // cannot be allocated. A store that has an array keeps it.
    /* 61 */ virtual int32_t AllocateRecords(uint32_t capacity);
    // The sorts; each first asks GetRecordCount and does nothing when that
    // fails or reports no records. All return 0.
    /* 62 */ virtual int32_t SortById();
    /* 63 */ virtual int32_t SortWithStatusFirst();
    /* 64 */ virtual int32_t SortMarkedFirst();
    /* 65 */ virtual int32_t SortByCategory();
    // Copies the position-th record (counting filled slots below usedLength
    // from 0); kStoreNoRecord when there are fewer.
    /* 66 */ virtual int32_t ReadRecordAtPosition(uint32_t position, SyncRecord& out);
    // Copies the first record whose position override is `value`; kStoreNoRecord
    // when none.
    /* 67 */ virtual int32_t ReadRecordByPositionOverride(int32_t value, SyncRecord& out);
    // Copies the first record with `id` whose position override is `value`;
    // kStoreNoRecord when none.
    /* 68 */ virtual int32_t ReadRecordByIdAndOverride(uint32_t id, int32_t value, SyncRecord& out);
    // Back to the constructed state, except for syncType, statusMask and
    // log: no records, no categories, counts, iteration and options 0.
    /* 69 */ virtual void Reset();

protected:
    // The walks behind the concrete stores' steps: from iterationPosition,
    // over the filled slots below usedLength; a match is copied to `out` and
    // iterationPosition moves one past it (0). Without a match the position
    // moves to usedLength and the result is kStoreNoRecord.
    enum class Walk {
        All,                  // every record
        WithStatus,           // HasStatus
        Marked,               // IsMarked
        InCategory,           // GetCategory is iterationCategory
        ModifiedInCategory,   // in the category and HasStatus
    };
    int32_t WalkRecords(Walk walk, SyncRecord& out);

    // AddRecord for a record the caller gives up: its bytes move into the
    // store rather than being copied (a file's records as it is loaded).
    // `record` is left without data, with the slot as recordIndex.
    int32_t AdoptRecord(SyncRecord& record);

    // The array. Concrete stores read and change records through At();
    // records are placed, removed and given new ids only through the
    // array's own operations, which keep the lookups by id right.
    RecordArray& Records() { return records; }
    const RecordArray& Records() const { return records; }

    CategoryTable* categories;  // owned, or null
    RecordArray records;        // the slots, their capacity and usedLength
    uint32_t recordCount;       // records held (the handheld store: the handheld's count)
    int32_t syncType;
    uint32_t iterationMode;
    uint32_t iterationPosition;  // next slot the iteration examines
    int32_t iterationCategory;
    uint32_t statusMask;
    uint32_t options;
    ConduitLog* log;  // borrowed from the synchronizer
    const Platform* platform_;  // the records' and categories' platform

private:
    // Starts an iteration in `mode` at slot 0 and takes its first step.
    int32_t StartIteration(uint32_t mode, SyncRecord& out);
    // GetRecordCount reports records (the sorts run only then).
    bool HasRecordsToSort();
    // AddRecord's placing: the first free slot, the array grown when there
    // is none, then a copy of `record` put there, or with `take` a record
    // that takes its data.
    int32_t PlaceNewRecord(SyncRecord& record, bool take);
};

}  // namespace zov
