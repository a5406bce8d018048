#include "host/sample.h"

#include <algorithm>

#include "handheld/card_folder.h"
#include "handheld/pdb_file.h"
#include "loaders/list_loader.h"
#include "platform/files.h"
#include "report/diary_reader.h"

namespace zov::host {

namespace {

// A small fixed generator: the sample must not depend on the library's
// random engines or the clock.
class SampleRandom {
public:
    explicit SampleRandom(uint32_t seed) : state_(seed * 2654435761u + 1u) {
        Next();  // the first outputs of nearby seeds are alike
        Next();
    }
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

struct SampleFood {
    const char* name;
    const char* type;
    double serving;
    uint32_t unit;  // index into ServingUnitNames
    double nutrients[kNutrientCount];  // calories, fat, cholesterol, sodium, carbs, fiber, sugar, protein
};

const SampleFood kBreakfasts[] = {
    {"Oatmeal", "Cereal", 1.5, 7, {180, 3, 0, 160, 33, 5, 1, 6}},
    {"Scrambled eggs", "Eggs", 2, 10, {182, 13.4, 372, 342, 2, 0, 1.4, 12.2}},
    {"Whole wheat toast", "Bakery", 2, 11, {138, 2, 0, 264, 24, 4, 3, 7}},
    {"Greek yogurt", "Dairy", 170, 0, {100, 0.7, 10, 61, 6, 0, 6, 17}},
    {"Muesli", "Cereal", 0.75, 7, {218, 3.5, 0, 150, 41, 5.5, 11, 6.5}},
};
const SampleFood kLunches[] = {
    {"Chicken salad", "Salads", 1, 12, {320, 14, 85, 620, 12, 4, 5, 34}},
    {"Lentil soup", "Soups", 1.5, 7, {270, 4.5, 0, 840, 42, 15, 5, 18}},
    {"Tuna sandwich", "Sandwiches", 1, 11, {390, 13, 45, 760, 38, 4, 5, 28}},
    {"Bread roll", "Bakery", 2, 11, {130, 1, 0, 250, 26, 2, 3, 5}},
    {"Vegetable curry", "Dinner", 1, 12, {410, 16, 5, 910, 55, 9, 11, 11}},
};
const SampleFood kDinners[] = {
    {"Chicken curry", "Dinner", 1, 12, {520, 18.5, 95, 880, 48, 6, 7, 38}},
    {"Grilled salmon", "Fish", 150, 0, {312, 18.5, 94, 90, 0, 0, 0, 33.8}},
    {"Spaghetti bolognese", "Pasta", 1, 12, {610, 21, 70, 720, 72, 6, 11, 32}},
    {"Brown rice", "Grains", 1, 7, {216, 1.8, 0, 10, 45, 3.5, 0.7, 5}},
    {"Steamed broccoli", "Vegetables", 1, 7, {55, 0.6, 0, 64, 11, 5.1, 2.2, 3.7}},
};
const SampleFood kSnacks[] = {
    {"Apple", "Fruit", 1, 10, {95, 0.3, 0, 2, 25, 4.4, 19, 0.5}},
    {"Almonds", "Nuts", 1, 2, {164, 14.2, 0, 0, 6.1, 3.5, 1.2, 6}},
    {"Banana", "Fruit", 1, 10, {105, 0.4, 0, 1, 27, 3.1, 14, 1.3}},
    {"Orange juice", "Drinks", 250, 3, {112, 0.5, 0, 2, 26, 0.5, 21, 1.7}},
    {"Dark chocolate", "Sweets", 1.5, 2, {250, 18, 3, 10, 19.5, 4.5, 10, 3.3}},
};

struct SampleExercise {
    const char* name;
    const char* type;
    double mets;
    int minutes;
};
const SampleExercise kExercises[] = {
    {"Walking", "Outdoor", 3.5, 45}, {"Running", "Outdoor", 9.8, 30}, {"Cycling", "Outdoor", 7.5, 60},
    {"Swimming", "Pool", 6, 40},     {"Yoga", "Indoor", 2.5, 50},     {"Weight training", "Gym", 5, 35},
};

// The days of the slow weight loss.
constexpr int kSlowLossDays = 3650;

template <size_t N>
const SampleFood& Pick(const SampleFood (&table)[N], SampleRandom& random) {
    return table[random.Below(static_cast<int>(N))];
}

std::vector<uint8_t> FoodRecord(const SampleFood& food, uint16_t meal, uint32_t time) {
    FoodValues values;
    values.meal = meal;
    values.servingSize = ToFixed4(food.serving);
    values.servingUnit = food.unit;
    for (size_t i = 0; i < kNutrientCount; ++i) values.nutrients[i] = ToFixed4(food.nutrients[i]);
    values.name = food.name;
    values.type = food.type;
    values.time = time;
    return EncodeFoodRecord(values);
}

}  // namespace

SampleDiary MakeSampleDiary(int days) {
    SampleDiary diary;
    diary.days = days;
    DiaryProfileValues& profile = diary.profile;
    profile.gender = 1;
    profile.birthDate = DiarySecondsOf(1982, 3, 14);
    profile.height = ToFixed4(168.5);
    profile.weight = ToFixed4(72.4);
    profile.activityLevel = 2;
    profile.userName = "Sam Sample";
    profile.notes = "More vegetables, less sugar";
    profile.goalWeight = ToFixed4(66);
    const double targets[kNutrientCount] = {1900, 63, 300, 2300, 240, 28, 45, 75};
    for (size_t i = 0; i < kNutrientCount; ++i) profile.targetNutrients[i] = ToFixed4(targets[i]);

    // Long diaries end on 2039-12-31 at the latest.
    const uint32_t latestStart = DiarySecondsOf(2040, 1, 1) - static_cast<uint32_t>(days) * 86400u;
    const uint32_t start = std::min(DiarySecondsOf(2024, 1, 1), latestStart);
    double weight = 72.4;
    for (int day = 0; day < days; ++day) {
        SampleRandom random(static_cast<uint32_t>(day) + 1u);
        const uint32_t midnight = start + static_cast<uint32_t>(day) * 86400u;
        auto at = [&](int hour, int minute) { return midnight + static_cast<uint32_t>(hour * 3600 + minute * 60); };

        // A slow loss with day-to-day noise for ten years, then held near
        // the goal weight, so that a diary of decades keeps weights a body
        // can have.
        weight += (random.Below(41) - 21) / 100.0;
        if (day >= kSlowLossDays) weight += (profile.goalWeight / 10000.0 - weight) * 0.01;
        if (day % 7 == 0) {
            WeightValues reading;
            reading.weight = ToFixed4(weight);
            const double measurements[] = {98 + weight / 20, 84 + (weight - 66) * 0.9, 101, 31.5, 26.5, 56, 37};
            for (size_t i = 0; i < weight_layout::kMeasurementCount; ++i)
                reading.measurements[i] = ToFixed4(measurements[i]);
            reading.bodyFat = ToFixed4(24 + (weight - 66) * 0.45);
            reading.time = at(7, random.Below(30));
            diary.records.push_back(EncodeWeightRecord(reading));
        }
        diary.records.push_back(FoodRecord(Pick(kBreakfasts, random), 0, at(7, 30 + random.Below(30))));
        if (random.Below(3) == 0) diary.records.push_back(FoodRecord(Pick(kSnacks, random), 1, at(10, random.Below(60))));
        diary.records.push_back(FoodRecord(Pick(kLunches, random), 2, at(12, random.Below(60))));
        if (random.Below(2) == 0) diary.records.push_back(FoodRecord(Pick(kSnacks, random), 3, at(15, random.Below(60))));
        if (random.Below(7) < 5) {
            const SampleExercise& exercise = kExercises[random.Below(6)];
            ExerciseValues values;
            values.intensity = ToFixed4(exercise.mets);
            values.duration = static_cast<uint16_t>(exercise.minutes + 5 * random.Below(4));
            values.name = exercise.name;
            values.type = exercise.type;
            values.time = at(17, 15 * random.Below(4));
            diary.records.push_back(EncodeExerciseRecord(values));
        }
        diary.records.push_back(FoodRecord(Pick(kDinners, random), 4, at(19, random.Below(60))));
        if (random.Below(4) == 0) diary.records.push_back(FoodRecord(Pick(kSnacks, random), 5, at(21, random.Below(60))));
    }
    if (diary.records.size() > kMaxSampleRecords) diary.records.resize(kMaxSampleRecords);
    return diary;
}

std::string ExistingSampleDiary(FileSystem& files, const std::string& handheldFolder) {
    for (bool resource : {false, true}) {
        const std::string path =
            handheld::JoinPath(handheldFolder, handheld::DatabaseFileName(kDietDatabaseName, resource));
        if (files.FileExists(path.c_str())) return path;
    }
    return std::string();
}

namespace {

// The database file of the sample diary of `days` days, or false with a
// reason for a number of days out of range.
bool SampleDiaryFile(int days, handheld::PdbFile* file, std::string* error) {
    if (days < 0 || days > kMaxSampleDays) {
        *error = "the sample has 0 to " + std::to_string(kMaxSampleDays) + " days";
        return false;
    }
    const SampleDiary diary = MakeSampleDiary(days);
    file->name = kDietDatabaseName;
    file->type = handheld::FourCharCode("DATA");
    // The diary belongs to the application whose lists the loaders write.
    file->creator = kListCreator;
    file->creationDate = file->modificationDate = DiarySecondsOf(2024, 1, 1);
    file->appInfo = EncodeProfileBlock(diary.profile);
    uint32_t id = 0x1000;
    for (const auto& bytes : diary.records) {
        handheld::PdbRecord record;
        record.uniqueId = id++;
        record.data = bytes;
        file->records.push_back(std::move(record));
    }
    file->uniqueIdSeed = id;
    return true;
}

}  // namespace

bool WriteSampleDiary(FileSystem& files, const std::string& handheldFolder, int days, size_t* recordCount,
                      std::string* error) {
    handheld::PdbFile file;
    if (!SampleDiaryFile(days, &file, error)) return false;
    *recordCount = file.records.size();
    return handheld::WriteDatabaseFile(files, handheldFolder, file, error);
}

}  // namespace zov::host
