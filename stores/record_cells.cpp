#include "stores/record_cells.h"

#include <new>
#include <utility>

namespace zov {

namespace {
// Cells a block: a sixteenth of the allocations, in blocks small enough
// (about 2 KB) that glibc reuses them when they are freed as it reused
// single records. Blocks of 8 KB and more it handed back to the system
// when a store ended, and the next synchronisation in the same process
// faulted that memory in afresh.
constexpr size_t kBlockCells = 16;
constexpr size_t kBlockBytes = kBlockCells * sizeof(SyncRecord);

// Cells follow one another in a block, which new[] aligns for any object
// of the default alignment.
static_assert(alignof(SyncRecord) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "a cell is aligned for a record");
static_assert(sizeof(SyncRecord) % alignof(SyncRecord) == 0, "each next cell is aligned too");
}  // namespace

RecordCells::RecordCells() : blocks_(kBlockBytes) {}

void* RecordCells::NewCell() {
    if (!free_) return blocks_.Take(sizeof(SyncRecord));
    FreeCell* cell = free_;
    free_ = cell->next;
    cell->~FreeCell();
    return cell;
}

SyncRecord* RecordCells::Copy(const SyncRecord& record) {
    void* cell = NewCell();
    return cell ? new (cell) SyncRecord(record) : nullptr;
}

SyncRecord* RecordCells::Take(SyncRecord& record) {
    void* cell = NewCell();
    return cell ? new (cell) SyncRecord(std::move(record)) : nullptr;
}

void RecordCells::End(SyncRecord* record) {
    if (!record) return;
    record->~SyncRecord();
    free_ = new (static_cast<void*>(record)) FreeCell{free_};
}

void RecordCells::Release() {
    blocks_ = ByteBlocks(kBlockBytes);
    free_ = nullptr;
}

}  // namespace zov
