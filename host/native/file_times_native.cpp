// zovsync's file metadata: one stat, with the modification time to the
// nanosecond and the device and inode as the file's identity; and its reads
// of files, which on POSIX never stand in a rename's way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

bool ReadFileSharedInPieces(const std::string& path, const std::function<bool(const char*, size_t)>& piece) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!piece(buffer, static_cast<size_t>(got))) break;
    }
    ::close(file);
    return ok;
}

}  // namespace zov::host
