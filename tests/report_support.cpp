#include "tests/report_support.h"

#include <gtest/gtest.h>

#include "handheld/card_folder.h"
#include "handheld/pdb_file.h"

namespace zov::test {

Diary& Diary::Food(const FoodValues& values) { return Raw(EncodeFoodRecord(values)); }
Diary& Diary::Exercise(const ExerciseValues& values) { return Raw(EncodeExerciseRecord(values)); }
Diary& Diary::Weight(const WeightValues& values) { return Raw(EncodeWeightRecord(values)); }
Diary& Diary::Raw(std::vector<uint8_t> bytes) {
    records.push_back(std::move(bytes));
    return *this;
}

void Diary::WriteTo(const std::string& folder) const {
    std::string error;
    ASSERT_TRUE(handheld::WriteDatabaseFile(*DefaultFileSystem(), folder, Image(), &error)) << error;
}

handheld::PdbFile Diary::Image() const {
    handheld::PdbFile file;
    file.name = "ZOVDietDb";
    file.type = handheld::FourCharCode("DATA");
    file.creator = handheld::FourCharCode("ZOV4");
    if (hasProfile) file.appInfo = profileBlock.empty() ? EncodeProfileBlock(profile) : profileBlock;
    uint32_t id = 1;
    for (const auto& bytes : records) {
        handheld::PdbRecord record;
        record.uniqueId = id++;
        record.data = bytes;
        file.records.push_back(std::move(record));
    }
    file.uniqueIdSeed = id;
    return file;
}

DiaryProfileValues ExampleProfile() {
    DiaryProfileValues p;
    p.gender = 0;
    p.birthDate = DiarySecondsOf(1970, 7, 4, 9, 30);
    p.height = 1800000;
    p.weight = 813000;
    p.activityLevel = 2;
    p.userName = "Pat";
    p.notes = "Less sugar";
    p.goalWeight = 750000;
    const double targets[kNutrientCount] = {2200, 70, 300, 2400, 275, 30, 50, 90};
    for (size_t i = 0; i < kNutrientCount; ++i) p.targetNutrients[i] = ToFixed4(targets[i]);
    return p;
}

FoodValues FoodOn(int month, int day, int hour, int minute, const std::string& name) {
    FoodValues f;
    f.meal = 0;
    f.servingSize = 10000;
    f.servingUnit = 12;
    f.name = name;
    f.type = "Test";
    f.time = DiarySecondsOf(2002, month, day, hour, minute);
    return f;
}

ExerciseValues ExerciseOn(int month, int day, int hour, int minute, const std::string& name) {
    ExerciseValues e;
    e.intensity = 35000;
    e.duration = 30;
    e.name = name;
    e.type = "Outdoor";
    e.time = DiarySecondsOf(2002, month, day, hour, minute);
    return e;
}

WeightValues WeightOn(int month, int day, int hour, int minute, double kilograms) {
    WeightValues w;
    w.weight = ToFixed4(kilograms);
    w.time = DiarySecondsOf(2002, month, day, hour, minute);
    return w;
}

namespace {
FoodValues ExampleFood(int day, int hour, int minute, uint16_t meal, const char* name, const char* type,
                       double serving, uint32_t unit, std::initializer_list<double> nutrients) {
    FoodValues f = FoodOn(7, day, hour, minute, name);
    f.meal = meal;
    f.type = type;
    f.servingSize = ToFixed4(serving);
    f.servingUnit = unit;
    size_t i = 0;
    for (double n : nutrients) f.nutrients[i++] = ToFixed4(n);
    return f;
}
}  // namespace

Diary ExampleDiary() {
    Diary diary;
    diary.profile = ExampleProfile();
    ExerciseValues walk = ExerciseOn(7, 9, 18, 0, "Walking");
    walk.intensity = 35000;
    walk.duration = 45;
    WeightValues weight = WeightOn(7, 10, 7, 5, 80.4);
    const double measurements[] = {101, 92.5, 104, 34, 28.5, 58, 38};
    for (size_t i = 0; i < 7; ++i) weight.measurements[i] = ToFixed4(measurements[i]);
    weight.bodyFat = 240000;
    diary.Food(ExampleFood(10, 8, 15, 0, "Oatmeal", "Cereal", 1.5, 7, {180, 3, 0, 160, 33, 5, 1, 6}))
        .Exercise(walk)
        .Food(ExampleFood(9, 19, 30, 4, "Chicken curry", "Dinner", 1.0, 12, {520, 18.5, 95, 880, 48, 6, 7, 38}))
        .Weight(weight)
        .Food(ExampleFood(10, 12, 40, 2, "Bread roll", "Bakery", 2.0, 11, {130, 1, 0, 250, 26, 2, 3, 5}));
    return diary;
}

Diary QuotesDiary() {
    Diary diary;
    diary.profile = ExampleProfile();
    diary.profile.userName = "Pat \"the cat\"";
    diary.profile.notes = "less \"sugar\", more \"greens\"";
    diary.profileBlock = EncodeProfileBlock(diary.profile);
    diary.profileBlock.resize(512, 0xEE);
    FoodValues pizza = FoodOn(7, 10, 19, 0, "Pizza 12\"");
    pizza.type = "\"Deli\", fresh";
    pizza.nutrients[0] = ToFixed4(285.5);
    FoodValues quotes = FoodOn(7, 10, 20, 0, std::string(32, '"'));
    ExerciseValues walk = ExerciseOn(7, 10, 18, 0, "\"Brisk\" walk");
    walk.type = "Out, \"door\"";
    diary.Food(pizza).Food(quotes).Exercise(walk).Weight(WeightOn(7, 10, 7, 0, 80));
    return diary;
}

const char kExampleReport[] =
    "User:,\"Pat\"\r\n"
    "Gender:,\"Male\"\r\n"
    "Date of birth:,07/04/1970\r\n"
    "Height:,180,cm\r\n"
    ",5,feet,10,inches\r\n"
    "Weight:,81,kg\r\n"
    ",179,lb\r\n"
    ",12,st,11,lb\r\n"
    "Activity level:,Mod. active\r\n"
    "Notes:,\"Less sugar\"\r\n"
    "\r\n"
    "Goal weight:,75,kg\r\n"
    ",165,lb\r\n"
    ",11,st,11,lb\r\n"
    "\r\n"
    "Target Daily Nutrients:,,,,,,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein\r\n"
    ",,,,,,2200.00,  70.00, 300.00,2400.00, 275.00,  30.00,  50.00,  90.00\r\n"
    "\r\n"
    "Diet:,07/09/2002\r\n"
    "Time,Meal,Name,Type,Serving size,Serving units,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein\r\n"
    "19:30,Dinner,\"Chicken curry\",\"Dinner\", 1.000,serving, 520.00,  18.50,  95.00, 880.00,  48.00,   6.00,   7.00,  38.00\r\n"
    "\r\n"
    "Diet:,07/10/2002\r\n"
    "Time,Meal,Name,Type,Serving size,Serving units,Calories,Total Fat,Cholesterol,Sodium,Carbs,Fiber,Sugar,Protein\r\n"
    "08:15,Breakfast,\"Oatmeal\",\"Cereal\", 1.500,cup, 180.00,   3.00,   0.00, 160.00,  33.00,   5.00,   1.00,   6.00\r\n"
    "12:40,Launch,\"Bread roll\",\"Bakery\", 2.000,piece, 130.00,   1.00,   0.00, 250.00,  26.00,   2.00,   3.00,   5.00\r\n"
    "\r\n"
    "Exercises:,07/09/2002\r\n"
    "Time,Name,Type,Exers. time,Calories burned\r\n"
    "18:00,\"Walking\",\"Outdoor\",00:45,224\r\n"
    "\r\n"
    "Weight:\r\n"
    "Date,Time,Weight(kg),Weight(lb),Weight(st'lb),Chest(cm/in),Waist(cm/in),Hips(cm/in),Bicep(cm/in),Forearm(cm/in),Thigh(cm/in),Calf(cm/in),BodyFat(%)\r\n"
    "07/10/2002,07:05,80,177,12'09,101.00/ 39.69, 92.50/ 36.35,104.00/ 40.86, 34.00/ 13.36, 28.50/ 11.20, 58.00/ 22.79, 38.00/ 14.93,24\r\n";

std::string ReportOf(const HandheldTest& env) {
    return ReportExists(env) ? ReadFile(env.desktopDir.path() / "ZOVDiet.csv") : std::string();
}

bool ReportExists(const HandheldTest& env) {
    return std::filesystem::exists(env.desktopDir.path() / "ZOVDiet.csv");
}

std::string Figure(const std::string& page, const std::string& id) {
    const size_t start = page.find("<figure id=\"" + id + "\">");
    if (start == std::string::npos) return std::string();
    return page.substr(start, page.find("</figure>", start) - start);
}

}  // namespace zov::test
