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
}  // namespace

void* RecordCells::FreeCell() {
    if (free_) {
        Cell* cell = free_;
        free_ = cell->next;
        return cell;
    }
    if (blocks_.empty() || lastUsed_ == kBlockCells) {
        std::unique_ptr<Cell[]> block(new (std::nothrow) Cell[kBlockCells]);
        if (!block) return nullptr;
        try {
            blocks_.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        lastUsed_ = 0;
    }
    return &blocks_.back()[lastUsed_++];
}

SyncRecord* RecordCells::Copy(const SyncRecord& record) {
    void* cell = FreeCell();
    return cell ? new (cell) SyncRecord(record) : nullptr;
}

SyncRecord* RecordCells::Take(SyncRecord& record) {
    void* cell = FreeCell();
    return cell ? new (cell) SyncRecord(std::move(record)) : nullptr;
}

void RecordCells::End(SyncRecord* record) {
    if (!record) return;
    record->~SyncRecord();
    Cell* cell = reinterpret_cast<Cell*>(record);
    cell->next = free_;
    free_ = cell;
}

void RecordCells::Release() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    lastUsed_ = 0;
    free_ = nullptr;
}

}  // namespace zov
