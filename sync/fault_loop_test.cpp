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
// The power cut is a loop of its own: the machine stops after the Nth file
// operation of any kind (N = 1, 2, ... until a run completes) and the
// folders keep only what was synced. Then every file must be as it was or
// as a run without faults leaves it (the handheld's records whole, for the
// mirror), and the next run, on a machine started again with those files,
// must succeed and lose nothing. Temporary files a cut leaves are the
// host's to remove and are not judged here.
//
// A new scenario is one entry of kScenarios: the SyncType (or a run of its
// own), what it starts from, and how its files are judged. The mirror
// synchronizer's fast, slow and copy runs are entries whose `run` makes a
// plain RecordSyncer and whose `check` loads every database file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fault_files.h"
#include "platform/hotsync_log.h"
#include "platform/memory_files.h"
#include "platform/platform.h"
#include "stores/desktop_file_reader.h"
#include "sync/diet_syncer.h"
#include "sync/record_syncer.h"
#include "tests/memo_database.h"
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
// The marker of a synchronisation that did not finish (".RUN") is left on
// purpose, for the next run to recover.
std::string StrayFiles(const Files& before, const Files& after, const Files& clean) {
    for (const auto& [path, bytes] : after) {
        const bool marker = path.size() > 4 && path.compare(path.size() - 4, 4, ".RUN") == 0;
        if (!before.count(path) && !clean.count(path) && !marker) return "stray file " + path;
    }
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

// --- The mirror synchronizer ------------------------------------------------

constexpr char kMemoHandheld[] = "handheld/MemoDB.pdb";
constexpr char kMemoDesktop[] = "desktop/Memo.DAT";

int32_t RunMirror(World& world, int32_t syncType) {
    SyncSettings settings = test::MemoMirrorSettings(world.Settings(syncType));
    // Archives and the backup file, as the mirror runs keep them.
    RecordSyncer syncer(world.platform, &settings, 3);
    return syncer.Perform();
}

void PutMemoFile(World& world, const handheld::PdbFile& file) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(handheld::SerializePdb(file, &image, &error)) << error;
    world.Put(kMemoHandheld, std::string(image.begin(), image.end()));
}

// "" when `bytes` is a handheld database file, with its records in `file`.
std::string LoadHandheld(const std::string& bytes, handheld::PdbFile* file) {
    std::string error;
    if (!handheld::ParsePdb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, &error))
        return error.empty() ? "does not load" : error;
    return "";
}

// "" when `bytes` is a desktop database file, with its records in `contents`.
std::string LoadDesktop(const std::string& bytes, DesktopFileContents* contents) {
    static const Platform platform = DefaultPlatform();
    const int32_t result =
        ReadDesktopFile(platform, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), contents);
    return result == 0 ? "" : "does not load (" + std::to_string(result) + ")";
}

// A memo database in two categories and its desktop copy, backup included,
// from an earlier fast synchronization; then changes on both sides since:
// on the handheld one memo edited, one deleted with the archive request and
// one new, on the desktop one memo edited and one new.
void SeedMirror(World& world) {
    using test::kDirty;
    using test::Memo;
    PutMemoFile(world, test::MemoFile({Memo(1, kDirty | 0, "Shopping list"), Memo(2, kDirty | 1, "Call the bank"),
                                       Memo(3, kDirty | 1, "Quarterly report"), Memo(4, kDirty | 2, "Door code 4711"),
                                       Memo(5, kDirty | 2, "Old note")}));
    ASSERT_EQ(RunMirror(world, kFastSync), 0);
    ASSERT_TRUE(world.handheld.EndSession().empty());
    ASSERT_TRUE(world.Has("desktop/Memo.BAK"));

    handheld::PdbFile file;
    ASSERT_EQ(LoadHandheld(world.Get(kMemoHandheld), &file), "");
    for (handheld::PdbRecord& record : file.records) {
        if (test::TextOf(record.data) == "Shopping list") {
            record.data.push_back('+');
            record.attributes |= kDirty;
        }
        if (test::TextOf(record.data) == "Old note") record.attributes = test::kDeleted | test::kArchive | kDirty | 2;
    }
    file.records.push_back(Memo(0, kDirty | 2, "New on the handheld"));
    PutMemoFile(world, file);

    DesktopFileContents contents;
    ASSERT_EQ(LoadDesktop(world.Get(kMemoDesktop), &contents), "");
    for (SyncRecord& record : contents.records)
        if (test::TextOf(record) == "Quarterly report") record.SetData(10, "Q3 report!");
    SyncRecord added(world.platform);
    added.SetId(0);
    added.SetCategory(1);
    added.SetData(18, "New on the desktop");
    contents.records.push_back(added);
    std::vector<uint8_t> image;
    ASSERT_EQ(test::DesktopImageWithStatus(
                  contents, {{"Q3 report!", kDesktopModified}, {"New on the desktop", kDesktopModified}}, &image),
              0);
    world.Put(kMemoDesktop, std::string(image.begin(), image.end()));
}

