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
#include <vector>

#include "platform/byte_blocks.h"
#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "report/diary_entries.h"
#include "report/diary_reader.h"
#include "report/line_builder.h"

namespace zov {

namespace {

// Every shown record's line, kept by kind in the order the pass handed
// them over.
class LineSink : public DiaryRecordSink {
public:
    // One kind's lines, formatted straight into blocks of their own: a large
    // diary's text is neither copied from a line buffer nor moved to grow.
    class Lines {
    public:
        // Where the next line goes, with room for the longest one.
        char* Room() {
            free_ = reinterpret_cast<char*>(blocks_.Room(kLineBufferSize));
            if (!free_) throw std::bad_alloc();
            return free_;
        }
        // The line of `length` characters put at Room() is kept.
        void Kept(size_t length) {
            lines_.push_back(Line{free_, length});
            blocks_.Keep(length);
        }
        // Lines first to first + count - 1, those that lie one after the
        // other at once.
        void Write(TextFile& report, uint32_t first, uint32_t count) const {
            for (uint32_t i = first, end = first + count; i < end;) {
                const char* at = lines_[i].at;
                size_t length = lines_[i].length;
                for (++i; i < end && lines_[i].at == at + length; ++i) length += lines_[i].length;
                report.Write(at, length);
            }
        }

    private:
        struct Line {
            const char* at;
            size_t length;
        };
        ByteBlocks blocks_{size_t{1} << 20};
        char* free_ = nullptr;
        std::vector<Line> lines_;
    };

    LineSink(SyncManager& manager, const uint8_t* profile) : manager_(manager), profile_(profile) {}

    void Food(const uint8_t* record, const DiaryDate& date) override {
        food.Kept(DiaryFoodEntry(manager_, profile_, record).FormatLine(food.Room(), kLineBufferSize, date));
    }
    void Exercise(const uint8_t* record, const DiaryDate& date) override {
        exercise.Kept(
            DiaryExerciseEntry(manager_, profile_, record).FormatLine(exercise.Room(), kLineBufferSize, date));
    }
    void Weight(const uint8_t* record, const DiaryDate& date) override {
        weight.Kept(WeightEntry(manager_, profile_, record).FormatLine(weight.Room(), kLineBufferSize, date));
    }

    Lines food, exercise, weight;

private:
    SyncManager& manager_;
    const uint8_t* profile_;
};

// "\n<title>,%02d/%02d/%04d\n" with the day's month, day and year.
void WriteDatedTitle(TextFile& report, const char* title, const DiaryDate& day) {
    char text[64];
    LineBuilder line(text, sizeof text);
    line.Char('\n').Text(title).Char(',').Number(day.month, 2, true).Char('/').Number(day.day, 2, true);
    line.Char('/').Number(day.year, 4, true).Char('\n');
    report.Write(text, line.Length());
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
        // The day's foods, each run of them that the diary holds one after
        // another written at once.
        for (uint32_t i = day.first, end = day.first + day.count; i < end;) {
            uint32_t run = 1;
            while (i + run < end && sections.dietFoods[i + run] == sections.dietFoods[i] + run) ++run;
            lines->food.Write(report, sections.dietFoods[i], run);
            i += run;
        }
        PassEnded();  // the day's entries
    }
    PassEnded();  // the search that found no further day

    for (const DiarySections::ExerciseRun& run : sections.exerciseRuns) {
        if (run.headed) WriteExerciseHeading(report, run.day);
        lines->exercise.Write(report, run.first, run.count);
    }
    PassEnded();

    for (uint32_t i = 0; i < sections.weights; ++i) {
        WriteWeightHeading(report);
        lines->weight.Write(report, i, 1);
    }
    PassEnded();
    return true;
}

}  // namespace zov
