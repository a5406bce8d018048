// A reference model of the mirror synchronizer, as its user understands it,
// and histories of edits and runs checked against it. A history keeps one
// or two memo-like databases on the in-memory simulated handheld and their
// desktop files in step, with edits on both sides between runs (as the
// device and a desktop application make them), count-down faults and runs
// cut off half-way. After every run the files are judged:
//
//   agreement      a successful run leaves both sides holding the same live
//                  records (id, data, category, private);
//   no loss        every version the user kept is live on both sides;
//   archives       no (id, data) twice across the archive files, and every
//                  version the user asked to archive is in exactly one;
//   whole files    every database file still loads after a failed run;
//   no mixing      no record of one database in another's files;
//   no resurrection a version the rules discarded is not live again (an
//                  extra copy after an interrupted run is counted, not
//                  failed).
//
// Every record's data is unique ("A:r7 v12": database prefix, record,
// version), so each version can be traced through every file.
//
// Scripted histories (the named regression cases) and random ones (the
// test's seeds, the fuzz target's bytes) drive the same operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_files.h"

namespace zov::test {

// Where a random history's choices come from.
class Choices {
public:
    virtual ~Choices() = default;
    // A number below `n` (0 when n is 0).
    virtual uint32_t Below(uint32_t n) = 0;
    bool Percent(uint32_t percent) { return Below(100) < percent; }
};

// A seeded generator: the same seed gives the same history.
class SeededChoices : public Choices {
public:
    explicit SeededChoices(uint64_t seed) : state_(seed) {}
    uint32_t Below(uint32_t n) override;

private:
    uint64_t state_;
};

// Choices read from bytes (a fuzzer's input), one or two per choice; 0 once
// they run out, which ends the history soon.
class ByteChoices : public Choices {
public:
    ByteChoices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint32_t Below(uint32_t n) override;

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

enum class MirrorSide { kHandheld, kDesktop };

// How a desktop application marks an archive request.
enum class DesktopArchive {
    kArchived,         // the archived attribute alone
    kArchivedDeleted,  // archived and deleted
};

// A fault for one run. A count-down fault fails the `at`th handheld call,
// or the `at`th file operation of kind `operation`, once or from then on; a
// cut-off fails every handheld call and file operation from the `at`th
// handheld call, or the `at`th file operation of any kind, on. A power cut
// is a cut-off at the `at`th file operation (syncs counted) after which
// the folders keep only what was synced.
struct MirrorFault {
    enum Kind { kNone, kHandheldCall, kFileCall, kCutOffAtHandheldCall, kCutOffAtFileCall, kPowerCutAtFileCall };
    Kind kind = kNone;
    int at = 0;
    bool fromThenOn = false;
    FileOperation operation = FileOperation::kWrite;
};

// Counts over many histories.
struct MirrorTotals {
    long histories = 0;
    long runs = 0;
    long successfulRuns = 0;
    long failedRuns = 0;
    long cutOffRuns = 0;
    // Versions a successful run kept once more (or again) after an
    // interrupted one: allowed, counted.
    long extraCopies = 0;
    void Add(const MirrorTotals& other);
};

class MirrorWorld;

class MirrorHistory {
public:
    // `databases` (1 or 2) memo databases, each with its own desktop folder
    // and content prefix; `label` heads every failure report (the seed).
    explicit MirrorHistory(int databases = 1, std::string label = "");
    ~MirrorHistory();
    MirrorHistory(const MirrorHistory&) = delete;
    MirrorHistory& operator=(const MirrorHistory&) = delete;

    // The database's handheld file with `records` new records (r1, r2, ...
    // in the categories 0 to 2, every third private), then its first
    // synchronisation. False when that run failed a check.
    bool Start(int db, int records);

    // Edits, as the device or a desktop application makes them. Each gives
    // false, and changes nothing, when the record is not (or no longer)
    // live on that side as the model knows it. Records are named by
    // number (r1 is 1).
    //
    // A new record: its number, or 0. A desktop record gets id 0, or with
    // `freshDesktopId` an id of its own.
    int Add(int db, MirrorSide side, bool freshDesktopId = false);
    bool Edit(int db, MirrorSide side, int record);
    // The same record edited on both sides, to one new content or to two.
    bool EditBoth(int db, int record, bool sameContent);
    bool Delete(int db, MirrorSide side, int record);
    bool Archive(int db, MirrorSide side, int record, DesktopArchive mark = DesktopArchive::kArchived);
    // A new desktop record, archived before any synchronisation.
    int AddArchived(int db);
    bool TogglePrivate(int db, MirrorSide side, int record);
    bool Move(int db, MirrorSide side, int record, int category);
    // Categories: a new one, a new name for `index`, or `index` deleted (its
    // records moved to Unfiled and marked changed).
    bool AddCategory(int db, MirrorSide side);
    bool RenameCategory(int db, MirrorSide side, int index);
    bool DeleteCategory(int db, MirrorSide side, int index);
    // The desktop file removed: the next fast or slow run is a first one.
    void RemoveDesktopFile(int db);

    // One run of the database, then the checks. False once a check failed
    // (in this run or before: a history stops at its first failure).
    bool Sync(int db, int32_t syncType, const MirrorFault& fault = {});

    // Random edits on both sides of a database.
    void RandomEdits(int db, Choices& choices);
    // A random run (type, fault) of the database.
    bool RandomSync(int db, Choices& choices);

    bool Failed() const;
    // The failure (when a check failed), the history so far and the files,
    // compactly.
    std::string Report() const;
    const MirrorTotals& Totals() const;

private:
    std::unique_ptr<MirrorWorld> world_;
};

// One random history from `choices`: one or two databases, a first
// synchronisation, then 2 to 10 runs with edits between them. "" when every
// check held, else the report; the counts go into `totals`.
std::string RunRandomHistory(Choices& choices, const std::string& label, MirrorTotals* totals);

}  // namespace zov::test
