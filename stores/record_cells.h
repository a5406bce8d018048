// RecordCells: where a record array keeps its records. Each record lives
// in a cell carved from a block of several (ByteBlocks), so that a store of
// N records makes a fraction of N allocations (under Wine each allocation
// and its free cost several times what they cost natively), and a cell
// whose record ended is taken by the next record made.
#pragma once

#include <cstddef>

#include "model/sync_record.h"
#include "platform/byte_blocks.h"

namespace zov {

class RecordCells {
public:
    RecordCells();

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
    // What an ended record's cell holds until it is taken again.
    struct FreeCell {
        FreeCell* next;
    };
    // A cell for a new record, or null when no block can be had.
    void* NewCell();

    ByteBlocks blocks_;
    FreeCell* free_ = nullptr;
};

}  // namespace zov
