#include "stores/record_id_index.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zov {

namespace {
constexpr size_t kSmallestTable = 16;
}  // namespace

size_t RecordIdIndex::Home(uint32_t id) const {
    // Fibonacci hashing: ids that follow one another spread over the table.
    return static_cast<size_t>((static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> 32) & (table_.size() - 1);
}

const RecordIdIndex::Entry* RecordIdIndex::Find(uint32_t id) const {
    if (table_.empty()) return nullptr;
    const size_t mask = table_.size() - 1;
    for (size_t at = Home(id);; at = (at + 1) & mask) {
        const Entry& entry = table_[at];
        if (!entry.used) return nullptr;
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
    for (Entry& entry : table) {
        if (!entry.used) continue;
        size_t at = Home(entry.id);
        while (table_[at].used) at = (at + 1) & mask;
        table_[at] = std::move(entry);
    }
    return true;
}

bool RecordIdIndex::Add(uint32_t id, uint32_t slot) {
    if (Entry* found = Find(id)) {
        if (slot == found->first) return true;
        try {
            if (slot < found->first) {
                found->more.insert(found->more.begin(), found->first);
                found->first = slot;
                return true;
            }
            auto place = std::lower_bound(found->more.begin(), found->more.end(), slot);
            if (place == found->more.end() || *place != slot) found->more.insert(place, slot);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    if (2 * (used_ + 1) > table_.size() && !Rehash(std::max(kSmallestTable, 2 * table_.size()))) return false;
    const size_t mask = table_.size() - 1;
    size_t at = Home(id);
    while (table_[at].used) at = (at + 1) & mask;
    Entry& entry = table_[at];
    entry.used = true;
    entry.id = id;
    entry.first = slot;
    entry.more.clear();
    ++used_;
    return true;
}

void RecordIdIndex::Erase(size_t at) {
    const size_t mask = table_.size() - 1;
    table_[at] = Entry();
    --used_;
    // An entry after the gap moves into it unless its home lies cyclically
    // after the gap and up to the entry itself (then it is reachable still).
    for (size_t next = (at + 1) & mask; table_[next].used; next = (next + 1) & mask) {
        const size_t home = Home(table_[next].id);
        const bool reachable = at <= next ? (at < home && home <= next) : (at < home || home <= next);
        if (reachable) continue;
        table_[at] = std::move(table_[next]);
        table_[next] = Entry();
        at = next;
    }
}

void RecordIdIndex::Remove(uint32_t id, uint32_t slot) {
    Entry* found = Find(id);
    if (!found) return;
    if (slot == found->first) {
        if (found->more.empty()) {
            Erase(static_cast<size_t>(found - table_.data()));
            return;
        }
        found->first = found->more.front();
        found->more.erase(found->more.begin());
        return;
    }
    auto place = std::lower_bound(found->more.begin(), found->more.end(), slot);
    if (place != found->more.end() && *place == slot) found->more.erase(place);
}

int32_t RecordIdIndex::First(uint32_t id) const {
    const Entry* found = Find(id);
    return found ? static_cast<int32_t>(found->first) : -1;
}

int32_t RecordIdIndex::NextAfter(uint32_t id, uint32_t slot) const {
    const Entry* found = Find(id);
    if (!found) return -1;
    if (found->first > slot) return static_cast<int32_t>(found->first);
    auto next = std::upper_bound(found->more.begin(), found->more.end(), slot);
    return next == found->more.end() ? -1 : static_cast<int32_t>(*next);
}

void RecordIdIndex::Clear() {
    // The table stays, for the ids a rebuild notes again.
    if (used_ > 0)
        for (Entry& entry : table_)
            if (entry.used) entry = Entry();
    used_ = 0;
}

bool RecordIdIndex::Reserve(size_t count) {
    size_t size = kSmallestTable;
    while (size < 2 * count) size *= 2;
    return size <= table_.size() || Rehash(size);
}

}  // namespace zov
