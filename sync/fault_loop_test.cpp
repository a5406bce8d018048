// The count-down fault loop, as SQLite tests its I/O: each scenario runs
// again and again with the Nth call to the handheld failing (N = 1, 2, ...
// until a run meets no failure), once with that one call failing and once
// with every call from the Nth on failing, and then the same with the Nth
// write of a file (and once with the Nth rename, the atomic replace's last
// step). After every run the files are checked, not only the
// status: each desktop and handheld file is whole (it holds its state
// before the run, or a correctly updated one), a run whose files differ
// from those of a run without faults said what failed (the HotSync log, or
// the handheld's report of what it could not write back), and the run ended
// cleanly (it returned, nothing is left open, no temporary file is left).
//
// Everything runs in memory: the folders are a MemoryFileSystem, faults
// come from the FaultFileSystem over it and from the simulated handheld.
//
// A new scenario is one entry of kScenarios: the SyncType (or a run of its
// own), what it starts from, and how its files are judged. The mirror
// synchronizer's fast, slow and copy runs join as entries whose `run` makes
// a plain RecordSyncer and whose `check` loads the desktop database file.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/fault_files.h"
#include "platform/hotsync_log.h"
#include "platform/memory_files.h"
#include "platform/platform.h"
#include "sync/diet_syncer.h"
#include "tests/report_support.h"
#include "tests/test_support.h"  // the simulated handheld and its log

namespace zov {
namespace {

// Every file of both folders at one moment, by path.
using Files = std::map<std::string, std::string>;

constexpr uint32_t kClock = 0xC1000000;

// The folders, the handheld and the log of one run, all in memory.
struct World : test::MemoryHandheldTest {
    World() { handheld.SetClock([] { return kClock; }); }

