#include "platform/record_read_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zov {

RecordReadCache::RecordReadCache(SyncManager* target, size_t byteLimit)
    : SyncManagerWrapper(target), byteLimit_(byteLimit) {}

RecordReadCache::~RecordReadCache() = default;

size_t RecordReadCache::EntryCount() const {
    size_t count = 0;
    for (uint8_t handle : cachedHandles_) count += handles_[handle]->count;
    return count;
}

void RecordReadCache::DropHandle(uint8_t handle) {
    std::unique_ptr<HandleEntries>& entries = handles_[handle];
    if (!entries) return;
    for (const Entry& entry : entries->byIndex)
        if (entry.present) bytesHeld_ -= entry.size + kEntryCharge;
    entries.reset();
    cachedHandles_.erase(std::find(cachedHandles_.begin(), cachedHandles_.end(), handle));
}

void RecordReadCache::DropAll() {
    for (uint8_t handle : cachedHandles_) handles_[handle].reset();
    cachedHandles_.clear();
    bytesHeld_ = 0;
}

int32_t RecordReadCache::CloseLink(uint32_t link) {
    DropAll();
    return SyncManagerWrapper::CloseLink(link);
}

int32_t RecordReadCache::OpenDatabase(const char* name, uint8_t card, uint8_t* handle, uint8_t mode) {
    const int32_t result = SyncManagerWrapper::OpenDatabase(name, card, handle, mode);
    if (result != 0 || !handle) return result;
    DropHandle(*handle);
    if ((mode & kOpenWrite) == 0) {
        // Without memory for the table the database is simply not cached.
        handles_[*handle].reset(new (std::nothrow) HandleEntries());
        if (handles_[*handle]) {
            try {
                cachedHandles_.push_back(*handle);
            } catch (const std::bad_alloc&) {
                handles_[*handle].reset();
            }
        }
    }
    return result;
}

int32_t RecordReadCache::CreateDatabase(CreateDescriptor* create) {
    DropAll();
    return SyncManagerWrapper::CreateDatabase(create);
}

int32_t RecordReadCache::CloseDatabase(uint8_t handle) {
    DropHandle(handle);
    return SyncManagerWrapper::CloseDatabase(handle);
}

int32_t RecordReadCache::DeleteDatabase(const char* name, uint8_t card) {
    DropAll();
    return SyncManagerWrapper::DeleteDatabase(name, card);
}

int32_t RecordReadCache::WriteRecord(RecordDescriptor* record) {
    DropAll();
    return SyncManagerWrapper::WriteRecord(record);
}

int32_t RecordReadCache::DeleteRecord(RecordDescriptor* record) {
    DropAll();
    return SyncManagerWrapper::DeleteRecord(record);
}

int32_t RecordReadCache::ClearStatusFlags(uint8_t handle) {
    DropAll();
    return SyncManagerWrapper::ClearStatusFlags(handle);
}

int32_t RecordReadCache::PurgeDeletedRecords(uint8_t handle) {
    DropAll();
    return SyncManagerWrapper::PurgeDeletedRecords(handle);
}

int32_t RecordReadCache::ChangeCategory(uint8_t handle, uint8_t from, uint8_t to) {
    DropAll();
    return SyncManagerWrapper::ChangeCategory(handle, from, to);
}

int32_t RecordReadCache::PurgeAllRecsInCategory(uint8_t handle, int16_t category) {
    DropAll();
    return SyncManagerWrapper::PurgeAllRecsInCategory(handle, category);
}

int32_t RecordReadCache::WriteResourceRecord(RecordDescriptor* resource) {
    DropAll();
    return SyncManagerWrapper::WriteResourceRecord(resource);
}

int32_t RecordReadCache::DeleteResourceRec(RecordDescriptor* resource) {
    DropAll();
    return SyncManagerWrapper::DeleteResourceRec(resource);
}

int32_t RecordReadCache::WriteAppInfoBlock(uint8_t handle, BlockDescriptor* block) {
    DropAll();
    return SyncManagerWrapper::WriteAppInfoBlock(handle, block);
}

bool RecordReadCache::Serves(const Entry& entry, uint16_t capacity) {
    if (capacity == entry.requestedCapacity) return true;
    const bool complete = entry.descriptor.dataSize == entry.size;
    return complete && entry.size <= capacity;
}

void RecordReadCache::Remember(HandleEntries& entries, uint16_t index, uint16_t capacity,
                               const RecordDescriptor& read) {
    const size_t size = read.dataSize < capacity ? read.dataSize : capacity;
    const size_t charge = size + kEntryCharge;
    if (charge > byteLimit_ - bytesHeld_) return;  // full: keep what we have, evict nothing
    try {
        if (entries.byIndex.size() <= index) entries.byIndex.resize(static_cast<size_t>(index) + 1);
        uint8_t* bytes = size > 0 ? entries.bytes.Take(size) : nullptr;
        if (size > 0 && !bytes) return;
        if (size > 0) std::memcpy(bytes, read.data, size);
        Entry& entry = entries.byIndex[index];
        entry.bytes = bytes;
        entry.size = static_cast<uint16_t>(size);
        entry.descriptor = read;
        entry.descriptor.data = nullptr;
        entry.requestedCapacity = capacity;
        entry.present = true;
        ++entries.count;
        bytesHeld_ += charge;
    } catch (const std::bad_alloc&) {
        // Not cached; the next read of this record goes to the handheld.
    }
}

int32_t RecordReadCache::ReadRecordByIndex(RecordDescriptor* record) {
    if (!record) return SyncManagerWrapper::ReadRecordByIndex(record);
    HandleEntries* const cachedHandle = handles_[record->handle].get();
    if (!cachedHandle) return SyncManagerWrapper::ReadRecordByIndex(record);

    uint8_t* const data = record->data;
    const uint16_t capacity = record->bufferCapacity;
    const uint16_t index = record->recordIndex;
    HandleEntries& entries = *cachedHandle;
    const Entry* cached = index < entries.byIndex.size() && entries.byIndex[index].present ? &entries.byIndex[index]
                                                                                         : nullptr;
    if (cached && Serves(*cached, capacity) && (data || cached->size == 0)) {
        const Entry& entry = *cached;
        if (entry.size > 0) std::memcpy(data, entry.bytes, entry.size);
        *record = entry.descriptor;
        record->data = data;
        if (entry.descriptor.bufferCapacity == entry.requestedCapacity) record->bufferCapacity = capacity;
        ++hits_;
        return 0;
    }

    const int32_t result = SyncManagerWrapper::ReadRecordByIndex(record);
    if (result == 0 && !cached && data && record->data == data) {
        // The first read is only noted; the second is kept for the reads
        // after it.
        const size_t word = index / 64;
        const uint64_t bit = uint64_t{1} << (index % 64);
        if (word < entries.readOnce.size() && (entries.readOnce[word] & bit) != 0) {
            Remember(entries, index, capacity, *record);
        } else {
            try {
                if (word >= entries.readOnce.size()) entries.readOnce.resize(word + 1, 0);
                entries.readOnce[word] |= bit;
            } catch (const std::bad_alloc&) {
                // Not noted: the next read counts as a first one again.
            }
        }
    }
    return result;
}

}  // namespace zov
