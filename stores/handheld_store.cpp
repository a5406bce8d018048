#include "stores/handheld_store.h"

#include <cstring>
#include <new>

#include "model/categories.h"
#include "model/conduit_log.h"
#include "model/sync_record.h"
#include "platform/byte_order.h"
#include "platform/host_records.h"
#include "platform/no_handheld.h"
#include "platform/sync_manager.h"
#include "stores/store_results.h"

namespace zov {

namespace {

constexpr uint16_t kResourceDatabaseFlag = 0x0001;
constexpr int32_t kHandheldSide = 1;

// Releases a descriptor's buffer; with `capacityToo` its capacity is
// cleared as well.
void ReleaseBuffer(BlockDescriptor* block, bool capacityToo) {
    delete[] block->data;
    block->data = nullptr;
    if (capacityToo) block->size = 0;
}

bool IsCategoryIndex(int32_t category) { return static_cast<uint32_t>(category) < kCategoryCount; }

}  // namespace

HandheldStore::HandheldStore(const Platform& platform, ConduitLog* log, uint32_t options, const char* name,
                             uint32_t creator, uint32_t type, uint16_t flags, uint16_t version, uint32_t cardNumber,
                             int32_t syncType)
    : RecordStore(platform, options, syncType),
      dbHandle(0),
      transferBuffer(nullptr),
      creator(creator),
      dbType(type),
      dbFlags(flags),
      dbVersion(version),
      cardNumber(cardNumber),
      isRecordDatabase((flags & kResourceDatabaseFlag) ? 0 : 1),
      appDataChanged(0),
      handheld_(&HandheldOf(platform)) {
    this->log = log;
    std::memset(&transfer, 0, sizeof transfer);
    std::memset(&appInfoBlock, 0, sizeof appInfoBlock);
    std::memset(&sortInfoBlock, 0, sizeof sortInfoBlock);
    dbName[0] = '\0';
    SetDatabaseName(name);
}

HandheldStore::~HandheldStore() {
    ReleaseTransfer();
    ReleaseBuffer(&appInfoBlock, true);
    ReleaseBuffer(&sortInfoBlock, true);
    Close(1);
}

int32_t HandheldStore::Open(int32_t mode) {
    static const uint8_t kModeBits[] = {kOpenRead, kOpenWrite, kOpenReadWrite};
    const uint8_t card = static_cast<uint8_t>(cardNumber);
    if (mode >= 0 && mode <= 2) {
        const int32_t result = handheld_->OpenDatabase(dbName, card, &dbHandle, kModeBits[mode]);
        return result == kSyncErrNotFound ? kStoreNoHandheldDatabase : result;
    }
    if (mode != 3) return 0;
    // A record database that exists is emptied in place rather than deleted
    // and created anew: a copy that fails part of the way then leaves the
    // database as it was on a handheld that applies changes when the
    // database is closed, where a deletion would be final at once (and the
    // handheld keeps handing out ids it never gave before).
    if (isRecordDatabase) {
        const int32_t opened = handheld_->OpenDatabase(dbName, card, &dbHandle, kOpenReadWrite);
        if (opened == 0) return EmptyOpenDatabase();
        if (opened != kSyncErrNotFound) return opened;
    }
    handheld_->DeleteDatabase(dbName, card);
    CreateDescriptor create;
    std::memset(&create, 0, sizeof create);
    create.creator = creator;
    create.flags = dbFlags;
    create.card = card;
    std::memcpy(create.name, dbName, sizeof dbName);
    create.type = dbType;
    create.version = dbVersion;
    const int32_t result = handheld_->CreateDatabase(&create);
    if (result == 0) {
        dbHandle = create.handle;
        return 0;
    }
    if (log) {
        char description[256];
        log->DescribeDatabase(description, sizeof description, dbName, creator, dbType, dbFlags, dbVersion);
        log->ReportCreateFailed(result, description, kHandheldSide);
    }
    return result;
}

int32_t HandheldStore::EmptyOpenDatabase() {
    for (int16_t category = 0; category < static_cast<int16_t>(kCategoryCount); ++category) {
        const int32_t purged = handheld_->PurgeAllRecsInCategory(dbHandle, category);
        if (purged != 0) return purged;
    }
    return handheld_->PurgeDeletedRecords(dbHandle);
}

int32_t HandheldStore::OpenForSync() {
    switch (syncType) {
        case kFastSync: case kSlowSync: case kCopyToDesktop: case kBackup:
            return Open(2);
        case kCopyToHandheld: case kInstall: case kProfileInstall:
            return Open(3);
        case kDoNothing:
            return 0;
        default:
            return kStoreBadSyncType;
    }
}

void HandheldStore::Abandon() { dbHandle = 0; }

int32_t HandheldStore::Close(int32_t keepFlags) {
    if (dbHandle == 0) return kStoreHandheldNotOpen;
    int32_t clearFailure = 0;
    if (keepFlags == 0) {
        clearFailure = handheld_->ClearStatusFlags(dbHandle);
        if (clearFailure != 0 && log) log->ReportClearFlagsFailed(clearFailure, kHandheldSide);
    }
    const int32_t closed = handheld_->CloseDatabase(dbHandle);
    if (closed != 0 && log) log->ReportCloseFailed(closed, kHandheldSide);
    dbHandle = 0;
    return clearFailure != 0 ? clearFailure : closed;
}

int32_t HandheldStore::GetRecordCount(uint32_t* count) {
    uint16_t handheldCount = 0;
    const int32_t result = handheld_->GetDBRecordCount(dbHandle, &handheldCount);
    if (result == 0) {
        recordCount = handheldCount;
        if (count) *count = handheldCount;
    }
    return result;
}

int32_t HandheldStore::ReadRecordById(uint32_t id, SyncRecord& out, int32_t logFailure) {
    const int32_t prepared = PrepareTransfer();
    if (prepared != 0) return prepared;
    transfer.recordId = id;
    const int32_t result = handheld_->ReadRecordById(&transfer);
    if (result == 0) return out.FromRaw(transfer);
    out.Reset();
    out.SetId(id);
    if (logFailure) ReportReadFailure(result, out);
    return result;
}

int32_t HandheldStore::RemoveCategory(int32_t category, int32_t moveToUnfiled) {
    if (!IsCategoryIndex(category)) return kStoreBadCategory;
    if (moveToUnfiled) return handheld_->ChangeCategory(dbHandle, static_cast<uint8_t>(category), 0);
    return handheld_->PurgeAllRecsInCategory(dbHandle, static_cast<int16_t>(category));
}

int32_t HandheldStore::ChangeCategory(int32_t from, int32_t to) {
    if (!IsCategoryIndex(from) || !IsCategoryIndex(to)) return kStoreBadCategory;
    return handheld_->ChangeCategory(dbHandle, static_cast<uint8_t>(from), static_cast<uint8_t>(to));
}

int32_t HandheldStore::AddRecord(SyncRecord& record) {
    record.ClearStatusAndMarks();
    return ModifyRecord(record);
}

int32_t HandheldStore::ModifyRecord(SyncRecord& record) {
    int32_t result = PrepareTransfer();
    if (result != 0) return result;
    result = record.ToRaw(&transfer);
    if (result != 0) return result;
    transfer.handle = dbHandle;
    result = isRecordDatabase ? handheld_->WriteRecord(&transfer) : handheld_->WriteResourceRecord(&transfer);
    if (result != 0) return result;
    record.SetIndex(transfer.recordIndex);
    record.SetId(transfer.recordId);
    return 0;
}

int32_t HandheldStore::DeleteRecord(SyncRecord& record) {
    int32_t result = PrepareTransfer();
    if (result != 0) return result;
    result = record.ToRaw(&transfer);
    if (result != 0) return result;
    transfer.handle = dbHandle;
    return isRecordDatabase ? handheld_->DeleteRecord(&transfer) : handheld_->DeleteResourceRec(&transfer);
}

int32_t HandheldStore::ReplaceRecordAt(int32_t index, SyncRecord& record) {
    if (index == -1) return kStoreRecordNotInStore;
    const uint32_t slot = static_cast<uint32_t>(index);
    record.SetIndex(slot);
    const int32_t written = ModifyRecord(record);
    if (written != 0) return written;
    // The array only caches what the handheld holds: a slot it does not
    // have is left out.
    if (slot >= records.Capacity()) return 0;
    if (records.At(slot))
        records.Assign(slot, record);
    else
        records.Put(slot, record);
    return 0;
}

int32_t HandheldStore::PurgeDeletedRecords() {
    const int32_t result = handheld_->PurgeDeletedRecords(dbHandle);
    if (result != 0 && log) log->ReportPurgeFailed(result, kHandheldSide);
    return result;
}

int32_t HandheldStore::SortRecords(int32_t) { return kStoreNotSupported; }

int32_t HandheldStore::LoadForSync() {
    switch (syncType) {
        case kFastSync:
            return LoadModifiedRecords();
        case kSlowSync: case kCopyToDesktop: case kBackup:
            return LoadAllRecords();
        default:
            return 0;
    }
}

int32_t HandheldStore::FinishSync() {
    switch (syncType) {
        case kFastSync: case kSlowSync: case kCopyToDesktop:
        case kCopyToHandheld: case kInstall: case kProfileInstall:
            return Close(0);
        case kBackup:
            return Close(1);
        default:
            return 0;
    }
}

int32_t HandheldStore::ReadAppInfo() { return UsesAppInfo() ? LoadCategories() : 0; }

int32_t HandheldStore::WriteAppInfo() {
    if (!UsesAppInfo()) return 0;
    const bool categoriesChanged = UsesCategories() && categories && categories->IsChanged();
    if (appDataChanged == 0 && !categoriesChanged) return 0;
    if (UsesCategories()) StoreCategories();
    return SetAppInfo(&appInfoBlock);
}

int32_t HandheldStore::GetAppInfo(BlockDescriptor* block) {
    if (!block) return kStoreMissingArgument;
    const uint16_t capacity = block->size;
    uint8_t* buffer = block->data;
    std::memset(block, 0, sizeof *block);
    if (capacity != 0 && buffer) {
        std::memset(buffer, 0, capacity);
        block->data = buffer;
        block->size = capacity;
    }
    const int32_t result = ReadInfoBlock(block, 0);
    if (result != 0 && block->data) ReleaseBuffer(block, true);
    return result;
}

int32_t HandheldStore::SetAppInfo(BlockDescriptor* block) {
    if (!block) return kStoreMissingArgument;
    const int32_t result = handheld_->WriteAppInfoBlock(dbHandle, block);
    ReleaseBuffer(block, false);
    return result;
}

uint32_t HandheldStore::AppDataOffset() { return UsesCategories() ? kCategoryBlockSize : 0; }

int32_t HandheldStore::HasAppData() {
    const uint32_t length = appInfoBlock.bytesUsed;
    return length != 0 && (!UsesCategories() || length > kCategoryBlockSize) ? 1 : 0;
}

int32_t HandheldStore::SetAppData(uint32_t length, const void* bytes) {
    const int32_t prepared = PrepareInfoBlock(&appInfoBlock, 0);
    if (prepared != 0) return prepared;
    const uint32_t offset = AppDataOffset();
    const uint32_t capacity = appInfoBlock.size;
    if (capacity > offset) std::memset(appInfoBlock.data + offset, 0, capacity - offset);
    if (length == 0) {
        appInfoBlock.bytesUsed = static_cast<uint16_t>(offset);
        return 0;
    }
    if (!bytes) return kStoreMissingArgument;
    if (capacity < offset || length > capacity - offset) return kStoreValueTooLarge;
    appInfoBlock.bytesUsed = static_cast<uint16_t>(length + offset);
    std::memcpy(appInfoBlock.data + offset, bytes, length);
    appDataChanged = 1;
    return 0;
}

uint8_t* HandheldStore::AppData() { return AppDataLength() == 0 ? nullptr : appInfoBlock.data + AppDataOffset(); }

int32_t HandheldStore::AppDataLength() {
    // A block shorter than the category block, or one whose buffer went back
    // to the handheld, holds no application data.
    const uint32_t offset = AppDataOffset();
    if (!appInfoBlock.data || appInfoBlock.bytesUsed <= offset) return 0;
    return static_cast<int32_t>(appInfoBlock.bytesUsed - offset);
}

int32_t HandheldStore::ListRecordIds(uint32_t* ids, uint32_t* count) {
    if (!count) return kStoreMissingArgument;
    uint32_t held = 0;
    const int32_t counted = GetRecordCount(&held);
    if (counted != 0) return counted;
    if (*count < held) {
        *count = held;
        return kResultBufferTooSmall;
    }
    if (!ids) return kStoreMissingArgument;
    PositionMapRequest request;
    std::memset(&request, 0, sizeof request);
    request.handle = dbHandle;
    request.startIndex = 0;
    request.wantedCount = static_cast<uint16_t>(held);
    request.returnedCount = 0;
    request.capacity = static_cast<uint16_t>(*count < 0xFFFFu ? *count : 0xFFFFu);
    request.ids = ids;
    const int32_t result = handheld_->ReadPositionXMap(&request);
    if (result != 0) return result;
    return ConvertPositionMap(&request);
}

int32_t HandheldStore::ReorderRecords(const uint32_t*, uint32_t) { return kStoreNotSupported; }

int32_t HandheldStore::LoadCategories() {
    if (!UsesCategories()) return kStoreNoCategories;
    delete categories;
    categories = nullptr;
    if (appInfoBlock.bytesUsed == 0) {
        const int32_t read = GetAppInfo(&appInfoBlock);
        // A database without the block has no category data, as one with an
        // empty block.
        if (read == kSyncErrNotFound) return kStoreNoCategoryData;
        if (read != 0) return read;
    }
    if (appInfoBlock.bytesUsed == 0 || !appInfoBlock.data) return kStoreNoCategoryData;
    categories = new (std::nothrow) CategoryTable(*platform_, appInfoBlock.data, appInfoBlock.bytesUsed);
    return categories ? 0 : kResultNoMemory;
}

int32_t HandheldStore::StoreCategories() {
    if (!categories || !categories->IsChanged()) return 0;
    const int32_t prepared = PrepareInfoBlock(&appInfoBlock, 0);
    if (prepared != 0) return prepared;
    uint32_t size = appInfoBlock.size;
    const int32_t stored = categories->Store(appInfoBlock.data, &size);
    if (stored == 0 && appInfoBlock.bytesUsed == 0) appInfoBlock.bytesUsed = static_cast<uint16_t>(size);
    return stored;
}

int32_t HandheldStore::StepAll(SyncRecord& out) {
    if (syncType != kFastSync) {
        if (iterationPosition >= recordCount) return kStoreNoRecord;
        const SyncRecord* record = records.At(iterationPosition++);
        if (!record) return kStoreNoRecord;
        out = *record;
        return 0;
    }
    // A fast synchronisation loaded only the modified records: the others
    // are read as the walk reaches them.
    if (iterationPosition >= records.UsedLength()) return kStoreNoRecord;
    if (const SyncRecord* record = records.At(iterationPosition)) {
        out = *record;
        ++iterationPosition;
        return 0;
    }
    const int32_t prepared = PrepareTransfer();
    if (prepared != 0) return prepared;
    transfer.recordIndex = static_cast<uint16_t>(iterationPosition);
    const int32_t result = handheld_->ReadRecordByIndex(&transfer);
    if (result != 0) {
        out.Reset();
        out.SetIndex(iterationPosition);
        ReportReadFailure(result, out);
        return result;
    }
    const int32_t converted = out.FromRaw(transfer);
    iterationPosition = out.GetIndex() + 1;
    CacheRecord(out);
    return converted;
}

int32_t HandheldStore::StepModified(SyncRecord& out) { return WalkRecords(Walk::WithStatus, out); }

int32_t HandheldStore::StepInCategory(SyncRecord& out) {
    if (syncType != kFastSync) return WalkRecords(Walk::InCategory, out);
    const int32_t prepared = PrepareTransfer();
    if (prepared != 0) return prepared;
    transfer.recordIndex = static_cast<uint16_t>(iterationPosition);
    transfer.category = static_cast<int16_t>(iterationCategory);
    const int32_t result = handheld_->ReadNextRecInCategory(&transfer);
    if (result != 0) {
        out.Reset();
        out.SetIndex(iterationPosition);
        // 0x4003 is the walk's end, not a failed read.
        if (result != kSyncErrNotFound) ReportReadFailure(result, out);
        return result;
    }
    const int32_t converted = out.FromRaw(transfer);
    iterationPosition = out.GetIndex();
    CacheRecord(out);
    return converted;
}

int32_t HandheldStore::StepModifiedInCategory(SyncRecord& out) { return WalkRecords(Walk::ModifiedInCategory, out); }

int32_t HandheldStore::GetDatabaseName(char* destination, uint16_t* capacity) {
    if (!destination || !capacity) return kStoreMissingArgument;
    const size_t length = std::strlen(dbName);
    if (length >= *capacity) {
        *capacity = static_cast<uint16_t>(length + 1);
        return kResultBufferTooSmall;
    }
    std::memcpy(destination, dbName, length + 1);
    return 0;
}

uint32_t HandheldStore::GetCreator() { return creator; }
uint32_t HandheldStore::GetType() { return dbType; }
uint32_t HandheldStore::GetFlags() { return dbFlags; }
uint32_t HandheldStore::GetVersion() { return dbVersion; }

int32_t HandheldStore::SetDatabaseName(const char* name) {
    if (dbHandle != 0) return kStoreDatabaseOpen;
    if (!name || !name[0]) {
        dbName[0] = '\0';
        return 0;
    }
    const size_t length = strnlen(name, sizeof dbName);
    if (length >= sizeof dbName) return kStoreValueTooLarge;
    std::memcpy(dbName, name, length + 1);
    return 0;
}

int32_t HandheldStore::SetCreator(uint32_t value) {
    if (dbHandle != 0) return kStoreDatabaseOpen;
    creator = value;
    return 0;
}

int32_t HandheldStore::SetType(uint32_t value) {
    if (dbHandle != 0) return kStoreDatabaseOpen;
    dbType = value;
    return 0;
}

int32_t HandheldStore::SetFlags(uint16_t value) {
    if (dbHandle != 0) return kStoreDatabaseOpen;
    dbFlags = value;
    return 0;
}

int32_t HandheldStore::SetVersion(uint16_t value) {
    if (dbHandle != 0) return kStoreDatabaseOpen;
    dbVersion = value;
    return 0;
}

int32_t HandheldStore::LoadModifiedRecords() {
    uint32_t count = 0;
    int32_t result = GetRecordCount(&count);
    if (result == 0) result = GrowRecords(2 * count);
    if (result == 0) result = PrepareTransfer();
    if (result != 0) return result;
    uint32_t lastIndex = 0;
    for (;;) {
        ClearTransferData();
        transfer.recordIndex = static_cast<uint16_t>(lastIndex);
        result = handheld_->ReadNextModifiedRecord(&transfer);
        if (result == kSyncErrNotFound) return 0;
        if (result != 0) {
            SyncRecord unread(*platform_);
            unread.SetIndex(lastIndex);
            ReportReadFailure(result, unread);
            return result;
        }
        SyncRecord record(*platform_, transfer);
        lastIndex = record.GetIndex();
        // The handheld answered an index beyond the room its own count
        // gave: the load cannot keep the record, and says so.
        const int32_t placed = records.Put(lastIndex, std::move(record));
        if (placed != 0) return placed;
    }
}

int32_t HandheldStore::LoadAllRecords() {
    uint32_t count = 0;
    int32_t result = GetRecordCount(&count);
    if (result == 0) result = GrowRecords(2 * count);
    if (result == 0) result = PrepareTransfer();
    if (result != 0) return result;
    records.ReserveIds(records.UsedLength() + recordCount);
    for (uint32_t index = 0; index < recordCount; ++index) {
        ClearTransferData();
        transfer.recordIndex = static_cast<uint16_t>(index);
        result = handheld_->ReadRecordByIndex(&transfer);
        if (result == kSyncErrNotFound) return 0;
        if (result != 0) {
            SyncRecord unread(*platform_);
            unread.SetIndex(index);
            ReportReadFailure(result, unread);
            return result;
        }
        // Within the room grown above: only memory can fail.
        const int32_t placed = records.Put(index, SyncRecord(*platform_, transfer));
        if (placed != 0) return placed;
    }
    return 0;
}

int32_t HandheldStore::PrepareTransfer() {
    // A new buffer is zeroed whole; one in use only where the last transfer
    // filled it (clearing all of it before every record cost more than the
    // record).
    if (!transferBuffer) {
        transferBuffer = new (std::nothrow) uint8_t[kTransferBufferSize];
        if (!transferBuffer) {
            std::memset(&transfer, 0, sizeof transfer);
            return kResultNoMemory;
        }
        std::memset(transferBuffer, 0, kTransferBufferSize);
    } else {
        ClearTransferData();
    }
    std::memset(&transfer, 0, sizeof transfer);
    transfer.data = transferBuffer;
    transfer.bufferCapacity = static_cast<uint16_t>(kTransferBufferSize);
    transfer.handle = dbHandle;
    return 0;
}

// The buffer is all zeros before every transfer; only the bytes the last
// one may have filled (a read's, or a write's record data) need it.
void HandheldStore::ClearTransferData() {
    const uint32_t filled = transfer.dataSize;  // a copy: the descriptor is packed
    const uint32_t used = filled < kTransferBufferSize ? filled : kTransferBufferSize;
    std::memset(transferBuffer, 0, used);
}

void HandheldStore::ReleaseTransfer() {
    delete[] transferBuffer;
    transferBuffer = nullptr;
    transfer.data = nullptr;
    transfer.bufferCapacity = 0;
}

int32_t HandheldStore::ReadInfoBlock(BlockDescriptor* block, int32_t which) {
    if (!block) return kStoreMissingArgument;
    const int32_t prepared = PrepareInfoBlock(block, 0);
    if (prepared != 0) return prepared;
    std::memcpy(block->name, dbName, sizeof block->name);
    std::memset(block->data, 0, block->size);
    const int32_t result = which == 0 ? handheld_->ReadAppInfoBlock(dbHandle, block)
                                      : handheld_->ReadDBSortInfoBlock(dbHandle, block);
    if (result != 0) ReleaseBuffer(block, true);
    return result;
}

int32_t HandheldStore::FetchRecordById(uint32_t id, SyncRecord& out) { return ReadRecordById(id, out, 1); }

int32_t HandheldStore::CacheRecord(const SyncRecord& record) {
    const uint32_t slot = record.GetIndex();
    if (slot >= records.Capacity()) return kStoreIndexBeyondCapacity;
    if (!records.HasArray()) return kStoreNoArray;
    // Emptied first: without memory for the copy the slot holds nothing
    // rather than the record as it was.
    records.Remove(slot);
    records.Put(slot, record);
    return 0;
}

int32_t HandheldStore::PrepareInfoBlock(BlockDescriptor* block, int32_t clear) {
    if (!block) return kStoreMissingArgument;
    bool fresh = false;
    if (!block->data) {
        block->data = new (std::nothrow) uint8_t[kTransferBufferSize];
        if (!block->data) return kResultNoMemory;
        block->size = static_cast<uint16_t>(kTransferBufferSize);
        fresh = true;
    }
    if (clear || fresh) std::memset(block->data, 0, block->size);
    return 0;
}

int32_t HandheldStore::ConvertPositionMap(PositionMapRequest* request) {
    if (!request || !request->ids) return 0;
    const uint16_t returned = request->returnedCount < request->capacity ? request->returnedCount : request->capacity;
    for (uint16_t i = 0; i < returned; ++i) request->ids[i] = ToHostLong(request->ids[i]);
    return 0;
}

uint32_t HandheldStore::ToHostLong(uint32_t value) {
    SwapLong(&value);
    return value;
}

void HandheldStore::ReportReadFailure(int32_t error, const SyncRecord& record) {
    if (log) log->ReportReadFailed(error, &record, kHandheldSide);
}

}  // namespace zov
