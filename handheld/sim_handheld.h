// SimHandheld: our stand-in for the handheld and its Sync Manager, serving a
// folder as the handheld's memory card (one database file per database,
// card_folder.h). An opened or created database is held in memory and
// written back on close, through a temporary file and an atomic rename,
// only when it was opened for writing and something changed.
//
// What every Sync Manager call has in common: it is counted by its SimOp
// (the byte-order conversions aside), and an injected failure makes it
// return that code with no other effect; with no folder attached it gives
// kSimErrNoHandheld. A null descriptor or output gives kSimErrBadArgument,
// an unknown handle kSimErrBadHandle. Only card 0 exists. Where a call
// says nothing else, a record call on a resource database gives
// kSimErrResourceDatabase and a resource call on a record database
// kSimErrRecordDatabase; a call that would change a database opened without
// kOpenWrite gives kSimErrReadOnly. A refused call changes nothing.
//
// A record descriptor's attributes map onto the file's attribute byte:
// deleted 0x80, modified 0x40 = dirty, busy 0x20, private 0x10 = secret,
// and archived 0x08 on a deleted record; the category is the byte's low four
// bits on a record that is not deleted and its low three bits on a deleted
// one (the fourth is the archive bit).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "handheld/pdb_file.h"
#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/id_table.h"
#include "platform/sync_manager.h"

namespace zov {
namespace handheld {

// Our own results, beside kSyncErrNotFound (0x4003).
enum : int32_t {
    kSimErrBadHandle = 0x4101,         // no open database (or link) with that handle
    kSimErrAlreadyOpen = 0x4102,       // the database, or the link, is already open
    kSimErrReadOnly = 0x4103,          // a write to a database opened without write access
    kSimErrBufferTooSmall = 0x4104,    // the record or block is larger than the buffer
    kSimErrMalformedFile = 0x4105,     // the database file cannot be parsed
    kSimErrBadArgument = 0x4106,       // null pointer, bad name, card, mode, id or size
    kSimErrExists = 0x4107,            // create: the database exists
    kSimErrIo = 0x4108,                // the card folder cannot be read or written
    kSimErrTooManyOpen = 0x4109,       // kMaxOpenDatabases are open
    kSimErrResourceDatabase = 0x410A,  // a record call on a resource database
    kSimErrNoHandheld = 0x410B,        // no card folder attached
    kSimErrFull = 0x410C,              // 65535 records, or no unique id left
    kSimErrRecordTooLarge = 0x410D,    // a record of more than 65535 bytes
    kSimErrRecordDatabase = 0x410E,    // a resource call on a record database
};

constexpr int kMaxOpenDatabases = 16;

// A change the handheld could not make on its card: the database, and what
// happened as a clause that names the reason and what was kept.
struct CardFailure {
    std::string database;
    std::string reason;

    bool operator==(const CardFailure& other) const {
        return database == other.database && reason == other.reason;
    }
};
constexpr uint32_t kMaxRecordSize = 0xFFFF;

// What ReadSystemInfo answers: operating system 4.0 (release build), locale
// English (language 0) in the United States (country 23), and our product
// text.
constexpr uint32_t kSimRomVersion = 0x04003000;
constexpr uint32_t kSimLocale = 0x00000017;
constexpr char kSimProductText[] = "ZOV SimHandheld";

// The counted operations, in the fixed order of CalledOperations.
enum class SimOp {
    OpenLink,
    CloseLink,
    OpenDatabase,
    CreateDatabase,
    CloseDatabase,
    DeleteDatabase,
    ClearStatusFlags,
    WriteRecord,
    DeleteRecord,
    ReadRecordById,
    ReadRecordByIndex,
    ReadNextModifiedRecord,
    ReadAppInfoBlock,
    WriteAppInfoBlock,
    PurgeDeletedRecords,
    WriteResourceRecord,
    GetDBRecordCount,
    ReadSystemInfo,
    ReadNextRecInCategory,
    ReadDBSortInfoBlock,
    ReadPositionXMap,
    ChangeCategory,
    PurgeAllRecsInCategory,
    DeleteResourceRec,
    Count,
};
constexpr size_t kSimOpCount = static_cast<size_t>(SimOp::Count);

// Names as the host's --stats prints them, indexed by SimOp.
extern const char* const kOperationNames[kSimOpCount];

// The name of `op` ("" for an out-of-range value).
const char* OperationName(SimOp op);

class SimHandheld : public SyncManager {
public:
    // Serves `folder` (empty: nothing attached until Attach) through
    // `files`, which must outlive the handheld.
    explicit SimHandheld(FileSystem& files, std::string folder = std::string());
    ~SimHandheld() override;

