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

#include "platform/id_table.h"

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
    // An id's slots: the lowest inline (the common case of a unique id
    // needs no allocation at all), any further ones ascending in a list of
    // their own.
    struct Slots {
        uint32_t first = 0;
        uint32_t more = kNoMore;  // the list of further slots, or kNoMore
    };
    static constexpr uint32_t kNoMore = UINT32_MAX;

    // The further slots of `slots`, made when it has none yet; null when
    // memory ran out.
    std::vector<uint32_t>* MoreOf(Slots& slots);
    // Gives the list back for reuse.
    void DropMore(Slots& slots);

    IdTable<Slots> ids_;
    // The lists of further slots, by Slots::more; emptied ones are reused.
    std::vector<std::vector<uint32_t>> more_;
    std::vector<uint32_t> freeMore_;
};

}  // namespace zov
