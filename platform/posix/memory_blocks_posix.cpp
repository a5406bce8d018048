// Memory blocks on POSIX: the heap, with a small header per block standing
// in for the movable handle.
#include <cstdlib>
#include <cstring>

#include "platform/memory_blocks.h"

namespace zov {
namespace {

struct HeapBlock {
    size_t size;
    unsigned char* bytes;
};

class HeapMemoryBlocks : public MemoryBlocks {
public:
    MemoryHandle Allocate(size_t size) override {
        if (size == 0) return nullptr;
        auto* block = static_cast<HeapBlock*>(std::malloc(sizeof(HeapBlock)));
        if (!block) return nullptr;
        block->bytes = static_cast<unsigned char*>(std::calloc(size, 1));
        if (!block->bytes) {
            std::free(block);
            return nullptr;
        }
        block->size = size;
        return block;
    }

    void* Lock(MemoryHandle handle) override {
        return handle ? static_cast<HeapBlock*>(handle)->bytes : nullptr;
    }

    void Unlock(MemoryHandle) override {}

    MemoryHandle Resize(MemoryHandle handle, size_t size) override {
        if (!handle || size == 0) return nullptr;
        auto* block = static_cast<HeapBlock*>(handle);
        auto* bytes = static_cast<unsigned char*>(std::realloc(block->bytes, size));
        if (!bytes) return nullptr;
        if (size > block->size) std::memset(bytes + block->size, 0, size - block->size);
        block->bytes = bytes;
        block->size = size;
        return block;
    }

    void Free(MemoryHandle handle) override {
        if (!handle) return;
        auto* block = static_cast<HeapBlock*>(handle);
        std::free(block->bytes);
        std::free(block);
    }
};

}  // namespace

MemoryBlocks* DefaultMemoryBlocks() {
    static HeapMemoryBlocks blocks;
    return &blocks;
}

}  // namespace zov
