// ReportWriter: the "Copy report to Desktop." action.
//
// Reads the handheld diary ZOVDietDb and writes ZOVDiet.csv into the user's
// folder: the profile, goal weight and target blocks, one diet section per
// day in ascending order of day, the exercise sections by runs of the same
// day in record order, and one weight section per weight record. Failures
// go to the HotSync log (activity 22).
//
// The report is written whole or not at all: into a temporary file in the
// user's folder, which replaces ZOVDiet.csv only when it was written and
// closed without error. A write that fails leaves the previous report as it
// was and logs "ZOVDiet: Cannot write file '%s'.". A record that cannot be
// read still gives a report, of the sections before it.
#pragma once

#include <cstdint>

#include "platform/host_records.h"
#include "platform/platform.h"
#include "report/diary_reader.h"
#include "report/diet_layouts.h"
#include "report/report_sections.h"

namespace zov {

// The report's file in the user's folder.
constexpr const char kReportFileName[] = "ZOVDiet.csv";

class TextFile;

class ReportWriter {
public:
    // The platform's Sync Manager reads the diary (a run hands in its read
    // cache there), its files take the report and its log the failures. The
    // writer keeps a copy of `platform`; the services must outlive it.
    // `sections` writes the diet, exercise and weight sections (another
    // writer of the same sections can be handed in to compare the two).
    explicit ReportWriter(const Platform& platform, RecordSectionsWriter sections = WriteRecordSections);

    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Writes ZOVDiet.csv into the settings' userFolder from the handheld
    // diary. Always 1; without a handheld or a diary nothing is done.
    int32_t CopyReportToDesktop(const SyncSettings& settings);

private:
    // The profile blocks and the record sections into `report`, from the
    // open diary. False when memory ran out for the sections; a write the
    // file refused fails its commit. Either way the report must not replace
    // the previous one.
    bool WriteReport(SyncManager& manager, uint8_t handle, TextFile& report);
    // "ZOVDiet: Cannot write file '%s'." (string 8010) for `path`.
    void LogCannotWrite(const char* path);

    Platform platform_;
    RecordSectionsWriter sections_;
    // The diary's application-information block and one diary record at a
    // time.
    uint8_t profileArea[profile_layout::kSize];
    uint8_t recordArea[kRecordAreaSize];
};

}  // namespace zov
