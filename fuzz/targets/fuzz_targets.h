// The fuzz targets: one function per parser that runs one input through it
// and checks what must hold for every input, whatever its bytes. The
// libFuzzer binaries (fuzz_main.cpp) and the corpus replay test of the
// normal build call the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zov {
namespace fuzz {

// "" when every check held for the input, else what broke. Memory faults
// are left to the sanitizers of the fuzz build.
using FuzzInputFunction = std::string (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;  // also the corpus folder, fuzz/corpus/<name>/
    FuzzInputFunction run;
    // The longest input the fuzzer makes unless told otherwise (-max_len),
    // where the input's own limits make longer ones only repeat what
    // shorter ones reach; 0 leaves it to libFuzzer.
    size_t maxLength;
};

// A handheld database file image: ParsePdb, and for what parses a
// serialise and re-parse that must reproduce the same image.
std::string PdbFileInput(const uint8_t* data, size_t size);
// A comma-separated file: ReadCsvLine over it, ReadCsvField on every line
// (and on the whole input as one line) for several indexes and caps, and
// ParseInt / ParseFixed4 on the fields.
std::string CsvReaderInput(const uint8_t* data, size_t size);
// A category block of `size` bytes: CategoryTable::Load, Store, and a
// reload of the stored block that must give the same table and block,
// under the default and a double-byte code page.
std::string CategoryBlockInput(const uint8_t* data, size_t size);
// The input as the food list file (ZOVFoodDb.csv), or as the exercise list
// file (ZOVExerDb.csv), through its loader against the simulated handheld.
std::string FoodListInput(const uint8_t* data, size_t size);
std::string ExerciseListInput(const uint8_t* data, size_t size);
// A diary database built from the input (layout in diary_input.h) through
// the report writer against the simulated handheld, and through the
// day-by-day reference form, which must agree byte for byte.
std::string DietReportInput(const uint8_t* data, size_t size);
// The same diary through the chart page's reader and the page.
std::string DietChartInput(const uint8_t* data, size_t size);
// A desktop database file image: ReadDesktopFile ends with a load result
// and no more records than announced; what loads is written, reloaded to
// the same records and rewritten to the same bytes. The same image as a
// file through a DesktopStore loads with the same result and records and
// saves to the writer's bytes. Length-prefixed strings read from the input
// arrive terminated.
std::string DesktopFileInput(const uint8_t* data, size_t size);
// A history of edits and mirror synchronisations chosen by the input
// (tests/mirror_model.h), each run judged against the reference model.
std::string MirrorHistoryInput(const uint8_t* data, size_t size);

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;

// The target called `name`, or null.
const FuzzTarget* FindFuzzTarget(const char* name);

}  // namespace fuzz
}  // namespace zov
