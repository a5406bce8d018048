// The simulated handheld's Sync Manager. Each operation first counts itself
// and applies any injected failure (Enter), then checks its arguments
// before it changes anything, so a refused call has no effect.
#include "handheld/sim_handheld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "handheld/card_folder.h"
#include "platform/byte_copy.h"
#include "platform/byte_order.h"

namespace zov {
namespace handheld {

const char* const kOperationNames[kSimOpCount] = {
    "SyncOpenLink[22]",
    "SyncCloseLink[23]",
    "SyncOpenDatabase[26]",
    "SyncCreateDatabase[27]",
    "SyncCloseDatabase[28]",
    "SyncDeleteDatabase[29]",
    "SyncClearStatusFlags[31]",
    "SyncWriteRecord[32]",
    "SyncDeleteRecord[33]",
    "SyncReadRecordById[35]",
    "SyncReadRecordByIndex[36]",
    "SyncReadNextModifiedRecord[37]",
    "SyncReadAppInfoBlock[38]",
    "SyncWriteAppInfoBlock[39]",
    "SyncPurgeDeletedRecords[40]",
    "SyncWriteResourceRecord[43]",
    "SyncGetDBRecordCount",
    "SyncReadSystemInfo",
    "SyncReadNextRecInCategory",
    "SyncReadDBSortInfoBlock",
    "SyncReadPositionXMap",
    "SyncChangeCategory",
    "SyncPurgeAllRecsInCategory",
    "SyncDeleteResourceRec",
};

const char* OperationName(SimOp op) {
    const size_t i = static_cast<size_t>(op);
    return i < kSimOpCount ? kOperationNames[i] : "";
}

namespace {

// The handheld's own clock until SetClock replaces it.
uint32_t WallClock() {
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    unsigned long long unixSeconds = 0;
    char* end = nullptr;
    if (fixed && *fixed) unixSeconds = std::strtoull(fixed, &end, 10);
    if (!fixed || !*fixed || (end && *end))
        unixSeconds = static_cast<unsigned long long>(std::time(nullptr));
    return static_cast<uint32_t>(unixSeconds + kPdbEpochToUnix);
}

// A name passed as a C string: at most 31 bytes before its terminator.
bool NameFromC(const char* name, std::string* out) {
    if (!name) return false;
    const void* nul = std::memchr(name, 0, kMaxDatabaseNameLength + 1);
    if (!nul) return false;
    out->assign(name, static_cast<const char*>(nul) - name);
    return IsValidDatabaseName(*out);
}

// The file's attribute byte for a descriptor's attributes and category.
// The dirty bit is always set: the record is being written.
uint8_t FileAttributes(uint8_t attributes, int16_t category) {
    const uint8_t bits = static_cast<uint8_t>(category);
    uint8_t byte = kPdbRecDirty | (attributes & (kRecDeleted | kRecBusy | kRecPrivate));
    if (attributes & kRecDeleted) {
        if (attributes & kRecArchived) byte |= kPdbRecArchive;
        byte |= bits & 0x07;
    } else {
        byte |= bits & kPdbRecCategoryMask;
    }
    return byte;
}

void FillDescriptor(const PdbRecord& r, uint16_t index, RecordDescriptor* d) {
    const bool deleted = (r.attributes & kPdbRecDeleted) != 0;
    d->recordId = r.uniqueId;
    d->recordIndex = index;
    d->attributes = r.attributes & (kPdbRecDeleted | kPdbRecDirty | kPdbRecBusy | kPdbRecSecret);
    if (deleted && (r.attributes & kPdbRecArchive)) d->attributes |= kRecArchived;
    d->category = static_cast<int16_t>(r.attributes & (deleted ? 0x07 : kPdbRecCategoryMask));
    d->dataSize = static_cast<uint32_t>(r.data.size());
}

// A resource in a record descriptor: type in recordId, id in category.
void FillDescriptor(const PdbResource& r, uint16_t index, RecordDescriptor* d) {
    d->recordId = r.type;
    d->recordIndex = index;
    d->attributes = 0;
    d->category = static_cast<int16_t>(r.id);
    d->dataSize = static_cast<uint32_t>(r.data.size());
}

// Answers a read of entry `index` of `entries` (records or resources): the
// descriptor's fields, and the bytes when they fit the caller's buffer.
template <typename Entry>
int32_t DeliverEntry(const std::vector<Entry>& entries, size_t index, RecordDescriptor* d) {
    const Entry& entry = entries[index];
    const uint16_t position = static_cast<uint16_t>(index);
    if (entry.data.size() > d->bufferCapacity) {
        FillDescriptor(entry, position, d);
        return kSimErrBufferTooSmall;
    }
    if (!entry.data.empty() && !d->data) return kSimErrBadArgument;
    FillDescriptor(entry, position, d);
    CopyBytes(d->data, entry.data.data(), entry.data.size());
    return 0;
}

// The place of the resource with `type` and `id`, or resources.size().
size_t FindResource(const std::vector<PdbResource>& resources, uint32_t type, uint16_t id) {
    size_t i = 0;
    while (i < resources.size() && !(resources[i].type == type && resources[i].id == id)) ++i;
    return i;
}

// Single removals tolerated before the places of the ids are made anew: a
// lookup looks at most this many entries below the place it has.
constexpr size_t kMaxRemovalsBetweenPlacings = 32;

bool IsDeleted(const PdbRecord& r) { return (r.attributes & kPdbRecDeleted) != 0; }

// The category of a record that is not deleted.
uint8_t CategoryOf(const PdbRecord& r) { return r.attributes & kPdbRecCategoryMask; }

constexpr unsigned kCategoryCount = 16;

// Answers a block read from the stored block (application or sort
// information).
int32_t ReadBlock(const std::vector<uint8_t>& stored, BlockDescriptor* block) {
    if (stored.empty()) {
        block->bytesUsed = 0;
        return kSyncErrNotFound;
    }
    if (!block->data && block->size > 0) return kSimErrBadArgument;
    const size_t copied = std::min<size_t>(stored.size(), block->size);
    if (copied > 0) std::memcpy(block->data, stored.data(), copied);
    block->bytesUsed = static_cast<uint16_t>(copied);
    return copied < stored.size() ? kSimErrBufferTooSmall : 0;
}

// The open database's place for `id`; memory running out throws, as the
// handheld's containers do.
void SetPlace(IdTable<uint32_t>& places, uint32_t id, uint32_t place) {
    uint32_t* noted = places.Insert(id, place);
    if (!noted) throw std::bad_alloc();
    *noted = place;
}

}  // namespace

SimHandheld::SimHandheld(FileSystem& files, std::string folder) : folder_(std::move(folder)), files_(&files) {}

SimHandheld::~SimHandheld() = default;

void SimHandheld::Attach(std::string folder) {
    folder_ = std::move(folder);
    open_.clear();
    pendingDeletions_.clear();
    failures_.clear();
    linkOpen_ = false;
    lock_.reset();
}

bool SimHandheld::BeginSession(LockWait wait) {
    if (lock_ || folder_.empty()) return false;
    lock_ = files_->LockFile(JoinPath(folder_, kCardLockFileName).c_str(), wait);
    return lock_ != nullptr;
}

std::vector<CardFailure> SimHandheld::EndSession() {
    // A database the conduit never closed may be half-built: it is not
    // written, and the file it was to replace stays.
    for (OpenDb& db : open_) {
        if (db.deleted || !db.writable || !db.changed) continue;
        pendingDeletions_.erase(db.name);
        failures_.push_back({db.name, "it was never closed, so its changes were not written; the database is left as it was"});
    }
    open_.clear();
    std::vector<std::string> removed;
    for (const auto& [name, paths] : pendingDeletions_) {
        for (const std::string& path : paths) {
            if (files_->RemoveFile(path.c_str()))
                removed.push_back(name);
            else if (files_->FileExists(path.c_str()))
                failures_.push_back({name, "its deletion failed (cannot remove " + path + "); its file stays"});
        }
    }
    pendingDeletions_.clear();
    // A deletion, too, must survive a power cut.
    if (!removed.empty() && !files_->SyncFolder(folder_.c_str()))
        for (const std::string& name : removed)
            failures_.push_back({name, "its deletion may not survive a power cut (the folder cannot be synced)"});
    linkOpen_ = false;
    lock_.reset();
    std::vector<CardFailure> failures;
    failures.swap(failures_);
    return failures;
}

void SimHandheld::SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }

uint32_t SimHandheld::Now() const { return clock_ ? clock_() : WallClock(); }

namespace {

// The code of the first of `pending` that fires at `call` (0 for none);
// the single-shot ones at or before it are dropped.
template <typename Injection>
int32_t Fire(std::vector<Injection>& pending, uint32_t call) {
    int32_t injected = 0;
    for (const Injection& injection : pending) {
        if (call == injection.fireAt || (injection.persistent && call > injection.fireAt)) {
            injected = injection.code;
            break;
        }
    }
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [call](const Injection& injection) {
                                     return !injection.persistent && injection.fireAt <= call;
                                 }),
                  pending.end());
    return injected;
}

}  // namespace

