#include "stores/record_id_index.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zov {

namespace {
constexpr size_t kSmallestTable = 16;
}  // namespace

size_t RecordIdIndex::Home(uint32_t id) const {
    // Ids come mostly in runs (a handheld numbers its records one after
    // another), and the stores look them up in that order. Sixteen
    // consecutive ids go to sixteen neighbouring entries, so that such a
    // pass walks the table instead of jumping over it; the groups spread
    // over the table by Fibonacci hashing.
    const uint64_t group = (static_cast<uint64_t>(id >> 4) * 0x9E3779B97F4A7C15ull) >> 32;
    return static_cast<size_t>((group << 4) | (id & 15)) & (table_.size() - 1);
}

const RecordIdIndex::Entry* RecordIdIndex::Find(uint32_t id) const {
    if (table_.empty()) return nullptr;
    const size_t mask = table_.size() - 1;
    for (size_t at = Home(id);; at = (at + 1) & mask) {
        const Entry& entry = table_[at];
        if (!entry.used()) return nullptr;
        if (entry.id == id) return &entry;
    }
}

RecordIdIndex::Entry* RecordIdIndex::Find(uint32_t id) {
    return const_cast<Entry*>(static_cast<const RecordIdIndex*>(this)->Find(id));
}

bool RecordIdIndex::Rehash(size_t size) {
    std::vector<Entry> table;
    try {
        table.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::swap(table, table_);
    const size_t mask = size - 1;
    for (const Entry& entry : table) {
        if (!entry.used()) continue;
        size_t at = Home(entry.id);
        while (table_[at].used()) at = (at + 1) & mask;
        table_[at] = entry;
    }
    return true;
}

std::vector<uint32_t>* RecordIdIndex::MoreOf(Entry& entry) {
    if (entry.more != kNoMore) return &more_[entry.more];
    if (!freeMore_.empty()) {
        entry.more = freeMore_.back();
        freeMore_.pop_back();
        return &more_[entry.more];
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
    entry.more = static_cast<uint32_t>(more_.size() - 1);
    return &more_[entry.more];
}

void RecordIdIndex::DropMore(Entry& entry) {
    if (entry.more == kNoMore) return;
    more_[entry.more].clear();
    freeMore_.push_back(entry.more);  // room was made with the list
    entry.more = kNoMore;
}

bool RecordIdIndex::Add(uint32_t id, uint32_t slot) {
    if (Entry* found = Find(id)) {
        if (slot == found->first) return true;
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
    if (2 * (used_ + 1) > table_.size() && !Rehash(std::max(kSmallestTable, 2 * table_.size()))) return false;
    const size_t mask = table_.size() - 1;
    size_t at = Home(id);
    while (table_[at].used()) at = (at + 1) & mask;
    Entry& entry = table_[at];
    entry.id = id;
    entry.first = slot;
    entry.more = kNoMore;
    ++used_;
    return true;
}

void RecordIdIndex::Erase(size_t at) {
    const size_t mask = table_.size() - 1;
    DropMore(table_[at]);
    table_[at] = Entry();
    --used_;
    // An entry after the gap moves into it unless its home lies cyclically
    // after the gap and up to the entry itself (then it is reachable still).
    for (size_t next = (at + 1) & mask; table_[next].used(); next = (next + 1) & mask) {
        const size_t home = Home(table_[next].id);
        const bool reachable = at <= next ? (at < home && home <= next) : (at < home || home <= next);
        if (reachable) continue;
        table_[at] = table_[next];
        table_[next] = Entry();
        at = next;
    }
}

void RecordIdIndex::Remove(uint32_t id, uint32_t slot) {
    Entry* found = Find(id);
    if (!found) return;
    std::vector<uint32_t>* more = found->more == kNoMore ? nullptr : &more_[found->more];
    if (slot == found->first) {
        if (!more || more->empty()) {
            Erase(static_cast<size_t>(found - table_.data()));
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
    const Entry* found = Find(id);
    return found ? static_cast<int32_t>(found->first) : -1;
}

int32_t RecordIdIndex::NextAfter(uint32_t id, uint32_t slot) const {
    const Entry* found = Find(id);
    if (!found) return -1;
    if (found->first > slot) return static_cast<int32_t>(found->first);
    if (found->more == kNoMore) return -1;
    const std::vector<uint32_t>& more = more_[found->more];
    auto next = std::upper_bound(more.begin(), more.end(), slot);
    return next == more.end() ? -1 : static_cast<int32_t>(*next);
}

void RecordIdIndex::Clear() {
    // The table stays, for the ids a rebuild notes again.
    if (used_ > 0)
        for (Entry& entry : table_) entry = Entry();
    used_ = 0;
    more_.clear();
    freeMore_.clear();
}

bool RecordIdIndex::Reserve(size_t count) {
    size_t size = kSmallestTable;
    while (size < 2 * count) size *= 2;
    return size <= table_.size() || Rehash(size);
}

}  // namespace zov
