// EmptySlots: which slots of a record array below its used length are
// empty, and the lowest of them, as one bit a slot. A store whose slots
// follow the handheld's indexes leaves long runs of them empty (a fast
// synchronisation caches only the changed records), and a tree node for
// each would cost more than the records read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zov {

class EmptySlots {
public:
    // Notes `slot` empty. False when memory ran out (nothing changes).
    bool Insert(uint32_t slot);
    // Notes `slot` filled (nothing when it was not noted empty).
    void Erase(uint32_t slot);
    bool Empty() const { return count_ == 0; }
    // The lowest empty slot; only when !Empty().
    uint32_t Lowest() const;
    void Clear();

private:
    std::vector<uint64_t> words_;
    size_t count_ = 0;
    // No word before this one has a bit set.
    mutable size_t firstWord_ = 0;
};

}  // namespace zov
