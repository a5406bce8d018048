// The mirror synchronizer against the reference model of tests/mirror_model.h:
// many random histories of edits on both sides, faults and cut-off runs,
// and a table of short scripted histories, one for each fault the random
// ones found.
//
// ZOV_MIRROR_HISTORIES sets how many random histories run (a long run can
// do a million), ZOV_MIRROR_SEED the first seed; history i uses seed + i.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "platform/host_records.h"
#include "tests/mirror_model.h"

#ifndef ZOV_MIRROR_DEFAULT_HISTORIES
#define ZOV_MIRROR_DEFAULT_HISTORIES 10000
#endif

namespace zov {
namespace {

using test::DesktopArchive;
using test::MirrorFault;
using test::MirrorHistory;
using test::MirrorSide;
constexpr MirrorSide kHandheld = MirrorSide::kHandheld;
constexpr MirrorSide kDesktop = MirrorSide::kDesktop;

long EnvironmentNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// The kind of a failure: its check and what it says, without the data.
std::string FailureKind(const std::string& report) {
    const size_t at = report.find("failed: ");
    if (at == std::string::npos) return report;
    std::string line = report.substr(at + 8, report.find('\n', at) - at - 8);
    std::string kind;
    bool inQuotes = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            if (inQuotes) kind += "\"...\"";
            continue;
        }
        if (!inQuotes && !(c >= '0' && c <= '9')) kind += c;
    }
    return kind.substr(0, kind.find(';'));
}

TEST(MirrorModel, RandomHistoriesKeepEveryRule) {
    const long histories = EnvironmentNumber("ZOV_MIRROR_HISTORIES", ZOV_MIRROR_DEFAULT_HISTORIES);
    const long seed = EnvironmentNumber("ZOV_MIRROR_SEED", 1);
    test::MirrorTotals totals;
    std::map<std::string, std::pair<long, std::string>> failures;  // kind: count, first report
    std::string seeds;
    for (long i = 0; i < histories; ++i) {
        test::SeededChoices choices(static_cast<uint64_t>(seed + i));
        const std::string report = RunRandomHistory(choices, "seed " + std::to_string(seed + i), &totals);
        if (report.empty()) continue;
        // Every failing seed, for a long run's list of what to replay.
        if (seeds.size() < 2000) seeds += std::to_string(seed + i) + ": " + FailureKind(report) + "\n";
        auto& entry = failures[FailureKind(report)];
        if (entry.first++ == 0) entry.second = report;
    }
    std::cout << "mirror histories: " << totals.histories << ", runs " << totals.runs << " (" << totals.successfulRuns
              << " successful, " << totals.failedRuns << " failed, " << totals.cutOffRuns << " cut off), extra copies "
              << "after an interruption " << totals.extraCopies << "\n";
    long failed = 0;
    std::string summary;
    for (const auto& [kind, entry] : failures) {
        failed += entry.first;
        summary += std::to_string(entry.first) + " histories: " + kind + "\nthe first:\n" + entry.second + "\n";
    }
    RecordProperty("histories", static_cast<int>(totals.histories));
    RecordProperty("failed", static_cast<int>(failed));
    if (failed != 0) ADD_FAILURE() << summary << "failing seeds:\n" << seeds;
}

// Random histories that once broke a rule, in long runs, each replayed by
// its seed.
TEST(MirrorModel, RandomHistoriesThatOnceBrokeARuleKeepEveryRule) {
    const long kSeeds[] = {28995,  29900,  62393,  138949, 189239, 198824, 209985, 276878, 298328,
                           300887, 305187, 307346, 308685, 396787, 610962, 620872, 739986, 856297, 869358,
                           2014746};
    for (const long seed : kSeeds) {
        test::MirrorTotals totals;
        test::SeededChoices choices(static_cast<uint64_t>(seed));
        EXPECT_EQ(RunRandomHistory(choices, "seed " + std::to_string(seed), &totals), "");
    }
}

