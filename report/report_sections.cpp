// The record sections (report/report_sections.h).
//
// One pass over the diary (FileDiaryRecords) hands each shown record to a
// sink that formats its line at once, while the record area holds it, and
// keeps the line; the sections are then written from the kept lines in the
// order the pass filed them. Each record is read and formatted once, so the
// time grows with the diary, and the memory holds the sections' text (about
// the size of the report) and a few bytes per record.
#include "report/report_sections.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "report/diary_entries.h"
#include "report/diary_reader.h"
#include "report/line_builder.h"

namespace zov {

namespace {

// Every shown record's line, NUL-terminated, one after the other in one
// string, found by kind and number.
class LineSink : public DiaryRecordSink {
public:
    LineSink(SyncManager& manager, const uint8_t* profile) : manager_(manager), profile_(profile) {}

    void Food(const uint8_t* record, const DiaryDate&) override {
        DiaryFoodEntry entry(manager_, profile_, record);
        entry.FormatLine(line_, sizeof line_);
        Keep(food);
    }
    void Exercise(const uint8_t* record, const DiaryDate&) override {
        DiaryExerciseEntry entry(manager_, profile_, record);
        entry.FormatLine(line_, sizeof line_);
        Keep(exercise);
    }
    void Weight(const uint8_t* record, const DiaryDate&) override {
        WeightEntry entry(manager_, profile_, record);
        entry.FormatLine(line_, sizeof line_);
        Keep(weight);
    }

    const char* Line(const std::vector<size_t>& kind, uint32_t number) const { return text_.c_str() + kind[number]; }

    std::vector<size_t> food, exercise, weight;

private:
    void Keep(std::vector<size_t>& kind) {
        kind.push_back(text_.size());
        text_.append(line_);
        text_.push_back('\0');
    }

    SyncManager& manager_;
    const uint8_t* profile_;
    char line_[kLineBufferSize];
    std::string text_;
};

// "\n<title>,%02d/%02d/%04d\n" with the day's month, day and year.
void WriteDatedTitle(TextFile& report, const char* title, const DiaryDate& day) {
    char text[64];
    LineBuilder line(text, sizeof text);
    line.Char('\n').Text(title).Char(',').Number(day.month, 2, true).Char('/').Number(day.day, 2, true);
    line.Char('/').Number(day.year, 4, true).Char('\n');
    report.Puts(text);
}

}  // namespace

void WriteDietHeading(TextFile& report, const DiaryDate& day) {
    WriteDatedTitle(report, "Diet:", day);
    report.Puts(
        "Time,Meal,Name,Type,Serving size,Serving units,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,"
        "Protein\n");
}

void WriteExerciseHeading(TextFile& report, const DiaryDate& day) {
    WriteDatedTitle(report, "Exercises:", day);
    report.Puts("Time,Name,Type,Exers. time,Calories burned\n");
}

void WriteWeightHeading(TextFile& report) {
    report.Puts("\nWeight:\n");
    report.Puts(
        "Date,Time,Weight(kg),Weight(lb),Weight(st'lb),Chest(cm/in),Waist(cm/in),Hips(cm/in),Bicep(cm/in),"
        "Forearm(cm/in),Thigh(cm/in),Calf(cm/in),BodyFat(%)\n");
}

void LogUnreadableRecord(HotSyncLog* log) {
    if (log) log->AddFormattedEntry(kActivityFailure, kCannotReadRecord);
}

bool WriteRecordSections(const DiarySource& diary, HotSyncLog* log, TextFile& report) {
    std::unique_ptr<LineSink> lines(new (std::nothrow) LineSink(*diary.manager, diary.profileArea));
    if (!lines) return false;
    DiarySections sections;
    try {
        sections = FileDiaryRecords(*diary.manager, diary.handle, diary.count, diary.profileArea, diary.recordArea,
                                    *lines);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // A record that could not be read ended each pass of the day-by-day
    // reading at the same place: one entry for every pass it ended.
    const auto PassEnded = [&] {
        if (!sections.complete) LogUnreadableRecord(log);
    };

    for (const DiarySections::DietDay& day : sections.dietDays) {
        PassEnded();  // the search that found the day
        WriteDietHeading(report, day.day);
        for (uint32_t i = day.first; i < day.first + day.count; ++i)
            report.Puts(lines->Line(lines->food, sections.dietFoods[i]));
        PassEnded();  // the day's entries
    }
    PassEnded();  // the search that found no further day

    for (const DiarySections::ExerciseRun& run : sections.exerciseRuns) {
        if (run.headed) WriteExerciseHeading(report, run.day);
        for (uint32_t i = run.first; i < run.first + run.count; ++i) report.Puts(lines->Line(lines->exercise, i));
    }
    PassEnded();

    for (uint32_t i = 0; i < sections.weights; ++i) {
        WriteWeightHeading(report);
        report.Puts(lines->Line(lines->weight, i));
    }
    PassEnded();
    return true;
}

}  // namespace zov
