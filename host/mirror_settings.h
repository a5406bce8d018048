// One `mirror` run's plan: which desktop file in the user folder the
// generic synchronizer keeps in step with one handheld database, the
// settings a plain RecordSyncer gets for it, and the checks that refuse a
// run before it could mix two databases.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host_records.h"
#include "platform/platform.h"

namespace zov::host {

struct MirrorRequest {
    std::string database;      // the handheld database
    int32_t syncType = 0;      // --type
    std::string localName;     // --local: the desktop file in the user folder
    int32_t sideSelector = 0;  // --side
};

// What the handheld holds under the database's name.
struct HandheldDatabase {
    bool exists = false;  // a file of that name, readable or not
    bool read = false;    // read and parsed: creator and type are known
    uint32_t creator = 0;
    uint32_t type = 0;
};

struct MirrorPlan {
    SyncSettings settings;
    std::string folder;         // the folder of the desktop, backup and archive files, without a separator
    std::string desktopFile;    // the desktop file in it
    bool folderExists = false;  // false: the database's own folder, made once the run goes ahead
    HandheldDatabase handheld;
};

// The folder of a database's own desktop files in the user folder: its
// name escaped as the handheld folder escapes database file names, so that
// every name gives one folder name that is safe on Windows and POSIX and
// no two names share one.
std::string MirrorFolderName(const std::string& database);

// Decides where `request`'s desktop files are: with --local, the named file
// in `userFolder`; otherwise GenericDB.DAT in the database's own folder, or
// in `userFolder` itself when only that file exists there and its header
// names this database (a desktop file from before the folders). Fills the
// settings (`request.database` must outlive them). Paths are in the host's
// form; nothing is created. False with *error set when a path or name does
// not fit its field.
bool PlanMirror(const Platform& platform, const std::string& handheldFolder, const std::string& userFolder,
                const MirrorRequest& request, MirrorPlan* plan, std::string* error);

// Whether the run may go ahead, checked while the desktop folder is held:
// false with *error set when the desktop file's header names another
// database, creator or type than the handheld's, or when neither side holds
// the database (*error then names the handheld's databases and the closest
// of them). Takes the creator and type from the desktop file's header when
// the handheld has no such database.
bool CheckMirrorSides(const Platform& platform, const std::string& handheldFolder, const MirrorRequest& request,
                      MirrorPlan* plan, std::string* error);

// Why a run of `plan` on `database` failed with the synchronizer's
// `result`, for people: one clause naming the file or database concerned,
// found by looking at the files as the run left them.
std::string MirrorFailureReason(const Platform& platform, int32_t result, const MirrorPlan& plan,
                                const std::string& handheldFolder, const std::string& database);

}  // namespace zov::host
