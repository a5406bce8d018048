// The sample handheld diary: a profile and a number of days of food,
// exercise and weight entries, for the demo, the benchmarks and the Wine
// comparisons. The same arguments always give the same database, byte for
// byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/diary_image.h"

namespace zov::host {

constexpr int kDefaultSampleDays = 28;
// Ten years; at most 8 records a day keeps far below 65535 records.
constexpr int kMaxSampleDays = 3650;

struct SampleDiary {
    DiaryProfileValues profile;
    std::vector<std::vector<uint8_t>> records;  // in the order the diary was kept
    int days = 0;
};

// `days` days (0 to kMaxSampleDays) from 2024-01-01: three to five meals a
// day, an exercise on most days, a weight reading every week (and on the
// first day), each day's entries in the order of their times.
SampleDiary MakeSampleDiary(int days);

// The file of the sample diary in `handheldFolder` when the folder already
// holds one of the diary's database files (ZOVDietDb.pdb or .prc), else "".
std::string ExistingSampleDiary(const std::string& handheldFolder);

// Writes ZOVDietDb.pdb for MakeSampleDiary(days) into `handheldFolder`,
// replacing an earlier one; *recordCount gets its number of records. False
// with a reason.
bool WriteSampleDiary(const std::string& handheldFolder, int days, size_t* recordCount, std::string* error);

}  // namespace zov::host
