// ByteBlocks: many small pieces of bytes kept one after another in blocks
// of a fixed size, so that keeping a piece costs no allocation of its own
// and nothing already kept moves as more come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace zov {

class ByteBlocks {
public:
    // `blockSize`: above the largest piece.
    explicit ByteBlocks(size_t blockSize) : blockSize_(blockSize) {}

    // Room for a piece of up to `size` bytes, where the next piece goes;
    // null when no block can be had.
    uint8_t* Room(size_t size) {
        if (blocks_.empty() || blockSize_ - used_ < size) {
            std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[blockSize_]);
            if (!block) return nullptr;
            try {
                blocks_.push_back(std::move(block));
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            used_ = 0;
        }
        return blocks_.back().get() + used_;
    }
    // The piece of `size` bytes put at Room() is kept.
    void Keep(size_t size) { used_ += size; }
    // Room for `size` bytes, kept; null when no block can be had.
    uint8_t* Take(size_t size) {
        uint8_t* at = Room(size);
        if (at) Keep(size);
        return at;
    }

private:
    size_t blockSize_;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    size_t used_ = 0;  // of the last block
};

}  // namespace zov