// A short scripted history.
struct Case {
    const char* name;
    std::function<void(MirrorHistory&)> run;
    int databases = 1;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A fault for one run: the `at`th handheld call or file operation (of
// kind `operation`) fails once, or the run is cut off there.
MirrorFault Fault(MirrorFault::Kind kind, int at, FileOperation operation = FileOperation::kWrite) {
    MirrorFault fault;
    fault.kind = kind;
    fault.at = at;
    fault.operation = operation;
    return fault;
}

const Case kCases[] = {
    {"EditOnEachSideReachesTheOther",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Edit(0, kHandheld, 1);
         h.Edit(0, kDesktop, 2);
         h.Sync(0, kFastSync);
     }},
    {"BothSidesEditedDifferentlyKeepBoth",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.EditBoth(0, 1, false);
         h.Sync(0, kFastSync);
     }},
    {"BothSidesEditedAlikeKeepOne",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.EditBoth(0, 1, true);
         h.Sync(0, kFastSync);
     }},
    {"DeleteOnHandheldAgainstEditOnDesktopKeepsTheEdit",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Delete(0, kHandheld, 1);
         h.Edit(0, kDesktop, 1);
         h.Sync(0, kFastSync);
     }},
    {"DeleteOnDesktopAgainstEditOnHandheldKeepsTheEdit",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Delete(0, kDesktop, 1);
         h.Edit(0, kHandheld, 1);
         h.Sync(0, kFastSync);
     }},
    {"ArchiveOnHandheldGoesToOneArchive",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Archive(0, kHandheld, 2);
         h.Sync(0, kFastSync);
         h.Sync(0, kSlowSync);
     }},
    {"ArchiveOnDesktopGoesToOneArchive",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Archive(0, kDesktop, 2, DesktopArchive::kArchivedDeleted);
         h.Sync(0, kFastSync);
     }},
    {"DesktopRecordAddedAndArchivedBeforeAnySync",
     [](MirrorHistory& h) {
         h.Start(0, 1);
         h.AddArchived(0);
         h.Sync(0, kFastSync);
     }},
    {"ArchiveOnHandheldAgainstEditOnDesktopKeepsTheEdit",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Archive(0, kHandheld, 1);
         h.Edit(0, kDesktop, 1);
         h.Sync(0, kFastSync);
     }},
    {"NewRecordsOnBothSidesInASlowSync",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Add(0, kHandheld);
         h.Add(0, kDesktop, true);
         h.Sync(0, kSlowSync);
     }},
    {"CategoryDeletedOnTheDesktop",
     [](MirrorHistory& h) {
         h.Start(0, 4);
         h.DeleteCategory(0, kDesktop, 1);
         h.Sync(0, kFastSync);
     }},
    {"CategoryAddedOnTheHandheldAndUsed",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.AddCategory(0, kHandheld);
         h.Move(0, kHandheld, 1, 3);
         h.Sync(0, kFastSync);
     }},
    {"FirstSyncAfterTheDesktopFileIsRemoved",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Edit(0, kHandheld, 1);
         h.RemoveDesktopFile(0);
         h.Sync(0, kFastSync);
     }},
    {"HandheldEditSurvivesACutOffRun",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Edit(0, kHandheld, 1);
         h.Sync(0, kFastSync, Fault(MirrorFault::kCutOffAtFileCall, 4));
         h.Sync(0, kFastSync);
     }},
    {"DesktopAddSurvivesACutOffRun",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Add(0, kDesktop);
         h.Sync(0, kFastSync, Fault(MirrorFault::kCutOffAtHandheldCall, 10));
         h.Sync(0, kFastSync);
     }},
    {"HandheldArchiveSurvivesAFailedCall",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Archive(0, kHandheld, 1);
         h.Sync(0, kFastSync, Fault(MirrorFault::kHandheldCall, 10));
         h.Sync(0, kFastSync);
     }},
    {"TwoDatabasesStayApart",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Start(1, 2);
         h.Archive(0, kHandheld, 1);
         h.Archive(1, kDesktop, 1);
         h.Sync(0, kFastSync);
         h.Sync(1, kFastSync);
     },
     2},
    // The faults the random histories found, each as short as it goes.
    // The handheld numbered the id-0 desktop record with the id a later new
    // desktop record already carried: two records of one id on the desktop,
    // one on the handheld.
    {"DesktopIdTakenByARecordTheHandheldNumbersInTheSameRun",
     [](MirrorHistory& h) {
         h.Start(0, 0);
         h.Add(0, kDesktop, true);
         h.Sync(0, kFastSync);
         h.Add(0, kDesktop);
         h.Add(0, kDesktop, true);
         h.Sync(0, kFastSync);
     }},
    // A new desktop record whose id a new handheld record also took was
    // paired with it, and the handheld's record was lost.
    {"DesktopIdTakenByANewHandheldRecord",
     [](MirrorHistory& h) {
         h.Start(0, 0);
         h.Add(0, kDesktop, true);
         h.Sync(0, kFastSync);
         h.Add(0, kHandheld);
         h.Add(0, kDesktop, true);
         h.Sync(0, kFastSync);
     }},
    // The same clash in a slow synchronisation paired the two new records,
    // and the sides ended with different records of one id.
    {"DesktopIdTakenByANewHandheldRecordInASlowSync",
     [](MirrorHistory& h) {
         h.Start(0, 0);
         h.Add(0, kDesktop, true);
         h.Sync(0, kFastSync);
         h.Add(0, kHandheld);
         h.Add(0, kDesktop, true);
         h.Sync(0, kSlowSync);
     }},
    // The failed copy archived the record but left the desktop file as it
    // was; the next run archived it a second time.
    {"DesktopArchiveOfANewRecordWrittenAgainAfterAFailedCopy",
     [](MirrorHistory& h) {
         h.Start(0, 1);
         h.AddArchived(0);
         h.Sync(0, kCopyToHandheld, Fault(MirrorFault::kFileCall, 6, FileOperation::kOpen));
         h.Sync(0, kFastSync);
     }},
    // The handheld's refusal to delete was passed over, the run succeeded,
    // and the record-count check copied the record back to the desktop.
    {"DesktopDeleteWhoseHandheldDeleteFails",
     [](MirrorHistory& h) {
         h.Start(0, 1);
         h.Delete(0, kDesktop, 1);
         h.Sync(0, kFastSync, Fault(MirrorFault::kHandheldCall, 8));
     }},
    // The handheld's edit equals the version the desktop then deleted: the
    // slow comparison deletes it on both sides, a fast run keeps it, and
    // either is what the users may have meant.
    {"HandheldEditAgainstTheSameEditThenDeleteOnTheDesktopInASlowSync",
     [](MirrorHistory& h) {
         h.Start(0, 1);
         h.EditBoth(0, 1, true);
         h.Delete(0, kDesktop, 1);
         h.Sync(0, kSlowSync);
     }},
    // The desktop followed the category the handheld deleted by marking its
    // copy changed, which beat the handheld's delete.
    {"HandheldDeleteInACategoryDeletedOnTheHandheld",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.DeleteCategory(0, kHandheld, 1);
         h.Delete(0, kHandheld, 2);
         h.Sync(0, kFastSync);
     }},
    // A desktop move against a handheld archive request: the record may be
    // archived or kept live, never lost.
    {"HandheldArchiveAgainstADesktopMove",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Archive(0, kHandheld, 2);
         h.Move(0, kDesktop, 2, 0);
         h.Sync(0, kFastSync);
     }},
    {"HandheldArchiveAgainstADesktopEditInASlowSync",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Archive(0, kHandheld, 2);
         h.Edit(0, kDesktop, 2);
         h.Sync(0, kSlowSync);
     }},
    // The desktop's copy, marked changed by following the deleted category,
    // made the handheld's change a conflict and a duplicate.
    {"HandheldChangeInACategoryDeletedOnTheHandheld",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.DeleteCategory(0, kHandheld, 2);
         h.TogglePrivate(0, kHandheld, 3);
         h.Sync(0, kFastSync);
     }},
    // A backup that could not be opened passed for none: every handheld
    // record counted as changed, and the desktop's edit arrived as a
    // duplicate beside the old version.
    {"DesktopEditInASlowSyncWhoseFileOpenFailsOnce",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Edit(0, kDesktop, 2);
         h.Sync(0, kSlowSync, Fault(MirrorFault::kFileCall, 4, FileOperation::kOpen));
     }},
    // Both copies were archived, differing only in the private flag.
    {"BothSidesArchiveARecordOneSideMadePrivate",
     [](MirrorHistory& h) {
         h.Start(0, 1);
         h.Archive(0, kHandheld, 1);
         h.TogglePrivate(0, kDesktop, 1);
         h.Archive(0, kDesktop, 1, DesktopArchive::kArchivedDeleted);
         h.Sync(0, kFastSync);
     }},
    // Both sides archive, the desktop the version both had agreed on: the
    // handheld's newer version stands for the record in the archive.
    {"BothSidesArchiveDifferentVersions",
     [](MirrorHistory& h) {
         h.Start(0, 1);
         h.Archive(0, kDesktop, 1);
         h.Edit(0, kHandheld, 1);
         h.Archive(0, kHandheld, 1);
         h.Sync(0, kFastSync);
     }},
    // The handheld's edit equals the version the desktop asked to archive:
    // it was archived but stayed live on the handheld, and was archived a
    // second time when the handheld archived it too.
    {"HandheldEditEqualToADesktopArchiveRequest",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.EditBoth(0, 1, true);
         h.Archive(0, kDesktop, 1);
         h.Sync(0, kFastSync);
         h.Archive(0, kHandheld, 1);
         h.Sync(0, kFastSync);
     }},
    // A copy carried the handheld's category edit flags to the desktop file:
    // the category the handheld deleted next came back, with copies of its
    // records.
    {"CategoryDeletedOnTheHandheldAfterACopy",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.RenameCategory(0, kHandheld, 2);
         h.Sync(0, kCopyToDesktop);
         h.DeleteCategory(0, kHandheld, 2);
         h.Sync(0, kFastSync);
     }},
    // The run whose desktop save failed had archived the record in its
    // category's archive; the handheld then deleted the category, and the
    // recovery archived the record again in Unfiled's.
    {"ArchiveOfARunThatFailedInACategoryDeletedSince",
     [](MirrorHistory& h) {
         h.Start(0, 3);
         h.Archive(0, kDesktop, 2);
         h.Sync(0, kFastSync, Fault(MirrorFault::kFileCall, 7));
         h.DeleteCategory(0, kHandheld, 1);
         h.Sync(0, kFastSync);
     }},
    // The run whose desktop save failed had kept both versions of a
    // handheld archive request against a desktop edit, giving the handheld
    // the desktop's as a new record; the desktop then archived its version,
    // and the recovery made a third live copy of it instead.
    {"DesktopArchiveOfAConflictCopyAfterTheDesktopSaveFailed",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.Edit(0, kHandheld, 1);
         h.Archive(0, kHandheld, 1);
         h.Edit(0, kDesktop, 1);
         h.Sync(0, kFastSync, Fault(MirrorFault::kFileCall, 4));
         h.Archive(0, kDesktop, 1);
         h.Sync(0, kFastSync);
     }},
    // The stopped run gave the handheld a new desktop record in a category
    // the desktop then deleted, and the desktop asked to archive the record:
    // the recovery's category reconciliation moved the handheld's copy to
    // Unfiled, and it counted as a handheld edit that kept the record live.
    // Both sides edited a record to the same bytes, the handheld moved it
    // too: the slow run kept both versions as a conflict's copies, then its
    // backup failed. Each copy is then archived on its own side: two
    // archives of one text, one per copy, as after a successful run.
    {"CopiesOfAFailedRunAreEachArchivedOnce",
     [](MirrorHistory& h) {
         h.Start(0, 0);
         h.Add(0, kDesktop);
         h.Archive(0, kDesktop, 1);
         const int record = h.Add(0, kHandheld);
         h.Sync(0, kCopyToDesktop);
         h.EditBoth(0, record, true);
         h.Move(0, kHandheld, record, 1);
         h.Sync(0, kSlowSync, Fault(MirrorFault::kFileCall, 5, FileOperation::kRead));
         h.Archive(0, kHandheld, record);
         h.Sync(0, kFastSync);
         h.Archive(0, kDesktop, record);
         h.Sync(0, kFastSync);
     }},
    {"DesktopArchiveOfARecordTheStoppedRunAddedInACategoryDeletedSince",
     [](MirrorHistory& h) {
         h.Start(0, 2);
         h.AddCategory(0, kHandheld);
         h.Sync(0, kFastSync);
         h.Add(0, kDesktop);  // in the new category
         MirrorFault writes = Fault(MirrorFault::kFileCall, 6);
         writes.fromThenOn = true;
         h.Sync(0, kSlowSync, writes);
         h.Archive(0, kDesktop, 3);
         h.DeleteCategory(0, kDesktop, 3);
         h.Sync(0, kFastSync);
     }},
};

