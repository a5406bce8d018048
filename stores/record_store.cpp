#include "stores/record_store.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "model/categories.h"
#include "model/sync_record.h"
#include "stores/record_sorts.h"
#include "stores/store_results.h"

namespace zov {

namespace {

uint32_t IdKey(const SyncRecord& record) { return record.GetId(); }
uint32_t CategoryKey(const SyncRecord& record) { return static_cast<uint32_t>(record.GetCategory()); }
bool HasStatusFlag(const SyncRecord& record) { return record.HasStatus() != 0; }
bool HasMark(const SyncRecord& record) { return record.IsMarked() != 0; }

constexpr uint32_t kNoId = 0xFFFFFFFFu;

}  // namespace

RecordStore::RecordStore(const Platform& platform, uint32_t options, int32_t syncType)
    : categories(nullptr),
      recordCount(0),
      syncType(syncType),
      iterationMode(IterateAll),
      iterationPosition(0),
      iterationCategory(0),
      statusMask(0),
      options(options),
      log(nullptr),
      platform_(&platform) {}

RecordStore::~RecordStore() { delete categories; }

CategoryTable* RecordStore::GetCategories() { return categories; }
int32_t RecordStore::Open(int32_t) { return kStoreNotSupported; }
int32_t RecordStore::OpenForSync() { return kStoreNotSupported; }
int32_t RecordStore::Close(int32_t) { return kStoreNotSupported; }

int32_t RecordStore::UsesCategories() {
    const uint32_t both = OptionCategories | OptionAppInfo;
    return (options & both) == both ? 1 : 0;
}

uint32_t RecordStore::SetUsesCategories(int32_t flag) {
    if (flag)
        options |= OptionCategories | OptionAppInfo;
    else
        options &= ~static_cast<uint32_t>(OptionCategories);
    return options;
}

int32_t RecordStore::GetRecordCount(uint32_t*) { return kStoreNotSupported; }
int32_t RecordStore::ReservedOperation(int32_t) { return kStoreNotSupported; }

int32_t RecordStore::FindIndexById(uint32_t id) { return records.FindFirstById(id); }

int32_t RecordStore::ReadRecordById(uint32_t id, SyncRecord& out, int32_t) {
    const int32_t slot = FindIndexById(id);
    if (slot < 0) return kStoreNoRecord;
    out = *records.At(static_cast<uint32_t>(slot));
    return 0;
}

int32_t RecordStore::StartIteration(uint32_t mode, SyncRecord& out) {
    iterationMode = mode;
    iterationPosition = 0;
    return ReadNextRecord(out);
}

int32_t RecordStore::ReadFirstRecord(SyncRecord& out) { return StartIteration(IterateAll, out); }

int32_t RecordStore::ReadNextRecord(SyncRecord& out) {
    switch (iterationMode) {
        case IterateAll:
            return StepAll(out);
        case IterateModified:
            return StepModified(out);
        case IterateCategory:
            return StepInCategory(out);
        case IterateModifiedInCategory:
            return StepModifiedInCategory(out);
        case IterateWithStatus:
        case 5:
        case 6:
        case 8:
        case 9:
            return StepWithStatus(out);
        case IterateMarked:
            return StepMarked(out);
        default:
            return kStoreUnknownIterationMode;
    }
}

int32_t RecordStore::ReadFirstMarkedRecord(SyncRecord& out) {
    iterationCategory = 0;
    return StartIteration(IterateMarked, out);
}

int32_t RecordStore::ReadFirstModifiedRecord(SyncRecord& out) {
    SortRecords(SortOrderStatusFirst);
    return StartIteration(IterateModified, out);
}

int32_t RecordStore::ReadFirstRecordWithStatus(uint32_t mask, SyncRecord& out) {
    SortRecords(SortOrderStatusFirst);
    statusMask = mask;
    return StartIteration(IterateWithStatus, out);
}

int32_t RecordStore::ReadFirstRecordInCategory(int32_t category, SyncRecord& out) {
    SortRecords(SortOrderByCategory);
    iterationCategory = category;
    return StartIteration(IterateCategory, out);
}

int32_t RecordStore::ReadFirstModifiedRecordInCategory(int32_t category, SyncRecord& out) {
    SortRecords(SortOrderModifiedByCategory);
    iterationCategory = category;
    return StartIteration(IterateModifiedInCategory, out);
}

int32_t RecordStore::RemoveCategory(int32_t, int32_t) { return kStoreNotSupported; }
int32_t RecordStore::ChangeCategory(int32_t, int32_t) { return kStoreNotSupported; }

int32_t RecordStore::AddCleanRecord(SyncRecord& record) {
    record.ClearStatusAndMarks();
    return AddRecord(record);
}

int32_t RecordStore::PlaceNewRecord(SyncRecord& record, bool take) {
    int32_t slot = records.FirstFreeSlot();
    if (slot < 0) {
        const uint32_t oldCapacity = records.Capacity();
        const int32_t grown = GrowRecords(oldCapacity + kRecordArrayGrowth);
        if (grown != 0) return grown;
        slot = static_cast<int32_t>(oldCapacity);
    }
    const uint32_t place = static_cast<uint32_t>(slot);
    const uint32_t oldIndex = record.GetIndex();
    record.SetIndex(place);
    const int32_t put = take ? records.Put(place, std::move(record)) : records.Put(place, record);
    if (put != 0) {
        record.SetIndex(oldIndex);
        return put;
    }
    ++recordCount;
    return 0;
}

int32_t RecordStore::AddRecord(SyncRecord& record) { return PlaceNewRecord(record, false); }

int32_t RecordStore::AdoptRecord(SyncRecord& record) { return PlaceNewRecord(record, true); }

SyncRecord* RecordStore::NewRecordCopy(const SyncRecord& record) { return new (std::nothrow) SyncRecord(record); }

int32_t RecordStore::ModifyRecord(SyncRecord&) { return kStoreNotSupported; }
int32_t RecordStore::DeleteRecord(SyncRecord&) { return kStoreNotSupported; }
int32_t RecordStore::ReplaceRecordAt(int32_t, SyncRecord&) { return kStoreNotSupported; }

int32_t RecordStore::SetSyncType(int32_t type) {
    syncType = type;
    return 0;
}

int32_t RecordStore::ReadFirstAddedRecord(SyncRecord&) { return kStoreNotSupported; }
int32_t RecordStore::PurgeDeletedRecords() { return kStoreNotSupported; }

int32_t RecordStore::SortRecords(int32_t order) {
    switch (order) {
        case SortOrderById:
            return SortById();
        case SortOrderStatusFirst:
            return SortWithStatusFirst();
        case SortOrderMarkedFirst:
            return SortMarkedFirst();
        case SortOrderByCategory:
        case SortOrderModifiedByCategory:
            return SortByCategory();
        default:
            return kStoreNotSupported;
    }
}

int32_t RecordStore::LoadForSync() { return kStoreNotSupported; }
int32_t RecordStore::FinishSync() { return kStoreNotSupported; }
int32_t RecordStore::ReadAppInfo() { return kStoreNotSupported; }
int32_t RecordStore::WriteAppInfo() { return kStoreNotSupported; }
int32_t RecordStore::RemapCategories(const int32_t*) { return kStoreNotSupported; }
int32_t RecordStore::GetSortInfo(BlockDescriptor*) { return kStoreNotSupported; }
int32_t RecordStore::SetSortInfo(BlockDescriptor*) { return kStoreNotSupported; }
int32_t RecordStore::GetAppInfo(BlockDescriptor*) { return kStoreNotSupported; }
int32_t RecordStore::SetAppInfo(BlockDescriptor*) { return kStoreNotSupported; }
int32_t RecordStore::HasAppData() { return kStoreNotSupported; }
int32_t RecordStore::SetAppData(uint32_t, const void*) { return kStoreNotSupported; }

int32_t RecordStore::GetAppData(void* destination, uint32_t* length) {
    const uint8_t* data = AppData();
    if (!data) return 0;
    const uint32_t available = static_cast<uint32_t>(AppDataLength());
    if (!length) return kStoreMissingArgument;
    const uint32_t room = *length;
    *length = available;
    if (room < available) return kResultBufferTooSmall;
    if (!destination) return kStoreMissingArgument;
    std::memcpy(destination, data, available);
    return 0;
}

int32_t RecordStore::AppDataLength() { return kStoreNotSupported; }

int32_t RecordStore::SetDatabaseInfo(const char*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                     uint32_t, uint32_t) {
    return kStoreNotSupported;
}

int32_t RecordStore::ListRecordIds(uint32_t* ids, uint32_t* count) {
    if (!count) return kStoreMissingArgument;
    uint32_t held = 0;
    const int32_t counted = GetRecordCount(&held);
    if (counted != 0) return counted;
    const uint32_t room = *count;
    *count = held;
    if (room < held) return kResultBufferTooSmall;
    if (!ids) return kStoreMissingArgument;
    uint32_t written = 0;
    for (uint32_t slot = 0; slot < records.Capacity() && written < room; ++slot)
        if (const SyncRecord* record = records.At(slot)) ids[written++] = record->GetId();
    *count = written;
    return 0;
}

int32_t RecordStore::ReorderRecords(const uint32_t* ids, uint32_t count) {
    uint32_t held = 0;
    if (GetRecordCount(&held) != 0 || held == 0) return 0;
    if (count != recordCount) return kStoreReorderIncomplete;
    if (!ids) return kStoreMissingArgument;
    std::vector<int32_t> sources;
    try {
        sources.assign(count, -1);
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }
    uint32_t remaining = recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (ids[i] == kNoId) continue;
        const int32_t slot = FindIndexById(ids[i]);
        if (slot < 0) break;
        sources[i] = slot;
        --remaining;
    }
    if (remaining != 0) return kStoreReorderIncomplete;
    return records.Rearrange(sources.data(), count);
}