int32_t SimHandheld::Enter(SimOp op) {
    const size_t i = static_cast<size_t>(op);
    const int32_t forOp = Fire(injections_[i], ++counts_[i]);
    const int32_t forAny = Fire(anyCallInjections_, ++totalCount_);
    if (forOp != 0) return forOp;
    if (forAny != 0) return forAny;
    return folder_.empty() ? kSimErrNoHandheld : 0;
}

SimHandheld::OpenDb* SimHandheld::Find(uint8_t handle) {
    for (OpenDb& db : open_)
        if (db.handle == handle) return &db;
    return nullptr;
}

SimHandheld::OpenDb* SimHandheld::FindOpenByName(const std::string& name) {
    for (OpenDb& db : open_)
        if (!db.deleted && db.name == name) return &db;
    return nullptr;
}

uint8_t SimHandheld::NextHandle() {
    for (int tries = 0; tries < 255; ++tries) {
        lastHandle_ = static_cast<uint8_t>(lastHandle_ == 255 ? 1 : lastHandle_ + 1);
        if (!Find(lastHandle_)) return lastHandle_;
    }
    return 0;  // not reached: fewer than 255 databases are ever open
}

int32_t SimHandheld::Adopt(std::string name, PdbFile file, bool writable, uint8_t* handle) {
    OpenDb db;
    db.name = std::move(name);
    db.file = std::move(file);
    db.writable = writable;

    // Start above the seed and every id in use; give records without a
    // usable id (0, or one an earlier record has) a fresh one.
    uint32_t maxId = 0;
    for (const PdbRecord& r : db.file.records) maxId = std::max(maxId, r.uniqueId);
    db.nextId = std::max<uint32_t>({db.file.uniqueIdSeed, maxId + 1, 1});
    // Ids that rise from record to record (a file written in order, nearly
    // all) are usable and distinct: their places are noted only when a
    // lookup by id first needs them, and a database only read by index
    // never needs them.
    bool rising = true;
    uint32_t previous = 0;
    for (const PdbRecord& r : db.file.records) {
        if (r.uniqueId <= previous) {
            rising = false;
            break;
        }
        previous = r.uniqueId;
    }
    db.placed = !rising;
    if (!rising) {
        if (!db.places.Reserve(db.file.records.size())) throw std::bad_alloc();
        for (size_t i = 0; i < db.file.records.size(); ++i) {
            PdbRecord& r = db.file.records[i];
            const uint32_t place = static_cast<uint32_t>(i);
            bool added = false;
            if (r.uniqueId != 0 && !db.places.Insert(r.uniqueId, place, &added)) throw std::bad_alloc();
            if (!added) {
                const uint32_t id = AllocateId(&db);
                if (id == 0) return kSimErrFull;
                r.uniqueId = id;
                SetPlace(db.places, id, place);
            }
        }
    }

    db.handle = NextHandle();
    *handle = db.handle;
    open_.push_back(std::move(db));
    return 0;
}

