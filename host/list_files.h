// The handheld's food and exercise lists on the desktop side: written out
// as the files a load reads (`lists export`), kept in the desktop folder's
// Backup folder when a load replaces them, and put back from there
// (`lists restore`).
//
// Folders are in this program's own path form; the handheld folder is read
// and written under its lock, the Backup folder under the desktop folder's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zov::host {

// Where a load's replaced lists are kept, in the desktop folder.
constexpr char kListBackupFolderName[] = "Backup";

// Takes one error line (without the program's name).
using ErrorSink = std::function<void(const std::string&)>;

// Writes ZOVFoodDb.csv and ZOVExerDb.csv into `outFolder` (made when
// missing) from the handheld's lists. Without `force` an existing file is a
// usage error (2) and nothing is written. 1 when a list is missing or not a
// list, a file cannot be written, or a record or category cannot come back
// as it is (each said in one line; the files are written all the same); 0
// otherwise. One line on stdout for each file written.
int ExportLists(FileSystem& files, const std::string& handheldFolder, const std::string& outFolder, bool force,
                const ErrorSink& error);

// Puts the lists kept in the Backup folder of `userFolder` back on the
// handheld, byte for byte, each replaced whole or not at all. 1 when none is
// kept or one cannot be read or put back; 0 otherwise.
int RestoreLists(FileSystem& files, const std::string& handheldFolder, const std::string& userFolder,
                 const ErrorSink& error);

// The handheld's list files as a load finds them, for keeping those it
// replaces: taken before the load while the run holds the handheld folder,
// kept after it.
class ListBackup {
public:
    static ListBackup Before(FileSystem& files, const std::string& handheldFolder);

    // Each list whose handheld file the load replaced or removed goes into
    // the Backup folder of `userFolder` as it was before the load, replacing
    // the list kept there. False, said through `error`, when one cannot be
    // kept.
    bool Keep(FileSystem& files, const std::string& userFolder, const ErrorSink& error) const;

private:
    struct Kept {
        std::string path;      // the handheld file
        std::string fileName;  // its name in the Backup folder
        std::string bytes;
        int64_t modified = 0;
    };
    std::vector<Kept> lists_;
};

}  // namespace zov::host
