// The conduit and the stand-ins in a host that runs for months: loaded and
// unloaded thousands of times, each cycle leaves no TLS index, thread,
// handle or heap block behind. The figures before and after must agree within a fixed
// allowance, whatever the number of cycles, so that any per-load cost shows
// as a difference that grows with the count.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "host/win/dll_symbols.h"
#include "tests/test_support.h"
#include "tests/wine/dialog_driver.h"  // ModuleBesideProgram
#include "tests/wine/host_process/loaded_conduit.h"
#include "tests/wine/host_process/process_resources.h"

namespace zov::wine_tests {
namespace {

// What the host process itself may allocate or drop meanwhile (Wine's own
// caches); a per-load leak of a single block exceeds it after a few dozen
// cycles.
constexpr size_t kHeapBytesAllowance = 16 * 1024;
constexpr size_t kHeapBlocksAllowance = 16;
constexpr size_t kHandlesAllowance = 0;
// Cycles run before the first snapshot: Wine sets up what it keeps for any
// module at the first loads.
constexpr int kWarmUpCycles = 3;

// The system DLLs the conduit imports stay loaded, as they are in a real
// host, so that what is measured is the conduit's and the stand-ins' own.
void PinSystemModules() {
    for (const char* name : {"user32.dll", "gdi32.dll", "comctl32.dll"}) LoadLibraryA(name);
}

// One load, a few calls that reach the module's statics, and one unload.
using Cycle = std::function<bool()>;

bool ConduitCycle() {
    LoadedConduit conduit;
    if (!conduit.Loaded()) return false;
    char name[64];
    uint32_t value = 0;
    uint32_t size = sizeof value;
    return conduit.getConduitName(name, sizeof name) == 0 && conduit.getConduitVersion() == 258 &&
           conduit.getConduitInfo(1, nullptr, &value, &size) == 0;
}

// A stand-in alone, with one call of its control interface that takes its
// process-wide handheld or log into use.
bool Sync20Cycle() {
    HMODULE module = LoadLibraryA(ModuleBesideProgram("SYNC20.dll").c_str());
    uint32_t(ZOV_CDECL * callCount)(const char*) = nullptr;
    const bool answered =
        host::ResolveExport(module, "ZovHandheldCallCount", &callCount) && callCount("SyncReadRecordByIndex[36]") == 0;
    if (module) FreeLibrary(module);
    return answered;
}

bool Hslog20Cycle() {
    HMODULE module = LoadLibraryA(ModuleBesideProgram("HSLOG20.dll").c_str());
    int32_t(ZOV_CDECL * entryCount)() = nullptr;
    const bool answered = host::ResolveExport(module, "ZovLogEntryCount", &entryCount) && entryCount() == 0;
    if (module) FreeLibrary(module);
    return answered;
}

struct CycleCase {
    const char* name;
    int cycles;
    Cycle (*make)(const test::TempDir& desktop);
};

const CycleCase kCases[] = {
    {"Conduit", 10000, [](const test::TempDir&) -> Cycle { return ConduitCycle; }},
    {"Sync20StandIn", 2000, [](const test::TempDir&) -> Cycle { return Sync20Cycle; }},
    {"Hslog20StandIn", 2000, [](const test::TempDir&) -> Cycle { return Hslog20Cycle; }},
    // A whole report per load: the runtime's lazily made objects (locale
    // data, the exception machinery, thread-safe statics) are taken into use
    // too.
    {"ConduitWithReport", 300,
     [](const test::TempDir& desktop) -> Cycle {
         const std::string userFolder = desktop.hostFolder();
         return [userFolder] {
             LoadedConduit conduit;
             return conduit.Loaded() && conduit.AttachHandheld(ExampleHandheldFolder()) &&
                    conduit.Sync(0, userFolder) == 0 &&
                    GetFileAttributesA((userFolder + "ZOVDiet.csv").c_str()) != INVALID_FILE_ATTRIBUTES;
         };
     }},
};

void PrintTo(const CycleCase& c, std::ostream* out) { *out << c.name; }

class LoadCycles : public ::testing::TestWithParam<CycleCase> {
protected:
    static void SetUpTestSuite() { PinSystemModules(); }
};

TEST_P(LoadCycles, LeaveNothingBehind) {
    const CycleCase& c = GetParam();
    test::TempDir desktop;
    const Cycle cycle = c.make(desktop);
    // Loaded by none but the cycles, so that each unload really unloads.
    for (const char* module : {"ZOVDietConduit.dll", "SYNC20.dll", "HSLOG20.dll"})
        ASSERT_EQ(GetModuleHandleA(module), nullptr) << module << " is loaded before the cycles";
    for (int i = 0; i < kWarmUpCycles; ++i) ASSERT_TRUE(cycle()) << "warm-up cycle " << i;

    const ProcessResources before = TakeProcessResources();
    const DWORD start = GetTickCount();
    int failed = 0;
    for (int i = 0; i < c.cycles; ++i) {
        if (!cycle()) ++failed;
    }
    const DWORD elapsed = GetTickCount() - start;
    const ProcessResources after = TakeProcessResources();
    for (const char* module : {"ZOVDietConduit.dll", "SYNC20.dll", "HSLOG20.dll"})
        EXPECT_EQ(GetModuleHandleA(module), nullptr) << module << " stayed loaded after its last unload";

    std::printf("%s, %d cycles in %lu ms\n  before: %s\n  after:  %s\n", c.name, c.cycles,
                static_cast<unsigned long>(elapsed), Describe(before).c_str(), Describe(after).c_str());
    EXPECT_EQ(failed, 0) << "cycles in which the module did not load or answer";
    ASSERT_TRUE(before.heapsWalked && after.heapsWalked);
    EXPECT_EQ(after.nextTlsIndex, before.nextTlsIndex) << "TLS indexes kept";
    ASSERT_GE(before.threads, 1u) << "no thread snapshot";
    EXPECT_EQ(after.threads, before.threads) << "threads left running";
    EXPECT_LE(after.openHandles, before.openHandles + kHandlesAllowance) << "handles kept";
    EXPECT_LE(after.heapBlocks, before.heapBlocks + kHeapBlocksAllowance) << "heap blocks kept";
    EXPECT_LE(after.heapBytes, before.heapBytes + kHeapBytesAllowance) << "heap bytes kept";
}

INSTANTIATE_TEST_SUITE_P(Modules, LoadCycles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zov::wine_tests
