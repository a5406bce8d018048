#include "host/desktop_files.h"

#include <filesystem>

namespace zov::host {

namespace {

const char kHotSyncLogName[] = "HotSync.log";

}  // namespace

std::string DesktopPath(const std::string& folder, const char* file) {
    return (std::filesystem::path(folder) / file).string();
}

std::unique_ptr<FileLock> LockDesktopFolder(FileSystem& files, const std::string& folder) {
    return files.LockFile(DesktopPath(folder, kDesktopLockFileName).c_str(), LockWait::kWait);
}

bool AppendHotSyncLog(FileSystem& files, const std::string& folder, const std::vector<LogEntry>& entries,
                      std::string* error) {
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
    if (entries.empty() && files.FileExists(path.c_str())) return true;
    for (const LogEntry& entry : entries) log += std::to_string(entry.activity) + "\t" + entry.text + "\r\n";
    if (!ReplaceWholeFile(files, path.c_str(), log)) {
        *error = "cannot append to '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace zov::host
