// zovsync's file metadata: one stat, with the modification time to the
// nanosecond and the device and inode as the file's identity; and its reads
// of whole files, which on POSIX never stand in a rename's way.
#include <sys/stat.h>

#include <cstdio>

#include "host/file_changes.h"

namespace zov::host {

bool ReadFileMetadata(const std::string& path, FileMetadata* metadata) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    metadata->size = static_cast<uint64_t>(status.st_size);
    metadata->modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    metadata->device = static_cast<uint64_t>(status.st_dev);
    metadata->identity = static_cast<uint64_t>(status.st_ino);
    return true;
}

bool ReadFileShared(const std::string& path, std::string* bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // One read of the size the file has; a file that grew meanwhile is
    // read on to its end.
    struct stat status;
    bytes->clear();
    if (::fstat(fileno(file), &status) == 0 && status.st_size > 0) bytes->resize(static_cast<size_t>(status.st_size));
    size_t got = std::fread(&(*bytes)[0], 1, bytes->size(), file);
    bytes->resize(got);
    char chunk[65536];
    while (!std::ferror(file) && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace zov::host