uint32_t SimHandheld::AllocateId(OpenDb* db) {
    if (db->nextId >= 1 && db->nextId <= kPdbMaxUniqueId) return db->nextId++;
    // Every id up to the top has been handed out once: take the lowest free.
    std::vector<bool> used(kPdbMaxUniqueId + 1, false);
    for (const PdbRecord& r : db->file.records) used[r.uniqueId] = true;
    for (uint32_t id = 1; id <= kPdbMaxUniqueId; ++id)
        if (!used[id]) return id;
    return 0;
}

void SimHandheld::PlaceRecords(OpenDb* db) {
    db->places.Clear();
    for (size_t i = 0; i < db->file.records.size(); ++i)
        SetPlace(db->places, db->file.records[i].uniqueId, static_cast<uint32_t>(i));
    db->removedSincePlaces = 0;
    db->placed = true;
}

size_t SimHandheld::FindRecord(OpenDb* db, uint32_t id) {
    if (!db->placed) PlaceRecords(db);
    const std::vector<PdbRecord>& records = db->file.records;
    uint32_t* const place = db->places.Find(id);
    if (!place) return records.size();
    // The record is at its place or, after single removals before it, up to
    // that many entries below it.
    const size_t noted = *place;
    const size_t highest = std::min(noted, records.size() - 1);
    const size_t lowest = noted > db->removedSincePlaces ? noted - db->removedSincePlaces : 0;
    for (size_t i = highest + 1; i-- > lowest;) {
        if (records[i].uniqueId == id) {
            *place = static_cast<uint32_t>(i);
            return i;
        }
    }
    return records.size();  // not reached: every id in the map is a record's
}

