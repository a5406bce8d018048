// RecordCells: where a record array keeps its records. Each record lives
// in a cell carved from a block of several, so that a store of N records
// makes a fraction of N allocations (under Wine each allocation and its
// free cost several times what they cost natively), and a cell whose
// record ended is taken by the next record made.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/sync_record.h"

namespace zov {

class RecordCells {
public:
    RecordCells() = default;
    // Frees the blocks: every record made here must have been ended.
    ~RecordCells() = default;

    RecordCells(const RecordCells&) = delete;
    RecordCells& operator=(const RecordCells&) = delete;

    // A copy of `record` in a cell (SyncRecord's copy: without bytes when
    // they cannot be allocated); null when no cell can be had.
    SyncRecord* Copy(const SyncRecord& record);
    // A record that takes `record`'s data (which is left with none); null,
    // with `record` untouched, when no cell can be had.
    SyncRecord* Take(SyncRecord& record);
    // Ends a record made here; its cell goes to the next record made.
    void End(SyncRecord* record);
    // Frees every block at once: every record made here must have been
    // ended.
    void Release();

private:
    union Cell {
        Cell* next;  // while the cell is free
        alignas(SyncRecord) unsigned char bytes[sizeof(SyncRecord)];
    };
    // A free cell, or null when no block can be had.
    void* FreeCell();

    std::vector<std::unique_ptr<Cell[]>> blocks_;
    size_t lastUsed_ = 0;  // cells of the last block ever handed out
    Cell* free_ = nullptr; // cells of ended records
};

}  // namespace zov
