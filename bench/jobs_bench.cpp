// Every job of the host at its smallest, middle and largest size, each run
// paired with its I/O floor in the same iteration (jobs.h says what the
// floor is).
//
//   zov_bench --benchmark_filter=Job
//
// Counters:
//   records        what a run handles (diary records, memos, list items)
//   floor_ratio    the job's time over its floor's, summed over the pairs
//   durable_ratio  the same over the floor that makes its files durable
//   shell_ratio    the same over the floor as one shell command
//   shell_durable_ratio  and over that one with its files made durable
//   us_per_record  the job's time per record; flat from the smallest size
//                  to the largest when nothing in a run grows faster than
//                  its records
//   perl_ratio     (the largest report only) the report's time over Perl's
//                  Palm::PDB loading the same diary file, paired the same
//                  way; Perl's start-up is not counted
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/jobs.h"
#include "host/sample.h"

namespace {

using namespace zov::bench;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Perl's own time to load `file` with Palm::PDB; negative when Perl or the
// module cannot.
double PerlLoadSeconds(const std::string& file) {
    const std::string command =
        "perl -MPalm::PDB -MPalm::Raw -MTime::HiRes=time -e "
        "'my $t = time; my $pdb = Palm::PDB->new; $pdb->Load($ARGV[0]); printf \"%.9f\\n\", time - $t' '" +
        file + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    return pclose(pipe) == 0 ? seconds : -1;
}

void RunJob(benchmark::State& state, Job job, bool againstPerl) {
    JobFixture fixture(job, static_cast<uint32_t>(state.range(0)));
    if (!fixture.ok()) {
        state.SkipWithError(fixture.error().c_str());
        return;
    }
    double jobSeconds = 0;
    double floorSeconds = 0;
    double durableSeconds = 0;
    double shellSeconds = 0;
    double shellDurableSeconds = 0;
    double perlSeconds = 0;
    for (auto _ : state) {
        if (!fixture.Restore()) {
            state.SkipWithError("cannot put the inputs back");
            return;
        }
        Clock::time_point start = Clock::now();
        const bool ran = fixture.Run();
        const double seconds = SecondsSince(start);
        if (!ran) {
            state.SkipWithError("the job failed");
            return;
        }
        state.SetIterationTime(seconds);
        jobSeconds += seconds;
        for (const bool durable : {false, true}) {
            start = Clock::now();
            if (!fixture.Floor(durable)) {
                state.SkipWithError("the floor's file operations failed");
                return;
            }
            (durable ? durableSeconds : floorSeconds) += SecondsSince(start);
            start = Clock::now();
            if (!fixture.ShellFloor(durable)) {
                state.SkipWithError("the shell's floor failed");
                return;
            }
            (durable ? shellDurableSeconds : shellSeconds) += SecondsSince(start);
        }
        if (againstPerl) {
            const double perl = PerlLoadSeconds((fixture.Handheld() / "ZOVDietDb.pdb").string());
            if (perl <= 0) {
                state.SkipWithError("perl cannot load the diary with Palm::PDB");
                return;
            }
            perlSeconds += perl;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    const double records = static_cast<double>(fixture.records());
    state.counters["records"] = records;
    state.counters["floor_ratio"] = floorSeconds > 0 ? jobSeconds / floorSeconds : 0;
    state.counters["durable_ratio"] = durableSeconds > 0 ? jobSeconds / durableSeconds : 0;
    state.counters["shell_ratio"] = shellSeconds > 0 ? jobSeconds / shellSeconds : 0;
    state.counters["shell_durable_ratio"] = shellDurableSeconds > 0 ? jobSeconds / shellDurableSeconds : 0;
    state.counters["us_per_record"] = runs > 0 && records > 0 ? jobSeconds / runs / records * 1e6 : 0;
    if (againstPerl) state.counters["perl_ratio"] = perlSeconds > 0 ? jobSeconds / perlSeconds : 0;
}

void RegisterJobs() {
    for (Job job : kJobs) {
        std::string name = std::string("BM_Job/") + JobName(job);
        for (char& c : name)
            if (c == ' ') c = '_';
        benchmark::internal::Benchmark* bench =
            benchmark::RegisterBenchmark(name.c_str(), [job](benchmark::State& state) { RunJob(state, job, false); });
        for (uint32_t size : JobSizes(job)) bench->Arg(size);
        bench->ArgName(SizeUnit(job))->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_Job/report_versus_perl",
                                 [](benchmark::State& state) { RunJob(state, Job::kReport, true); })
        ->Arg(zov::host::kMaxSampleDays)
        ->ArgName("days")
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = (RegisterJobs(), true);

}  // namespace