bool SimHandheld::WriteBack(OpenDb* db) {
    db->file.modificationDate = Now();
    db->file.modificationNumber += 1;
    db->file.uniqueIdSeed = db->nextId;
    std::string error;
    const bool written = WriteDatabaseFile(*files_, folder_, db->file, &error);
    pendingDeletions_.erase(db->name);
    if (!written)
        failures_.push_back({db->name, "its write-back failed (" + error + "); the database is left as it was"});
    return written;
}

bool SimHandheld::FileTakenFor(const std::string& name) const {
    const auto pending = pendingDeletions_.find(name);
    for (bool resource : {false, true}) {
        const std::string path = JoinPath(folder_, DatabaseFileName(name, resource));
        if (!files_->FileExists(path.c_str())) continue;
        if (pending == pendingDeletions_.end()) return true;
        const std::vector<std::string>& held = pending->second;
        if (std::find(held.begin(), held.end(), path) == held.end()) return true;
    }
    return false;
}

int32_t SimHandheld::Access(uint8_t handle, bool write, bool resources, OpenDb** db) {
    OpenDb* found = Find(handle);
    if (!found) return kSimErrBadHandle;
    if (write && !found->writable) return kSimErrReadOnly;
    if (found->file.IsResourceDatabase() != resources)
        return resources ? kSimErrRecordDatabase : kSimErrResourceDatabase;
    *db = found;
    return 0;
}

int32_t SimHandheld::ReadNextMatching(OpenDb* db, size_t* cursor, RecordDescriptor* record,
                                      const std::function<bool(const PdbRecord&)>& matches) {
    const std::vector<PdbRecord>& records = db->file.records;
    size_t i = *cursor;
    while (i < records.size() && !matches(records[i])) ++i;
    *cursor = i;
    if (i == records.size()) return kSyncErrNotFound;
    const int32_t result = DeliverEntry(records, i, record);
    if (result == 0) {
        *cursor = i + 1;
        Observe(*db, i + 1, records.size());
    }
    return result;
}

void SimHandheld::SetRecordObserver(RecordObserver observer) { recordObserver_ = std::move(observer); }

void SimHandheld::Observe(const OpenDb& db, size_t done, size_t total) const {
    if (recordObserver_) recordObserver_(db.name, static_cast<uint32_t>(done), static_cast<uint32_t>(total));
}

void SimHandheld::RemoveRecords(OpenDb* db, const std::function<bool(const PdbRecord&)>& remove) {
    std::vector<PdbRecord>& records = db->file.records;
    size_t kept = 0;
    size_t modifiedCursor = db->modifiedCursor;
    size_t categoryCursor = db->categoryCursor;
    for (size_t i = 0; i < records.size(); ++i) {
        if (remove(records[i])) {
            if (i < db->modifiedCursor) --modifiedCursor;
            if (i < db->categoryCursor) --categoryCursor;
            continue;
        }
        if (kept != i) records[kept] = std::move(records[i]);
        ++kept;
    }
    if (kept == records.size()) return;
    records.resize(kept);
    db->modifiedCursor = modifiedCursor;
    db->categoryCursor = categoryCursor;
    db->changed = true;
    PlaceRecords(db);
}

int32_t SimHandheld::OpenLink(uint32_t* link) {
    if (int32_t failure = Enter(SimOp::OpenLink)) return failure;
    if (!link) return kSimErrBadArgument;
    if (linkOpen_) return kSimErrAlreadyOpen;
    linkOpen_ = true;
    linkHandle_ = 1;
    *link = linkHandle_;
    return 0;
}

int32_t SimHandheld::CloseLink(uint32_t link) {
    if (int32_t failure = Enter(SimOp::CloseLink)) return failure;
    if (!linkOpen_ || link != linkHandle_) return kSimErrBadHandle;
    linkOpen_ = false;
    return 0;
}