bool IsDatabaseFile(const std::string& path) {
    for (const char* suffix : {".DAT", ".BAK", ".ARC", ".pdb"})
        if (path.size() > std::strlen(suffix) && path.compare(path.size() - std::strlen(suffix), std::string::npos,
                                                              suffix) == 0)
            return true;
    return false;
}

// The record texts of a database file (every handheld record, deleted ones
// too: they reach their archive in a later run); "" when it loads.
std::string TextsOf(const std::string& path, const std::string& bytes, std::vector<std::string>* texts) {
    if (path.compare(path.size() - 4, 4, ".pdb") == 0) {
        handheld::PdbFile file;
        const std::string problem = LoadHandheld(bytes, &file);
        for (const handheld::PdbRecord& record : file.records) texts->push_back(test::TextOf(record.data));
        return problem;
    }
    DesktopFileContents contents;
    const std::string problem = LoadDesktop(bytes, &contents);
    for (const SyncRecord& record : contents.records) texts->push_back(test::TextOf(record));
    return problem;
}

// A text of a database file (the backup aside) of a run without faults
// that is missing from `kept`, as a failure; empty when there is none.
std::string LostText(const Files& clean, const std::vector<std::string>& kept) {
    for (const auto& [path, bytes] : clean) {
        if (!IsDatabaseFile(path) || path.compare(path.size() - 4, 4, ".BAK") == 0) continue;
        std::vector<std::string> texts;
        TextsOf(path, bytes, &texts);
        for (const std::string& text : texts)
            if (std::find(kept.begin(), kept.end(), text) == kept.end()) return "\"" + text + "\" is lost";
    }
    return "";
}

// The handheld is written record by record, so a run that fails half-way
// leaves some records updated and some not: "" when its category block is
// the one before or after a run without faults (or none yet, in a
// database a failed copy to the handheld created anew), and each record (its id,
// text, category and deleted, archive and private bits; the dirty bit
// tells only what is still to be synchronized) is one of either file.
std::string HandheldRecordsAreWhole(const std::string& bytes, const std::string& before, const std::string& clean) {
    handheld::PdbFile after, old, made;
    LoadHandheld(bytes, &after);
    LoadHandheld(before, &old);
    LoadHandheld(clean, &made);
    if (!after.appInfo.empty() && after.appInfo != old.appInfo && after.appInfo != made.appInfo)
        return "the category block is neither";
    const auto same = [](const handheld::PdbRecord& a, const handheld::PdbRecord& b) {
        return a.uniqueId == b.uniqueId && a.data == b.data &&
               (a.attributes & ~test::kDirty) == (b.attributes & ~test::kDirty);
    };
    for (const handheld::PdbRecord& record : after.records) {
        const auto matches = [&](const handheld::PdbRecord& other) { return same(record, other); };
        if (std::none_of(old.records.begin(), old.records.end(), matches) &&
            std::none_of(made.records.begin(), made.records.end(), matches))
            return "record " + std::to_string(record.uniqueId) + " \"" + test::TextOf(record.data) + "\" is neither";
    }
    return "";
}

