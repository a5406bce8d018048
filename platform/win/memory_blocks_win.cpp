// Memory blocks on Windows: movable, zero-initialised global memory.
#include <windows.h>

#include "platform/memory_blocks.h"

namespace zov {
namespace {

class GlobalMemoryBlocks : public MemoryBlocks {
public:
    MemoryHandle Allocate(size_t size) override {
        if (size == 0) return nullptr;
        return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    }

    void* Lock(MemoryHandle block) override {
        return block ? GlobalLock(static_cast<HGLOBAL>(block)) : nullptr;
    }

    void Unlock(MemoryHandle block) override {
        if (block) GlobalUnlock(static_cast<HGLOBAL>(block));
    }

    // GMEM_ZEROINIT on a reallocation zeroes the bytes a growth adds.
    MemoryHandle Resize(MemoryHandle block, size_t size) override {
        if (!block || size == 0) return nullptr;
        return GlobalReAlloc(static_cast<HGLOBAL>(block), size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    }

    void Free(MemoryHandle block) override {
        if (block) GlobalFree(static_cast<HGLOBAL>(block));
    }
};

// Not a function-local static: see cmake/unloadable_module.cmake.
GlobalMemoryBlocks gMemoryBlocks;

}  // namespace

MemoryBlocks* DefaultMemoryBlocks() { return &gMemoryBlocks; }

}  // namespace zov
