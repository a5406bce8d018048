// The sample handheld diary: a profile and a number of days of food,
// exercise and weight entries, for the demo, the benchmarks and the Wine
// comparisons. The same arguments always give the same database, byte for
// byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "report/diary_image.h"

namespace zov::host {

constexpr int kDefaultSampleDays = 28;
// A handheld database holds at most 65535 records; the sample reaches them
// in this many days (about 36 years), its last day cut short.
constexpr size_t kMaxSampleRecords = 65535;
constexpr int kMaxSampleDays = 13225;

struct SampleDiary {
    DiaryProfileValues profile;
    std::vector<std::vector<uint8_t>> records;  // in the order the diary was kept
    int days = 0;
};

// `days` days (0 to kMaxSampleDays): three to five meals a day, an exercise
// on most days, a weight reading every week (and on the first day), each
// day's entries in the order of their times, and never more than
// kMaxSampleRecords records. The diary starts on 2024-01-01, or earlier when
// it would run past 2039 (the handheld's dates end in February 2040); a day
// has the same entries wherever the diary starts.
SampleDiary MakeSampleDiary(int days);

// The file of the sample diary in `handheldFolder` when the folder already
// holds one of the diary's database files (ZOVDietDb.pdb or .prc), else "".
std::string ExistingSampleDiary(FileSystem& files, const std::string& handheldFolder);

// Writes ZOVDietDb.pdb for MakeSampleDiary(days) into `handheldFolder`
// through `files`, replacing an earlier one; *recordCount gets its number of
// records. False with a reason.
bool WriteSampleDiary(FileSystem& files, const std::string& handheldFolder, int days, size_t* recordCount,
                      std::string* error);

}  // namespace zov::host
