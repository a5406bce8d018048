// RunMarker: the mark of a synchronisation in progress beside a desktop
// database file (the file's path with the extension ".RUN"). A run sets it
// before it changes either side and clears it once the handheld, the
// desktop file and the backup are all finished. A marker found at the start
// of a run means that an earlier run stopped between its commits (a killed
// host, a pulled cable, a desktop file that could not be saved), so that
// the handheld's modified flags may already be cleared for changes that
// never reached the desktop file: such a run must compare every record
// against the backup, which still holds the state both sides last agreed
// on, and the marker tells it what the stopped run did to the handheld.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace zov {

// A set of numbers in one sorted array, for the thousands of ids and
// fingerprints a run names: no allocation per number, as a tree's nodes
// would make. An insertion is appended, and what was appended is sorted
// into the rest (duplicates dropped) once, when the set is next read: a
// batch of insertions costs one sort, not a search each.
template <typename Number>
class NumberSet {
public:
    using const_iterator = typename std::vector<Number>::const_iterator;

    NumberSet() = default;
    NumberSet(std::initializer_list<Number> numbers) : numbers_(numbers) {}

    void insert(Number number) {
        // In order, the array stays sorted.
        if (sorted_ == numbers_.size() && (sorted_ == 0 || numbers_.back() < number)) ++sorted_;
        numbers_.push_back(number);
    }
    bool empty() const { return numbers_.empty(); }
    size_t size() const {
        Settle();
        return numbers_.size();
    }
    size_t count(Number number) const {
        Settle();
        return std::binary_search(numbers_.begin(), numbers_.end(), number) ? 1 : 0;
    }
    // Ascending, each number once.
    const_iterator begin() const {
        Settle();
        return numbers_.begin();
    }
    const_iterator end() const {
        Settle();
        return numbers_.end();
    }
    bool operator==(const NumberSet& other) const {
        Settle();
        other.Settle();
        return numbers_ == other.numbers_;
    }
    bool operator!=(const NumberSet& other) const { return !(*this == other); }

private:
    // Sorts what was appended into the sorted part. Reading is what sorts,
    // so that a batch of insertions costs one sort: the array is the set's
    // cache of its own order.
    void Settle() const {
        if (sorted_ == numbers_.size()) return;
        const auto middle = numbers_.begin() + static_cast<std::ptrdiff_t>(sorted_);
        std::sort(middle, numbers_.end());
        std::inplace_merge(numbers_.begin(), middle, numbers_.end());
        numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
        sorted_ = numbers_.size();
    }

    mutable std::vector<Number> numbers_;
    // How many of numbers_, from the first, are sorted and unique.
    mutable size_t sorted_ = 0;
};

// What a run has done that a run recovering from it must know.
struct RunJournal {
    // A desktop version that the run gave the handheld as a new record
    // while the desktop record kept its id for the handheld's version (the
    // two versions of a conflict): the new handheld id, and the desktop
    // record's status when the run saw it.
    struct Copy {
        uint32_t handheldId = 0;
        uint32_t status = 0;
    };

    // The records the run removes from the handheld: a run recovering from
    // this one knows a record missing there for one the handheld deleted,
    // not one it lost.
    NumberSet<uint32_t> removedIds;
    // The archives the run saves: found again even when their category has
    // gone since.
    std::set<std::string> archiveNames;
    // By the desktop record's id.
    std::map<uint32_t, Copy> copies;
    // Fingerprints of the desktop versions the run may write to the
    // handheld (named before its record pass, and again before the
    // handheld is finished): a handheld record that holds one and differs
    // from the backup changed with the run, not on the handheld.
    NumberSet<uint64_t> written;
    // The run went on to finish the handheld, clearing its modified flags:
    // a change they marked may now be known only by its difference from
    // the backup.
    bool handheldFinishing = false;
    // The run saved the desktop file: both sides agree, and only the backup
    // may lag behind them.
    bool desktopSaved = false;
    // The backup lags behind the desktop file that an earlier run saved.
    bool backupBehind = false;

    bool Empty() const {
        return removedIds.empty() && archiveNames.empty() && copies.empty() && written.empty() &&
               !handheldFinishing && !desktopSaved && !backupBehind;
    }
};

class RunMarker {
public:
    // The marker of the desktop file that a DesktopStore made from
    // `fileName` and `folder` reads.
    RunMarker(const Platform& platform, const char* fileName, const char* folder);
    // Keeps a pointer to `platform`: a temporary one would dangle.
    RunMarker(const Platform&&, const char*, const char*) = delete;

    bool IsSet() const;
    // Writes the marker (atomically) with `journal`; 0, or kStoreWriteFailed when it
    // cannot be written.
    int32_t Set(const RunJournal& journal);
    // The same with everything both journals hold, as one journal (a copy
    // of a desktop record that both name is `journal`'s), without making
    // that journal. A mark the marker holds already, as this marker last
    // wrote it, is not written again.
    int32_t Set(const RunJournal& journal, const RunJournal& more);
    // What the marker holds into *journal (nothing when it is not set); 0,
    // or kStoreReadFailed when it is set but cannot be read: a run must not go on and
    // write over what the stopped run named there.
    int32_t Read(RunJournal* journal) const;
    // Removes the marker; 0, or kStoreWriteFailed when it stays.
    int32_t Clear();

    const std::string& Path() const { return path_; }

private:
    const Platform* platform_;
    std::string path_;
    // The text of the mark being made, and of the last one this marker
    // wrote (marked_: the file still holds it, as far as this marker knows).
    std::string text_;
    std::string markedText_;
    bool marked_ = false;
};

}  // namespace zov
