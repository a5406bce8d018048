#include "fuzz/targets/fuzz_targets.h"

#include <cstring>

namespace zov {
namespace fuzz {

// A list or CSV input of 1 KB holds the category section of 16 slots, or
// four line pieces of the longest length; a diary input of 1 KB, the
// profile block and a few records of the longest layout.
const FuzzTarget kFuzzTargets[] = {
    {"pdb_file", PdbFileInput, 0},
    {"csv_reader", CsvReaderInput, 1024},
    {"category_block", CategoryBlockInput, 0},
    {"food_list", FoodListInput, 1024},
    {"exercise_list", ExerciseListInput, 1024},
    {"diet_report", DietReportInput, 1024},
    {"diet_chart", DietChartInput, 1024},
    {"desktop_file", DesktopFileInput, 0},
    // A history of ten runs with a few edits each takes some 400 bytes.
    {"mirror_history", MirrorHistoryInput, 512},
};
const size_t kFuzzTargetCount = sizeof kFuzzTargets / sizeof kFuzzTargets[0];

const FuzzTarget* FindFuzzTarget(const char* name) {
    for (size_t i = 0; i < kFuzzTargetCount; ++i)
        if (name && std::strcmp(kFuzzTargets[i].name, name) == 0) return &kFuzzTargets[i];
    return nullptr;
}

}  // namespace fuzz
}  // namespace zov