class MirrorCase : public ::testing::TestWithParam<Case> {};

TEST_P(MirrorCase, KeepsEveryRule) {
    const Case& c = GetParam();
    MirrorHistory history(c.databases, c.name);
    c.run(history);
    EXPECT_FALSE(history.Failed()) << history.Report();
    if (std::getenv("ZOV_MIRROR_SHOW")) std::cout << history.Report();
}

INSTANTIATE_TEST_SUITE_P(Histories, MirrorCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A history cut off at point N of one run, for N = 1, 2, ... until the run
// completes: `before` leads up to the run of `type`, which `kind` cuts off
// at N, and `after` follows it; the model's rules hold after each.
void EveryCutOf(const std::string& label, int32_t type, MirrorFault::Kind kind,
                const std::function<void(MirrorHistory&)>& before, const std::function<void(MirrorHistory&)>& after) {
    for (int n = 1; n < 1000; ++n) {
        MirrorHistory history(1, label + ", cut off at " + std::to_string(n));
        before(history);
        const long succeeded = history.Totals().successfulRuns;
        history.Sync(0, type, Fault(kind, n));
        const bool completed = history.Totals().successfulRuns > succeeded;
        after(history);
        EXPECT_FALSE(history.Failed()) << history.Report();
        if (completed || history.Failed()) return;
    }
    ADD_FAILURE() << label << ": the run never completed";
}

// A run fails from its Wth file write on (for some W it saves the desktop
// file but not its backup); the desktop then edits a record that run
// brought to the handheld, a fast run is cut off at each handheld call,
// the desktop asks to archive the record, and a slow run follows. Whether
// or not the cut-off run cleared the handheld's flags, an old backup must
// not make the handheld's copy look like an edit that undoes the archive
// request.
TEST(MirrorModel, EveryCutAfterAFailedBackupKeepsTheDesktopsArchiveRequest) {
    for (int w = 1; w <= 12; ++w) {
        EveryCutOf(
            "writes fail from " + std::to_string(w), kFastSync, MirrorFault::kCutOffAtHandheldCall,
            [w](MirrorHistory& history) {
                history.Start(0, 2);
                history.Sync(0, kFastSync);
                history.Add(0, kDesktop);
                MirrorFault writes = Fault(MirrorFault::kFileCall, w);
                writes.fromThenOn = true;
                history.Sync(0, kFastSync, writes);
                history.Edit(0, kDesktop, 3);
            },
            [](MirrorHistory& history) {
                history.Archive(0, kDesktop, 3);
                history.Sync(0, kSlowSync);
            });
    }
}

// A run that gives the handheld a new private desktop record (its id too
// wide for the handheld) is cut off after each file operation; the desktop
// then makes the record public and asks to archive it. The request reaches
// the record the stopped run left on the handheld, whose private flag is
// the old one, and takes it from both sides.
TEST(MirrorModel, EveryCutOfANewRecordsRunKeepsALaterArchiveRequest) {
    EveryCutOf(
        "a new private record", kFastSync, MirrorFault::kCutOffAtFileCall,
        [](MirrorHistory& history) {
            history.Start(0, 1);
            history.Sync(0, kFastSync);
            history.Add(0, kDesktop, true);  // with an id the handheld cannot keep
            history.TogglePrivate(0, kDesktop, 2);
        },
        [](MirrorHistory& history) {
            history.TogglePrivate(0, kDesktop, 2);
            history.Archive(0, kDesktop, 2);
            history.Sync(0, kSlowSync);
            // Had the request missed it, the record would still be live,
            // and archived a second time now.
            history.Archive(0, kHandheld, 2);
            history.Sync(0, kFastSync);
        });
}

// The power cut after every file operation of a run of each type: changes
// on both sides (an edit, a new record, a deletion and an archive request
// each), the run cut after file operation N (N = 1, 2, ... until the run
// completes), then a fast run; after each the model's rules hold.
struct PowerCutType {
    const char* name;
    int32_t type;
};

class MirrorPowerCut : public ::testing::TestWithParam<PowerCutType> {};

TEST_P(MirrorPowerCut, EveryCutKeepsEveryRuleAndTheNextRunCompletes) {
    int runs = 0;
    for (int n = 1; n < 10000; ++n) {
        MirrorHistory history(1, std::string(GetParam().name) + ", power cut at file operation " + std::to_string(n));
        history.Start(0, 5);
        history.Edit(0, kHandheld, 1);
        history.Edit(0, kDesktop, 2);
        history.Add(0, kHandheld);
        history.Add(0, kDesktop);
        history.Delete(0, kHandheld, 3);
        history.Archive(0, kDesktop, 4);
        const long cutBefore = history.Totals().cutOffRuns;
        history.Sync(0, GetParam().type, Fault(MirrorFault::kPowerCutAtFileCall, n));
        const bool cut = history.Totals().cutOffRuns > cutBefore;
        const long succeededBefore = history.Totals().successfulRuns;
        history.Sync(0, kFastSync);
        ++runs;
        EXPECT_FALSE(history.Failed()) << history.Report();
        EXPECT_EQ(history.Totals().successfulRuns, succeededBefore + 1) << "the next run failed\n" << history.Report();
        if (!cut || HasFailure()) break;
    }
    std::cout << "power cut loop mirror model " << GetParam().name << ": " << runs << " runs\n";
    RecordProperty("runs", runs);
}

const PowerCutType kPowerCutTypes[] = {
    {"Fast", kFastSync}, {"Slow", kSlowSync}, {"CopyToDesktop", kCopyToDesktop}, {"CopyToHandheld", kCopyToHandheld}};

INSTANTIATE_TEST_SUITE_P(Types, MirrorPowerCut, ::testing::ValuesIn(kPowerCutTypes),
                         [](const ::testing::TestParamInfo<PowerCutType>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zov