    SimHandheld(const SimHandheld&) = delete;
    SimHandheld& operator=(const SimHandheld&) = delete;

    // Serves `folder` from now on. The session is abandoned: databases still
    // open are dropped without writing, pending deletions and recorded
    // failures forgotten (the old files stay), the link is closed and the
    // folder's lock released. Counters and injected failures stay.
    void Attach(std::string folder);
    const std::string& Folder() const { return folder_; }

    // Sessions: one synchronisation is one session, from the host's first
    // call to EndSession.
    //
    // Begins a session, the way a device serves one synchronisation at a
    // time: takes the exclusive lock of the folder's kCardLockFileName,
    // held until EndSession or Attach, against every other SimHandheld on
    // the folder in this process or another. With kWait it waits for the
    // holder's session to end; with kNoWait it fails at once. False when the
    // lock cannot be had (held elsewhere with kNoWait, the lock file cannot
    // be created, or a session of this handheld is already begun). Calls
    // work without a begun session too; they are then not locked.
    bool BeginSession(LockWait wait);

    // Ends the session: every database still open is dropped, one with
    // changes without writing them (the conduit never closed it: it may be
    // half-built), which is recorded as a failure and keeps the file it was
    // to replace; then the files of the databases deleted in the session
    // and not re-created are removed, and the folder synced after them; the
    // link is closed and the folder's lock released. Returns the session's
    // changes that could not be made, in the order they failed; the next
    // session starts with none.
    std::vector<CardFailure> EndSession();
    // The failures of the session so far.
    const std::vector<CardFailure>& SessionFailures() const { return failures_; }

    // The handheld's clock, in seconds since 1904-01-01, for creation and
    // modification dates. By default the current time, or SOURCE_DATE_EPOCH
    // (Unix seconds) when that is set, so that runs can be reproduced.
    void SetClock(std::function<uint32_t()> clock);
    uint32_t Now() const;

    // --- SyncManager: what every call has in common is said at the top ---

    // The link: *link becomes 1. kSimErrAlreadyOpen while the link is open.
    int32_t OpenLink(uint32_t* link) override;
    // kSimErrBadHandle unless the link is open under `link`.
    int32_t CloseLink(uint32_t link) override;

