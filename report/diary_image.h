// The writing side of the diary layouts (diet_layouts.h): the bytes of a
// profile block and of the three kinds of record as the handheld diary
// application stores them, big-endian. The conduit itself only reads the
// diary; these build diaries for the host's sample data, the benchmarks and
// the tests, from the same offsets the reader uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/diet_layouts.h"

namespace zov {

struct DiaryProfileValues {
    uint16_t gender = 0;          // 0 male, otherwise female
    uint32_t birthDate = 0;       // DiarySeconds
    uint32_t height = 0;          // Fixed4 cm
    uint32_t weight = 0;          // Fixed4 kg
    uint32_t activityLevel = 0;   // index into ActivityLevelNames
    std::string userName;         // at most 44 bytes are stored
    std::string notes;            // at most 256
    uint32_t goalWeight = 0;      // Fixed4 kg
    uint32_t targetNutrients[kNutrientCount] = {};  // Fixed4
};

struct FoodValues {
    uint16_t meal = 0;         // index into MealNames
    uint32_t servingSize = 0;  // Fixed4
    uint32_t servingUnit = 0;  // index into ServingUnitNames
    uint32_t nutrients[kNutrientCount] = {};  // Fixed4
    std::string name;  // at most 32 bytes are stored (32 leaves no NUL)
    std::string type;
    uint32_t time = 0;  // DiarySeconds
};

struct ExerciseValues {
    uint32_t intensity = 0;  // Fixed4 METs
    uint16_t duration = 0;   // minutes
    std::string name;
    std::string type;
    uint32_t time = 0;
};

struct WeightValues {
    uint32_t weight = 0;  // Fixed4 kg
    uint32_t measurements[weight_layout::kMeasurementCount] = {};  // Fixed4 cm: chest .. calf
    uint32_t bodyFat = 0;  // Fixed4 percent
    uint32_t time = 0;
};

// The profile block, kSize (410) bytes, reserved bytes zero.
std::vector<uint8_t> EncodeProfileBlock(const DiaryProfileValues& values);
// The records, each exactly its layout's size.
std::vector<uint8_t> EncodeFoodRecord(const FoodValues& values);
std::vector<uint8_t> EncodeExerciseRecord(const ExerciseValues& values);
std::vector<uint8_t> EncodeWeightRecord(const WeightValues& values);

// DiarySeconds of a date and time from 1904-01-01 to 2040-02-06 06:28:15
// (the inverse of SecondsToDate).
uint32_t DiarySecondsOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A quantity as Fixed4, rounded to the nearest ten-thousandth.
uint32_t ToFixed4(double value);

}  // namespace zov