int32_t SimHandheld::OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) {
    if (int32_t failure = Enter(SimOp::OpenDatabase)) return failure;
    std::string dbName;
    if (!NameFromC(name, &dbName) || !handle) return kSimErrBadArgument;
    if ((mode & kOpenReadWrite) == 0) return kSimErrBadArgument;
    if (card != 0) return kSyncErrNotFound;
    if (FindOpenByName(dbName)) return kSimErrAlreadyOpen;
    if (static_cast<int>(open_.size()) >= kMaxOpenDatabases) return kSimErrTooManyOpen;

    std::string path;
    if (pendingDeletions_.count(dbName) || !FindDatabaseFile(*files_, folder_, dbName, &path)) return kSyncErrNotFound;
    PdbImage image;
    bool notFound = false;
    if (!ReadDatabaseImage(*files_, path, &image, nullptr, &notFound))
        return notFound ? kSyncErrNotFound : kSimErrIo;
    PdbFile file;
    if (!ParsePdb(std::move(image), &file, nullptr)) return kSimErrMalformedFile;
    if (file.name != dbName) return kSyncErrNotFound;

    const bool writable = (mode & kOpenWrite) != 0;
    if (writable && (file.attributes & kPdbReadOnly)) return kSimErrReadOnly;
    return Adopt(std::move(dbName), std::move(file), writable, handle);
}

int32_t SimHandheld::CreateDatabase(CreateDescriptor* create) {
    if (int32_t failure = Enter(SimOp::CreateDatabase)) return failure;
    if (!create) return kSimErrBadArgument;
    std::string dbName;
    if (!NameFromC(create->name, &dbName)) return kSimErrBadArgument;
    if (create->card != 0) return kSimErrBadArgument;
    if (FindOpenByName(dbName) || FileTakenFor(dbName)) return kSimErrExists;
    if (static_cast<int>(open_.size()) >= kMaxOpenDatabases) return kSimErrTooManyOpen;
    // In place of a database deleted in this session: its old file stays
    // until the new one is written back over it.
    const bool replacing = pendingDeletions_.count(dbName) != 0;

    PdbFile file;
    file.name = dbName;
    file.attributes = static_cast<uint16_t>(create->flags);
    file.version = create->version;
    file.type = create->type;
    file.creator = create->creator;
    file.creationDate = file.modificationDate = Now();
    file.uniqueIdSeed = 1;
    std::string error;
    if (!replacing && !WriteDatabaseFile(*files_, folder_, file, &error)) return kSimErrIo;

    uint8_t handle = 0;
    if (int32_t result = Adopt(std::move(dbName), std::move(file), true, &handle)) return result;
    Find(handle)->changed = replacing;  // then its first write is the close's
    create->handle = handle;
    return 0;
}

int32_t SimHandheld::CloseDatabase(uint8_t handle) {
    if (int32_t failure = Enter(SimOp::CloseDatabase)) return failure;
    OpenDb* db = Find(handle);
    if (!db) return kSimErrBadHandle;
    int32_t result = 0;
    if (!db->deleted && db->writable && db->changed && !WriteBack(db)) result = kSimErrIo;
    open_.erase(open_.begin() + (db - open_.data()));
    return result;
}

int32_t SimHandheld::DeleteDatabase(const char* name, uint8_t card) {
    if (int32_t failure = Enter(SimOp::DeleteDatabase)) return failure;
    std::string dbName;
    if (!NameFromC(name, &dbName)) return kSimErrBadArgument;
    if (card != 0) return kSyncErrNotFound;
    OpenDb* open = FindOpenByName(dbName);
    bool found = open != nullptr;
    // The files go when the session ends, unless a new database of the name
    // is written over them first.
    if (!pendingDeletions_.count(dbName)) {
        std::vector<std::string> paths = DatabaseFiles(*files_, folder_, dbName);
        if (!paths.empty()) {
            pendingDeletions_[dbName] = std::move(paths);
            found = true;
        }
    }
    if (!found) return kSyncErrNotFound;
    if (open) open->deleted = true;
    return 0;
}

int32_t SimHandheld::WriteRecord(RecordDescriptor* record) {
    if (int32_t failure = Enter(SimOp::WriteRecord)) return failure;
    if (!record) return kSimErrBadArgument;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(record->handle, true, false, &db)) return refused;
    if (record->dataSize > kMaxRecordSize) return kSimErrRecordTooLarge;
    if (record->dataSize > 0 && !record->data) return kSimErrBadArgument;
    if (record->recordId > kPdbMaxUniqueId) return kSimErrBadArgument;

    std::vector<PdbRecord>& records = db->file.records;
    const size_t index = record->recordId != 0 ? FindRecord(db, record->recordId) : records.size();
    const bool adding = index == records.size();
    if (adding && records.size() >= kPdbMaxEntries) return kSimErrFull;

    uint32_t id = record->recordId;
    if (id == 0) {
        id = AllocateId(db);
        if (id == 0) return kSimErrFull;
    } else if (adding && id >= db->nextId && db->nextId <= kPdbMaxUniqueId) {
        db->nextId = id + 1;  // never hand this id out again
    }

    PdbRecord stored;
    stored.uniqueId = id;
    stored.attributes = FileAttributes(record->attributes, record->category);
    db->written.Store(record->data, record->dataSize, &stored.data);
    if (adding) {
        records.push_back(std::move(stored));
        if (db->placed) SetPlace(db->places, id, static_cast<uint32_t>(index));
    } else {
        records[index] = std::move(stored);
    }
    db->changed = true;

    record->recordId = id;
    record->recordIndex = static_cast<uint16_t>(index);
    Observe(*db, ++db->recordsWritten, 0);
    return 0;
}

