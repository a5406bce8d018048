// Memory blocks: movable, zero-filled blocks of platform memory, locked to
// get their address. TextBuffer keeps its text in one such block.
//
// A handle names a block; the address a lock gives stays valid until the
// block is unlocked. A block may move only while it is unlocked (a resize
// runs on an unlocked block).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

// TextBuffer's storage errors: a block cannot be allocated or grown, or a
// new block cannot be locked.
constexpr int32_t kMemErrAllocate = -501;
constexpr int32_t kMemErrLock = -502;

using MemoryHandle = void*;

class MemoryBlocks {
public:
    virtual ~MemoryBlocks() = default;

    // A new movable block of `size` bytes (at least 1), every byte zero;
    // null when it cannot be allocated.
    virtual MemoryHandle Allocate(size_t size) = 0;
    // The block's address, or null when it cannot be locked.
    virtual void* Lock(MemoryHandle block) = 0;
    virtual void Unlock(MemoryHandle block) = 0;
    // Resizes an unlocked block to `size` bytes (at least 1), keeping the
    // first min(old, new) bytes; bytes added at the end are zero. Returns
    // the block's handle (possibly a new one), or null when it cannot be
    // resized, in which case the old block is untouched and still valid.
    virtual MemoryHandle Resize(MemoryHandle block, size_t size) = 0;
    // Frees an unlocked block.
    virtual void Free(MemoryHandle block) = 0;
};

// The build's memory blocks (global memory on Windows, the heap elsewhere);
// never null.
MemoryBlocks* DefaultMemoryBlocks();

}  // namespace zov