int32_t RecordStore::UsesAppInfo() { return (options & OptionAppInfo) ? 1 : 0; }

uint32_t RecordStore::SetUsesAppInfo(int32_t flag) {
    if (flag)
        options |= OptionAppInfo;
    else
        options &= ~static_cast<uint32_t>(OptionCategories | OptionAppInfo);
    return options;
}

int32_t RecordStore::HasSpareOption() { return (options & OptionSpare) ? 1 : 0; }

uint32_t RecordStore::SetSpareOption(int32_t flag) {
    if (flag)
        options |= OptionSpare;
    else
        options &= ~static_cast<uint32_t>(OptionSpare);
    return options;
}

int32_t RecordStore::LoadCategories() { return kStoreNotSupported; }
int32_t RecordStore::StoreCategories() { return kStoreNotSupported; }
int32_t RecordStore::StepAll(SyncRecord&) { return kStoreNotSupported; }
int32_t RecordStore::StepModified(SyncRecord&) { return kStoreNotSupported; }

int32_t RecordStore::StepWithStatus(SyncRecord& out) {
    SyncRecord candidate(*platform_);
    for (;;) {
        const int32_t stepped = StepModified(candidate);
        if (stepped != 0) return stepped;
        if (candidate.SyncStatus() & statusMask) {
            out = candidate;
            return 0;
        }
    }
}