    // Opens the database `name` (at most 31 bytes, a valid name, else
    // kSimErrBadArgument) and reads its file into memory; *handle receives
    // a handle from 1 to 255, never 0, handed out round-robin so that a
    // stale handle is not soon valid again. `mode` must ask for reading or
    // writing (kSimErrBadArgument); kOpenShowSecret is accepted and changes
    // nothing, since private records are always returned. Records loaded
    // with id 0, or with an id an earlier record has, get fresh ids in
    // memory, as a device does when a database is installed. Refused:
    // kSyncErrNotFound for no such database (one deleted in this session
    // included) or a card other than 0; kSimErrAlreadyOpen when it is open
    // already; kSimErrTooManyOpen when kMaxOpenDatabases are; kSimErrIo or
    // kSimErrMalformedFile when its file cannot be read or parsed;
    // kSimErrReadOnly for writing a database whose read-only attribute is
    // set.
    int32_t OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) override;
    // Creates the database the descriptor names (card 0 only, else
    // kSimErrBadArgument), with its flags as the file's attributes and its
    // version, type and creator, creation and modification dates Now(), and
    // opens it for writing: the handle comes back in the descriptor. Its
    // file is written at once, empty, so that it exists even if the
    // database is never closed, unless it takes the place of one deleted in
    // this session, whose old file stays until the new one is written back
    // over it. kSimErrExists when the name is open or has a file;
    // kSimErrTooManyOpen; kSimErrIo when the file cannot be written.
    int32_t CreateDatabase(CreateDescriptor* create) override;
    // Closes the handle. A database opened for writing that changed is
    // written back first: modification date Now(), modification number one
    // more, the unique-id seed the next id to hand out; the backup date is
    // left as it is. A write-back that fails keeps the old file, gives
    // kSimErrIo (the handle is closed all the same) and is recorded for
    // EndSession. A database deleted while open writes nothing.
    int32_t CloseDatabase(uint8_t handle) override;
    // Deletes the database: it is gone at once for every call, but its file
    // stays in the folder until the session ends or a database created under
    // the same name is written back over it, so that a database deleted and
    // re-created loses its old file only when the new one is in place. An
    // open copy keeps working until it is closed. kSyncErrNotFound when
    // there is no such database (or the card is not 0).
    int32_t DeleteDatabase(const char* name, uint8_t card) override;

    // Writes a record (at most kMaxRecordSize bytes, else
    // kSimErrRecordTooLarge) and marks it dirty: record id 0 adds it at the
    // end with a fresh id, an id in use replaces that record in place, and
    // any other id (up to 24 bits, else kSimErrBadArgument) adds it at the
    // end with that id. Fresh ids are never 0, never an id in use and never
    // below the seed. The category keeps only its low four bits (three on a
    // deleted record), so it never sets another attribute. On success
    // recordId and recordIndex name the stored record. kSimErrFull at 65535
    // records or when no id is left.
    int32_t WriteRecord(RecordDescriptor* record) override;
    // Removes the record with the descriptor's id; those after it move up
    // one place. kSyncErrNotFound when there is none.
    int32_t DeleteRecord(RecordDescriptor* record) override;

    // The reads, allowed in every open mode. A read fills the descriptor
    // (id, index, attributes, category, dataSize) and copies the data into
    // `data`; a record larger than bufferCapacity is not copied but its
    // fields are filled, dataSize included, and the result is
    // kSimErrBufferTooSmall, so that the caller learns the size it needs.
    // kSyncErrNotFound when there is no such record.
    //
    // The record with the descriptor's id; in a resource database, the
    // resource with the descriptor's type and id.
    int32_t ReadRecordById(RecordDescriptor* record) override;
    // The record, or resource, at recordIndex.
    int32_t ReadRecordByIndex(RecordDescriptor* record) override;
    // The walks: each open database keeps two positions of its own, both at
    // the start when it is opened; the index a caller passes never moves
    // them. A read that fails (a buffer too small included) leaves the
    // position where it was, so the same record is offered again; removing
    // records before a position moves it with them, so that none is skipped
    // or read twice. kSyncErrNotFound at the end.
    //
    // The next record whose dirty bit is set or that is deleted.
    int32_t ReadNextModifiedRecord(RecordDescriptor* record) override;
    // The next record of the descriptor's category (0 to 15, else
    // kSimErrBadArgument) that is not deleted.
    int32_t ReadNextRecInCategory(RecordDescriptor* record) override;

    // Clears every record's dirty bit (on a resource database: nothing).
    int32_t ClearStatusFlags(uint8_t handle) override;
    // Removes the deleted records, archived ones too (on a resource
    // database: nothing).
    int32_t PurgeDeletedRecords(uint8_t handle) override;
    // Gives the records of category `from` that are not deleted the
    // category `to` (both below 16, else kSimErrBadArgument), without
    // marking them dirty, since their contents did not change.
    int32_t ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) override;
    // Removes the records of `category` (0 to 15, else kSimErrBadArgument)
    // that are not deleted.
    int32_t PurgeAllRecsInCategory(uint8_t handle, int16_t category) override;

