#include "stores/record_id_index.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zov {

std::vector<uint32_t>* RecordIdIndex::MoreOf(Slots& slots) {
    if (slots.more != kNoMore) return &more_[slots.more];
    if (!freeMore_.empty()) {
        slots.more = freeMore_.back();
        freeMore_.pop_back();
        return &more_[slots.more];
    }
    try {
        more_.emplace_back();
        // Room on the free list for every list, so that giving one back
        // never needs memory.
        if (freeMore_.capacity() < more_.size()) freeMore_.reserve(2 * more_.size());
    } catch (const std::bad_alloc&) {
        if (more_.size() > freeMore_.capacity()) more_.pop_back();
        return nullptr;
    }
    slots.more = static_cast<uint32_t>(more_.size() - 1);
    return &more_[slots.more];
}

void RecordIdIndex::DropMore(Slots& slots) {
    if (slots.more == kNoMore) return;
    more_[slots.more].clear();
    freeMore_.push_back(slots.more);  // room was made with the list
    slots.more = kNoMore;
}

bool RecordIdIndex::Add(uint32_t id, uint32_t slot) {
    bool added = false;
    Slots* found = ids_.Insert(id, Slots{slot, kNoMore}, &added);
    if (!found) return false;
    if (added || slot == found->first) return true;
    try {
        std::vector<uint32_t>* more = MoreOf(*found);
        if (!more) return false;
        if (slot < found->first) {
            more->insert(more->begin(), found->first);
            found->first = slot;
            return true;
        }
        auto place = std::lower_bound(more->begin(), more->end(), slot);
        if (place == more->end() || *place != slot) more->insert(place, slot);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void RecordIdIndex::Remove(uint32_t id, uint32_t slot) {
    Slots* found = ids_.Find(id);
    if (!found) return;
    std::vector<uint32_t>* more = found->more == kNoMore ? nullptr : &more_[found->more];
    if (slot == found->first) {
        if (!more || more->empty()) {
            DropMore(*found);
            ids_.Remove(id);
            return;
        }
        found->first = more->front();
        more->erase(more->begin());
        if (more->empty()) DropMore(*found);
        return;
    }
    if (!more) return;
    auto place = std::lower_bound(more->begin(), more->end(), slot);
    if (place != more->end() && *place == slot) more->erase(place);
    if (more->empty()) DropMore(*found);
}

int32_t RecordIdIndex::First(uint32_t id) const {
    const Slots* found = ids_.Find(id);
    return found ? static_cast<int32_t>(found->first) : -1;
}

int32_t RecordIdIndex::NextAfter(uint32_t id, uint32_t slot) const {
    const Slots* found = ids_.Find(id);
    if (!found) return -1;
    if (found->first > slot) return static_cast<int32_t>(found->first);
    if (found->more == kNoMore) return -1;
    const std::vector<uint32_t>& more = more_[found->more];
    auto next = std::upper_bound(more.begin(), more.end(), slot);
    return next == more.end() ? -1 : static_cast<int32_t>(*next);
}

void RecordIdIndex::Clear() {
    ids_.Clear();
    more_.clear();
    freeMore_.clear();
}

bool RecordIdIndex::Reserve(size_t count) { return ids_.Reserve(count); }

}  // namespace zov
