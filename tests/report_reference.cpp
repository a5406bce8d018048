#include "tests/report_reference.h"

#include <memory>

#include "platform/files.h"
#include "platform/record_read_cache.h"
#include "report/diary_entries.h"
#include "report/diary_reader.h"
#include "report/report_writer.h"

namespace zov::test {

bool WriteDayByDaySections(const DiarySource& diary, HotSyncLog* log, TextFile& report) {
    SyncManager& manager = *diary.manager;
    char line[kLineBufferSize];
    char weightLine[kLineBufferSize];

    // One pass: every record from index 0 read in turn into the record
    // area, and `visit` called for those of `kind`. A record that cannot be
    // read is logged and ends the pass.
    const auto EachRecordOf = [&](uint32_t kind, const auto& visit) {
        for (uint32_t index = 0; index < diary.count; ++index) {
            if (!ReadDiaryRecord(manager, diary.handle, static_cast<uint16_t>(index), diary.recordArea)) {
                LogUnreadableRecord(log);
                return;
            }
            if (DiaryRecordKindOf(manager, diary.recordArea) == kind) visit();
        }
    };

    // Diet sections: each search finds the earliest food day after the last
    // one written, then a pass prints that day's entries in record order.
    DiaryDate lastWritten;
    SecondsToDate(kDietDaysAfter, lastWritten);
    for (;;) {
        DiaryDate earliest;
        SecondsToDate(kDietDaysBefore, earliest);
        bool found = false;
        EachRecordOf(FoodRecordKind, [&] {
            DiaryFoodEntry entry(manager, diary.profileArea, diary.recordArea);
            DiaryDate date;
            entry.GetDate(date);
            if (date.CompareDay(earliest) < 0 && date.CompareDay(lastWritten) > 0) {
                earliest.Assign(date);
                found = true;
            }
        });
        if (!found) break;

        WriteDietHeading(report, earliest);
        EachRecordOf(FoodRecordKind, [&] {
            DiaryFoodEntry entry(manager, diary.profileArea, diary.recordArea);
            DiaryDate date;
            entry.GetDate(date);
            if (date.CompareDay(earliest) != 0) return;
            line[0] = '\0';
            entry.FormatLine(line, sizeof line);
            report.Printf("%s", line);
        });
        lastWritten.Assign(earliest);
    }

    // Exercise sections: a new one whenever an exercise's day differs from
    // the exercise record's before it (the first compares with 1904-01-01).
    DiaryDate group;
    SecondsToDate(kDietDaysAfter, group);
    EachRecordOf(ExerciseRecordKind, [&] {
        DiaryExerciseEntry entry(manager, diary.profileArea, diary.recordArea);
        DiaryDate date;
        entry.GetDate(date);
        if (date.day != group.day || date.month != group.month || date.year != group.year) {
            group.day = date.day;
            group.month = date.month;
            group.year = date.year;
            WriteExerciseHeading(report, date);
        }
        line[0] = '\0';
        entry.FormatLine(line, sizeof line);
        report.Printf("%s", line);
    });

    // Weight sections: the heading before every reading.
    EachRecordOf(WeightRecordKind, [&] {
        WeightEntry entry(manager, diary.profileArea, diary.recordArea);
        WriteWeightHeading(report);
        weightLine[0] = '\0';
        entry.FormatLine(weightLine, sizeof weightLine);
        report.Printf("%s", weightLine);
    });
    return true;
}

int32_t UnreadableRecord::ReadRecordByIndex(RecordDescriptor* record) {
    if (record->recordIndex == index_) return 0x4005;
    return SyncManagerWrapper::ReadRecordByIndex(record);
}

ReportFixture::ReportFixture(HandheldTest& env)
    : platform(env.platform), log(&env.log), settings(env.Settings(0)), reportFiles(env.platform.files) {}

ReportFixture::ReportFixture(MemoryHandheldTest& env)
    : platform(env.platform), log(&env.log), settings(env.Settings(0)), reportFiles(&env.memory) {}

ReportOutcome RunReport(const ReportFixture& env, SyncManager* manager, RecordSectionsWriter sections) {
    const std::string path = std::string(env.settings.userFolder) + "ZOVDiet.csv";
    env.reportFiles->RemoveFile(path.c_str());
    env.log->Clear();
    RecordReadCache cache(manager);
    Platform platform = env.platform;
    platform.syncManager = &cache;
    auto writer = std::make_unique<ReportWriter>(platform, sections);
    ReportOutcome outcome;
    outcome.result = writer->CopyReportToDesktop(env.settings);
    outcome.exists = env.reportFiles->FileExists(path.c_str());
    if (outcome.exists) outcome.exists = ReadWholeFile(*env.reportFiles, path.c_str(), &outcome.report);
    outcome.log = env.log->Entries();
    return outcome;
}

std::string CompareWithDayByDay(const ReportFixture& env, SyncManager* manager) {
    if (!manager) manager = env.platform.syncManager;
    const ReportOutcome report = RunReport(env, manager, WriteRecordSections);
    return CompareOutcomes(report, RunReport(env, manager, WriteDayByDaySections));
}

std::string CompareOutcomes(const ReportOutcome& report, const ReportOutcome& reference) {
    if (report.result != reference.result)
        return "the report writer returned " + std::to_string(report.result) + ", with the day-by-day form " +
               std::to_string(reference.result);
    if (report.exists != reference.exists)
        return report.exists ? "only the report wrote a file" : "only the day-by-day form wrote a file";
    if (report.log.size() != reference.log.size())
        return std::to_string(report.log.size()) + " log entries, the day-by-day form " +
               std::to_string(reference.log.size());
    for (size_t i = 0; i < report.log.size(); ++i)
        if (!(report.log[i] == reference.log[i])) return "log entry " + std::to_string(i) + ": " + report.log[i].text;
    if (report.report != reference.report) {
        size_t at = 0;
        while (at < report.report.size() && at < reference.report.size() && report.report[at] == reference.report[at])
            ++at;
        const size_t from = at < 40 ? 0 : at - 40;
        return "the reports differ at byte " + std::to_string(at) + " (of " + std::to_string(report.report.size()) +
               " and " + std::to_string(reference.report.size()) + "): ..." + report.report.substr(from, 80) +
               "... against ..." + reference.report.substr(from, 80) + "...";
    }
    return "";
}

}  // namespace zov::test