int32_t SimHandheld::DeleteRecord(RecordDescriptor* record) {
    if (int32_t failure = Enter(SimOp::DeleteRecord)) return failure;
    if (!record) return kSimErrBadArgument;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(record->handle, true, false, &db)) return refused;
    std::vector<PdbRecord>& records = db->file.records;
    const uint32_t id = record->recordId;  // a copy: the descriptor is packed
    const size_t index = FindRecord(db, id);
    if (index == records.size()) return kSyncErrNotFound;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < db->modifiedCursor) --db->modifiedCursor;
    if (index < db->categoryCursor) --db->categoryCursor;
    db->changed = true;
    if (db->placed) {
        db->places.Remove(id);
        if (++db->removedSincePlaces > kMaxRemovalsBetweenPlacings) PlaceRecords(db);
    }
    return 0;
}

int32_t SimHandheld::ReadRecordById(RecordDescriptor* record) {
    if (int32_t failure = Enter(SimOp::ReadRecordById)) return failure;
    if (!record) return kSimErrBadArgument;
    OpenDb* db = Find(record->handle);
    if (!db) return kSimErrBadHandle;
    const PdbFile& file = db->file;
    if (file.IsResourceDatabase()) {
        const size_t i = FindResource(file.resources, record->recordId,
                                      static_cast<uint16_t>(record->category));
        return i < file.resources.size() ? DeliverEntry(file.resources, i, record) : kSyncErrNotFound;
    }
    const size_t i = FindRecord(db, record->recordId);
    return i < file.records.size() ? DeliverEntry(file.records, i, record) : kSyncErrNotFound;
}

int32_t SimHandheld::ReadRecordByIndex(RecordDescriptor* record) {
    if (int32_t failure = Enter(SimOp::ReadRecordByIndex)) return failure;
    if (!record) return kSimErrBadArgument;
    OpenDb* db = Find(record->handle);
    if (!db) return kSimErrBadHandle;
    const PdbFile& file = db->file;
    const size_t index = record->recordIndex;
    const size_t total = file.IsResourceDatabase() ? file.resources.size() : file.records.size();
    if (index >= total) return kSyncErrNotFound;
    const int32_t result = file.IsResourceDatabase() ? DeliverEntry(file.resources, index, record)
                                                     : DeliverEntry(file.records, index, record);
    if (result == 0) Observe(*db, index + 1, total);
    return result;
}

int32_t SimHandheld::ReadNextModifiedRecord(RecordDescriptor* record) {
    if (int32_t failure = Enter(SimOp::ReadNextModifiedRecord)) return failure;
    if (!record) return kSimErrBadArgument;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(record->handle, false, false, &db)) return refused;
    return ReadNextMatching(db, &db->modifiedCursor, record, [](const PdbRecord& r) {
        return (r.attributes & (kPdbRecDirty | kPdbRecDeleted)) != 0;
    });
}

int32_t SimHandheld::ReadNextRecInCategory(RecordDescriptor* record) {
    if (int32_t failure = Enter(SimOp::ReadNextRecInCategory)) return failure;
    if (!record) return kSimErrBadArgument;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(record->handle, false, false, &db)) return refused;
    if (record->category < 0 || record->category >= static_cast<int16_t>(kCategoryCount))
        return kSimErrBadArgument;
    const uint8_t category = static_cast<uint8_t>(record->category);
    return ReadNextMatching(db, &db->categoryCursor, record, [category](const PdbRecord& r) {
        return !IsDeleted(r) && CategoryOf(r) == category;
    });
}

