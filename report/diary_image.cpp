#include "report/diary_image.h"

#include <cmath>
#include <cstring>

#include "platform/byte_order.h"
#include "report/diary_date.h"

namespace zov {

namespace {

void PutDWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    StoreBigEndian32(bytes.data() + offset, value);
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    StoreBigEndian16(bytes.data() + offset, value);
}

// Up to `width` bytes of the text; the field's remaining bytes stay zero.
void PutText(std::vector<uint8_t>& bytes, size_t offset, size_t width, const std::string& text) {
    std::memcpy(bytes.data() + offset, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace

std::vector<uint8_t> EncodeProfileBlock(const DiaryProfileValues& values) {
    using namespace profile_layout;
    std::vector<uint8_t> bytes(kSize, 0);
    PutWord(bytes, kGender, values.gender);
    PutDWord(bytes, kBirthDate, values.birthDate);
    PutDWord(bytes, kHeight, values.height);
    PutDWord(bytes, kWeight, values.weight);
    PutDWord(bytes, kActivityLevel, values.activityLevel);
    PutText(bytes, kUserName, kUserNameWidth, values.userName);
    PutText(bytes, kNotes, kNotesWidth, values.notes);
    PutDWord(bytes, kGoalWeight, values.goalWeight);
    for (size_t i = 0; i < kNutrientCount; ++i) PutDWord(bytes, kTargetNutrients + 4 * i, values.targetNutrients[i]);
    return bytes;
}

std::vector<uint8_t> EncodeFoodRecord(const FoodValues& values) {
    using namespace food_layout;
    std::vector<uint8_t> bytes(kSize, 0);
    PutDWord(bytes, kRecordKind, FoodRecordKind);
    PutWord(bytes, kMeal, values.meal);
    PutDWord(bytes, kServingSize, values.servingSize);
    PutDWord(bytes, kServingUnit, values.servingUnit);
    for (size_t i = 0; i < kNutrientCount; ++i) PutDWord(bytes, kNutrients + 4 * i, values.nutrients[i]);
    PutText(bytes, kName, kTextWidth, values.name);
    PutText(bytes, kType, kTextWidth, values.type);
    PutDWord(bytes, kTime, values.time);
    return bytes;
}

std::vector<uint8_t> EncodeExerciseRecord(const ExerciseValues& values) {
    using namespace exercise_layout;
    std::vector<uint8_t> bytes(kSize, 0);
    PutDWord(bytes, kRecordKind, ExerciseRecordKind);
    PutDWord(bytes, kIntensity, values.intensity);
    PutWord(bytes, kDuration, values.duration);
    PutText(bytes, kName, kTextWidth, values.name);
    PutText(bytes, kType, kTextWidth, values.type);
    PutDWord(bytes, kTime, values.time);
    return bytes;
}

std::vector<uint8_t> EncodeWeightRecord(const WeightValues& values) {
    using namespace weight_layout;
    std::vector<uint8_t> bytes(kSize, 0);
    PutDWord(bytes, kRecordKind, WeightRecordKind);
    PutDWord(bytes, kWeight, values.weight);
    for (size_t i = 0; i < kMeasurementCount; ++i) PutDWord(bytes, kMeasurements + 4 * i, values.measurements[i]);
    PutDWord(bytes, kBodyFat, values.bodyFat);
    PutDWord(bytes, kTime, values.time);
    return bytes;
}

uint32_t DiarySecondsOf(int year, int month, int day, int hour, int minute, int second) {
    uint32_t days = 0;
    for (int y = 1904; y < year; ++y) days += (y - 1904) % 4 == 0 ? 366 : 365;
    for (int m = 1; m < month; ++m) days += static_cast<uint32_t>(DaysInMonth(m, year));
    days += static_cast<uint32_t>(day - 1);
    return days * 86400u + static_cast<uint32_t>(hour * 3600 + minute * 60 + second);
}

uint32_t ToFixed4(double value) { return static_cast<uint32_t>(std::llround(value * 10000.0)); }

}  // namespace zov
