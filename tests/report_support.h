// Diaries for the report tests: a ZOVDietDb written into the simulated
// handheld's folder from profile and record values, and the diary of the
// example report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/pdb_file.h"
#include "report/diary_image.h"
#include "tests/test_support.h"

namespace zov::test {

struct Diary {
    bool hasProfile = true;
    DiaryProfileValues profile;
    // When not empty, the application-information block as stored, in place
    // of the encoded profile.
    std::vector<uint8_t> profileBlock;
    std::vector<std::vector<uint8_t>> records;

    Diary& Food(const FoodValues& values);
    Diary& Exercise(const ExerciseValues& values);
    Diary& Weight(const WeightValues& values);
    Diary& Raw(std::vector<uint8_t> bytes);

    // The diary as the database file ZOVDietDb.
    handheld::PdbFile Image() const;
    // Writes ZOVDietDb.pdb into `folder`; fails the test when it cannot.
    void WriteTo(const std::string& folder) const;
};

// The profile of the example: Pat, male, born 1970-07-04, 180 cm, 81.3 kg,
// moderately active, goal 75 kg, with its eight targets.
DiaryProfileValues ExampleProfile();
// The example diary: foods on 07/10, 07/09 and 07/10/2002 (in that record
// order), a walk on 07/09 and a weight reading on 07/10, interleaved.
Diary ExampleDiary();
// The report the example diary gives, CR LF line ends.
extern const char kExampleReport[];

// A diary of texts with quotes and commas (user name, notes, food and
// exercise names and types) behind a profile block of 512 bytes, of which
// the report reads the first 410.
Diary QuotesDiary();

// Records of 2002-month-day at hour:minute with plain values.
FoodValues FoodOn(int month, int day, int hour, int minute, const std::string& name);
ExerciseValues ExerciseOn(int month, int day, int hour, int minute, const std::string& name);
WeightValues WeightOn(int month, int day, int hour, int minute, double kilograms);

// The report file of a run, or "" when there is none.
std::string ReportOf(const HandheldTest& env);
bool ReportExists(const HandheldTest& env);

// The <figure> of chart `id` in a chart page, or "".
std::string Figure(const std::string& page, const std::string& id);

}  // namespace zov::test
