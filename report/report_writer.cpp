// The report writer (report/report_writer.h).
//
// Memory stays fixed whatever the size of the diary: the records are read
// again by index for every pass (two per diet day, a final diet scan, one
// exercise and one weight pass) and nothing is sorted or held in memory.
// The run's record read cache (platform/record_read_cache.h), handed in as
// the platform's Sync Manager, keeps those passes from going to the
// handheld more than once per record.
#include "report/report_writer.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "platform/sync_manager.h"
#include "report/diary_date.h"
#include "report/diary_entries.h"
#include "report/diary_numbers.h"
#include "report/diary_records.h"
#include "report/diet_layouts.h"
#include "report/name_tables.h"

namespace zov {

namespace {

constexpr const char kReportFileName[] = "ZOVDiet.csv";
constexpr size_t kReportPathSize = 256;

constexpr const char kCannotOpenFile[] = "ZOVDiet: Cannot open file '%s'.";
constexpr const char kCannotReadRecord[] = "ZOVDiet: Cannot read record.";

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

}  // namespace

ReportWriter::ReportWriter(const Platform& platform) : platform_(&platform) {}

int32_t ReportWriter::CopyReportToDesktop(const SyncSettings& runSettings) {
    SyncManager* manager = platform_->syncManager;
    HotSyncLog* log = platform_->log;
    if (!manager) return 1;

    // No diary, no report: nothing logged, no file touched.
    uint8_t handle = 0;
    // A diary that is there but cannot be opened is a failure the user
    // must hear of.
    const int32_t opened = OpenDiary(*manager, &handle);
    if (opened != 0) {
        if (opened != kSyncErrNotFound && log) log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);
        return 1;
    }

    // The report file. A path that does not fit is refused like a file
    // that cannot be opened.
    char path[kReportPathSize];
    // The report goes to a temporary file beside ZOVDiet.csv, which
    // replaces the previous report only once it is written whole.
    std::unique_ptr<AtomicTextFile> report;
    if (BuildReportPath(runSettings.userFolder, path)) report = platform_->files->OpenAtomicText(path);
    if (!report) {
        if (log) log->AddFormattedEntry(kActivityFailure, kCannotOpenFile, path);
        manager->CloseDatabase(handle);
        return 1;
    }

