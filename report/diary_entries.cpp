#include "report/diary_entries.h"

#include "report/line_builder.h"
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
    DiaryDate date;
    GetDate(date);
    FormatLine(out, size, date);
}

// "%02d:%02d,%s,\"%s\",\"%s\",%6.3f,%s,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n"
size_t DiaryFoodEntry::FormatLine(char* out, size_t size, const DiaryDate& date) const {
    using namespace food_layout;
    const auto name = ReadQuotedDiaryText<kTextWidth>(record, kName);
    const auto type = ReadQuotedDiaryText<kTextWidth>(record, kType);
    LineBuilder line(out, size);
    line.Number(date.hour, 2, true).Char(':').Number(date.minute, 2, true).Char(',');
    line.Text(MealName(ReadDiaryWord(manager, record, kMeal))).Text(",\"").Text(name.text).Text("\",\"");
    line.Text(type.text).Text("\",").Decimal(FixedToReal(ReadDiaryDWord(manager, record, kServingSize)), 6, 3);
    line.Char(',').Text(ServingUnitName(ReadDiaryDWord(manager, record, kServingUnit)));
    for (size_t i = 0; i < kNutrientCount; ++i) line.Char(',').Decimal(Nutrient(manager, record, kNutrients, i), 7, 2);
    line.Char('\n');
    return line.Length();
}

void DiaryExerciseEntry::GetDate(DiaryDate& date) const {
    SecondsToDate(ReadDiaryDWord(manager, record, exercise_layout::kTime), date);
}

void DiaryExerciseEntry::FormatLine(char* out, size_t size) const {
    DiaryDate date;
    GetDate(date);
    FormatLine(out, size, date);
}

// "%02d:%02d,\"%s\",\"%s\",%02d:%02d,%ld\n"
size_t DiaryExerciseEntry::FormatLine(char* out, size_t size, const DiaryDate& date) const {
    using namespace exercise_layout;
    const auto name = ReadQuotedDiaryText<kTextWidth>(record, kName);
    const auto type = ReadQuotedDiaryText<kTextWidth>(record, kType);
    const uint16_t duration = ReadDiaryWord(manager, record, kDuration);
    const long calories =
        ExerciseCalories(ReadDiaryDWord(manager, record, kIntensity), ReadDiaryDWord(manager, profile, profile_layout::kWeight), duration);
    LineBuilder line(out, size);
    line.Number(date.hour, 2, true).Char(':').Number(date.minute, 2, true).Text(",\"").Text(name.text);
    line.Text("\",\"").Text(type.text).Text("\",").Number(duration / 60, 2, true).Char(':');
    line.Number(duration % 60, 2, true).Char(',').Number(calories).Char('\n');
    return line.Length();
}

void WeightEntry::GetDate(DiaryDate& date) const {
    SecondsToDate(ReadDiaryDWord(manager, record, weight_layout::kTime), date);
}

void WeightEntry::FormatLine(char* out, size_t size) const {
    DiaryDate date;
    GetDate(date);
    FormatLine(out, size, date);
}

// "%02d/%02d/%04d,%02d:%02d,%ld,%ld,%ld'%02ld," seven "%6.2f/%6.2f," and "%d\n"
size_t WeightEntry::FormatLine(char* out, size_t size, const DiaryDate& date) const {
    using namespace weight_layout;
    const double kilograms = FixedToReal(ReadDiaryDWord(manager, record, kWeight));
    const long pounds = TruncateToLong(kilograms * KgToPounds);
    LineBuilder line(out, size);
    line.Number(date.month, 2, true).Char('/').Number(date.day, 2, true).Char('/').Number(date.year, 4, true);
    line.Char(',').Number(date.hour, 2, true).Char(':').Number(date.minute, 2, true).Char(',');
    line.Number(TruncateToLong(kilograms)).Char(',').Number(pounds).Char(',').Number(pounds / 14).Char('\'');
    line.Number(pounds % 14, 2, true);
    // Each measurement in centimetres, then in inches (not truncated).
    for (size_t i = 0; i < kMeasurementCount; ++i) {
        const double cm = FixedToReal(ReadDiaryDWord(manager, record, kMeasurements + 4 * i));
        line.Char(',').Decimal(cm, 6, 2).Char('/').Decimal(cm * CmToInches, 6, 2);
    }
    line.Char(',').Number(FixedToNearestWord(ReadDiaryDWord(manager, record, kBodyFat))).Char('\n');
    return line.Length();
}

}  // namespace zov
