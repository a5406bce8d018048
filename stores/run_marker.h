// RunMarker: the mark of a synchronisation in progress beside a desktop
// database file (the file's path with the extension ".RUN"). A run sets it
// before it changes either side and clears it once the handheld, the
// desktop file and the backup are all finished. A marker found at the start
// of a run means that an earlier run stopped between its commits (a killed
// host, a pulled cable, a desktop file that could not be saved), so that
// the handheld's modified flags may already be cleared for changes that
// never reached the desktop file: such a run must compare every record
// against the backup, which still holds the state both sides last agreed
// on.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/platform.h"

namespace zov {

class RunMarker {
public:
    // The marker of the desktop file that a DesktopStore made from
    // `fileName` and `folder` reads.
    RunMarker(const Platform& platform, const char* fileName, const char* folder);

    bool IsSet() const;
    // Writes the marker (atomically) with the ids of the records the run
    // removes from the handheld, so that a run recovering from this one
    // knows a record missing there for one the handheld deleted, not one it
    // lost, and the names of the archives the run saves, so that it finds
    // what this one archived even when the category has gone since; 0, or
    // 4384 when it cannot be written.
    int32_t Set(const std::set<uint32_t>& removedIds, const std::set<std::string>& archiveNames = {});
    // The ids the marker names; none when it is not set or names none.
    std::set<uint32_t> RemovedIds() const;
    // The archive names the marker holds; none when it is not set.
    std::set<std::string> ArchiveNames() const;
    // Removes the marker; 0, or 4384 when it stays.
    int32_t Clear();

    const std::string& Path() const { return path_; }

private:
    // The marker's text; empty when it is not set or cannot be read.
    std::string Text() const;

    const Platform* platform_;
    std::string path_;
};

}  // namespace zov
