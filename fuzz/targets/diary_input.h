// The diary that the report and chart targets build from their input, and
// what every reader of it must find.
//
// Input layout: byte 0 holds flags (bit 0: the diary has a profile block;
// bits 1 to 7, when not all zero, the index plus one of a record that the
// handheld cannot deliver); then chunks, each a 16-bit big-endian length
// and that many bytes (the last one cut at the end of the input). With the
// flag the first chunk is the application-information block; every other
// chunk is one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "handheld/pdb_file.h"
#include "platform/sync_manager.h"
#include "tests/report_reference.h"
#include "tests/test_support.h"

namespace zov {
namespace fuzz {

struct DiaryInput {
    handheld::PdbFile diary;
    uint32_t unreadableIndex = 0;  // index + 1 of the record the handheld cannot deliver; 0: none

    // What a reader must find: every record read up to the first one too
    // large to read or made unreadable (when there is none, allReadable),
    // the days with food (not the two days the diet search never writes)
    // and the weight readings before it; and whether a text could hold a
    // line end.
    bool allReadable = true;
    bool lineEndInText = false;
    std::set<uint32_t> foodDays;
    size_t weights = 0;
};

// The diary of a non-empty input.
DiaryInput ReadDiaryInput(const uint8_t* data, size_t size);

// The diary on an in-memory handheld, and the Sync Manager a reader goes
// through: the handheld, or the decorator that fails the unreadable record.
class DiaryOnHandheld {
public:
    explicit DiaryOnHandheld(const DiaryInput& input);
    // "" when the diary is on the handheld, else why not.
    const std::string& error() const { return error_; }
    SyncManager* manager() { return manager_; }

    test::MemoryHandheldTest env;

private:
    test::UnreadableRecord unreadable_;
    SyncManager* manager_;
    std::string error_;
};

// How often `what` stands in `text`.
size_t CountOf(const std::string& text, const std::string& what);

}  // namespace fuzz
}  // namespace zov