int32_t SimHandheld::ClearStatusFlags(uint8_t handle) {
    if (int32_t failure = Enter(SimOp::ClearStatusFlags)) return failure;
    OpenDb* db = Find(handle);
    if (!db) return kSimErrBadHandle;
    if (!db->writable) return kSimErrReadOnly;
    for (PdbRecord& r : db->file.records) {
        if (r.attributes & kPdbRecDirty) {
            r.attributes &= static_cast<uint8_t>(~kPdbRecDirty);
            db->changed = true;
        }
    }
    return 0;
}

int32_t SimHandheld::PurgeDeletedRecords(uint8_t handle) {
    if (int32_t failure = Enter(SimOp::PurgeDeletedRecords)) return failure;
    OpenDb* db = Find(handle);
    if (!db) return kSimErrBadHandle;
    if (!db->writable) return kSimErrReadOnly;
    RemoveRecords(db, IsDeleted);
    return 0;
}

int32_t SimHandheld::ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) {
    if (int32_t failure = Enter(SimOp::ChangeCategory)) return failure;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(handle, true, false, &db)) return refused;
    if (from >= kCategoryCount || to >= kCategoryCount) return kSimErrBadArgument;
    if (from == to) return 0;
    for (PdbRecord& r : db->file.records) {
        if (IsDeleted(r) || CategoryOf(r) != from) continue;
        r.attributes = static_cast<uint8_t>((r.attributes & ~kPdbRecCategoryMask) | to);
        db->changed = true;
    }
    return 0;
}

int32_t SimHandheld::PurgeAllRecsInCategory(uint8_t handle, int16_t category) {
    if (int32_t failure = Enter(SimOp::PurgeAllRecsInCategory)) return failure;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(handle, true, false, &db)) return refused;
    if (category < 0 || category >= static_cast<int16_t>(kCategoryCount)) return kSimErrBadArgument;
    RemoveRecords(db, [category](const PdbRecord& r) { return !IsDeleted(r) && CategoryOf(r) == category; });
    return 0;
}

int32_t SimHandheld::WriteResourceRecord(RecordDescriptor* resource) {
    if (int32_t failure = Enter(SimOp::WriteResourceRecord)) return failure;
    if (!resource) return kSimErrBadArgument;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(resource->handle, true, true, &db)) return refused;
    if (resource->dataSize > kMaxRecordSize) return kSimErrRecordTooLarge;
    if (resource->dataSize > 0 && !resource->data) return kSimErrBadArgument;

    std::vector<PdbResource>& resources = db->file.resources;
    PdbResource stored;
    stored.type = resource->recordId;
    stored.id = static_cast<uint16_t>(resource->category);
    const size_t index = FindResource(resources, stored.type, stored.id);
    if (index == resources.size() && resources.size() >= kPdbMaxEntries) return kSimErrFull;
    stored.data.assign(resource->data, resource->data + resource->dataSize);
    if (index == resources.size()) resources.push_back(std::move(stored));
    else resources[index] = std::move(stored);
    db->changed = true;
    resource->recordIndex = static_cast<uint16_t>(index);
    return 0;
}

int32_t SimHandheld::DeleteResourceRec(RecordDescriptor* resource) {
    if (int32_t failure = Enter(SimOp::DeleteResourceRec)) return failure;
    if (!resource) return kSimErrBadArgument;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(resource->handle, true, true, &db)) return refused;
    std::vector<PdbResource>& resources = db->file.resources;
    const size_t index = FindResource(resources, resource->recordId, static_cast<uint16_t>(resource->category));
    if (index == resources.size()) return kSyncErrNotFound;
    resources.erase(resources.begin() + static_cast<std::ptrdiff_t>(index));
    db->changed = true;
    return 0;
}

int32_t SimHandheld::ReadAppInfoBlock(uint8_t handle, BlockDescriptor* block) {
    if (int32_t failure = Enter(SimOp::ReadAppInfoBlock)) return failure;
    if (!block) return kSimErrBadArgument;
    OpenDb* db = Find(handle);
    if (!db) return kSimErrBadHandle;
    return ReadBlock(db->file.appInfo, block);
}

int32_t SimHandheld::ReadDBSortInfoBlock(uint8_t handle, BlockDescriptor* block) {
    if (int32_t failure = Enter(SimOp::ReadDBSortInfoBlock)) return failure;
    if (!block) return kSimErrBadArgument;
    OpenDb* db = Find(handle);
    if (!db) return kSimErrBadHandle;
    return ReadBlock(db->file.sortInfo, block);
}

