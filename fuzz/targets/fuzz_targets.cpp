#include "fuzz/targets/fuzz_targets.h"

#include <cstring>

namespace zov {
namespace fuzz {

const FuzzTarget kFuzzTargets[] = {
    {"pdb_file", PdbFileInput},
    {"csv_reader", CsvReaderInput},
    {"category_block", CategoryBlockInput},
    {"list_loader", ListLoaderInput},
    {"diet_report", DietReportInput},
    {"desktop_file", DesktopFileInput},
};
const size_t kFuzzTargetCount = sizeof kFuzzTargets / sizeof kFuzzTargets[0];

const FuzzTarget* FindFuzzTarget(const char* name) {
    for (size_t i = 0; i < kFuzzTargetCount; ++i)
        if (name && std::strcmp(kFuzzTargets[i].name, name) == 0) return &kFuzzTargets[i];
    return nullptr;
}

}  // namespace fuzz
}  // namespace zov
