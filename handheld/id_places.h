// IdPlaces: the place noted for each unique id of an open database, so that
// a record is found by its id with a hash probe. An open-addressing table
// with linear probing, at most half full, its size a power of two: one
// allocation for the whole table, where a node-based map makes one per
// record on every open and frees them all on every close.
//
// Ids are at most 24 bits (kPdbMaxUniqueId). Running out of memory throws
// std::bad_alloc, as the standard containers do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zov {
namespace handheld {

class IdPlaces {
public:
    // Room for `count` ids without growing.
    void Reserve(size_t count);
    void Clear();
    size_t Size() const { return used_; }

    // Notes `place` for `id` unless `id` has a place already; true when it
    // was noted.
    bool Add(uint32_t id, uint32_t place);
    // Notes `place` for `id`, over any place it had.
    void Set(uint32_t id, uint32_t place);
    // The place noted for `id` (to read or change), or null.
    uint32_t* Find(uint32_t id);
    // Forgets `id` (nothing when it has no place).
    void Remove(uint32_t id);

private:
    // No id is this: ids are at most 24 bits.
    static constexpr uint32_t kFree = 0xFFFFFFFFu;
    struct Slot {
        uint32_t id = kFree;
        uint32_t place = 0;
    };

    size_t Home(uint32_t id) const;
    // The slot of `id`, or the free slot where it would go.
    size_t Probe(uint32_t id) const;
    // A table of `size` slots (a power of two) holding every id.
    void Rehash(size_t size);

    std::vector<Slot> slots_;
    unsigned bits_ = 0;  // the table size's power of two
    size_t used_ = 0;
};

}  // namespace handheld
}  // namespace zov