// Every database file loads and is either as it was before the run or as a
// run without faults leaves it; a run that said no failure left every file
// as a run without faults does; and no record is lost: every text a run
// without faults keeps is still on one side or in an archive (the backup
// is no place to keep a record in).
std::string CheckMirror(const Files& before, const Files& after, const Files& clean, bool failureSaid) {
    std::vector<std::string> kept;
    for (const auto& [path, bytes] : after) {
        if (!IsDatabaseFile(path)) continue;
        std::vector<std::string> texts;
        const std::string problem = TextsOf(path, bytes, &texts);
        if (!problem.empty()) return path + " " + problem;
        const auto old = before.find(path);
        const auto made = clean.find(path);
        const bool asBefore = old != before.end() && old->second == bytes;
        const bool asClean = made != clean.end() && made->second == bytes;
        if (!asBefore && !asClean && path != kMemoHandheld)
            return path + " is neither as it was nor as a run without faults leaves it";
        if (!asBefore && !asClean) {
            const std::string records = HandheldRecordsAreWhole(bytes, old == before.end() ? "" : old->second,
                                                                made == clean.end() ? "" : made->second);
            if (!records.empty()) return path + ": " + records;
        }
        if (path.compare(path.size() - 4, 4, ".BAK") != 0) kept.insert(kept.end(), texts.begin(), texts.end());
    }
    // A copy to the handheld deletes the database before it creates it
    // anew: a create that fails leaves none, which the next copy makes
    // from the desktop file (the check for lost records below holds).
    for (const auto& [path, bytes] : clean)
        if (IsDatabaseFile(path) && !after.count(path) && before.count(path) &&
            !(path == kMemoHandheld && failureSaid))
            return path + " is gone";
    if (!failureSaid)
        for (const auto& [path, bytes] : after)
            if (!clean.count(path) || clean.at(path) != bytes)
                return path + " is not as a run without faults leaves it and no failure was said";
    const std::string lost = LostText(clean, kept);
    if (!lost.empty()) return lost;
    return StrayFiles(before, after, clean);
}

int32_t RunMirrorFast(World& world) { return RunMirror(world, kFastSync); }
int32_t RunMirrorSlow(World& world) { return RunMirror(world, kSlowSync); }
int32_t RunMirrorCopyToDesktop(World& world) { return RunMirror(world, kCopyToDesktop); }
int32_t RunMirrorCopyToHandheld(World& world) { return RunMirror(world, kCopyToHandheld); }

struct Scenario {
    const char* name;
    void (*seed)(World&);
    int32_t (*run)(World&);
    std::string (*check)(const Files& before, const Files& after, const Files& clean, bool failureSaid);
    // The run ends with a failure status when it met one (the mirror
    // synchronizer); otherwise it returns 0 and says its failures in the
    // log only (the diet conduit).
    bool returnsFailures;
};

const Scenario kScenarios[] = {
    {"Report", SeedReport, [](World& world) { return RunDietSyncer(world, kFastSync); }, CheckReport, false},
    {"ListLoad", SeedLists, [](World& world) { return RunDietSyncer(world, kCopyToHandheld); }, CheckLists, false},
    {"MirrorFast", SeedMirror, RunMirrorFast, CheckMirror, true},
    {"MirrorSlow", SeedMirror, RunMirrorSlow, CheckMirror, true},
    {"MirrorCopyToDesktop", SeedMirror, RunMirrorCopyToDesktop, CheckMirror, true},
    {"MirrorCopyToHandheld", SeedMirror, RunMirrorCopyToHandheld, CheckMirror, true},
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
    // The syncs around it.
    {"FileSyncOnce", FaultPlace::kFile, FileOperation::kSync, false},
};

// What a handheld call that fails answers: a failure of the device.
constexpr int32_t kInjectedFailure = handheld::kSimErrIo;

struct Outcome {
    Files before;
    Files after;
    int32_t result = 0;
    bool faultMet = false;
    // The failing call was the run's last: the link's close, which comes
    // after the run's end is logged.
    bool faultAtLinkClose = false;
    // The handheld's report of what it could not write back.
    bool writeBackFailed = false;
    std::vector<handheld::SimLogEntry> entries;
    std::string problem;  // a run that did not end cleanly
};

// The entries that only mark a run's start and end, or count what it did.
bool SaysNothingFailed(const handheld::SimLogEntry& entry) {
    return entry.activity == kActivityRunMarker || entry.activity == kActivityRunSucceeded ||
           (entry.activity == kActivityRunFailed && entry.text == "ZOVDiet");
}

