// The report of a generated 365-day diary with the simulated handheld: its
// wall time and the records read from the handheld per report, through the
// exports as the host runs it (with the run's record read cache) and with
// the report writer alone (every pass read from the handheld).
//
//   zov_bench [--benchmark_filter=Report]
// Counters: records (N), diet_days (D), handheld_reads per report (the aim
// is N plus a small constant; without the cache (2 * D + 3) * N).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "conduit/exports.h"
#include "handheld/sim_handheld.h"
#include "handheld/sim_log.h"
#include "host/sample.h"
#include "platform/current_platform.h"
#include "report/report_writer.h"

namespace {

using namespace zov;

// A handheld folder with the sample diary and a desktop folder, removed at
// the end.
class Fixture {
public:
    explicit Fixture(int days) {
        root_ = std::filesystem::temp_directory_path() /
                ("zovbench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(root_ / "handheld");
        std::filesystem::create_directories(root_ / "desktop");
        std::string error;
        ok_ = host::WriteSampleDiary((root_ / "handheld").string(), days, &records_, &error);
        handheld_ = std::make_unique<handheld::SimHandheld>((root_ / "handheld").string());
        // The exports find the handheld installed; the writer alone is
        // handed it.
        SetCurrentSyncManager(handheld_.get());
        SetCurrentHotSyncLog(&log_);
        platform_.syncManager = handheld_.get();
        platform_.log = &log_;
        std::memset(&settings_, 0, sizeof settings_);
        std::string folder = (root_ / "desktop").string() + "/";
        std::strncpy(settings_.userFolder, folder.c_str(), sizeof settings_.userFolder - 1);
    }
    ~Fixture() {
        SetCurrentSyncManager(nullptr);
        SetCurrentHotSyncLog(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    bool ok() const { return ok_; }
    size_t records() const { return records_; }
    SyncSettings& settings() { return settings_; }
    handheld::SimHandheld& handheld() { return *handheld_; }
    const Platform& platform() const { return platform_; }

private:
    std::filesystem::path root_;
    bool ok_ = false;
    size_t records_ = 0;
    std::unique_ptr<handheld::SimHandheld> handheld_;
    handheld::SimLog log_;
    SyncSettings settings_;
    Platform platform_ = DefaultPlatform();
};

constexpr int kDays = 365;

void Report(benchmark::State& state, bool throughExports) {
    Fixture fixture(kDays);
    if (!fixture.ok()) {
        state.SkipWithError("cannot write the sample diary");
        return;
    }
    uint64_t reads = 0;
    uint64_t reports = 0;
    for (auto _ : state) {
        fixture.handheld().ResetCounters();
        if (throughExports) {
            int host = 0;
            benchmark::DoNotOptimize(OpenConduit(&host, &fixture.settings()));
        } else {
            auto writer = std::make_unique<ReportWriter>(fixture.platform());
            benchmark::DoNotOptimize(writer->CopyReportToDesktop(fixture.settings()));
        }
        reads += fixture.handheld().CallCount(handheld::SimOp::ReadRecordByIndex);
        ++reports;
        fixture.handheld().ClearFailures();
    }
    state.counters["records"] = static_cast<double>(fixture.records());
    state.counters["diet_days"] = kDays;
    state.counters["handheld_reads"] = reports ? static_cast<double>(reads) / static_cast<double>(reports) : 0;
}

void BM_ReportWithReadCache(benchmark::State& state) { Report(state, true); }
void BM_ReportWithoutReadCache(benchmark::State& state) { Report(state, false); }

BENCHMARK(BM_ReportWithReadCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWithoutReadCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
