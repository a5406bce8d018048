// What a run changed in the files it works on, for the line the host prints
// after it:
//
//   changed: desktop/ZOVDiet.csv (304 lines), handheld/ZOVFoodDb.pdb (30 records)
//   changed: nothing
//
// A snapshot taken before the run is compared with one taken after it: a
// file counts as written, replaced or removed when it appeared, disappeared,
// differs in size, modification time or identity (a file replaced by
// another of the same size), or the run's file layer saw it written. The
// snapshots read no file; only a changed file is read, to be measured:
// handheld database files in records, every other file in lines.
// HotSync.log is left out: the entries the run added to it are printed on
// their own lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// What the file system tells of a file without opening it. The identity
// tells one file from another that took its name (the device and inode
// natively; 0 where the build's file system does not tell it).
struct FileMetadata {
    uint64_t size = 0;
    int64_t modified = 0;  // as finely as the build's file system tells it
    uint64_t device = 0;
    uint64_t identity = 0;
};

// The metadata of the regular file at `path`; false when there is none.
// (Each build has its own: the windows build asks Windows, whose C runtime's
// stat tells whole seconds only.)
bool ReadFileMetadata(const std::string& path, FileMetadata* metadata);

class FileSnapshot {
public:
    // The files of `places` as they are now; a missing place has none.
    // Those among `written` (paths in this program's own form, of files the
    // run's file layer wrote) are marked so and count as changed.
    static FileSnapshot Take(const std::vector<WatchedPlace>& places,
                             const std::vector<std::string>& written = {});

    // The changed line for the run between `before` and `after`.
    friend std::string ChangedLine(const FileSnapshot& before, const FileSnapshot& after,
                                   const std::vector<std::string>& removedUnseen);

private:
    struct File {
        std::string path;
        FileMetadata metadata;
        bool written = false;
    };
    // By the name the line shows ("desktop/ToHH/ZOVFoodDb.csv").
    std::map<std::string, File> files_;
};

// `removedUnseen`: files the run removed that no snapshot shows (the
// temporary files a dead run left), by the names the line shows.
std::string ChangedLine(const FileSnapshot& before, const FileSnapshot& after,
                        const std::vector<std::string>& removedUnseen = {});

// The file's bytes in order, handed to `piece` a block at a time until it
// returns false or the file ends, read without standing in the way of
// another run that replaces or removes the file meanwhile (on Windows an
// open file blocks that unless it is opened for sharing its deletion); false
// when it cannot be read. (Each build has its own.)
bool ReadFileSharedInPieces(const std::string& path, const std::function<bool(const char*, size_t)>& piece);

}  // namespace zov::host
