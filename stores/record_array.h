// RecordArray: the slot array of a record store. Slot i holds the record
// whose recordIndex is i, or nothing; `usedLength` is one past the highest
// slot ever filled, and every slot from there on is empty.
//
// Beside the slots it keeps two indexes in step with every change made
// through it, so that the two questions a synchronisation asks of every
// record are answered without walking the array:
//   - which is the first slot below usedLength holding a record with this
//     id (RecordIdIndex), and
//   - which is the first empty slot (the empty slots below usedLength, in
//     order; past them the next slot is usedLength).
// Both answers are exactly those of a walk from slot 0. Records may be
// read and changed through At(), except for their record id: an id changes
// only through SetId or Assign, which keep the index right.
//
// When memory runs out while an index is updated, the array drops both
// indexes and answers by walking until a later Grow, Allocate or Rearrange
// can build them again; answers stay the same, only slower.
//
// The records themselves live in the array's own cells (RecordCells): a
// record is copied or moved in, and ends when its slot is emptied.
#pragma once

#include <cstdint>

#include "stores/empty_slots.h"
#include "stores/record_cells.h"
#include "stores/record_id_index.h"

namespace zov {

class RecordArray {
public:
    RecordArray();
    // Ends every record.
    ~RecordArray();

    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;

    bool HasArray() const { return slots_ != nullptr; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t UsedLength() const { return usedLength_; }
    // The record in `slot`; null when the slot is empty or beyond capacity.
    SyncRecord* At(uint32_t slot) const { return slot < capacity_ ? slots_[slot] : nullptr; }

    // For an array that has no slots yet: `capacity` empty slots.
    // kResultNoMemory when they cannot be allocated. An array that has slots
    // is left as it is.
    int32_t Allocate(uint32_t capacity);
    // Makes room for `capacity` slots, keeping every record in its slot
    // (pointers are moved, records are not copied). kResultNoMemory when the
    // new slots cannot be allocated (nothing changes); a capacity not above
    // the current one changes nothing.
    int32_t Grow(uint32_t capacity);
    // Ends every record and frees the slots: capacity and usedLength 0.
    void Free();
    // Room in the lookups by id for `count` records, so that a store loaded
    // record by record does not grow them step by step; nothing else
    // changes (and nothing at all when memory runs out).
    void ReserveIds(uint32_t count) {
        if (indexed_) ids_.Reserve(count);
    }

    // The first empty slot, or -1 when every slot is filled (or there are
    // none).
    int32_t FirstFreeSlot() const;
    // Puts a copy of `record` into `slot` (SyncRecord's copy: without bytes
    // when they cannot be allocated), ending a record that was there;
    // usedLength grows to slot + 1 when it was not above the slot. The
    // recordIndex is copied as it is. kStoreNoArray when there are no slots,
    // kStoreIndexBeyondCapacity when the slot is beyond capacity,
    // kResultNoMemory when no cell can be had; nothing changes then.
    int32_t Put(uint32_t slot, const SyncRecord& record);
    // The same with the new record taking `record`'s data (left with none);
    // on a failure `record` is untouched.
    int32_t Put(uint32_t slot, SyncRecord&& record);
    // Ends the record in `slot` and empties the slot (nothing for an
    // empty slot). usedLength does not change.
    void Remove(uint32_t slot);
    // The record in `slot` assigned from `from` (SyncRecord::Assign, whose
    // result is returned); kStoreRecordNotInStore for an empty slot.
    int32_t Assign(uint32_t slot, const SyncRecord& from);
    // Gives the record in `slot` a new record id (nothing for an empty slot).
    void SetId(uint32_t slot, uint32_t id);
    // Exchanges the records of two filled slots; each then carries its new
    // slot as recordIndex.
    void Exchange(uint32_t a, uint32_t b);

    // The first slot below usedLength whose record has `id`, or -1.
    int32_t FindFirstById(uint32_t id) const;
    // The first slot above `slot` and below usedLength whose record has
    // `id`, or -1.
    int32_t FindNextById(uint32_t id, uint32_t slot) const;

    // Puts the records into a new order: new slot i receives the record of old
    // slot sources[i], or stays empty for -1; slots from `count` on are empty.
    // Every record must be placed exactly once, inside the capacity; otherwise
    // the result is kStoreReorderIncomplete and nothing changes. Placed
    // records get their new slot as recordIndex; usedLength and capacity stay.
    // kResultNoMemory when memory runs out (nothing changes).
    int32_t Rearrange(const int32_t* sources, uint32_t count);

private:
    // Puts `made` (null: no cell could be had) into `slot`, checked as Put
    // says.
    template <typename Make>
    int32_t PutMade(uint32_t slot, Make make);
    // Notes or forgets a filled slot in the id index and the empty slots.
    void NoteFilled(uint32_t slot);
    void NoteEmptied(uint32_t slot, uint32_t id);
    void NoteEmpty(uint32_t slot);
    // Gives up both indexes after a failed allocation (answers then come
    // from walks).
    void DropIndexes();
    // Builds both indexes from the slots; leaves them dropped when memory
    // runs out.
    void RebuildIndexes();

    RecordCells cells_;
    SyncRecord** slots_;
    uint32_t capacity_;
    uint32_t allocated_;  // slots_ holds this many; those from capacity_ on are empty
    uint32_t usedLength_;
    bool indexed_;
    RecordIdIndex ids_;
    // Exactly the empty slots below usedLength while indexed_.
    EmptySlots emptySlots_;
};

}  // namespace zov