    Files Snapshot() {
        Files files;
        for (const char* folder : {kHandheldFolder, kDesktopFolder, "desktop/ToHH"}) {
            std::vector<std::string> names;
            if (!memory.ListFolder(folder, &names)) continue;
            for (const std::string& name : names) {
                const std::string path = std::string(folder) + "/" + name;
                files[path] = Get(path);
            }
        }
        return files;
    }
};

int32_t RunDietSyncer(World& world, int32_t syncType) {
    const SyncSettings settings = world.Settings(syncType);
    DietSyncer syncer(world.platform, &settings, 0);
    return syncer.Perform();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Files the run must not have left: temporary files, or any file that
// neither the start nor a run without faults has.
std::string StrayFiles(const Files& before, const Files& after, const Files& clean) {
    for (const auto& [path, bytes] : after)
        if (!before.count(path) && !clean.count(path)) return "stray file " + path;
    return "";
}

// --- The report -------------------------------------------------------------

void PutDiary(World& world, const test::Diary& diary) {
    std::vector<uint8_t> image;
    ASSERT_TRUE(handheld::SerializePdb(diary.Image(), &image, nullptr));
    world.Put("handheld/ZOVDietDb.pdb", std::string(image.begin(), image.end()));
}

void SeedReport(World& world) {
    PutDiary(world, test::ExampleDiary());
    world.Put("desktop/ZOVDiet.csv", "an earlier report\r\n");
}

// The report of the example diary as it reads when its profile cannot be
// read: every figure that the profile enters (calories burned) is that of
// a zero profile.
const std::string& ReportWithoutProfile() {
    static const std::string report = [] {
        World world;
        test::Diary diary = test::ExampleDiary();
        diary.hasProfile = false;
        PutDiary(world, diary);
        RunDietSyncer(world, kFastSync);
        std::string bytes;
        ReadWholeFile(world.memory, "desktop/ZOVDiet.csv", &bytes);
        return bytes;
    }();
    return report;
}

// "" when the lines of `report` after its profile block are lines of
// `full`'s, in their order.
std::string EntriesAreLinesOf(const std::string& report, const std::string& full) {
    // The profile, goal and target block: 17 lines.
    constexpr size_t kProfileLines = 17;
    const std::vector<std::string> got = Lines(report);
    const std::vector<std::string> want = Lines(full);
    if (got.size() < kProfileLines) return "the report's profile block is cut";
    size_t at = kProfileLines;
    for (size_t i = kProfileLines; i < got.size(); ++i) {
        while (at < want.size() && want[at] != got[i]) ++at;
        if (at == want.size()) return "line " + std::to_string(i + 1) + " is no line of the full report: " + got[i];
        ++at;
    }
    return "";
}

// The diary is only read. The report is the earlier one, the report of a
// run without faults, or, when a failure was said, one that is whole all
// the same: the profile block first and then only lines of the full
// report, in its order (of the report without a profile, when the profile
// could not be read).
std::string CheckReport(const Files& before, const Files& after, const Files& clean, bool failureSaid) {
    if (after.at("handheld/ZOVDietDb.pdb") != before.at("handheld/ZOVDietDb.pdb")) return "the diary changed";
    const auto found = after.find("desktop/ZOVDiet.csv");
    if (found == after.end()) return "the report is gone";
    const std::string& report = found->second;
    const std::string& full = clean.at("desktop/ZOVDiet.csv");
    if (report == full) return "";
    if (!failureSaid) return "the report is not the full one and no failure was said";
    if (report == before.at("desktop/ZOVDiet.csv")) return "";
    if (report.rfind("User:,\"", 0) != 0 || report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0)
        return "a torn report";
    const std::string entries = EntriesAreLinesOf(report, full);
    if (!entries.empty() && !EntriesAreLinesOf(report, ReportWithoutProfile()).empty()) return entries;
    return StrayFiles(before, after, clean);
}

// --- The lists --------------------------------------------------------------

const char kOldFoods[] = "Categories\r\n0,Unfiled\r\n1,Fruit\r\n\r\nCategory\r\n1,Apple,Fruit,1,11,95\r\n";
const char kOldExercises[] = "Categories\r\n1,Cardio\r\n\r\nCategory\r\n1,Walking,Cardio,4.3\r\n";
const char kNewFoods[] =
    "Categories\r\n0,Unfiled\r\n1,Fruit\r\n2,Grains\r\n\r\nCategory\r\n1,Apple,Fruit,1,11,95\r\n"
    "1,Pear,Fruit,1,11,57\r\n2,\"Oats, rolled\",Grains,40,0,150\r\n";
const char kNewExercises[] = "Categories\r\n1,Cardio\r\n2,Strength\r\n\r\nCategory\r\n1,Running,Cardio,9.8\r\n"
                             "2,Yoga,Strength,2.5\r\n";

// Lists loaded before, and new input files for the run.
void SeedLists(World& world) {
    world.Put("desktop/ToHH/ZOVFoodDb.csv", kOldFoods);
    world.Put("desktop/ToHH/ZOVExerDb.csv", kOldExercises);
    ASSERT_EQ(RunDietSyncer(world, kCopyToHandheld), 0);
    ASSERT_TRUE(world.handheld.EndSession().empty());
    ASSERT_EQ(world.log.Entries().size(), 2u);
    world.Put("desktop/ToHH/ZOVFoodDb.csv", kNewFoods);
    world.Put("desktop/ToHH/ZOVExerDb.csv", kNewExercises);
}

// Each list is the new one, or, when a failure was said, the old one or
// none (the loaders delete a list whose rebuild failed half-way); the input
// files are only read.
std::string CheckLists(const Files& before, const Files& after, const Files& clean, bool failureSaid) {
    for (const char* input : {"desktop/ToHH/ZOVFoodDb.csv", "desktop/ToHH/ZOVExerDb.csv"})
        if (after.at(input) != before.at(input)) return std::string(input) + " changed";
    for (const char* list : {"handheld/ZOVFoodDb.pdb", "handheld/ZOVExerDb.pdb"}) {
        const auto found = after.find(list);
        if (found != after.end() && found->second == clean.at(list)) continue;
        if (!failureSaid) return std::string(list) + " is not the new list and no failure was said";
        if (found == after.end()) continue;
        if (found->second != before.at(list)) return std::string(list) + " is neither the old nor the new list";
    }
    return StrayFiles(before, after, clean);
}

struct Scenario {
    const char* name;
    void (*seed)(World&);
    int32_t (*run)(World&);
    std::string (*check)(const Files& before, const Files& after, const Files& clean, bool failureSaid);
};

const Scenario kScenarios[] = {
    {"Report", SeedReport, [](World& world) { return RunDietSyncer(world, kFastSync); }, CheckReport},
    {"ListLoad", SeedLists, [](World& world) { return RunDietSyncer(world, kCopyToHandheld); }, CheckLists},
};

// --- The loop ---------------------------------------------------------------

enum class FaultPlace { kHandheldCall, kFile };

struct FaultMode {
    const char* name;
    FaultPlace place;
    FileOperation operation;  // for kFile
    bool fromThenOn;
};

const FaultMode kModes[] = {
    {"HandheldCallOnce", FaultPlace::kHandheldCall, FileOperation::kWrite, false},
    {"HandheldCallsFromThenOn", FaultPlace::kHandheldCall, FileOperation::kWrite, true},
    {"FileWriteOnce", FaultPlace::kFile, FileOperation::kWrite, false},
    {"FileWritesFromThenOn", FaultPlace::kFile, FileOperation::kWrite, true},
    // The atomic replace's last step.
    {"FileRenameOnce", FaultPlace::kFile, FileOperation::kRename, false},
};

// What a handheld call that fails answers: a failure of the device.
constexpr int32_t kInjectedFailure = handheld::kSimErrIo;

struct Outcome {
    Files before;
    Files after;
    bool faultMet = false;
    bool failureSaid = false;
    std::string problem;  // a run that did not end cleanly
};

// One run of `scenario`, with the fault at `n` (0: none).
Outcome RunOnce(const Scenario& scenario, const FaultMode& mode, int n) {
    World world;
    scenario.seed(world);
    world.handheld.ResetCounters();
    world.files.ResetCounts();
    world.log.Clear();

    Outcome outcome;
    outcome.before = world.Snapshot();
    if (n > 0 && mode.place == FaultPlace::kHandheldCall)
        world.handheld.InjectFailureAtAnyCall(static_cast<uint32_t>(n), kInjectedFailure, mode.fromThenOn);
    if (n > 0 && mode.place == FaultPlace::kFile)
        world.files.FailCall(mode.operation, n, mode.fromThenOn ? FaultRepeat::kFromThenOn : FaultRepeat::kOnce);

    const int32_t result = scenario.run(world);
    const std::vector<handheld::CardFailure> failures = world.handheld.EndSession();
    if (result != 0) outcome.problem = "the run returned " + std::to_string(result);
    if (world.handheld.OpenDatabaseCount() != 0) outcome.problem = "a database is left open";

    outcome.faultMet = n > 0 && (mode.place == FaultPlace::kHandheldCall
                                     ? world.handheld.TotalCallCount() >= static_cast<uint32_t>(n)
                                     : world.files.FaultsInjected() > 0);
    outcome.failureSaid = !failures.empty();
    for (const handheld::SimLogEntry& entry : world.log.Entries())
        if (entry.activity == kActivityFailure) outcome.failureSaid = true;
    world.files.ClearFaults();
    world.handheld.ClearFailures();
    outcome.after = world.Snapshot();
    return outcome;
}

class ConduitFaultLoop : public ::testing::TestWithParam<std::tuple<Scenario, FaultMode>> {};

TEST_P(ConduitFaultLoop, EveryRunLeavesWholeFilesAndSaysWhatFailed) {
    const Scenario& scenario = std::get<0>(GetParam());
    const FaultMode& mode = std::get<1>(GetParam());

    const Outcome clean = RunOnce(scenario, mode, 0);
    ASSERT_EQ(clean.problem, "");
    ASSERT_FALSE(clean.failureSaid) << "the scenario fails without a fault";
    ASSERT_NE(clean.after, clean.before) << "the scenario changes nothing";

    // Far more than any scenario makes calls or writes: a loop that does
    // not end is a fault of its own.
    constexpr int kMostRuns = 100000;
    int runs = 0;
    for (int n = 1; n <= kMostRuns; ++n) {
        const Outcome outcome = RunOnce(scenario, mode, n);
        ++runs;
        if (!outcome.faultMet) break;
        EXPECT_EQ(outcome.problem, "") << "fault at " << n;
        EXPECT_EQ(scenario.check(outcome.before, outcome.after, clean.after, outcome.failureSaid), "")
            << "fault at " << n;
        if (HasFailure()) break;
        ASSERT_LT(n, kMostRuns) << "the loop did not end";
    }
    std::cout << "fault loop " << scenario.name << " " << mode.name << ": " << runs << " runs\n";
    RecordProperty("runs", runs);
}

INSTANTIATE_TEST_SUITE_P(ScenariosAndModes, ConduitFaultLoop,
                         ::testing::Combine(::testing::ValuesIn(kScenarios), ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<std::tuple<Scenario, FaultMode>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace zov
