// The timing program of both builds: every job of the host at each size,
// paired runs of the job and its I/O floors, plain and durable, in this one
// process (jobs.h), printed as a table with medians, how flat the time per
// record stays from the smallest size to the largest, and the time each
// record beyond the smallest size adds. The windows build's runs under
// Wine the same way zovhost.exe does, from the folder of the stand-in DLLs.
//
//   zov_jobs_timing [--runs N] [--job NAME] [--largest] [--host PROGRAM]
//
// --runs: pairs per job and size (default 5); --job: only the jobs whose
// name starts with NAME ("mirror", "report"); --largest: the largest size
// only; --host: each run as its own process of PROGRAM (zovsync, or
// zovhost.exe under Wine), as a user runs it, instead of in this process.
// A process of its own starts with none of the memory earlier runs freed,
// as a user's synchronisation does: the C libraries differ most there
// (glibc keeps freed memory for the next run in a process, Wine's heap
// gives it back), and the time each record adds compares the builds as
// their users meet them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/jobs.h"

namespace {

using namespace zov::bench;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
    std::fprintf(stderr, "usage: zov_jobs_timing [--runs N] [--job NAME] [--largest] [--host PROGRAM]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string only;
    bool largestOnly = false;
    std::string host;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            if (runs < 1) return Usage();
        } else if (std::strcmp(argv[i], "--job") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--largest") == 0) {
            largestOnly = true;
        } else if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc) {
            host = argv[++i];
        } else {
            return Usage();
        }
    }

    // Each floor beside the job: in this process, in this process with the
    // files made durable, and the shell's two where there is a shell (not
    // in the windows build).
    std::printf("%-24s %8s %-7s %8s %9s %9s %7s %9s %7s %9s %7s %9s %7s %9s\n", "job", "size", "", "records",
                "job ms", "floor ms", "ratio", "durable", "ratio", "shell ms", "ratio", "+sync", "ratio", "us/record");
    bool anyFailed = false;
    for (Job job : kJobs) {
        bool failed = false;
        if (std::string(JobName(job)).compare(0, only.size(), only) != 0) continue;
        std::vector<uint32_t> sizes = JobSizes(job);
        if (largestOnly) sizes.erase(sizes.begin(), sizes.end() - 1);
        std::vector<double> perRecord;
        // Each size's median time and records, for the time each record
        // beyond the smallest size adds (fixed costs such as start-up, the
        // lock and loading the DLL left out).
        std::vector<std::pair<double, size_t>> medians;
        for (uint32_t size : sizes) {
            JobFixture fixture(job, size);
            if (!fixture.ok()) {
                std::printf("%-24s %8u %-7s %s\n", JobName(job), size, SizeUnit(job), fixture.error().c_str());
                anyFailed = true;
                continue;
            }
            // Per floor: its times and the job's time over each.
            enum { kFloor, kDurable, kShell, kShellDurable, kFloors };
            std::vector<double> jobTimes;
            std::vector<double> floorTimes[kFloors];
            std::vector<double> ratios[kFloors];
            for (int run = 0; run < runs && !failed; ++run) {
                if (!fixture.Restore()) failed = true;
                Clock::time_point start = Clock::now();
                if (!fixture.Run(host)) failed = true;
                const double jobSeconds = SecondsSince(start);
                jobTimes.push_back(jobSeconds);
                for (int floor = 0; floor < kFloors; ++floor) {
                    const bool durable = floor == kDurable || floor == kShellDurable;
                    start = Clock::now();
                    const bool done = floor < kShell ? fixture.Floor(durable) : fixture.ShellFloor(durable);
                    const double seconds = SecondsSince(start);
                    if (!done) {
                        if (floor < kShell) failed = true;
                        continue;
                    }
                    floorTimes[floor].push_back(seconds);
                    ratios[floor].push_back(seconds > 0 ? jobSeconds / seconds : 0);
                }
            }
            if (failed) {
                std::printf("%-24s %8u %-7s a run failed\n", JobName(job), size, SizeUnit(job));
                anyFailed = true;
                break;
            }
            const double jobMedian = Median(jobTimes);
            medians.emplace_back(jobMedian, fixture.records());
            perRecord.push_back(jobMedian / static_cast<double>(fixture.records()) * 1e6);
            std::printf("%-24s %8u %-7s %8zu %9.2f", JobName(job), size, SizeUnit(job), fixture.records(),
                        jobMedian * 1e3);
            for (int floor = 0; floor < kFloors; ++floor) {
                if (floorTimes[floor].empty()) std::printf(" %9s %7s", "-", "-");
                else std::printf(" %9.2f %6.2fx", Median(floorTimes[floor]) * 1e3, Median(ratios[floor]));
            }
            std::printf(" %9.3f\n", perRecord.back());
            std::fflush(stdout);
        }
        if (perRecord.size() > 1) {
            std::printf("%-24s per record, largest over smallest size: %.2fx; each record beyond the smallest size:",
                        JobName(job), perRecord.back() / perRecord.front());
            for (size_t i = 1; i < medians.size(); ++i) {
                const double added = static_cast<double>(medians[i].second - medians[0].second);
                std::printf(" %.3f us (to %zu)", (medians[i].first - medians[0].first) / added * 1e6,
                            medians[i].second);
            }
            std::printf("\n");
        }
    }
    return anyFailed ? 1 : 0;
}