// The run said what failed: the handheld reported a failed write-back, a
// run that returns its failures returned one, or the log has an entry that
// a run without faults does not write.
bool FailureSaid(const Scenario& scenario, const Outcome& outcome, const Outcome& clean) {
    if (outcome.writeBackFailed || (scenario.returnsFailures && outcome.result != 0)) return true;
    for (const handheld::SimLogEntry& entry : outcome.entries)
        if (!SaysNothingFailed(entry) &&
            std::find(clean.entries.begin(), clean.entries.end(), entry) == clean.entries.end())
            return true;
    return false;
}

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

    outcome.result = scenario.run(world);
    outcome.writeBackFailed = !world.handheld.EndSession().empty();
    if (outcome.result != 0 && !scenario.returnsFailures)
        outcome.problem = "the run returned " + std::to_string(outcome.result);
    if (world.handheld.OpenDatabaseCount() != 0) outcome.problem = "a database is left open";

    outcome.faultMet = n > 0 && (mode.place == FaultPlace::kHandheldCall
                                     ? world.handheld.TotalCallCount() >= static_cast<uint32_t>(n)
                                     : world.files.FaultsInjected() > 0);
    outcome.faultAtLinkClose = n > 0 && mode.place == FaultPlace::kHandheldCall &&
                               world.handheld.TotalCallCount() == static_cast<uint32_t>(n);
    outcome.entries = world.log.Entries();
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
    ASSERT_EQ(clean.result, 0);
    ASSERT_FALSE(clean.writeBackFailed) << "the scenario fails without a fault";
    for (const handheld::SimLogEntry& entry : clean.entries)
        ASSERT_TRUE(entry.activity != kActivityFailure && entry.activity != kActivityRunFailed)
            << "the scenario fails without a fault: " << entry.text;
    ASSERT_NE(clean.after, clean.before) << "the scenario changes nothing";

    // Far more than any scenario makes calls or writes: a loop that does
    // not end is a fault of its own.
    constexpr int kMostRuns = 100000;
    int runs = 0;
    for (int n = 1; n <= kMostRuns; ++n) {
        const Outcome outcome = RunOnce(scenario, mode, n);
        ++runs;
        if (!outcome.faultMet) break;
        const bool failureSaid = FailureSaid(scenario, outcome, clean);
        std::string said;
        for (const handheld::SimLogEntry& entry : outcome.entries)
            said += "\n  " + std::to_string(entry.activity) + " " + entry.text;
        EXPECT_EQ(outcome.problem, "") << "fault at " << n;
        // A failed run that reached the log ends its entries as failed (a
        // run that could not open the link has no entries at all, one that
        // could not close it has logged its end already).
        if (outcome.result != 0 && !outcome.entries.empty() && !outcome.faultAtLinkClose) {
            EXPECT_EQ(outcome.entries.back().activity, kActivityRunFailed) << "fault at " << n << "; the log:" << said;
        }
        EXPECT_EQ(scenario.check(outcome.before, outcome.after, clean.after, failureSaid), "")
            << "fault at " << n << "; the log:" << said;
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

// --- The power cut ------------------------------------------------------------

bool IsTemporaryPath(const std::string& path) {
    return IsTemporaryFileName(path.substr(path.find_last_of('/') + 1));
}

// The files without the temporary ones a cut left.
Files WithoutTemporaries(const Files& files, int* temporaries = nullptr) {
    Files kept;
    for (const auto& [path, bytes] : files) {
        if (!IsTemporaryPath(path))
            kept[path] = bytes;
        else if (temporaries)
            ++*temporaries;
    }
    return kept;
}

// "" when every file is as it was before the run or as a run without
// faults leaves it (present or absent alike); the mirror's handheld
// database, written back record by record, may hold a mix of whole records
// of both, and the mark of an unfinished mirror run may stay.
std::string OldOrNew(const Files& before, const Files& after, const Files& clean) {
    std::set<std::string> paths;
    for (const Files* files : {&before, &after, &clean})
        for (const auto& entry : *files) paths.insert(entry.first);
    const auto bytesIn = [](const Files& files, const std::string& path) {
        const auto found = files.find(path);
        return found == files.end() ? std::string("(none)") : "=" + found->second;
    };
    for (const std::string& path : paths) {
        const std::string now = bytesIn(after, path);
        if (now == bytesIn(before, path) || now == bytesIn(clean, path)) continue;
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".RUN") == 0) continue;
        if (path == kMemoHandheld && after.count(path)) {
            const std::string records = HandheldRecordsAreWhole(
                after.at(path), before.count(path) ? before.at(path) : "", clean.count(path) ? clean.at(path) : "");
            if (records.empty()) continue;
            return path + ": " + records;
        }
        return path + " is neither as it was nor as a run without faults leaves it";
    }
    return "";
}