int32_t SimHandheld::WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) {
    if (int32_t failure = Enter(SimOp::WriteAppInfoBlock)) return failure;
    if (!block) return kSimErrBadArgument;
    OpenDb* db = Find(handle);
    if (!db) return kSimErrBadHandle;
    if (!db->writable) return kSimErrReadOnly;
    // The buffer is declared `size` bytes long: never read past it.
    if (block->bytesUsed > block->size || (block->bytesUsed > 0 && !block->data))
        return kSimErrBadArgument;
    db->file.appInfo.assign(block->data, block->data + block->bytesUsed);
    db->changed = true;
    return 0;
}

int32_t SimHandheld::GetDBRecordCount(uint8_t handle, uint16_t* count) {
    if (int32_t failure = Enter(SimOp::GetDBRecordCount)) return failure;
    if (!count) return kSimErrBadArgument;
    OpenDb* db = Find(handle);
    if (!db) return kSimErrBadHandle;
    const size_t n =
        db->file.IsResourceDatabase() ? db->file.resources.size() : db->file.records.size();
    *count = static_cast<uint16_t>(n);
    return 0;
}

int32_t SimHandheld::ReadPositionXMap(PositionMapRequest* request) {
    if (int32_t failure = Enter(SimOp::ReadPositionXMap)) return failure;
    if (!request) return kSimErrBadArgument;
    OpenDb* db = nullptr;
    if (int32_t refused = Access(request->handle, false, false, &db)) return refused;
    const std::vector<PdbRecord>& records = db->file.records;
    const size_t start = request->startIndex;
    size_t count = start < records.size() ? records.size() - start : 0;
    count = std::min<size_t>({count, request->wantedCount, request->capacity});
    if (count > 0 && !request->ids) return kSimErrBadArgument;
    // The ids lie in the caller's array as they would in handheld memory.
    for (size_t i = 0; i < count; ++i)
        StoreBigEndian32(reinterpret_cast<uint8_t*>(request->ids + i), records[start + i].uniqueId);
    request->returnedCount = static_cast<uint16_t>(count);
    return 0;
}

int32_t SimHandheld::ReadSystemInfo(SystemInfo* info) {
    if (int32_t failure = Enter(SimOp::ReadSystemInfo)) return failure;
    if (!info || (info->textCapacity > 0 && !info->text)) return kSimErrBadArgument;
    info->romVersion = kSimRomVersion;
    info->locale = kSimLocale;
    info->reserved = 0;
    const size_t length = std::min<size_t>(sizeof kSimProductText - 1, info->textCapacity);
    if (length > 0) std::memcpy(info->text, kSimProductText, length);
    if (length < info->textCapacity) info->text[length] = '\0';
    info->textLength = static_cast<uint8_t>(length);
    return 0;
}

bool SimHandheld::InjectFailure(SimOp op, uint32_t nth, int32_t code, bool persistent) {
    const size_t i = static_cast<size_t>(op);
    if (nth == 0 || i >= kSimOpCount) return false;
    injections_[i].push_back(Injection{counts_[i] + nth, code, persistent});
    return true;
}

bool SimHandheld::InjectFailureAtAnyCall(uint32_t nth, int32_t code, bool persistent) {
    if (nth == 0) return false;
    anyCallInjections_.push_back(Injection{totalCount_ + nth, code, persistent});
    return true;
}

void SimHandheld::ClearFailures() {
    for (std::vector<Injection>& pending : injections_) pending.clear();
    anyCallInjections_.clear();
}

uint32_t SimHandheld::CallCount(SimOp op) const {
    const size_t i = static_cast<size_t>(op);
    return i < kSimOpCount ? counts_[i] : 0;
}

uint32_t SimHandheld::TotalCallCount() const { return totalCount_; }

std::vector<std::pair<std::string, uint32_t>> SimHandheld::CalledOperations() const {
    std::vector<std::pair<std::string, uint32_t>> called;
    for (size_t i = 0; i < kSimOpCount; ++i)
        if (counts_[i] > 0) called.emplace_back(kOperationNames[i], counts_[i]);
    return called;
}

void SimHandheld::ResetCounters() {
    // Pending injections count from the calls already made: keep their
    // distance to the next call.
    const auto rebase = [](std::vector<Injection>& pending, uint32_t* count) {
        for (Injection& injection : pending)
            injection.fireAt = injection.fireAt > *count ? injection.fireAt - *count : 1;
        *count = 0;
    };
    for (size_t i = 0; i < kSimOpCount; ++i) rebase(injections_[i], &counts_[i]);
    rebase(anyCallInjections_, &totalCount_);
}

int SimHandheld::OpenDatabaseCount() const { return static_cast<int>(open_.size()); }

}  // namespace handheld
}  // namespace zov
