// The host's own files in the user's desktop folder, ZOVDietActions.txt
// and HotSync.log: every change to them is made under the folder's lock,
// through a unique temporary file and an atomic replace, so that runs at
// the same time on the same folder never lose each other's updates and a
// failed write leaves the file as it was.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_backend.h"
#include "platform/files.h"

namespace zov::host {

// The lock file in the desktop folder that guards the host's files there.
constexpr char kDesktopLockFileName[] = ".lock";
// The log of every run, in the desktop folder.
constexpr char kHotSyncLogName[] = "HotSync.log";

// `file` in `folder`, both in this program's own path form.
std::string DesktopPath(const std::string& folder, const char* file);

// The desktop folder's lock, held while the result lives; waits for another
// holder, saying so once on stderr. Null when the lock file cannot be
// created.
std::unique_ptr<FileLock> LockDesktopFolder(FileSystem& files, const std::string& folder);

// Takes a lock through `take` (false: try once; true: wait for it); a wait
// that lasts a while is said once on stderr, naming `what` ("the handheld
// folder 'h'"). False when it cannot be had.
bool TakeSayingSo(const std::function<bool(bool wait)>& take, const std::string& what);

// True when this run may write the lock file `lockPath` (made empty when
// missing): false in a folder it cannot write, where no lock can be had.
bool CanWriteLockFile(FileSystem& files, const std::string& lockPath);

// Takes the lock file `lockPath` of `what` at once when it is free;
// otherwise, with `wait`, as TakeSayingSo waits. Null when it cannot be had.
std::unique_ptr<FileLock> LockSayingSo(FileSystem& files, const std::string& lockPath, const std::string& what,
                                       bool wait);

// Appends `header` (unless empty) and then the entries to HotSync.log in
// `folder` ("ACTIVITY<TAB>TEXT" and CR LF each), creating it when missing.
// False with *error set when it cannot be read or replaced; the log is then
// as it was.
bool AppendHotSyncLog(FileSystem& files, const std::string& folder, const std::string& header,
                      const std::vector<LogEntry>& entries, std::string* error);

}  // namespace zov::host
