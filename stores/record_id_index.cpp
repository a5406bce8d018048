#include "stores/record_id_index.h"

#include <algorithm>
#include <new>

namespace zov {

bool RecordIdIndex::Add(uint32_t id, uint32_t slot) {
    try {
        auto found = slotsById_.find(id);
        if (found == slotsById_.end()) {
            slotsById_.emplace(id, Slots{slot, {}});
            return true;
        }
        Slots& slots = found->second;
        if (slot == slots.first) return true;
        if (slot < slots.first) {
            slots.more.insert(slots.more.begin(), slots.first);
            slots.first = slot;
            return true;
        }
        auto place = std::lower_bound(slots.more.begin(), slots.more.end(), slot);
        if (place == slots.more.end() || *place != slot) slots.more.insert(place, slot);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void RecordIdIndex::Remove(uint32_t id, uint32_t slot) {
    auto found = slotsById_.find(id);
    if (found == slotsById_.end()) return;
    Slots& slots = found->second;
    if (slot == slots.first) {
        if (slots.more.empty()) {
            slotsById_.erase(found);
            return;
        }
        slots.first = slots.more.front();
        slots.more.erase(slots.more.begin());
        return;
    }
    auto place = std::lower_bound(slots.more.begin(), slots.more.end(), slot);
    if (place != slots.more.end() && *place == slot) slots.more.erase(place);
}

int32_t RecordIdIndex::First(uint32_t id) const {
    auto found = slotsById_.find(id);
    return found == slotsById_.end() ? -1 : static_cast<int32_t>(found->second.first);
}

int32_t RecordIdIndex::NextAfter(uint32_t id, uint32_t slot) const {
    auto found = slotsById_.find(id);
    if (found == slotsById_.end()) return -1;
    const Slots& slots = found->second;
    if (slots.first > slot) return static_cast<int32_t>(slots.first);
    auto next = std::upper_bound(slots.more.begin(), slots.more.end(), slot);
    return next == slots.more.end() ? -1 : static_cast<int32_t>(*next);
}

void RecordIdIndex::Clear() { slotsById_.clear(); }

bool RecordIdIndex::Reserve(size_t count) {
    try {
        slotsById_.reserve(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace zov
