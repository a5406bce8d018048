#include "stores/record_cells.h"

#include <new>
#include <utility>

namespace zov {

namespace {
// Cells a block: a sixteenth of the allocations, in blocks small enough
// (about 2 KB) that the C library keeps them for reuse when they are freed,
// as it keeps single records. Larger blocks it hands back to the system
// once a store ends, and the next store faults the same memory in afresh:
// natively that cost more than the allocations saved.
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
