// The layouts of the handheld diary database ZOVDietDb: the profile in its
// application-information block and the three kinds of diary record. Every
// number is big-endian as the handheld stores it and is converted with the
// Sync Manager's conversions when it is read; texts are NUL-terminated byte
// strings in fixed-width fields. Offsets are in bytes from the start of the
// block or record; reserved bytes are never read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

class SyncManager;

// DietProfileBlock: the first 410 bytes of the application-information
// block.
namespace profile_layout {
constexpr size_t kSize = 410;
constexpr size_t kGender = 0;          // 16-bit, only tested against zero
constexpr size_t kBirthDate = 2;       // DiarySeconds
constexpr size_t kHeight = 6;          // Fixed4, cm
constexpr size_t kWeight = 10;         // Fixed4, kg (also drives exercise calories)
constexpr size_t kActivityLevel = 14;  // 32-bit index into ActivityLevelNames
constexpr size_t kUserName = 50;
constexpr size_t kUserNameWidth = 44;
constexpr size_t kNotes = 94;
constexpr size_t kNotesWidth = 256;
constexpr size_t kGoalWeight = 350;       // Fixed4, kg
constexpr size_t kTargetNutrients = 362;  // eight Fixed4
}  // namespace profile_layout

// DiaryRecordKind: the first word of every record tells its layout.
enum DiaryRecordKind : uint32_t {
    FoodRecordKind = 0,
    WeightRecordKind = 1,
    ExerciseRecordKind = 2,
};

constexpr size_t kRecordKind = 0;  // 32-bit, every record
constexpr size_t kNutrientCount = 8;  // calories, total fat, cholesterol, sodium, carbs, fiber, sugar, protein
constexpr size_t kTextWidth = 32;     // name and type fields of the records

// FoodDiaryRecord (kind 0).
namespace food_layout {
constexpr size_t kSize = 122;
constexpr size_t kMeal = 8;          // 16-bit index into MealNames
constexpr size_t kServingSize = 10;  // Fixed4
constexpr size_t kServingUnit = 14;  // 32-bit index into ServingUnitNames
constexpr size_t kNutrients = 18;    // eight Fixed4
constexpr size_t kName = 54;
constexpr size_t kType = 86;
constexpr size_t kTime = 118;  // DiarySeconds
}  // namespace food_layout

// ExerciseDiaryRecord (kind 2).
namespace exercise_layout {
constexpr size_t kSize = 86;
constexpr size_t kIntensity = 8;  // Fixed4, METs
constexpr size_t kDuration = 12;  // 16-bit minutes
constexpr size_t kName = 18;
constexpr size_t kType = 50;
constexpr size_t kTime = 82;  // DiarySeconds
}  // namespace exercise_layout

// WeightRecord (kind 1).
namespace weight_layout {
constexpr size_t kSize = 48;
constexpr size_t kWeight = 8;        // Fixed4, kg
constexpr size_t kMeasurements = 12;  // seven Fixed4 in cm: chest, waist, hips, bicep, forearm, thigh, calf
constexpr size_t kMeasurementCount = 7;
constexpr size_t kBodyFat = 40;  // Fixed4, percent
constexpr size_t kTime = 44;     // DiarySeconds
}  // namespace weight_layout

// The longest record layout: a shorter record reads zeros up to here.
constexpr size_t kLongestRecordLayout = food_layout::kSize;

// A 32-bit or 16-bit number at `offset`, converted to host order with the
// Sync Manager's conversions.
uint32_t ReadDiaryDWord(SyncManager& manager, const uint8_t* area, size_t offset);
uint16_t ReadDiaryWord(SyncManager& manager, const uint8_t* area, size_t offset);
// A 16-bit word as stored, unconverted (for tests against zero only).
uint16_t ReadDiaryRawWord(const uint8_t* area, size_t offset);

// A text field: up to its first NUL, or the whole width when it has none.
template <size_t Width>
struct DiaryText {
    char text[Width + 1];
};
void CopyDiaryText(const uint8_t* area, size_t offset, size_t width, char* out);
template <size_t Width>
DiaryText<Width> ReadDiaryText(const uint8_t* area, size_t offset) {
    DiaryText<Width> field;
    CopyDiaryText(area, offset, Width, field.text);
    return field;
}

// A text field for the report's quoted fields ("..."): as ReadDiaryText,
// with every double quote doubled, so that a CSV reader takes the text back
// as one field. A quote byte is never part of a double-byte character in
// the code pages the handheld uses, so the bytes are doubled one by one.
template <size_t Width>
struct QuotedDiaryText {
    char text[2 * Width + 1];
};
void CopyQuotedDiaryText(const uint8_t* area, size_t offset, size_t width, char* out);
template <size_t Width>
QuotedDiaryText<Width> ReadQuotedDiaryText(const uint8_t* area, size_t offset) {
    QuotedDiaryText<Width> field;
    CopyQuotedDiaryText(area, offset, Width, field.text);
    return field;
}

}  // namespace zov