    // Resources travel in a record descriptor: the type in recordId, the id
    // in category (the 16 bits as they are), the place in recordIndex;
    // attributes are 0 when read and ignored when written.
    //
    // Replaces the resource with the same type and id in place, or adds it
    // at the end (kSimErrFull at 65535); recordIndex comes back.
    // kSimErrRecordTooLarge above kMaxRecordSize bytes.
    int32_t WriteResourceRecord(RecordDescriptor* resource) override;
    // Removes the resource with the descriptor's type and id;
    // kSyncErrNotFound when there is none.
    int32_t DeleteResourceRec(RecordDescriptor* resource) override;

    // The block reads copy the whole block when it fits in `size` bytes
    // (bytesUsed its length); a larger block has its first `size` bytes
    // copied, bytesUsed `size` and the result kSimErrBufferTooSmall. A
    // database without the block gives kSyncErrNotFound with bytesUsed 0.
    int32_t ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) override;
    // Stores the first bytesUsed bytes of `data` as the block (0 removes it);
    // kSimErrBadArgument when bytesUsed exceeds `size`.
    int32_t WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) override;
    int32_t ReadDBSortInfoBlock(uint8_t handle, BlockDescriptor* block) override;

    // The number of records, or of resources.
    int32_t GetDBRecordCount(uint8_t handle, uint16_t* count) override;
    // The ids of the records from startIndex on, at most wantedCount and
    // capacity of them, each stored big-endian as it lies in handheld
    // memory; returnedCount says how many.
    int32_t ReadPositionXMap(PositionMapRequest* request) override;
    // kSimRomVersion, kSimLocale and kSimProductText, cut to textCapacity
    // and terminated when there is room.
    int32_t ReadSystemInfo(SystemInfo* info) override;

    // A value as it lies in handheld memory, big-endian, in host order and
    // back, whatever the host's own order: read byte by byte, most
    // significant first. Neither counted nor failing. Inline, as a diary's
    // decoding converts every field it reads.
    uint16_t HHToHostWord(uint16_t value) override {
        return LoadBigEndian16(reinterpret_cast<const uint8_t*>(&value));
    }
    uint32_t HHToHostDWord(uint32_t value) override {
        return LoadBigEndian32(reinterpret_cast<const uint8_t*>(&value));
    }
    uint32_t HostToHHDWord(uint32_t value) override {
        uint32_t stored;
        StoreBigEndian32(reinterpret_cast<uint8_t*>(&stored), value);
        return stored;
    }

    // --- Failure injection and counters ---

    // The `nth` call of `op` from now (1 for the next) returns `code`; with
    // `persistent` every call of it after that too. Several injections may
    // be pending for one operation. False for an out-of-range op or nth 0.
    bool InjectFailure(SimOp op, uint32_t nth, int32_t code, bool persistent);
    // The same for the `nth` counted call of any operation from now (the
    // count-down fault loops).
    bool InjectFailureAtAnyCall(uint32_t nth, int32_t code, bool persistent);
    void ClearFailures();
    // Calls of `op` since the start or the last ResetCounters (0 for an
    // out-of-range op), those that failed included.
    uint32_t CallCount(SimOp op) const;
    // Calls of every operation together, counted the same way.
    uint32_t TotalCallCount() const;
    // (name, count) of every operation called at least once, in SimOp order.
    std::vector<std::pair<std::string, uint32_t>> CalledOperations() const;
    void ResetCounters();

    // The number of databases open now (for tests).
    int OpenDatabaseCount() const;

    // Told after every record read from or written to an open database, so
    // that a host can show how far a long run is: the database's name, the
    // records done (a read by index: its index plus one; a walk: its
    // position; writes: the records written through this open) and the
    // database's record count for reads, 0 for writes. Empty: nobody is
    // told. Nothing else of the handheld depends on it.
    using RecordObserver = std::function<void(const std::string& database, uint32_t done, uint32_t total)>;
    void SetRecordObserver(RecordObserver observer);

