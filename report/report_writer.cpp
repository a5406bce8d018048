// The report writer (report/report_writer.h).
//
// The record sections come from one pass over the diary that reads each
// record once and files it by section (report/report_sections.h); the
// profile blocks are written here.
#include "report/report_writer.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "platform/resources.h"
#include "platform/no_handheld.h"
#include "report/diary_date.h"
#include "report/diary_numbers.h"
#include "report/diet_layouts.h"
#include "report/name_tables.h"
#include "resources/string_ids.h"

namespace zov {

namespace {

constexpr size_t kReportPathSize = 256;

constexpr const char kCannotOpenFile[] = "ZOVDiet: Cannot open file '%s'.";

// Builds userFolder followed directly by "ZOVDiet.csv" into path; false
// when it does not fit, with as much of it as fits in path.
bool BuildReportPath(const char (&userFolder)[256], char (&path)[kReportPathSize]) {
    const size_t folderLength = strnlen(userFolder, sizeof userFolder);
    const size_t nameLength = sizeof kReportFileName - 1;
    const size_t total = folderLength + nameLength;
    const size_t kept = total < kReportPathSize ? total : kReportPathSize - 1;
    const size_t keptFolder = folderLength < kept ? folderLength : kept;
    std::memcpy(path, userFolder, keptFolder);
    std::memcpy(path + keptFolder, kReportFileName, kept - keptFolder);
    path[kept] = '\0';
    return total < kReportPathSize;
}

// The profile: user, gender, birth, height, weight, activity level and
// notes.
void WriteProfileLines(SyncManager& manager, const uint8_t* profileArea, TextFile& report) {
    using namespace profile_layout;
    const auto userName = ReadQuotedDiaryText<kUserNameWidth>(profileArea, kUserName);
    const auto notes = ReadQuotedDiaryText<kNotesWidth>(profileArea, kNotes);
    DiaryDate birth;
    SecondsToDate(ReadDiaryDWord(manager, profileArea, kBirthDate), birth);
    const double height = FixedToReal(ReadDiaryDWord(manager, profileArea, kHeight));
    const long inches = TruncateToLong(height * CmToInches);
    const double weight = FixedToReal(ReadDiaryDWord(manager, profileArea, kWeight));
    const long pounds = TruncateToLong(weight * KgToPounds);
    report.Printf(
        "User:,\"%s\"\nGender:,\"%s\"\nDate of birth:,%02d/%02d/%d\nHeight:,%ld,cm\n,%ld,feet,%ld,inches\n"
        "Weight:,%ld,kg\n,%ld,lb\n,%ld,st,%ld,lb\nActivity level:,%s\nNotes:,\"%s\"\n",
        userName.text, ReadDiaryRawWord(profileArea, kGender) == 0 ? "Male" : "Female", birth.month, birth.day,
        birth.year, TruncateToLong(height), inches / 12, inches % 12, TruncateToLong(weight), pounds, pounds / 14,
        pounds % 14, ActivityLevelName(ReadDiaryDWord(manager, profileArea, kActivityLevel)), notes.text);
}

void WriteGoalWeight(SyncManager& manager, const uint8_t* profileArea, TextFile& report) {
    const double goal = FixedToReal(ReadDiaryDWord(manager, profileArea, profile_layout::kGoalWeight));
    const int goalPounds = static_cast<int>(TruncateToLong(goal * KgToPounds));
    report.Printf("\nGoal weight:,%d,kg\n,%d,lb\n,%d,st,%d,lb\n", static_cast<int>(TruncateToLong(goal)), goalPounds,
                  goalPounds / 14, goalPounds % 14);
}

// The target daily nutrients, in the columns of the diet lines' nutrients.
void WriteTargetNutrients(SyncManager& manager, const uint8_t* profileArea, TextFile& report) {
    report.Puts("\nTarget Daily Nutrients:,,,,,,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein\n");
    double targets[kNutrientCount];
    for (size_t i = 0; i < kNutrientCount; ++i)
        targets[i] = FixedToReal(ReadDiaryDWord(manager, profileArea, profile_layout::kTargetNutrients + 4 * i));
    report.Printf(",,,,,,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", targets[0], targets[1], targets[2],
                  targets[3], targets[4], targets[5], targets[6], targets[7]);
}

// The diary's record count; 0, logged, when it cannot be told: without it
// no record can be read and the report holds the profile only.
uint16_t DiaryRecordCount(SyncManager& manager, uint8_t handle, HotSyncLog* log) {
    uint16_t count = 0;
    if (manager.GetDBRecordCount(handle, &count) == 0) return count;
    if (log) log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);
    return 0;
}

// The report's temporary file beside ZOVDiet.csv, which replaces the
// previous report only once it is written and closed; null, logged, when it
// cannot be opened. A path that does not fit is refused like a file that
// cannot be opened.
std::unique_ptr<AtomicTextFile> OpenReport(const Platform& platform, const SyncSettings& runSettings,
                                           char (&path)[kReportPathSize]) {
    std::unique_ptr<AtomicTextFile> report;
    if (BuildReportPath(runSettings.userFolder, path)) report = platform.files->OpenAtomicText(path);
    if (!report && platform.log) platform.log->AddFormattedEntry(kActivityFailure, kCannotOpenFile, path);
    return report;
}

}  // namespace

ReportWriter::ReportWriter(const Platform& platform, RecordSectionsWriter sections)
    : platform_(platform), sections_(sections) {}

int32_t ReportWriter::CopyReportToDesktop(const SyncSettings& runSettings) {
    // No handheld or no diary, no report: nothing logged, no file touched.
    // A diary that is there but cannot be opened is a failure the user must
    // hear of.
    SyncManager* manager = &HandheldOf(platform_);
    HotSyncLog* log = platform_.log;
    uint8_t handle = 0;
    const int32_t opened = OpenDiary(*manager, &handle);
    if (opened != 0) {
        if (opened != kSyncErrNotFound && log) log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);
        return 1;
    }

    char path[kReportPathSize];
    std::unique_ptr<AtomicTextFile> report = OpenReport(platform_, runSettings, path);
    if (report && !(WriteReport(*manager, handle, *report) && report->Commit())) LogCannotWrite(path);
    report.reset();
    manager->CloseDatabase(handle);
    return 1;
}

bool ReportWriter::WriteReport(SyncManager& manager, uint8_t handle, TextFile& report) {
    HotSyncLog* log = platform_.log;

    // The profile: what the block's read delivered, zeros behind it; a read
    // that failed without filling the area is logged, and the report goes on.
    if (!ReadDiaryProfile(manager, handle, profileArea) && log)
        log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);
    WriteProfileLines(manager, profileArea, report);
    WriteGoalWeight(manager, profileArea, report);
    WriteTargetNutrients(manager, profileArea, report);

    // What a record that cannot be read leaves is a report all the same.
    const DiarySource diary{&manager, handle, DiaryRecordCount(manager, handle, log), profileArea, recordArea};
    return sections_(diary, log, report);
}

void ReportWriter::LogCannotWrite(const char* path) {
    HotSyncLog* log = platform_.log;
    char format[128];
    if (log && platform_.resources->LoadString(kStrCannotWriteReport, format, sizeof format) > 0)
        log->AddFormattedEntry(kActivityFailure, format, path);
}

}  // namespace zov
