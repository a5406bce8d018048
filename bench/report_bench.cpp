// The report of the sample diary (365 days, ten years, and the 65535 records
// a handheld database holds) through the exports, as the host runs it:
// the simulated handheld loading the diary file, the run's record read
// cache, the report written to the desktop folder.
//
//   zov_bench [--benchmark_filter=Report] [--benchmark_repetitions=N]
//
// Counters:
//   records             N, the diary's records
//   records_read        handheld record reads per report (N when each record
//                       crosses the link once)
//   us_per_record       the report's time divided by N; flat when the report
//                       grows linearly with the diary
//   floor_ratio         the report's time over the floor's, measured in the
//                       same run: reading the diary's file and writing a file
//                       of the report's size, the least any report must do
//
// BM_ChartToReport writes the chart page of the same diary beside each
// report (zovsync chart's work: the same reading, the page drawn and
// replaced whole) and gives:
//   chart_to_report     the page's time over the report's; at most 1 is the aim
//   page_to_report      the page's bytes over the report's
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conduit/exports.h"
#include "handheld/sim_handheld.h"
#include "handheld/sim_log.h"
#include "host/sample.h"
#include "platform/current_platform.h"
#include "platform/files.h"
#include "report/chart_writer.h"

namespace {

using namespace zov;
using Clock = std::chrono::steady_clock;

// A handheld folder with the sample diary and a desktop folder, removed at
// the end; the exports find the handheld and the log installed.
class Fixture {
public:
    explicit Fixture(int days) {
        root_ = std::filesystem::temp_directory_path() /
                ("zovbench-" + std::to_string(Clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(root_ / "handheld");
        std::filesystem::create_directories(root_ / "desktop");
        std::string error;
        ok_ = host::WriteSampleDiary(*DefaultFileSystem(), (root_ / "handheld").string(), days, &records_, &error);
        handheld_ = std::make_unique<handheld::SimHandheld>(*DefaultFileSystem(), (root_ / "handheld").string());
        SetCurrentSyncManager(handheld_.get());
        SetCurrentHotSyncLog(&log_);
        std::memset(&settings_, 0, sizeof settings_);
        const std::string folder = (root_ / "desktop").string() + "/";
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
    handheld::SimLog& log() { return log_; }
    std::string diaryPath() const { return (root_ / "handheld" / "ZOVDietDb.pdb").string(); }
    std::string reportPath() const { return (root_ / "desktop" / "ZOVDiet.csv").string(); }
    std::string floorPath() const { return (root_ / "desktop" / "floor.csv").string(); }
    std::string pagePath() const { return (root_ / "desktop" / kChartFileName).string(); }

private:
    std::filesystem::path root_;
    bool ok_ = false;
    size_t records_ = 0;
    std::unique_ptr<handheld::SimHandheld> handheld_;
    handheld::SimLog log_;
    SyncSettings settings_;
};

// The floor: the diary's file read whole and a file of `size` bytes
// written and closed. False when a step failed.
bool Floor(const std::string& diary, const std::string& out, size_t size, std::vector<char>& buffer) {
    std::FILE* in = std::fopen(diary.c_str(), "rb");
    if (!in) return false;
    size_t got = 0;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) got += n;
    std::fclose(in);
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (!file) return false;
    buffer.resize(size, ',');
    const bool written = std::fwrite(buffer.data(), 1, size, file) == size;
    return std::fclose(file) == 0 && written && got > 0;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Report(benchmark::State& state) {
    const int days = static_cast<int>(state.range(0));
    Fixture fixture(days);
    if (!fixture.ok()) {
        state.SkipWithError("cannot write the sample diary");
        return;
    }
    std::vector<char> floorBuffer;
    uint64_t reads = 0;
    uint64_t reports = 0;
    double reportSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        fixture.handheld().ResetCounters();
        Clock::time_point start = Clock::now();
        int host = 0;
        benchmark::DoNotOptimize(OpenConduit(&host, &fixture.settings()));
        const double report = SecondsSince(start);
        state.SetIterationTime(report);
        reportSeconds += report;
        reads += fixture.handheld().CallCount(handheld::SimOp::ReadRecordByIndex);
        ++reports;
        if (!fixture.log().Entries().empty()) {
            state.SkipWithError("the report logged a failure");
            return;
        }

        // The floor, paired with each report.
        start = Clock::now();
        const bool floorDone = Floor(fixture.diaryPath(), fixture.floorPath(),
                                     static_cast<size_t>(std::filesystem::file_size(fixture.reportPath())), floorBuffer);
        floorSeconds += SecondsSince(start);
        if (!floorDone) {
            state.SkipWithError("the floor's file operations failed");
            return;
        }
    }
    const double records = static_cast<double>(fixture.records());
    state.counters["records"] = records;
    state.counters["records_read"] = reports ? static_cast<double>(reads) / static_cast<double>(reports) : 0;
    state.counters["us_per_record"] = reports && records ? reportSeconds / static_cast<double>(reports) / records * 1e6 : 0;
    state.counters["floor_ratio"] = floorSeconds > 0 ? reportSeconds / floorSeconds : 0;
}

BENCHMARK(BM_Report)
    ->Arg(365)
    ->Arg(3650)
    ->Arg(host::kMaxSampleDays)
    ->ArgName("days")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ChartToReport(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    if (!fixture.ok()) return state.SkipWithError("cannot write the sample diary");
    Platform platform = DefaultPlatform();
    platform.syncManager = &fixture.handheld();
    double reportSeconds = 0;
    double chartSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        int host = 0;
        benchmark::DoNotOptimize(OpenConduit(&host, &fixture.settings()));
        reportSeconds += SecondsSince(start);
        start = Clock::now();
        const ChartStatus status = ChartWriter(platform).WriteChart(fixture.pagePath().c_str());
        const double chart = SecondsSince(start);
        state.SetIterationTime(chart);
        chartSeconds += chart;
        if (status != ChartStatus::kWritten || !fixture.log().Entries().empty())
            return state.SkipWithError("the report or the page was not written");
    }
    state.counters["records"] = static_cast<double>(fixture.records());
    state.counters["chart_to_report"] = reportSeconds > 0 ? chartSeconds / reportSeconds : 0;
    state.counters["page_to_report"] = static_cast<double>(std::filesystem::file_size(fixture.pagePath())) /
                                       static_cast<double>(std::filesystem::file_size(fixture.reportPath()));
}

BENCHMARK(BM_ChartToReport)
    ->Arg(host::kMaxSampleDays)
    ->ArgName("days")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