    // The profile (zero-filled when it cannot be read).
    if (!ReadDiaryProfile(*manager, handle, profileArea) && log)
        log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);

    // Profile lines.
    {
        using namespace profile_layout;
        const auto userName = ReadDiaryText<kUserNameWidth>(profileArea, kUserName);
        const auto notes = ReadDiaryText<kNotesWidth>(profileArea, kNotes);
        DiaryDate birth;
        SecondsToDate(ReadDiaryDWord(*manager, profileArea, kBirthDate), birth);
        const double height = FixedToReal(ReadDiaryDWord(*manager, profileArea, kHeight));
        const long inches = TruncateToLong(height * CmToInches);
        const double weight = FixedToReal(ReadDiaryDWord(*manager, profileArea, kWeight));
        const long pounds = TruncateToLong(weight * KgToPounds);
        report->Printf(
            "User:,\"%s\"\nGender:,\"%s\"\nDate of birth:,%02d/%02d/%d\nHeight:,%ld,cm\n,%ld,feet,%ld,inches\n"
            "Weight:,%ld,kg\n,%ld,lb\n,%ld,st,%ld,lb\nActivity level:,%s\nNotes:,\"%s\"\n",
            userName.text, ReadDiaryRawWord(profileArea, kGender) == 0 ? "Male" : "Female", birth.month, birth.day,
            birth.year, TruncateToLong(height), inches / 12, inches % 12, TruncateToLong(weight), pounds, pounds / 14,
            pounds % 14, ActivityLevelName(ReadDiaryDWord(*manager, profileArea, kActivityLevel)), notes.text);

        // Goal weight.
        const double goal = FixedToReal(ReadDiaryDWord(*manager, profileArea, kGoalWeight));
        const int goalPounds = static_cast<int>(TruncateToLong(goal * KgToPounds));
        report->Printf("\nGoal weight:,%d,kg\n,%d,lb\n,%d,st,%d,lb\n", static_cast<int>(TruncateToLong(goal)),
                       goalPounds, goalPounds / 14, goalPounds % 14);

        // Target daily nutrients, in the columns of the diet lines'
        // nutrients.
        report->Printf("\nTarget Daily Nutrients:,,,,,,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein\n");
        double targets[kNutrientCount];
        for (size_t i = 0; i < kNutrientCount; ++i)
            targets[i] = FixedToReal(ReadDiaryDWord(*manager, profileArea, kTargetNutrients + 4 * i));
        report->Printf(",,,,,,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", targets[0], targets[1], targets[2],
                       targets[3], targets[4], targets[5], targets[6], targets[7]);
    }

    // Record count; its status is not examined either.
    uint16_t count = 0;
    if (manager->GetDBRecordCount(handle, &count) != 0) {
        // Without the count no record can be read: the report holds the
        // profile only.
        count = 0;
        if (log) log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);
    }

    char line[kLineBufferSize];
    char weightLine[kLineBufferSize];

    // One pass: every record from index 0 read in turn into recordArea, and
    // `visit` called for those of `kind`. A record that cannot be read is
    // logged and ends the pass.
    const auto EachRecordOf = [&](uint32_t kind, const auto& visit) {
        for (uint32_t index = 0; index < count; ++index) {
            if (!ReadDiaryRecord(*manager, handle, static_cast<uint16_t>(index), recordArea)) {
                if (log) log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);
                return;
            }
            if (DiaryRecordKindOf(*manager, recordArea) == kind) visit();
        }
    };

    // Diet sections: each pass finds the earliest food day after the
    // last one written, then prints that day's entries in record order.
    // 1904-01-01 and 2040-02-06 bound the search and are never written.
    DiaryDate lastWritten;
    SecondsToDate(1, lastWritten);
    for (;;) {
        DiaryDate earliest;
        SecondsToDate(4294967294u, earliest);
        bool found = false;
        EachRecordOf(FoodRecordKind, [&] {
            DiaryFoodEntry entry(*manager, profileArea, recordArea);
            DiaryDate date;
            entry.GetDate(date);
            if (date.CompareDay(earliest) < 0 && date.CompareDay(lastWritten) > 0) {
                earliest.Assign(date);
                found = true;
            }
        });
        if (!found) break;

        report->Printf("\nDiet:,%02d/%02d/%04d\n", earliest.month, earliest.day, earliest.year);
        report->Printf(
            "Time,Meal,Name,Type,Serving size,Serving units,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,"
            "Protein\n");
        EachRecordOf(FoodRecordKind, [&] {
            DiaryFoodEntry entry(*manager, profileArea, recordArea);
            DiaryDate date;
            entry.GetDate(date);
            if (date.CompareDay(earliest) != 0) return;
            line[0] = '\0';
            entry.FormatLine(line, sizeof line);
            report->Printf("%s", line);
        });
        lastWritten.Assign(earliest);
    }

    // Exercise sections: a new section whenever an exercise's day differs
    // from the exercise record's before it (the first compares against
    // 1904-01-01).
    DiaryDate group;
    SecondsToDate(1, group);
    EachRecordOf(ExerciseRecordKind, [&] {
        DiaryExerciseEntry entry(*manager, profileArea, recordArea);
        DiaryDate date;
        entry.GetDate(date);
        if (date.day != group.day || date.month != group.month || date.year != group.year) {
            group.day = date.day;
            group.month = date.month;
            group.year = date.year;
            report->Printf("\nExercises:,%02d/%02d/%04d\n", date.month, date.day, date.year);
            report->Printf("Time,Name,Type,Exers. time,Calories burned\n");
        }
        line[0] = '\0';
        entry.FormatLine(line, sizeof line);
        report->Printf("%s", line);
    });

    // Weight sections: the heading before every reading.
    EachRecordOf(WeightRecordKind, [&] {
        WeightEntry entry(*manager, profileArea, recordArea);
        report->Printf("\nWeight:\n");
        report->Printf(
            "Date,Time,Weight(kg),Weight(lb),Weight(st'lb),Chest(cm/in),Waist(cm/in),Hips(cm/in),Bicep(cm/in),"
            "Forearm(cm/in),Thigh(cm/in),Calf(cm/in),BodyFat(%%)\n");
        weightLine[0] = '\0';
        entry.FormatLine(weightLine, sizeof weightLine);
        report->Printf("%s", weightLine);
    });

    // A report that cannot be written whole leaves the previous one.
    if (!report->Commit() && log) log->AddFormattedEntry(kActivityFailure, kCannotOpenFile, path);
    report.reset();
    manager->CloseDatabase(handle);
    return 1;
}

}  // namespace zov
