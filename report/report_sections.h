// The report's record sections: the diet sections (one per day, ascending),
// the exercise sections (one per run of the same day, in record order) and
// the weight sections (one per reading, each with its own heading), and the
// headings they share.
#pragma once

#include <cstdint>

#include "report/diary_date.h"

namespace zov {

// The log entry of a diary read that failed (activity 22).
constexpr const char kCannotReadRecord[] = "ZOVDiet: Cannot read record.";

class HotSyncLog;
class SyncManager;
class TextFile;

// The open diary the sections are written from.
struct DiarySource {
    SyncManager* manager;
    uint8_t handle;
    uint16_t count;              // records, read by index 0 to count - 1
    const uint8_t* profileArea;  // the profile block (exercise calories use its weight)
    uint8_t* recordArea;         // kRecordAreaSize bytes, one record at a time
};

// Writes the three kinds of section into `report`. A record that cannot be
// read ends every pass over the records at it: the sections hold the
// records before it, and the log gets one "ZOVDiet: Cannot read record."
// for each pass that met it (two per diet day written, one for the search
// that ends the diet sections, one each for the exercises and the weights).
// False, with nothing written, when there was no memory to file the
// records.
using RecordSectionsWriter = bool (*)(const DiarySource& diary, HotSyncLog* log, TextFile& report);

// The writer the report uses: every record read once and filed by section
// as it comes (report/diary_reader.h), then the sections written from the
// groups; memory grows with the diary.
bool WriteRecordSections(const DiarySource& diary, HotSyncLog* log, TextFile& report);

// The headings, as the report writes them.
void WriteDietHeading(TextFile& report, const DiaryDate& day);
void WriteExerciseHeading(TextFile& report, const DiaryDate& day);
void WriteWeightHeading(TextFile& report);
// "ZOVDiet: Cannot read record." with activity 22 (nothing without a log).
void LogUnreadableRecord(HotSyncLog* log);

}  // namespace zov
