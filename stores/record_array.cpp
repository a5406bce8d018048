#include "stores/record_array.h"

#include <new>
#include <utility>
#include <vector>

#include "model/sync_record.h"
#include "stores/store_results.h"

namespace zov {

RecordArray::RecordArray() : slots_(nullptr), capacity_(0), allocated_(0), usedLength_(0), indexed_(true) {}

RecordArray::~RecordArray() { Free(); }

int32_t RecordArray::Allocate(uint32_t capacity) {
    if (slots_) return 0;
    slots_ = new (std::nothrow) SyncRecord*[capacity]();
    if (!slots_) return kResultNoMemory;
    capacity_ = capacity;
    allocated_ = capacity;
    usedLength_ = 0;
    RebuildIndexes();
    return 0;
}

int32_t RecordArray::Grow(uint32_t capacity) {
    if (slots_ && capacity <= capacity_) return 0;
    // The slots grow in steps of 2000 as records are added one by one; the
    // buffer behind them at least doubles, so that a store of N records is
    // not copied N / 2000 times over. Where twice cannot be had, exactly
    // what is asked.
    if (!slots_ || capacity > allocated_) {
        uint32_t room = capacity;
        if (slots_ && allocated_ <= UINT32_MAX / 2 && 2 * allocated_ > capacity) room = 2 * allocated_;
        SyncRecord** grown = new (std::nothrow) SyncRecord*[room]();
        if (!grown && room > capacity) grown = new (std::nothrow) SyncRecord*[room = capacity]();
        if (!grown) return kResultNoMemory;
        for (uint32_t i = 0; i < capacity_; ++i) grown[i] = slots_[i];
        delete[] slots_;
        slots_ = grown;
        allocated_ = room;
    }
    capacity_ = capacity;
    if (!indexed_) RebuildIndexes();
    return 0;
}

void RecordArray::Free() {
    for (uint32_t i = 0; i < capacity_; ++i)
        if (slots_[i]) slots_[i]->~SyncRecord();
    cells_.Release();
    delete[] slots_;
    slots_ = nullptr;
    capacity_ = 0;
    allocated_ = 0;
    usedLength_ = 0;
    ids_.Clear();
    emptySlots_.Clear();
    indexed_ = true;
}

int32_t RecordArray::FirstFreeSlot() const {
    if (indexed_) {
        if (!emptySlots_.Empty()) return static_cast<int32_t>(emptySlots_.Lowest());
        return usedLength_ < capacity_ ? static_cast<int32_t>(usedLength_) : -1;
    }
    for (uint32_t i = 0; i < capacity_; ++i)
        if (!slots_[i]) return static_cast<int32_t>(i);
    return -1;
}

template <typename Make>
int32_t RecordArray::PutMade(uint32_t slot, Make make) {
    if (!slots_) return kStoreNoArray;
    if (slot >= capacity_) return kStoreIndexBeyondCapacity;
    SyncRecord* record = make();
    if (!record) return kResultNoMemory;
    if (SyncRecord* old = slots_[slot]) {
        if (indexed_) ids_.Remove(old->GetId(), slot);
        cells_.End(old);
    }
    slots_[slot] = record;
    // Slots between the old end and this one are empty and now lie below
    // usedLength.
    for (uint32_t i = usedLength_; i < slot; ++i) NoteEmpty(i);
    if (usedLength_ <= slot) usedLength_ = slot + 1;
    NoteFilled(slot);
    return 0;
}

int32_t RecordArray::Put(uint32_t slot, const SyncRecord& record) {
    return PutMade(slot, [&] { return cells_.Copy(record); });
}

int32_t RecordArray::Put(uint32_t slot, SyncRecord&& record) {
    return PutMade(slot, [&] { return cells_.Take(record); });
}

void RecordArray::Remove(uint32_t slot) {
    SyncRecord* record = At(slot);
    if (!record) return;
    const uint32_t id = record->GetId();
    cells_.End(record);
    slots_[slot] = nullptr;
    NoteEmptied(slot, id);
}

int32_t RecordArray::Assign(uint32_t slot, const SyncRecord& from) {
    SyncRecord* record = At(slot);
    if (!record) return kStoreRecordNotInStore;
    const uint32_t oldId = record->GetId();
    const int32_t result = record->Assign(from);
    if (indexed_ && record->GetId() != oldId) {
        ids_.Remove(oldId, slot);
        if (!ids_.Add(record->GetId(), slot)) DropIndexes();
    }
    return result;
}

void RecordArray::SetId(uint32_t slot, uint32_t id) {
    SyncRecord* record = At(slot);
    if (!record || record->GetId() == id) return;
    if (indexed_) ids_.Remove(record->GetId(), slot);
    record->SetId(id);
    if (indexed_ && !ids_.Add(id, slot)) DropIndexes();
}

void RecordArray::Exchange(uint32_t a, uint32_t b) {
    SyncRecord* first = At(a);
    SyncRecord* second = At(b);
    if (!first || !second || a == b) return;
    slots_[a] = second;
    slots_[b] = first;
    second->SetIndex(a);
    first->SetIndex(b);
    if (!indexed_ || first->GetId() == second->GetId()) return;
    ids_.Remove(first->GetId(), a);
    ids_.Remove(second->GetId(), b);
    if (!ids_.Add(first->GetId(), b) || !ids_.Add(second->GetId(), a)) DropIndexes();
}

int32_t RecordArray::FindFirstById(uint32_t id) const {
    if (indexed_) return ids_.First(id);
    for (uint32_t i = 0; i < usedLength_; ++i)
        if (slots_[i] && slots_[i]->GetId() == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t RecordArray::FindNextById(uint32_t id, uint32_t slot) const {
    if (indexed_) return ids_.NextAfter(id, slot);
    for (uint32_t i = slot + 1; i < usedLength_; ++i)
        if (slots_[i] && slots_[i]->GetId() == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t RecordArray::Rearrange(const int32_t* sources, uint32_t count) {
    if (!slots_ || count > capacity_ || (count > 0 && !sources)) return kStoreReorderIncomplete;
    SyncRecord** arranged = new (std::nothrow) SyncRecord*[capacity_]();
    if (!arranged) return kResultNoMemory;
    std::vector<bool> placed;
    try {
        placed.assign(capacity_, false);
    } catch (const std::bad_alloc&) {
        delete[] arranged;
        return kResultNoMemory;
    }
    uint32_t placedCount = 0;
    bool complete = true;
    for (uint32_t i = 0; i < count && complete; ++i) {
        const int32_t source = sources[i];
        if (source == -1) continue;
        const uint32_t from = static_cast<uint32_t>(source);
        // A slot outside the array, an empty one, or a record placed twice.
        if (source < 0 || from >= capacity_ || !slots_[from] || placed[from]) {
            complete = false;
            break;
        }
        placed[from] = true;
        arranged[i] = slots_[from];
        ++placedCount;
    }
    uint32_t held = 0;
    for (uint32_t i = 0; i < capacity_; ++i)
        if (slots_[i]) ++held;
    if (!complete || placedCount != held) {
        delete[] arranged;
        return kStoreReorderIncomplete;
    }
    delete[] slots_;
    slots_ = arranged;
    allocated_ = capacity_;
    for (uint32_t i = 0; i < count; ++i)
        if (slots_[i]) slots_[i]->SetIndex(i);
    RebuildIndexes();
    return 0;
}

void RecordArray::NoteFilled(uint32_t slot) {
    if (!indexed_) return;
    emptySlots_.Erase(slot);
    if (!ids_.Add(slots_[slot]->GetId(), slot)) DropIndexes();
}

void RecordArray::NoteEmptied(uint32_t slot, uint32_t id) {
    if (!indexed_) return;
    ids_.Remove(id, slot);
    NoteEmpty(slot);
}

void RecordArray::NoteEmpty(uint32_t slot) {
    if (!indexed_) return;
    if (!emptySlots_.Insert(slot)) DropIndexes();
}

void RecordArray::DropIndexes() {
    indexed_ = false;
    ids_.Clear();
    emptySlots_.Clear();
}

void RecordArray::RebuildIndexes() {
    ids_.Clear();
    emptySlots_.Clear();
    indexed_ = true;
    if (!ids_.Reserve(usedLength_)) {
        DropIndexes();
        return;
    }
    for (uint32_t i = 0; i < usedLength_ && indexed_; ++i) {
        if (slots_[i])
            NoteFilled(i);
        else
            NoteEmpty(i);
    }
}

}  // namespace zov
