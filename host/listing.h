// What the `list` command shows: the handheld's databases and the desktop
// files the host knows of, each with what it is and when it last changed.
#pragma once

#include <string>

#include "platform/files.h"

namespace zov::host {

// The handheld's databases in `handheldFolder`, one line each: name, kind
// (records or resources), creator, type, record count and last change (the
// database's own modification date); a file that cannot be read says why.
// Then the files of the desktop folder the host reads or writes there,
// those that exist: the report, the chart page, the stored actions, the
// log, the lists for the handheld and the mirrored databases' desktop
// files, each with its size and last change. Folders in this program's own
// path form; the databases are read through `files`.
std::string FolderListing(FileSystem& files, const std::string& handheldFolder, const std::string& userFolder);

}  // namespace zov::host
