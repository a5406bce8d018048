// The diary as the chart page draws it: the profile's goal weight and daily
// targets, every weight reading, and per calendar day the nutrients eaten
// and the exercise done. Collected in the report's own pass over ZOVDietDb
// (FileDiaryRecords, report/diary_reader.h) with its decoding (the layouts
// and the number conversions), so that the chart and ZOVDiet.csv show the
// same records with the same values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/diary_date.h"
#include "report/diet_layouts.h"

namespace zov {

class SyncManager;

// A calendar day of the diary: its date and its DiarySeconds at midnight
// (the chart's time axis).
struct ChartDay {
    DiaryDate date;
    uint32_t midnight = 0;
};

struct ChartWeight {
    DiaryDate date;
    uint32_t time = 0;       // DiarySeconds of the reading
    double kilograms = 0;
};

// The sums of one day's food entries, nutrients in stored order
// (calories, total fat, cholesterol, sodium, carbs, fiber, sugar, protein).
struct ChartFoodDay {
    ChartDay day;
    double nutrients[kNutrientCount] = {};
    uint32_t entries = 0;
};

// The sums of one day's exercise entries; calories burned as the report
// shows them per entry (from the profile's current weight).
struct ChartExerciseDay {
    ChartDay day;
    uint32_t minutes = 0;
    int64_t caloriesBurned = 0;
    uint32_t entries = 0;
};

struct ChartData {
    std::string userName;
    double goalWeight = 0;                     // kg
    double targets[kNutrientCount] = {};       // the daily targets
    std::vector<ChartWeight> weights;          // in order of time (record order among equal times)
    std::vector<ChartFoodDay> foodDays;        // ascending by day
    std::vector<ChartExerciseDay> exerciseDays;  // ascending by day
};

enum class ChartReadResult {
    kRead,
    kNoDiary,       // ZOVDietDb could not be opened
    kCannotRead,    // a record could not be read
};

// Reads the whole diary into *data. Food entries count on the days the
// report writes (after 1904-01-01 and before 2040-02-06); exercises and
// weights on every day. Records of other kinds are passed over.
ChartReadResult ReadChartData(SyncManager& manager, ChartData* data);

// "MM/DD/YYYY", month first as the report writes dates.
std::string ChartDateText(const DiaryDate& date);

}  // namespace zov