int32_t RecordStore::StepMarked(SyncRecord&) { return kStoreNotSupported; }
int32_t RecordStore::StepInCategory(SyncRecord&) { return kStoreNotSupported; }
int32_t RecordStore::StepModifiedInCategory(SyncRecord&) { return kStoreNotSupported; }

void RecordStore::FreeRecords() { records.Free(); }
int32_t RecordStore::GrowRecords(uint32_t capacity) { return records.Grow(capacity); }
int32_t RecordStore::AllocateRecords(uint32_t capacity) { return records.Allocate(capacity); }

bool RecordStore::HasRecordsToSort() {
    uint32_t held = 0;
    return GetRecordCount(&held) == 0 && held != 0;
}

int32_t RecordStore::SortById() {
    if (HasRecordsToSort()) ExchangeSortByKey(records, IdKey);
    return 0;
}

int32_t RecordStore::SortWithStatusFirst() {
    if (HasRecordsToSort()) MoveFlaggedFirst(records, HasStatusFlag);
    return 0;
}

int32_t RecordStore::SortMarkedFirst() {
    if (HasRecordsToSort()) MoveFlaggedFirst(records, HasMark);
    return 0;
}

int32_t RecordStore::SortByCategory() {
    if (HasRecordsToSort()) ExchangeSortByKey(records, CategoryKey);
    return 0;
}

int32_t RecordStore::ReadRecordAtPosition(uint32_t position, SyncRecord& out) {
    uint32_t seen = 0;
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        const SyncRecord* record = records.At(slot);
        if (!record) continue;
        if (seen == position) {
            out = *record;
            return 0;
        }
        ++seen;
    }
    return kStoreNoRecord;
}

int32_t RecordStore::ReadRecordByPositionOverride(int32_t value, SyncRecord& out) {
    for (uint32_t slot = 0; slot < records.UsedLength(); ++slot) {
        const SyncRecord* record = records.At(slot);
        if (record && record->GetPositionOverride() == value) {
            out = *record;
            return 0;
        }
    }
    return kStoreNoRecord;
}

int32_t RecordStore::ReadRecordByIdAndOverride(uint32_t id, int32_t value, SyncRecord& out) {
    for (int32_t slot = records.FindFirstById(id); slot >= 0;
         slot = records.FindNextById(id, static_cast<uint32_t>(slot))) {
        const SyncRecord* record = records.At(static_cast<uint32_t>(slot));
        if (record->GetPositionOverride() == value) {
            out = *record;
            return 0;
        }
    }
    return kStoreNoRecord;
}

void RecordStore::Reset() {
    FreeRecords();
    delete categories;
    categories = nullptr;
    recordCount = 0;
    iterationMode = IterateAll;
    iterationPosition = 0;
    iterationCategory = 0;
    options = 0;
}

int32_t RecordStore::WalkRecords(Walk walk, SyncRecord& out) {
    const uint32_t used = records.UsedLength();
    for (uint32_t slot = iterationPosition; slot < used; ++slot) {
        const SyncRecord* record = records.At(slot);
        if (!record) continue;
        bool matches = false;
        switch (walk) {
            case Walk::All:
                matches = true;
                break;
            case Walk::WithStatus:
                matches = record->HasStatus() != 0;
                break;
            case Walk::Marked:
                matches = record->IsMarked() != 0;
                break;
            case Walk::InCategory:
                matches = record->GetCategory() == iterationCategory;
                break;
            case Walk::ModifiedInCategory:
                matches = record->GetCategory() == iterationCategory && record->HasStatus() != 0;
                break;
        }
        if (matches) {
            out = *record;
            iterationPosition = slot + 1;
            return 0;
        }
    }
    if (iterationPosition < used) iterationPosition = used;
    return kStoreNoRecord;
}

}  // namespace zov
