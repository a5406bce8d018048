// A record's bytes: shared (a view into a block that outlives it) or its own
// heap block. Every change that needs a new block makes it before it lets
// go of the old bytes, so that bad_alloc leaves them as they were and a
// source inside them stays readable while it is copied.
#include "handheld/pdb_bytes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/byte_copy.h"

namespace zov {
namespace handheld {

PdbBytes::PdbBytes(const PdbBytes& other) {
    if (other.shared_) {
        shared_ = other.shared_;
        data_ = other.data_;
        size_ = other.size_;
    } else {
        assign(other.data_, other.size_);
    }
}

PdbBytes& PdbBytes::operator=(const PdbBytes& other) {
    if (this == &other) return *this;
    if (other.shared_) *this = PdbBytes(other);
    else assign(other.data_, other.size_);
    return *this;
}

PdbBytes& PdbBytes::operator=(PdbBytes&& other) noexcept {
    if (this != &other) {
        Release();
        Take(&other);
    }
    return *this;
}

PdbBytes& PdbBytes::operator=(std::initializer_list<uint8_t> bytes) {
    assign(bytes.begin(), bytes.size());
    return *this;
}

void PdbBytes::assign(const uint8_t* bytes, size_t count) {
    if (shared_ || count > capacity_) {
        PdbBytes made;
        made.Grow(count, true);
        CopyBytes(made.Own(), bytes, count);
        made.size_ = static_cast<uint32_t>(count);
        *this = std::move(made);
        return;
    }
    if (count > 0) CopyBytes(Own(), bytes, count);
    size_ = static_cast<uint32_t>(count);
}

void PdbBytes::assign(size_t count, uint8_t value) {
    if (shared_ || count > capacity_) {
        PdbBytes made;
        made.Grow(count, true);
        *this = std::move(made);
    }
    if (count > 0) std::memset(Own(), value, count);
    size_ = static_cast<uint32_t>(count);
}

void PdbBytes::clear() {
    if (shared_) Release();
    size_ = 0;
}

void PdbBytes::reserve(size_t count) {
    if (count > capacity()) Grow(count, true);
}

void PdbBytes::resize(size_t count, uint8_t value) {
    if (count > size_) {
        if (shared_ || count > capacity_) Grow(count, false);
        std::memset(Own() + size_, value, count - size_);
    } else if (count == 0 && shared_) {
        Release();  // an empty record refers to no block
    }
    size_ = static_cast<uint32_t>(count);
}

void PdbBytes::Share(std::shared_ptr<const void> block, const uint8_t* bytes, size_t count) noexcept {
    Release();
    if (count == 0) return;
    shared_ = std::move(block);
    data_ = bytes;
    size_ = static_cast<uint32_t>(count);
}

uint8_t* PdbBytes::Own() {
    if (shared_) Grow(size_, true);
    // Not shared: data_ is a block allocated here (or null), ours to change.
    return const_cast<uint8_t*>(data_);
}

void PdbBytes::Grow(size_t count, bool exact) {
    if (static_cast<uint64_t>(count) > max_size()) throw std::length_error("record bytes above 4 GiB");
    if (!shared_ && count <= capacity_) return;
    // At least double when growing bit by bit, so that a run of push_back
    // copies each byte a bounded number of times.
    const uint64_t doubled = std::min<uint64_t>(2 * uint64_t{capacity_}, max_size());
    const size_t capacity = exact ? count : static_cast<size_t>(std::max<uint64_t>(count, doubled));
    uint8_t* block = capacity > 0 ? new uint8_t[capacity] : nullptr;
    if (size_ > 0) std::memcpy(block, data_, size_);
    const uint32_t size = size_;
    Release();
    data_ = block;
    size_ = size;
    capacity_ = static_cast<uint32_t>(capacity);
}

void PdbBytes::Take(PdbBytes* other) noexcept {
    data_ = other->data_;
    size_ = other->size_;
    capacity_ = other->capacity_;
    shared_ = std::move(other->shared_);
    other->data_ = nullptr;
    other->size_ = 0;
    other->capacity_ = 0;
}

void PdbBytes::Release() noexcept {
    if (shared_) shared_.reset();
    else delete[] data_;
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

bool operator==(const PdbBytes& a, const PdbBytes& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool operator==(const PdbBytes& a, const std::vector<uint8_t>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool operator==(const std::vector<uint8_t>& a, const PdbBytes& b) { return b == a; }

void PdbByteStore::Store(const uint8_t* data, size_t count, PdbBytes* bytes) {
    if (count == 0 || count > kBlockSize / 4) {
        bytes->assign(data, count);
        return;
    }
    if (!block_ || used_ + count > kBlockSize) {
        block_.reset(new uint8_t[kBlockSize]);
        used_ = 0;
    }
    uint8_t* at = block_.get() + used_;
    CopyBytes(at, data, count);
    used_ += count;
    bytes->Share(block_, at, count);
}

}  // namespace handheld
}  // namespace zov
