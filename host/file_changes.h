// What a run changed in the files it works on, for the line the host prints
// after it:
//
//   changed: desktop/ZOVDiet.csv (304 lines), handheld/ZOVFoodDb.pdb (30 records)
//   changed: nothing
//
// A snapshot taken before the run is compared with one taken after it: a
// file counts as written, replaced or removed when it appeared, disappeared,
// or differs in size, bytes or modification time. Handheld database files
// are measured in records, every other file in lines. HotSync.log is left
// out: the entries the run added to it are printed on their own lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zov::host {

// A folder (watched with its sub-folders) or a single file, named in the
// line by `label`: "desktop", "handheld", or a file's path as given.
struct WatchedPlace {
    std::string label;
    std::string path;  // in this program's own path form
    bool folder = true;
};

class FileSnapshot {
public:
    // The files of `places` as they are now; a missing place has none.
    static FileSnapshot Take(const std::vector<WatchedPlace>& places);

    // The changed line for the run between `before` and `after`.
    friend std::string ChangedLine(const FileSnapshot& before, const FileSnapshot& after,
                                   const std::vector<std::string>& removedUnseen);

private:
    struct File {
        std::string path;
        uint64_t size = 0;
        int64_t modified = 0;
        uint64_t digest = 0;
    };
    // By the name the line shows ("desktop/ToHH/ZOVFoodDb.csv").
    std::map<std::string, File> files_;
};

// `removedUnseen`: files the run removed that no snapshot shows (the
// temporary files a dead run left), by the names the line shows.
std::string ChangedLine(const FileSnapshot& before, const FileSnapshot& after,
                        const std::vector<std::string>& removedUnseen = {});

// The file's modification time as finely as the build's file system tells
// it (each build has its own: the C runtime's stat of the windows build
// tells whole seconds only); false when there is no such file.
bool FileModificationTime(const std::string& path, int64_t* time);

// The whole file's bytes, read without standing in the way of another
// run that replaces or removes the file meanwhile (on Windows an open file
// blocks that unless it is opened for sharing its deletion); false when it
// cannot be read.
bool ReadFileShared(const std::string& path, std::string* bytes);

}  // namespace zov::host
