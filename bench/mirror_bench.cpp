// The generic mirror synchronization of a memo-like database of 1 000,
// 10 000 and 65 000 records against the simulated handheld and a desktop
// folder on the disk: a fast synchronization in which one record in ten
// changed on the handheld, and a slow one that compares every record with
// its desktop and backup copies (one in ten changed without its modified
// flag). Each iteration starts from the same files.
//
//   zov_bench --benchmark_filter=Mirror
// Counters: per_record, CPU seconds per record of the database (flat from
// 1 000 to 65 000 records when nothing in a run costs more than linear
// time); reads_per_record and writes_per_record, the handheld record calls
// of the run (read by id, by index, next modified; write, delete) per
// record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "bench/jobs.h"
#include "handheld/card_folder.h"
#include "handheld/sim_handheld.h"
#include "handheld/sim_log.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sync/record_syncer.h"

namespace {

using namespace zov;

constexpr char kDatabase[] = "MemoDB";

// A handheld database of `count` records in four categories, mirrored once
// to the desktop; then one record in ten changed on the handheld, with its
// modified flag (fast) or without (slow). The files of that state are kept
// and put back before every run.
class Fixture {
public:
    Fixture(uint32_t count, bool markModified) {
        root_ = std::filesystem::temp_directory_path() /
                ("zovbench-mirror-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(Handheld());
        std::filesystem::create_directories(Desktop());
        handheld_ = std::make_unique<handheld::SimHandheld>(*DefaultFileSystem(), Handheld().string());
        platform_ = DefaultPlatform();
        platform_.syncManager = handheld_.get();
        platform_.log = &log_;

        handheld::PdbFile file = bench::MemoDatabase(kDatabase, count);
        std::string error;
        ok_ = handheld::WriteDatabaseFile(*DefaultFileSystem(), Handheld().string(), file, &error) &&
              Run(kCopyToDesktop) == 0;

        ok_ = ok_ && handheld::ReadDatabaseFile(*DefaultFileSystem(), Handheld().string(), kDatabase, &file, &error);
        for (uint32_t i = 0; i < count; i += 10) {
            file.records[i].data.push_back('!');
            if (markModified) file.records[i].attributes |= 0x40;
        }
        ok_ = ok_ && handheld::WriteDatabaseFile(*DefaultFileSystem(), Handheld().string(), file, &error);
        ok_ = ok_ && ReadWholeFile(*DefaultFileSystem(), (Handheld() / "MemoDB.pdb").string().c_str(), &handheldBytes_) &&
              ReadWholeFile(*DefaultFileSystem(), (Desktop() / "Memo.DAT").string().c_str(), &desktopBytes_) &&
              ReadWholeFile(*DefaultFileSystem(), (Desktop() / "Memo.BAK").string().c_str(), &backupBytes_);
    }
    ~Fixture() {
        handheld_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    bool ok() const { return ok_; }

    // The files of the changed state back in place, the counters at 0.
    void Restore() {
        std::string error;
        ReplaceWholeFile(*DefaultFileSystem(), (Handheld() / "MemoDB.pdb").string().c_str(), handheldBytes_);
        ReplaceWholeFile(*DefaultFileSystem(), (Desktop() / "Memo.DAT").string().c_str(), desktopBytes_);
        ReplaceWholeFile(*DefaultFileSystem(), (Desktop() / "Memo.BAK").string().c_str(), backupBytes_);
        handheld_->ResetCounters();
        log_.Clear();
    }

    int32_t Run(int32_t syncType) {
        SyncSettings settings;
        std::memset(&settings, 0, sizeof settings);
        settings.syncType = syncType;
        const std::string folder = Desktop().string() + "/";
        std::strncpy(settings.userFolder, folder.c_str(), sizeof settings.userFolder - 1);
        std::strcpy(settings.localName, "Memo.DAT");
        settings.remoteNames[0] = kDatabase;
        settings.remoteCount = 1;
        RecordSyncer syncer(platform_, &settings, 3);
        return syncer.Perform();
    }

    uint32_t Calls(std::initializer_list<handheld::SimOp> operations) const {
        uint32_t calls = 0;
        for (handheld::SimOp operation : operations) calls += handheld_->CallCount(operation);
        return calls;
    }

private:
    std::filesystem::path Handheld() const { return root_ / "handheld"; }
    std::filesystem::path Desktop() const { return root_ / "desktop"; }

    std::filesystem::path root_;
    std::unique_ptr<handheld::SimHandheld> handheld_;
    handheld::SimLog log_;
    Platform platform_;
    std::string handheldBytes_;
    std::string desktopBytes_;
    std::string backupBytes_;
    bool ok_ = false;
};

const std::initializer_list<handheld::SimOp> kReads = {handheld::SimOp::ReadRecordById, handheld::SimOp::ReadRecordByIndex,
                                                      handheld::SimOp::ReadNextModifiedRecord};
const std::initializer_list<handheld::SimOp> kWrites = {handheld::SimOp::WriteRecord, handheld::SimOp::DeleteRecord};

void Mirror(benchmark::State& state, int32_t syncType) {
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    Fixture fixture(count, syncType == kFastSync);
    if (!fixture.ok()) {
        state.SkipWithError("cannot set up the handheld and desktop files");
        return;
    }
    uint32_t reads = 0;
    uint32_t writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.Restore();
        state.ResumeTiming();
        if (fixture.Run(syncType) != 0) {
            state.SkipWithError("the synchronization failed");
            return;
        }
        state.PauseTiming();
        reads = fixture.Calls(kReads);
        writes = fixture.Calls(kWrites);
        state.ResumeTiming();
    }
    state.counters["per_record"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["reads_per_record"] = static_cast<double>(reads) / count;
    state.counters["writes_per_record"] = static_cast<double>(writes) / count;
}

void BM_MirrorFast(benchmark::State& state) { Mirror(state, kFastSync); }
void BM_MirrorSlow(benchmark::State& state) { Mirror(state, kSlowSync); }

BENCHMARK(BM_MirrorFast)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorSlow)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond);

}  // namespace
