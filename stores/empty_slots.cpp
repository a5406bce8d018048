#include "stores/empty_slots.h"

#include <new>

namespace zov {

namespace {

uint64_t Bit(uint32_t slot) { return uint64_t{1} << (slot % 64); }

// The lowest set bit of a word that has one.
uint32_t LowestBit(uint64_t word) {
    uint32_t at = 0;
    while ((word & 1) == 0) {
        word >>= 1;
        ++at;
    }
    return at;
}

}  // namespace

bool EmptySlots::Insert(uint32_t slot) {
    const size_t word = slot / 64;
    if (word >= words_.size()) {
        try {
            words_.resize(word + 1, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if ((words_[word] & Bit(slot)) == 0) {
        words_[word] |= Bit(slot);
        ++count_;
        if (word < firstWord_) firstWord_ = word;
    }
    return true;
}

void EmptySlots::Erase(uint32_t slot) {
    const size_t word = slot / 64;
    if (word >= words_.size() || (words_[word] & Bit(slot)) == 0) return;
    words_[word] &= ~Bit(slot);
    --count_;
}

uint32_t EmptySlots::Lowest() const {
    while (words_[firstWord_] == 0) ++firstWord_;
    return static_cast<uint32_t>(firstWord_ * 64) + LowestBit(words_[firstWord_]);
}

void EmptySlots::Clear() {
    words_.clear();
    count_ = 0;
    firstWord_ = 0;
}

}  // namespace zov
