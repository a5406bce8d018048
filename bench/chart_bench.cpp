// The chart page of the largest diary a handheld holds, 65535 records (the
// sample's longest diary of food, exercise and weights, which fills the
// database), from the simulated handheld: reading the diary, drawing the
// page, and the whole command's work with the page written to a file layer
// in memory. The aim is well under a second of CPU for the whole; its time
// against the report's is BM_ChartToReport (report_bench.cpp).
//
//   zov_bench --benchmark_filter=Chart
// Counters: records, food_days, page_bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "handheld/card_folder.h"
#include "handheld/pdb_file.h"
#include "handheld/sim_handheld.h"
#include "host/sample.h"
#include "platform/memory_files.h"
#include "report/chart_data.h"
#include "report/chart_page.h"
#include "report/chart_writer.h"

namespace {

using namespace zov;

constexpr size_t kFullDiary = 65535;

class FullDiary {
public:
    FullDiary() {
        root_ = std::filesystem::temp_directory_path() /
                ("zovchart-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(root_);
        const host::SampleDiary sample = host::MakeSampleDiary(host::kMaxSampleDays);
        handheld::PdbFile file;
        file.name = "ZOVDietDb";
        file.type = handheld::FourCharCode("DATA");
        file.creator = handheld::FourCharCode("ZOV4");
        file.appInfo = EncodeProfileBlock(sample.profile);
        for (uint32_t id = 1; file.records.size() < kFullDiary; ++id) {
            handheld::PdbRecord record;
            record.uniqueId = id;
            record.data = sample.records[(id - 1) % sample.records.size()];
            file.records.push_back(std::move(record));
        }
        file.uniqueIdSeed = static_cast<uint32_t>(kFullDiary + 1);
        std::string error;
        ok_ = handheld::WriteDatabaseFile(*DefaultFileSystem(), root_.string(), file, &error);
        handheld_ = std::make_unique<handheld::SimHandheld>(*DefaultFileSystem(), root_.string());
    }
    ~FullDiary() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    bool ok() const { return ok_; }
    handheld::SimHandheld& handheld() { return *handheld_; }

private:
    std::filesystem::path root_;
    bool ok_ = false;
    std::unique_ptr<handheld::SimHandheld> handheld_;
};

void BM_ChartReadDiary(benchmark::State& state) {
    FullDiary diary;
    if (!diary.ok()) return state.SkipWithError("cannot write the diary");
    ChartData data;
    for (auto _ : state) benchmark::DoNotOptimize(ReadChartData(diary.handheld(), &data));
    state.counters["records"] = kFullDiary;
    state.counters["food_days"] = static_cast<double>(data.foodDays.size());
}

void BM_ChartDrawPage(benchmark::State& state) {
    FullDiary diary;
    ChartData data;
    if (!diary.ok() || ReadChartData(diary.handheld(), &data) != ChartReadResult::kRead)
        return state.SkipWithError("cannot read the diary");
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = RenderChartPage(data);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
}

void BM_ChartWholeCommand(benchmark::State& state) {
    FullDiary diary;
    if (!diary.ok()) return state.SkipWithError("cannot write the diary");
    MemoryFileSystem files;
    files.CreateFolder("/desktop");
    Platform platform = DefaultPlatform();
    platform.syncManager = &diary.handheld();
    platform.files = &files;
    for (auto _ : state) {
        if (ChartWriter(platform).WriteChart("/desktop/ZOVDiet.html") != ChartStatus::kWritten)
            return state.SkipWithError("the page was not written");
    }
    state.counters["records"] = kFullDiary;
}

BENCHMARK(BM_ChartReadDiary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartDrawPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartWholeCommand)->Unit(benchmark::kMillisecond);

}  // namespace
