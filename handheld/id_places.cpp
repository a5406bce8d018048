// Linear probing with removal by moving the later slots of a probe run
// back, so that no tombstones pile up over a long session of writes and
// deletions.
#include "handheld/id_places.h"

#include <utility>

namespace zov {
namespace handheld {

namespace {

constexpr size_t kSmallestTable = 16;

// The smallest power of two that holds `count` ids at most half full.
size_t TableSizeFor(size_t count) {
    size_t size = kSmallestTable;
    while (size / 2 < count) size *= 2;
    return size;
}

}  // namespace

void IdPlaces::Reserve(size_t count) {
    if (TableSizeFor(count) > slots_.size()) Rehash(TableSizeFor(count));
}

void IdPlaces::Clear() {
    for (Slot& slot : slots_) slot = Slot();
    used_ = 0;
}

size_t IdPlaces::Home(uint32_t id) const {
    // Ids mostly follow one another and are mostly looked up in that order:
    // their low bits keep neighbours in neighbouring slots, in cache, and
    // the high bits folded in part ids that differ only there.
    return static_cast<size_t>(id ^ (id >> bits_)) & (slots_.size() - 1);
}

size_t IdPlaces::Probe(uint32_t id) const {
    const size_t mask = slots_.size() - 1;
    size_t at = Home(id);
    while (slots_[at].id != kFree && slots_[at].id != id) at = (at + 1) & mask;
    return at;
}

bool IdPlaces::Add(uint32_t id, uint32_t place) {
    Reserve(used_ + 1);
    Slot& slot = slots_[Probe(id)];
    if (slot.id == id) return false;
    slot.id = id;
    slot.place = place;
    ++used_;
    return true;
}

void IdPlaces::Set(uint32_t id, uint32_t place) {
    if (uint32_t* noted = Find(id)) *noted = place;
    else Add(id, place);
}

uint32_t* IdPlaces::Find(uint32_t id) {
    if (slots_.empty()) return nullptr;
    Slot& slot = slots_[Probe(id)];
    return slot.id == id ? &slot.place : nullptr;
}

void IdPlaces::Remove(uint32_t id) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t hole = Probe(id);
    if (slots_[hole].id != id) return;
    // Move back each later slot of the run whose home does not lie
    // cyclically in (hole, at]: it would not be found past the hole.
    for (size_t at = (hole + 1) & mask; slots_[at].id != kFree; at = (at + 1) & mask) {
        const size_t home = Home(slots_[at].id);
        const bool reachable = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (reachable) continue;
        slots_[hole] = slots_[at];
        hole = at;
    }
    slots_[hole] = Slot();
    --used_;
}

void IdPlaces::Rehash(size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    bits_ = 0;
    for (size_t n = size; n > 1; n /= 2) ++bits_;
    const size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (slot.id == kFree) continue;
        size_t at = Home(slot.id);
        while (slots_[at].id != kFree) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

}  // namespace handheld
}  // namespace zov