// "" when the run after a cut left the files a successful run leaves: for
// the diet conduit exactly those of a run without faults; for the mirror
// (whose next run may have to recover, and then compares more) database
// files that load, no mark of an unfinished run, and every record a run
// without faults keeps, on one side or in an archive.
std::string NextRunFiles(const Scenario& scenario, const Files& after, const Files& clean) {
    if (!scenario.returnsFailures) {
        for (const auto& [path, bytes] : clean)
            if (!after.count(path) || after.at(path) != bytes) return path + " is not as a run without faults leaves it";
        for (const auto& entry : after)
            if (!clean.count(entry.first)) return "stray file " + entry.first;
        return "";
    }
    std::vector<std::string> kept;
    for (const auto& [path, bytes] : after) {
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".RUN") == 0) return path + " is left";
        if (!IsDatabaseFile(path)) continue;
        std::vector<std::string> texts;
        const std::string problem = TextsOf(path, bytes, &texts);
        if (!problem.empty()) return path + " " + problem;
        if (path.compare(path.size() - 4, 4, ".BAK") != 0) kept.insert(kept.end(), texts.begin(), texts.end());
    }
    return LostText(clean, kept);
}

struct PowerCutOutcome {
    bool cut = false;  // the run met the cut (else it completed before it)
    int temporaries = 0;  // temporary files the cut left
    Files before;
    Files afterCut;  // without the temporary files
    Outcome next;  // the next run, from the files the cut left
};

// `scenario` with the power cut after file operation `n`, then the next run.
PowerCutOutcome RunWithPowerCut(const Scenario& scenario, int n) {
    PowerCutOutcome result;
    Files left;
    {
        World world;
        scenario.seed(world);
        world.handheld.ResetCounters();
        world.files.ResetCounts();
        world.log.Clear();
        result.before = world.Snapshot();
        // The machine stops: the device's calls fail as its files do.
        world.files.StopAfter(n, [&world] {
            world.memory.CutPower();
            world.handheld.InjectFailureAtAnyCall(1, kInjectedFailure, true);
        });
        scenario.run(world);
        world.handheld.EndSession();
        result.cut = world.files.Stopped();
        world.files.ClearFaults();
        world.handheld.ClearFailures();
        left = world.Snapshot();
    }
    result.afterCut = WithoutTemporaries(left, &result.temporaries);
    if (!result.cut) return result;

    // Started again with what the folders kept.
    World world;
    for (const auto& [path, bytes] : left) world.Put(path, bytes);
    Outcome& next = result.next;
    next.before = left;
    next.result = scenario.run(world);
    next.writeBackFailed = !world.handheld.EndSession().empty();
    if (world.handheld.OpenDatabaseCount() != 0) next.problem = "a database is left open";
    next.entries = world.log.Entries();
    next.after = WithoutTemporaries(world.Snapshot());
    return result;
}

class ConduitPowerCutLoop : public ::testing::TestWithParam<Scenario> {};

TEST_P(ConduitPowerCutLoop, EveryCutLeavesOldOrNewFilesAndTheNextRunSucceeds) {
    const Scenario& scenario = GetParam();
    const Outcome clean = RunOnce(scenario, kModes[0], 0);
    ASSERT_EQ(clean.problem, "");
    ASSERT_EQ(clean.result, 0);

    constexpr int kMostRuns = 100000;
    int runs = 0, leftTemporaries = 0;
    for (int n = 1; n <= kMostRuns; ++n) {
        const PowerCutOutcome outcome = RunWithPowerCut(scenario, n);
        ++runs;
        if (!outcome.cut) break;
        if (outcome.temporaries > 0) ++leftTemporaries;
        const Files before = WithoutTemporaries(outcome.before);
        EXPECT_EQ(OldOrNew(before, outcome.afterCut, clean.after), "") << "cut after file operation " << n;
        EXPECT_EQ(scenario.check(before, outcome.afterCut, clean.after, true), "")
            << "cut after file operation " << n;

        const Outcome& next = outcome.next;
        std::string said;
        for (const handheld::SimLogEntry& entry : next.entries)
            said += "\n  " + std::to_string(entry.activity) + " " + entry.text;
        EXPECT_EQ(next.problem, "") << "the run after a cut after file operation " << n;
        EXPECT_EQ(next.result, 0) << "the run after a cut after file operation " << n << "; the log:" << said;
        EXPECT_FALSE(FailureSaid(scenario, next, clean))
            << "the run after a cut after file operation " << n << "; the log:" << said;
        EXPECT_EQ(NextRunFiles(scenario, next.after, clean.after), "")
            << "the run after a cut after file operation " << n << "; the log:" << said;
        if (HasFailure()) break;
        ASSERT_LT(n, kMostRuns) << "the loop did not end";
    }
    std::cout << "power cut loop " << scenario.name << ": " << runs << " runs, " << leftTemporaries
              << " leaving temporary files\n";
    RecordProperty("runs", runs);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ConduitPowerCutLoop, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zov
