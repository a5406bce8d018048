// Reading the handheld diary ZOVDietDb: its profile block, its records by
// index, and one pass that reads every record once and files it by the
// sections the report shows (diet entries by day, exercise runs, weight
// readings). The report writes from that pass; anything else that shows the
// diary (a chart, say) reads it the same way and sees the same records in
// the same groups.
//
//     uint8_t handle;
//     if (OpenDiary(manager, &handle) == 0) {
//         uint8_t profile[profile_layout::kSize];
//         ReadDiaryProfile(manager, handle, profile);
//         uint16_t count = 0;
//         manager.GetDBRecordCount(handle, &count);
//         std::vector<uint8_t> area(kRecordAreaSize);
//         MySink sink;  // decodes each record with diet_layouts.h, diary_entries.h
//         DiarySections sections = FileDiaryRecords(manager, handle, count, profile, area.data(), sink);
//         manager.CloseDatabase(handle);
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sync_types.h"
#include "report/diary_date.h"
#include "report/diet_layouts.h"

namespace zov {

class SyncManager;

constexpr const char kDietDatabaseName[] = "ZOVDietDb";
// Read access, records marked private included (0x90).
constexpr uint8_t kDietOpenMode = kOpenRead | kOpenShowSecret;
// Each record read declares this much of the record area.
constexpr uint16_t kRecordReadCapacity = 32000;
// The record area a reader hands in: room for any record read.
constexpr size_t kRecordAreaSize = 66000;

// Opens the diary on card 0 with kDietOpenMode; *handle receives its
// handle. The Sync Manager's result.
int32_t OpenDiary(SyncManager& manager, uint8_t* handle);

// Reads the application-information block into `area` (profile_layout::kSize
// bytes), declaring that size: the bytes the read reports it delivered
// (never more than the area), whatever its status, and zeros behind them. A
// block longer than the area thus gives its first 410 bytes; a read that
// delivered nothing gives a zero profile. False when the read failed
// without filling the area (a diary without a profile block, or one longer
// than the area, is no failure).
bool ReadDiaryProfile(SyncManager& manager, uint8_t handle, uint8_t* area);

// Reads record `index` into `area` (kRecordAreaSize bytes). Bytes of the
// longest layout that the record does not cover read as zeros, never as an
// earlier record's. False when the read failed.
bool ReadDiaryRecord(SyncManager& manager, uint8_t handle, uint16_t index, uint8_t* area);

// The record's DiaryRecordKind, converted to host order.
uint32_t DiaryRecordKindOf(SyncManager& manager, const uint8_t* area);

// The diet sections show the days after the first and before the last day
// the diary's seconds reach: 1904-01-01 and 2040-02-06 are never shown.
constexpr uint32_t kDietDaysAfter = 1;              // 1904-01-01 00:00:01
constexpr uint32_t kDietDaysBefore = 4294967294u;   // 2040-02-06 06:28:14
bool IsShownDietDay(const DiaryDate& day);

// Receives the records of a pass that the report shows, in index order,
// while the record area holds them (and only then). Each kind is numbered
// from 0 in the order it arrives; DiarySections refers to the records by
// those numbers.
class DiaryRecordSink {
public:
    virtual ~DiaryRecordSink() = default;
    // A food record on a shown diet day.
    virtual void Food(const uint8_t* record, const DiaryDate& date) = 0;
    // Every exercise record.
    virtual void Exercise(const uint8_t* record, const DiaryDate& date) = 0;
    // Every weight record.
    virtual void Weight(const uint8_t* record, const DiaryDate& date) = 0;
};

// The report's sections of one pass, as numbers of the records the sink
// received.
struct DiarySections {
    // One diet section: a day and its foods, dietFoods[first] onwards.
    struct DietDay {
        DiaryDate day;
        uint32_t first;
        uint32_t count;
    };
    // One exercise section: a run of exercises of the same day, in record
    // order, numbers first to first + count - 1. The first run of a diary
    // whose first exercise falls on 1904-01-01 has no heading.
    struct ExerciseRun {
        DiaryDate day;
        bool headed;
        uint32_t first;
        uint32_t count;
    };

    std::vector<DietDay> dietDays;        // in ascending order of day
    std::vector<uint32_t> dietFoods;      // food numbers, by day, each day's in record order
    std::vector<ExerciseRun> exerciseRuns;
    uint32_t weights = 0;                 // one section each, numbers 0 to weights - 1
    // False when a record could not be read: the pass ended there, and the
    // sections hold the records before it.
    bool complete = true;
};

// Reads records 0 to count - 1 once each into `recordArea`, hands the ones
// shown to `sink` and returns their sections. A record that cannot be read
// ends the pass (sections.complete false). Records of other kinds, and food
// on days not shown, are read and passed over. May throw std::bad_alloc.
DiarySections FileDiaryRecords(SyncManager& manager, uint8_t handle, uint16_t count, const uint8_t* profileArea,
                               uint8_t* recordArea, DiaryRecordSink& sink);

}  // namespace zov
