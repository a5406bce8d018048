#include "host/desktop_files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace zov::host {

std::string DesktopPath(const std::string& folder, const char* file) {
    return (std::filesystem::path(folder) / file).string();
}

// One line on stderr that a run waits for `what`, the first time only.
void SayWaiting(const std::string& what) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "%s: waiting for %s, which another run is using\n", ProgramName(), what.c_str());
    std::fflush(stderr);
}

bool CanWriteLockFile(FileSystem& files, const std::string& lockPath) {
    // Opened shared, as every holder's lock lets it be; a lock file is empty.
    return files.OpenShared(lockPath.c_str(), TextMode::kWrite) != nullptr;
}

bool TakeSayingSo(const std::function<bool(bool wait)>& take, const std::string& what) {
    // The host's own files are held for moments: a wait that short is not
    // worth a line.
    constexpr auto kQuietWait = std::chrono::milliseconds(1000);
    constexpr auto kRetry = std::chrono::milliseconds(20);
    const auto start = std::chrono::steady_clock::now();
    while (!take(false)) {
        if (std::chrono::steady_clock::now() - start >= kQuietWait) {
            SayWaiting(what);
            return take(true);
        }
        std::this_thread::sleep_for(kRetry);
    }
    return true;
}

std::unique_ptr<FileLock> LockSayingSo(FileSystem& files, const std::string& lockPath, const std::string& what,
                                       bool wait) {
    std::unique_ptr<FileLock> lock = files.LockFile(lockPath.c_str(), LockWait::kNoWait);
    // A lock file that cannot be made or written is no holder's to wait for.
    if (lock || !wait || !files.FileExists(lockPath.c_str()) || !CanWriteLockFile(files, lockPath)) return lock;
    TakeSayingSo(
        [&](bool block) {
            lock = files.LockFile(lockPath.c_str(), block ? LockWait::kWait : LockWait::kNoWait);
            return lock != nullptr;
        },
        what);
    return lock;
}

std::unique_ptr<FileLock> LockDesktopFolder(FileSystem& files, const std::string& folder) {
    return LockSayingSo(files, DesktopPath(folder, kDesktopLockFileName), "the desktop folder '" + folder + "'", true);
}

bool AppendHotSyncLog(FileSystem& files, const std::string& folder, const std::string& header,
                      const std::vector<LogEntry>& entries, std::string* error) {
    const std::string path = DesktopPath(folder, kHotSyncLogName);
    const std::unique_ptr<FileLock> lock = LockDesktopFolder(files, folder);
    if (!lock) {
        *error = "cannot lock the desktop folder '" + folder + "' to append to '" + path + "'";
        return false;
    }
    // The whole log is written anew beside the old one and renamed over it,
    // so that an append that fails half-way leaves no torn entry.
    std::string log;
    if (files.FileExists(path.c_str()) && !ReadWholeFile(files, path.c_str(), &log)) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    if (header.empty() && entries.empty() && files.FileExists(path.c_str())) return true;
    if (!header.empty()) log += header + "\r\n";
    for (const LogEntry& entry : entries) log += std::to_string(entry.activity) + "\t" + entry.text + "\r\n";
    if (!ReplaceWholeFile(files, path.c_str(), log)) {
        *error = "cannot append to '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace zov::host
