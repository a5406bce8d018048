// IdTable: a value for each 32-bit record id, in one open-addressing table
// with linear probing, kept at most half full, its size a power of two. A
// store or a database holds a record for each id, and a node-based map
// would make an allocation for every one of them.
//
// Ids come mostly in runs (a handheld numbers its records one after
// another) and are mostly looked up in that order: sixteen consecutive ids
// go to sixteen neighbouring entries, so that such a pass walks the table
// instead of jumping over it, and the groups spread over the table by
// Fibonacci hashing. A removal moves the later entries of its probe run
// back, so that no tombstones pile up.
//
// Operations that need memory report it: Insert gives null and Reserve
// false when memory ran out, and the table is then as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace zov {

template <typename Value>
class IdTable {
public:
    size_t Size() const { return used_; }

    // The value of `id`, or null.
    Value* Find(uint32_t id) { return const_cast<Value*>(static_cast<const IdTable*>(this)->Find(id)); }
    const Value* Find(uint32_t id) const {
        if (entries_.empty()) return nullptr;
        const size_t mask = entries_.size() - 1;
        for (size_t at = Home(id);; at = (at + 1) & mask) {
            const Entry& entry = entries_[at];
            if (!entry.used) return nullptr;
            if (entry.id == id) return &entry.value;
        }
    }

    // The value of `id`, given `value` when the id is new (*added, when
    // given, tells which); null when memory ran out.
    Value* Insert(uint32_t id, const Value& value, bool* added = nullptr) {
        if (added) *added = false;
        if (Value* found = Find(id)) return found;
        if (!Reserve(used_ + 1)) return nullptr;
        const size_t mask = entries_.size() - 1;
        size_t at = Home(id);
        while (entries_[at].used) at = (at + 1) & mask;
        entries_[at] = Entry{id, true, value};
        ++used_;
        if (added) *added = true;
        return &entries_[at].value;
    }

    // Forgets `id` (nothing when it has no value).
    void Remove(uint32_t id) {
        if (entries_.empty()) return;
        const size_t mask = entries_.size() - 1;
        size_t hole = Home(id);
        while (entries_[hole].used && entries_[hole].id != id) hole = (hole + 1) & mask;
        if (!entries_[hole].used) return;
        // Each later entry of the run whose home does not lie cyclically in
        // (hole, at] would not be found past the hole: it moves into it.
        for (size_t at = (hole + 1) & mask; entries_[at].used; at = (at + 1) & mask) {
            const size_t home = Home(entries_[at].id);
            const bool reachable = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
            if (reachable) continue;
            entries_[hole] = std::move(entries_[at]);
            hole = at;
        }
        entries_[hole] = Entry();
        --used_;
    }

    // Room for `count` ids without growing; false when memory ran out.
    bool Reserve(size_t count) {
        if (count <= entries_.size() / 2) return true;
        size_t size = kSmallestTable;
        while (size / 2 < count) size *= 2;
        return size <= entries_.size() || Rehash(size);
    }

    // Forgets every id; the table keeps its size, for the ids noted again.
    void Clear() {
        if (used_ > 0)
            for (Entry& entry : entries_) entry = Entry();
        used_ = 0;
    }

private:
    struct Entry {
        uint32_t id = 0;
        bool used = false;
        Value value{};
    };
    static constexpr size_t kSmallestTable = 16;

    size_t Home(uint32_t id) const {
        const uint64_t group = (static_cast<uint64_t>(id >> 4) * 0x9E3779B97F4A7C15ull) >> 32;
        return static_cast<size_t>((group << 4) | (id & 15)) & (entries_.size() - 1);
    }

    // A table of `size` entries (a power of two) holding every id.
    bool Rehash(size_t size) {
        std::vector<Entry> entries;
        try {
            entries.resize(size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        entries.swap(entries_);
        const size_t mask = size - 1;
        for (Entry& entry : entries) {
            if (!entry.used) continue;
            size_t at = Home(entry.id);
            while (entries_[at].used) at = (at + 1) & mask;
            entries_[at] = std::move(entry);
        }
        return true;
    }

    std::vector<Entry> entries_;
    size_t used_ = 0;
};

}  // namespace zov
