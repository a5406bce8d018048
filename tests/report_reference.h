// The report's record sections in their day-by-day form, kept as the
// reference the report is compared with byte for byte: every record read
// again for every pass (a search and a print pass per diet day, a final
// search, one exercise and one weight pass), with constant memory. Too slow
// for a diary of years (its time grows with days times records), it is the
// plain statement of what the sections hold.
//
// Beside it, what the tests and the report's fuzz target compare with it:
// one report run with either form of the sections, and a decorator that
// makes one record unreadable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sync_manager_wrapper.h"
#include "report/report_sections.h"
#include "tests/test_support.h"

namespace zov::test {

// A RecordSectionsWriter (report/report_sections.h); always true.
bool WriteDayByDaySections(const DiarySource& diary, HotSyncLog* log, TextFile& report);

// Every read of the record at one index fails with 0x4005 (a record the
// handheld cannot deliver); everything else goes to the target.
class UnreadableRecord : public SyncManagerWrapper {
public:
    UnreadableRecord(SyncManager* target, uint32_t index) : SyncManagerWrapper(target), index_(index) {}
    int32_t ReadRecordByIndex(RecordDescriptor* record) override;

private:
    uint32_t index_;
};

// What a report run needs of a fixture, the folder one or the in-memory
// one: the platform with the handheld and its log, the settings of a run
// with the desktop folder, and the file layer that holds the report file
// (past any fault decorator, so that reading it back meets no fault).
struct ReportFixture {
    ReportFixture(HandheldTest& env);
    ReportFixture(MemoryHandheldTest& env);

    Platform platform;
    handheld::SimLog* log;
    SyncSettings settings;
    FileSystem* reportFiles;
};

// What one report run left: the writer's result, the report file (when
// there is one) and the log.
struct ReportOutcome {
    int32_t result = 0;
    bool exists = false;
    std::string report;
    std::vector<handheld::SimLogEntry> log;
};

// Runs the report writer once with `sections` over `manager` (the
// handheld, or a decorator around it) through a record read cache, as a run
// does, into env's desktop folder, from an empty log and no report file.
ReportOutcome RunReport(const ReportFixture& env, SyncManager* manager, RecordSectionsWriter sections);

// "" when the two runs left the same file, byte for byte, and the same log;
// else what differs.
std::string CompareOutcomes(const ReportOutcome& report, const ReportOutcome& reference);

// The report of the diary on env's handheld with the report's own sections
// and with the day-by-day reference, over `manager` (null: the handheld).
// "" when both left the same file, byte for byte, and the same log; else
// what differs.
std::string CompareWithDayByDay(const ReportFixture& env, SyncManager* manager = nullptr);

}  // namespace zov::test
