// PdbBytes: the bytes of one record of a handheld database, with the part of
// std::vector<uint8_t>'s interface that its users need.
//
// Records share their bytes where they can, so that reading, holding and
// writing back a database costs no allocation per record: the records of a
// parsed file refer to the file image itself, and records written one by one
// to a PdbByteStore's blocks. A shared block is never changed while a record
// refers to it and is freed with the last one. Bytes a caller changes through
// the vector interface become the record's own first (a copy, as a vector
// holds them). Copying a record that shares its bytes shares them too.
//
// Running out of memory throws std::bad_alloc, as a vector does; an
// operation that throws leaves the bytes as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace zov {
namespace handheld {

class PdbBytes {
public:
    using value_type = uint8_t;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = uint8_t&;
    using const_reference = const uint8_t&;
    using pointer = uint8_t*;
    using const_pointer = const uint8_t*;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    PdbBytes() noexcept = default;
    PdbBytes(std::initializer_list<uint8_t> bytes) { assign(bytes.begin(), bytes.size()); }
    PdbBytes(const std::vector<uint8_t>& bytes) { assign(bytes.data(), bytes.size()); }
    template <typename Iterator, typename = std::enable_if_t<!std::is_integral<Iterator>::value>>
    PdbBytes(Iterator first, Iterator last) {
        assign(first, last);
    }
    PdbBytes(size_t count, uint8_t value) { assign(count, value); }
    PdbBytes(const PdbBytes& other);
    PdbBytes(PdbBytes&& other) noexcept { Take(&other); }
    PdbBytes& operator=(const PdbBytes& other);
    PdbBytes& operator=(PdbBytes&& other) noexcept;
    PdbBytes& operator=(std::initializer_list<uint8_t> bytes);
    ~PdbBytes() { Release(); }
    // A copy as a vector, for the code that keeps record bytes in one.
    operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return shared_ ? size_ : capacity_; }
    size_t max_size() const { return UINT32_MAX; }

    // Reading never copies.
    const uint8_t* data() const { return data_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const uint8_t& operator[](size_t i) const { return data_[i]; }
    const uint8_t& front() const { return data_[0]; }
    const uint8_t& back() const { return data_[size_ - 1]; }

    // Access that may change the bytes makes them the record's own first.
    uint8_t* data() { return Own(); }
    iterator begin() { return Own(); }
    iterator end() { return Own() + size_; }
    uint8_t& operator[](size_t i) { return Own()[i]; }
    uint8_t& front() { return Own()[0]; }
    uint8_t& back() { return Own()[size_ - 1]; }

    // The first `count` bytes of `bytes` (which may lie in these bytes).
    void assign(const uint8_t* bytes, size_t count);
    template <typename Iterator, typename = std::enable_if_t<!std::is_integral<Iterator>::value>>
    void assign(Iterator first, Iterator last);
    void assign(size_t count, uint8_t value);
    void assign(std::initializer_list<uint8_t> bytes) { assign(bytes.begin(), bytes.size()); }

    void clear();
    void reserve(size_t count);
    // New bytes are zero, or `value`.
    void resize(size_t count) { resize(count, 0); }
    void resize(size_t count, uint8_t value);
    void push_back(uint8_t value) { resize(size_ + size_t{1}, value); }
    void pop_back() { resize(size_ - 1); }

    // Refers from now on to the `count` bytes at `bytes`, which lie in
    // `block` and stay unchanged while it lives: nothing is copied.
    void Share(std::shared_ptr<const void> block, const uint8_t* bytes, size_t count) noexcept;

private:
    // The bytes as the record's own, copied out of a shared block first.
    uint8_t* Own();
    // An own block of at least `count` bytes (`exact`: just that many)
    // holding the current bytes.
    void Grow(size_t count, bool exact);
    // Takes other's bytes and leaves it empty; these bytes must hold none.
    void Take(PdbBytes* other) noexcept;
    void Release() noexcept;

    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;  // of the own block (data_, allocated here) while shared_ is null
    std::shared_ptr<const void> shared_;
};

template <typename Iterator, typename>
void PdbBytes::assign(Iterator first, Iterator last) {
    using Category = typename std::iterator_traits<Iterator>::iterator_category;
    static_assert(std::is_base_of<std::forward_iterator_tag, Category>::value, "assign needs a forward iterator");
    const size_t count = static_cast<size_t>(std::distance(first, last));
    if constexpr (std::is_pointer<Iterator>::value &&
                  sizeof(typename std::iterator_traits<Iterator>::value_type) == 1) {
        assign(reinterpret_cast<const uint8_t*>(first), count);
    } else {
        // Another container's bytes: never these ones, so the old ones may go.
        PdbBytes made;
        made.Grow(count, true);
        uint8_t* out = made.Own();
        for (; first != last; ++first) *out++ = static_cast<uint8_t>(*first);
        made.size_ = static_cast<uint32_t>(count);
        *this = std::move(made);
    }
}

bool operator==(const PdbBytes& a, const PdbBytes& b);
bool operator==(const PdbBytes& a, const std::vector<uint8_t>& b);
bool operator==(const std::vector<uint8_t>& a, const PdbBytes& b);
inline bool operator!=(const PdbBytes& a, const PdbBytes& b) { return !(a == b); }
inline bool operator!=(const PdbBytes& a, const std::vector<uint8_t>& b) { return !(a == b); }
inline bool operator!=(const std::vector<uint8_t>& a, const PdbBytes& b) { return !(a == b); }

// Keeps the bytes of records written one at a time, one after another in
// shared blocks, so that each write costs a copy and no allocation of its
// own. A block is freed when no record refers to it any more; the bytes of a
// record written over stay until then. Records longer than a quarter of a
// block get their own bytes.
class PdbByteStore {
public:
    // `bytes` refers from now on to a copy of the first `count` bytes of
    // `data`.
    void Store(const uint8_t* data, size_t count, PdbBytes* bytes);

private:
    static constexpr size_t kBlockSize = 64 * 1024;

    std::shared_ptr<uint8_t[]> block_;  // kBlockSize bytes, used_ of them taken
    size_t used_ = 0;
};

}  // namespace handheld
}  // namespace zov
