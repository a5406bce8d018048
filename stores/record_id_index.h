// RecordIdIndex: which slots of a record array hold a record with a given
// record id, so that a lookup by id costs a hash probe instead of a walk of
// the array. Ids are usually unique; a store may still hold several records
// with one id (records that have none yet, or a file written by other
// means), so each id keeps all its slots in ascending order and a lookup
// answers the lowest, as the walk would.
//
// The index only mirrors what the array tells it; RecordArray keeps the two
// in step. Operations that need memory report false when it ran out; the
// index is then incomplete and the array stops trusting it (see
// RecordArray).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zov {

class RecordIdIndex {
public:
    // Notes that `slot` holds a record with `id`. False when memory ran out.
    bool Add(uint32_t id, uint32_t slot);
    // Forgets that `slot` holds a record with `id` (nothing when it was not
    // noted).
    void Remove(uint32_t id, uint32_t slot);
    // The lowest slot noted for `id`, or -1.
    int32_t First(uint32_t id) const;
    // The lowest slot noted for `id` above `slot`, or -1.
    int32_t NextAfter(uint32_t id, uint32_t slot) const;
    void Clear();
    // Room for `count` ids without rehashing. False when memory ran out.
    bool Reserve(size_t count);

private:
    // One id and its slots: the lowest inline (the common case of a unique
    // id needs no allocation at all), any further ones ascending in a list
    // of their own. Twelve bytes, so that a table for every record of a
    // large store stays small enough for the caches.
    struct Entry {
        uint32_t id = 0;
        uint32_t first = kUnused;
        uint32_t more = kNoMore;  // the list of further slots, or kNoMore
        bool used() const { return first != kUnused; }
    };
    static constexpr uint32_t kUnused = UINT32_MAX;
    static constexpr uint32_t kNoMore = UINT32_MAX;

    // An open-addressing table with linear probing, kept at most half full,
    // its size a power of two: no allocation per id, as a node-based map
    // would make for every record of a store.
    size_t Home(uint32_t id) const;
    // The entry of `id`, or null.
    const Entry* Find(uint32_t id) const;
    Entry* Find(uint32_t id);
    // A table of `size` entries (a power of two) holding every id.
    bool Rehash(size_t size);
    // Empties the entry at `at` and moves later entries of its probe run
    // back, so that every id stays reachable from its home.
    void Erase(size_t at);
    // The further slots of `entry`, made when it has none yet; null when
    // memory ran out.
    std::vector<uint32_t>* MoreOf(Entry& entry);
    // Gives the entry's list back for reuse.
    void DropMore(Entry& entry);

    std::vector<Entry> table_;
    size_t used_ = 0;
    // The lists of further slots, by Entry::more; emptied ones are reused.
    std::vector<std::vector<uint32_t>> more_;
    std::vector<uint32_t> freeMore_;
};

}  // namespace zov
