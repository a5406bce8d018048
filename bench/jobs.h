// The host's jobs as a user runs them, each beside its I/O floor, for the
// benchmark harness (jobs_bench.cpp, Google Benchmark) and the timing
// program of both builds (jobs_timing.cpp, which also runs under Wine).
//
// A job runs through the host's own command line in this process (the
// changed line included, its output discarded), on a handheld and a desktop
// folder of its own in the temporary folder. Its floor is the least any
// program doing the job must do: read the job's input files whole and write
// files of the sizes of the files the job writes (found by a first run),
// with the C library's buffered files; or the same as one shell command.
// Its durable floor also makes each written file reach the disk, as the
// job must for its files to survive a power cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "handheld/pdb_file.h"

namespace zov::bench {

enum class Job {
    kReport,                // sync --type 0 (the report) of a diary of N days
    kChart,                 // chart of a diary of N days
    kListLoad,              // sync --type 3 of food and exercise lists of N items together
    kMirrorFast,            // mirror of N memos, 1 % changed on each side
    kMirrorSlow,            // a slow synchronisation of the same, the handheld's changes unflagged
    kMirrorCopyToDesktop,   // mirror --type 2 of the same state
    kMirrorCopyToHandheld,  // mirror --type 3 of the same state
};

// Every job, in the order the harness prints them.
extern const Job kJobs[7];

// "report", "mirror fast", ...
const char* JobName(Job job);
// What the job's size counts: "days" or "records" (memos, list items).
const char* SizeUnit(Job job);
// The smallest and the largest size the harness runs the job at.
std::vector<uint32_t> JobSizes(Job job);

class JobFixture {
public:
    // The job's folders and input files at `size`; ok() false, with
    // error() saying why, when they cannot be made or the first run fails.
    JobFixture(Job job, uint32_t size);
    ~JobFixture();

    JobFixture(const JobFixture&) = delete;
    JobFixture& operator=(const JobFixture&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // What a run handles: the diary's records, the memos or the list items.
    size_t records() const { return records_; }
    const std::filesystem::path& Handheld() const { return handheld_; }

    // Puts the job's input files back as they were before the first run
    // (untimed; a mirror changes both sides).
    bool Restore();
    // Runs the job in this process; false unless it ended with exit status
    // 0. With a program (zovsync, or zovhost.exe in the windows build), the
    // job runs as that program's own process instead, started by the
    // command processor with the same arguments, as a user runs it: its
    // start-up then counts too, and nothing it allocated outlives the run.
    bool Run(const std::string& program = std::string());
    // The floor: false when a read or a write failed. Durable: each file
    // written is also made to reach the disk before it is closed, as the
    // job's own files are (so that a power cut leaves them whole).
    bool Floor(bool durable = false);
    // The same work as one shell command (cat and head, and sync for a
    // durable floor), its programs' start-ups included: the floor of a
    // script doing the job. POSIX only (false elsewhere).
    bool ShellFloor(bool durable = false);

private:
    bool Prepare(uint32_t size);
    bool PrepareMemos(uint32_t count);
    bool ChangeMemos(uint32_t count);
    bool CheckTwoWayRun();
    std::vector<std::string> Arguments() const;

    Job job_;
    std::filesystem::path root_;
    std::filesystem::path handheld_;
    std::filesystem::path desktop_;
    std::string error_;
    size_t records_ = 0;
    std::vector<std::filesystem::path> inputs_;
    // The files the job writes, with their sizes, and the floor's stand-ins.
    std::vector<std::pair<std::filesystem::path, uintmax_t>> outputs_;
    // Every file of both folders as it was before the first run.
    std::vector<std::pair<std::filesystem::path, std::string>> saved_;
    std::vector<char> buffer_;
};

// A handheld memo database named `name` of `count` one-line records in the
// four categories Unfiled, Business, Personal and Travel, as the mirror
// benchmarks start from.
handheld::PdbFile MemoDatabase(const char* name, uint32_t count);

}  // namespace zov::bench
