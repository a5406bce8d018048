// What every command of the host shares in one run: the global options, the
// platform the host was handed, the backend that drives the conduit and the
// handheld, and the steps around a command's own work: the folder checks,
// the handheld folder's lock, the cleaning of what a dead run left, the log
// entries printed and appended to HotSync.log, and the lines on stderr.
// Each command's body (command_*.cpp) is a function of a HostRun and the
// options the command line gave it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host_backend.h"
#include "host/progress.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "report/diary_reader.h"

namespace zov::host {

struct GlobalOptions {
    std::string handheld = "./handheld";
    std::string userFolder = "./desktop";
    std::string user = "User";
    bool verbose = false;  // the log's empty entries too
    // The line that opens the run's entries in HotSync.log.
    std::string runHeader;
};

// The diary the report and the chart read.
constexpr const char* kDiaryName = kDietDatabaseName;

// This program's own path separator, in the lines it prints.
constexpr char kSeparator = std::filesystem::path::preferred_separator;

// One line on stderr, under the program's own name, its control characters
// escaped.
void ErrorLine(const std::string& message);

// A usage error: one clear line on stderr; returns the exit status 2.
int Usage(const std::string& message);

class HostRun {
public:
    // `platform` (its files above all) must outlive the run.
    HostRun(const Platform& platform, const GlobalOptions& options, std::unique_ptr<HostBackend> backend);

    const GlobalOptions& Options() const { return options_; }
    // The platform the host was handed: its files are where the host's own
    // checks and files live (the folders, the stored actions, HotSync.log).
    const Platform& HostPlatform() const { return platform_; }
    FileSystem& Files() const { return *platform_.files; }
    HostBackend& Backend() { return *backend_; }

    // 0 when the handheld folder (or the desktop folder) is there; otherwise
    // the usage error saying it is not, with its status 2.
    int CheckHandheldFolder() const;
    int CheckUserFolder() const;
    bool IsFolder(const std::string& path) const;

    // Loads the backend; false, said on stderr, when it cannot be loaded.
    bool LoadBackend();
    // Serves the handheld folder through the backend; false, said on
    // stderr, when it cannot be attached.
    bool AttachHandheld();

    // A device serves one synchronisation at a time: the handheld folder's
    // lock for the run, waiting for another run (and saying so) or with
    // `wait` false giving up at once. A run that only reads goes ahead
    // without it in a folder it cannot write, which no run of this user can
    // change. False, said on stderr, when it cannot be had.
    bool BeginHandheldSession(bool wait, bool onlyReads = false);

    // Removes what a killed run or a power cut left in `folder` (in the
    // place `root` that the changed line calls `label`), while the run
    // holds the folder's lock; a file whose writer still runs stays.
    void RemoveLeftoversIn(const char* label, const std::string& root, const std::string& folder);

    // Runs after the conduit: the log entries printed and appended to
    // HotSync.log in the desktop folder under the run's header line (an
    // empty entry only with --verbose; paths under `conduitFolder`, the
    // folder the conduit was given, with one separator), and each change
    // the handheld could not make as one line on stderr that the log keeps
    // as well, and so the run's own `failure`, when it has one, as the last
    // entry. With `loggedFailuresFail`, a failure the conduit logged fails
    // the run too, and its text is the line on stderr when there is no
    // other. False when the run failed in any of these ways or the log
    // could not be appended to (said on stderr).
    bool FinishRun(const std::vector<HandheldFailure>& failures, const std::string& conduitFolder,
                   const std::string& failure = std::string(), bool loggedFailuresFail = false);

    // The temporary files a dead run left that this run removed, as the
    // changed line names them (the snapshots leave temporary files out).
    const std::vector<std::string>& RemovedLeftovers() const { return removedLeftovers_; }
    // The files the run wrote as the backend saw them, for the same line.
    std::vector<std::string> FilesWritten() const { return backend_->FilesWritten(); }

private:
    Platform platform_;
    GlobalOptions options_;
    std::unique_ptr<HostBackend> backend_;
    std::vector<std::string> removedLeftovers_;
};

// Runs `run` with the progress line of `action` on the terminal: the
// handheld's records as it serves them, kept up by a ticker meanwhile.
template <typename Run>
auto WithProgress(HostBackend& backend, const std::string& action, const Run& run) -> decltype(run()) {
    TerminalProgress progress(ProgressTerminal(), action, SteadySeconds);
    // Without a terminal the records go unobserved: nothing would be shown.
    const bool shows = progress.Shows();
    if (shows)
        backend.ObserveRecords([&progress](const std::string& database, uint32_t done, uint32_t total) {
            progress.Records(database, done, total);
        });
    decltype(run()) result;
    {
        ProgressTicker ticker(progress);
        result = run();
    }
    if (shows) backend.ObserveRecords(nullptr);
    progress.Finish();
    return result;
}

}  // namespace zov::host
