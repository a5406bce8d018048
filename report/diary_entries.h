// The three diary entry classes: each renders one record of ZOVDietDb as one
// comma-separated report line.
//
// An entry borrows the profile block and the record area for its lifetime
// and copies nothing: every field is read, and converted to host order,
// when FormatLine runs, so the record area must still hold the entry's
// record then. The Sync Manager the entry is given does the conversions.
// Names and types go in between double quotes with every quote inside
// them doubled, as CSV readers expect; nothing else is escaped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "report/diary_date.h"

namespace zov {

class SyncManager;

// The size of the line buffers the report hands to FormatLine.
constexpr size_t kLineBufferSize = 1024;

// A food eaten: "HH:MM,meal,"name","type",serving size,unit,eight nutrients".
class DiaryFoodEntry {
public:
    // The profile is taken like the other entries' but a food line needs
    // nothing from it.
    DiaryFoodEntry(SyncManager& manager, const uint8_t* /*profile*/, const uint8_t* record)
        : manager(manager), record(record) {}
    virtual ~DiaryFoodEntry() = default;
    DiaryFoodEntry(const DiaryFoodEntry&) = delete;
    DiaryFoodEntry& operator=(const DiaryFoodEntry&) = delete;

    // When the food was eaten.
    void GetDate(DiaryDate& date) const;
    // The line, ending in "\n", into out (cut to `size`, always terminated).
    void FormatLine(char* out, size_t size) const;
    // The same with the date GetDate gives, found already; the line's
    // length.
    size_t FormatLine(char* out, size_t size, const DiaryDate& date) const;

private:
    SyncManager& manager;
    const uint8_t* const record;
};

// An exercise done: "HH:MM,"name","type",hours:minutes,calories burned",
// the calories from the user's current weight in the profile.
class DiaryExerciseEntry {
public:
    DiaryExerciseEntry(SyncManager& manager, const uint8_t* profile, const uint8_t* record)
        : manager(manager), profile(profile), record(record) {}
    virtual ~DiaryExerciseEntry() = default;
    DiaryExerciseEntry(const DiaryExerciseEntry&) = delete;
    DiaryExerciseEntry& operator=(const DiaryExerciseEntry&) = delete;

    void GetDate(DiaryDate& date) const;
    void FormatLine(char* out, size_t size) const;
    size_t FormatLine(char* out, size_t size, const DiaryDate& date) const;

private:
    SyncManager& manager;
    const uint8_t* const profile;
    const uint8_t* const record;
};

// A weight and body-measurement reading: date, time, kg, lb, st'lb, seven
// measurements as cm/in and the body fat percentage.
class WeightEntry {
public:
    // The reading carries its own weight: nothing comes from the profile.
    WeightEntry(SyncManager& manager, const uint8_t* /*profile*/, const uint8_t* record)
        : manager(manager), record(record) {}
    virtual ~WeightEntry() = default;
    WeightEntry(const WeightEntry&) = delete;
    WeightEntry& operator=(const WeightEntry&) = delete;

    void GetDate(DiaryDate& date) const;
    void FormatLine(char* out, size_t size) const;
    size_t FormatLine(char* out, size_t size, const DiaryDate& date) const;

private:
    SyncManager& manager;
    const uint8_t* const record;
};

}  // namespace zov
