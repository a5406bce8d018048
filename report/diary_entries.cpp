#include "report/diary_entries.h"

#include <cstdio>

#include "report/diet_layouts.h"
#include "report/diary_numbers.h"
#include "report/name_tables.h"

namespace zov {

namespace {

double Nutrient(SyncManager& manager, const uint8_t* record, size_t first, size_t i) {
    return FixedToReal(ReadDiaryDWord(manager, record, first + 4 * i));
}

}  // namespace

void DiaryFoodEntry::GetDate(DiaryDate& date) const {
    SecondsToDate(ReadDiaryDWord(manager, record, food_layout::kTime), date);
}

void DiaryFoodEntry::FormatLine(char* out, size_t size) const {
    using namespace food_layout;
    DiaryDate date;
    GetDate(date);
    const auto name = ReadQuotedDiaryText<kTextWidth>(record, kName);
    const auto type = ReadQuotedDiaryText<kTextWidth>(record, kType);
    std::snprintf(out, size,
                  "%02d:%02d,%s,\"%s\",\"%s\",%6.3f,%s,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n",
                  date.hour, date.minute, MealName(ReadDiaryWord(manager, record, kMeal)), name.text, type.text,
                  FixedToReal(ReadDiaryDWord(manager, record, kServingSize)),
                  ServingUnitName(ReadDiaryDWord(manager, record, kServingUnit)), Nutrient(manager, record, kNutrients, 0),
                  Nutrient(manager, record, kNutrients, 1), Nutrient(manager, record, kNutrients, 2), Nutrient(manager, record, kNutrients, 3),
                  Nutrient(manager, record, kNutrients, 4), Nutrient(manager, record, kNutrients, 5), Nutrient(manager, record, kNutrients, 6),
                  Nutrient(manager, record, kNutrients, 7));
}

void DiaryExerciseEntry::GetDate(DiaryDate& date) const {
    SecondsToDate(ReadDiaryDWord(manager, record, exercise_layout::kTime), date);
}

void DiaryExerciseEntry::FormatLine(char* out, size_t size) const {
    using namespace exercise_layout;
    DiaryDate date;
    GetDate(date);
    const auto name = ReadQuotedDiaryText<kTextWidth>(record, kName);
    const auto type = ReadQuotedDiaryText<kTextWidth>(record, kType);
    const uint16_t duration = ReadDiaryWord(manager, record, kDuration);
    const long calories =
        ExerciseCalories(ReadDiaryDWord(manager, record, kIntensity), ReadDiaryDWord(manager, profile, profile_layout::kWeight), duration);
    std::snprintf(out, size, "%02d:%02d,\"%s\",\"%s\",%02d:%02d,%ld\n", date.hour, date.minute, name.text, type.text,
                  duration / 60, duration % 60, calories);
}

void WeightEntry::GetDate(DiaryDate& date) const {
    SecondsToDate(ReadDiaryDWord(manager, record, weight_layout::kTime), date);
}

void WeightEntry::FormatLine(char* out, size_t size) const {
    using namespace weight_layout;
    DiaryDate date;
    GetDate(date);
    const double kilograms = FixedToReal(ReadDiaryDWord(manager, record, kWeight));
    const long pounds = TruncateToLong(kilograms * KgToPounds);
    double cm[kMeasurementCount];
    double in[kMeasurementCount];
    for (size_t i = 0; i < kMeasurementCount; ++i) {
        cm[i] = FixedToReal(ReadDiaryDWord(manager, record, kMeasurements + 4 * i));
        in[i] = cm[i] * CmToInches;
    }
    std::snprintf(out, size,
                  "%02d/%02d/%04d,%02d:%02d,%ld,%ld,%ld'%02ld,%6.2f/%6.2f,%6.2f/%6.2f,%6.2f/%6.2f,%6.2f/%6.2f,"
                  "%6.2f/%6.2f,%6.2f/%6.2f,%6.2f/%6.2f,%d\n",
                  date.month, date.day, date.year, date.hour, date.minute, TruncateToLong(kilograms), pounds,
                  pounds / 14, pounds % 14, cm[0], in[0], cm[1], in[1], cm[2], in[2], cm[3], in[3], cm[4], in[4], cm[5],
                  in[5], cm[6], in[6], FixedToNearestWord(ReadDiaryDWord(manager, record, kBodyFat)));
}

}  // namespace zov