private:
    struct OpenDb {
        uint8_t handle = 0;
        std::string name;
        PdbFile file;
        bool writable = false;
        bool changed = false;
        bool deleted = false;  // deleted while open: close writes nothing
        uint32_t nextId = 1;   // next unique id to try
        // Positions of the two walks (the next record each examines), at
        // the start on open: the index a caller passes in a descriptor is
        // not a position.
        size_t modifiedCursor = 0;
        size_t categoryCursor = 0;
        uint32_t recordsWritten = 0;
        // Where each record's id was placed; a place may lie up to
        // `removedSincePlaces` entries past the record's index, since a single
        // removal moves the records after it up without touching this map.
        IdTable<uint32_t> places;
        size_t removedSincePlaces = 0;
        // Whether `places` holds every record; when not, the first lookup
        // by id notes them all.
        bool placed = true;
        // The bytes of the records written since the open.
        PdbByteStore written;
    };
    struct Injection {
        uint32_t fireAt;  // the call number that fails
        int32_t code;
        bool persistent;
    };

    // Counts a call of `op`; returns its injected failure, or 0.
    int32_t Enter(SimOp op);
    OpenDb* Find(uint8_t handle);
    OpenDb* FindOpenByName(const std::string& name);
    uint8_t NextHandle();
    int32_t Adopt(std::string name, PdbFile file, bool writable, uint8_t* handle);
    static uint32_t AllocateId(OpenDb* db);
    // Places every record's id anew.
    static void PlaceRecords(OpenDb* db);
    // The index of the record with unique id `id`, or records.size().
    static size_t FindRecord(OpenDb* db, uint32_t id);
    // Writes the database's file; false with the failure recorded. Either
    // way a deletion pending under its name is settled: replaced by the new
    // file, or called off so that the old one stays.
    bool WriteBack(OpenDb* db);
    // True when a file under the names of `name` exists that is not one a
    // pending deletion of `name` holds.
    bool FileTakenFor(const std::string& name) const;
    // The open database of `handle` for a call on its records (or, with
    // `resources`, on its resources); `write` when the call changes it.
    // Returns the refusal, or 0 with *db set.
    int32_t Access(uint8_t handle, bool write, bool resources, OpenDb** db);
    // The walk from *cursor to the next record that `matches`.
    int32_t ReadNextMatching(OpenDb* db, size_t* cursor, RecordDescriptor* record,
                                    const std::function<bool(const PdbRecord&)>& matches);
    // Removes the records that `remove` picks, keeping both walk positions
    // on the record they were at.
    static void RemoveRecords(OpenDb* db, const std::function<bool(const PdbRecord&)>& remove);

    std::string folder_;
    FileSystem* files_;
    std::function<uint32_t()> clock_;
    RecordObserver recordObserver_;
    void Observe(const OpenDb& db, size_t done, size_t total) const;
    std::vector<OpenDb> open_;
    // Databases deleted in this session whose files are still in the folder.
    std::map<std::string, std::vector<std::string>> pendingDeletions_;
    std::vector<CardFailure> failures_;
    std::unique_ptr<FileLock> lock_;  // while a begun session lasts
    uint8_t lastHandle_ = 0;
    bool linkOpen_ = false;
    uint32_t linkHandle_ = 0;
    std::array<uint32_t, kSimOpCount> counts_{};
    uint32_t totalCount_ = 0;
    std::array<std::vector<Injection>, kSimOpCount> injections_;
    std::vector<Injection> anyCallInjections_;
};

}  // namespace handheld
}  // namespace zov
