// The disk's file layer on POSIX: paths with '/' for every backslash, and
// the Windows share modes copied with flock(2) locks: an exclusive open
// takes LOCK_EX, a shared one LOCK_SH, both without waiting. flock locks
// belong to the open file description, so they exclude each other within
// one process as well as between processes, and the system drops them when
// the descriptor closes or the process ends. Descriptors are close-on-exec,
// so that a program this process starts inherits no lock.
//
// A lock file's lock (LockFile) is a record lock of the open file
// description on the file's first byte instead: it belongs to the
// description as a flock lock does, and it also excludes the POSIX record
// lock that Wine's server takes for a Windows program's LockFileEx of that
// byte, so that this build and the windows build under Wine exclude each
// other on the same folder.
#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace zov {
namespace {

int OpenRetrying(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool LockRetrying(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool LockFirstByte(int fd, LockWait wait) {
    struct flock region = {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 1;
    int result;
    do {
        result = ::fcntl(fd, wait == LockWait::kWait ? F_OFD_SETLKW : F_OFD_SETLK, &region);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool IsRegular(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// A descriptor closed at destruction.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// fsync of a folder's descriptor: its names reach the disk.
bool SyncFolderAt(const std::string& path) {
    Descriptor fd(OpenRetrying(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY));
    if (fd.get() < 0) return false;
    int result;
    do {
        result = ::fsync(fd.get());
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

class PosixFile : public BinaryFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override { PosixFile::Close(); }

    bool Read(void* buffer, size_t count, size_t* bytesRead) override {
        size_t done = 0;
        bool ok = fd_ >= 0;
        while (ok && done < count) {
            const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (bytesRead) *bytesRead = done;
        return ok;
    }

    bool Write(const void* data, size_t count) override {
        if (fd_ < 0) return false;
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd_, static_cast<const char*>(data) + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool Seek(uint64_t offset) override {
        return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
    }

    bool Size(uint64_t* size) override {
        struct stat info;
        if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
        *size = static_cast<uint64_t>(info.st_size);
        return true;
    }

    // The data and the size, not the times: all that reading the file back
    // needs.
    bool Sync() override {
        if (fd_ < 0) return false;
        int result;
        do {
            result = ::fdatasync(fd_);
        } while (result != 0 && errno == EINTR);
        return result == 0;
    }

    bool Close() override {
        if (fd_ < 0) return closeResult_;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        closeResult_ = ok;
        return ok;
    }

private:
    int fd_;
    bool closeResult_ = false;
};

class PosixLock : public FileLock {
public:
    explicit PosixLock(int fd) : fd_(fd) {}

private:
    Descriptor fd_;
};

class PosixFileSystem : public FileSystem {
public:
    std::string MapPath(const char* hostPath) override {
        std::string path = hostPath ? hostPath : "";
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    std::string ReplacedPath(const char* hostPath) override {
        std::string path = MapPath(hostPath);
        // As many links as the system itself follows (its ELOOP limit).
        for (int hop = 0; hop < 40; ++hop) {
            struct stat info;
            if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
            std::string target(static_cast<size_t>(info.st_size) + 1, '\0');
            const ssize_t n = ::readlink(path.c_str(), &target[0], target.size());
            if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
            target.resize(static_cast<size_t>(n));
            const size_t slash = path.find_last_of('/');
            path = target[0] == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
        }
        return path;
    }

    bool FileExists(const char* hostPath) override {
        struct stat info;
        return ::stat(MapPath(hostPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    bool FolderExists(const char* hostPath) override {
        struct stat info;
        return ::stat(MapPath(hostPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    std::unique_ptr<BinaryFile> Open(const char* hostPath, OpenMode mode) override {
        static const int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR | O_CREAT, O_RDWR | O_CREAT};
        const int index = static_cast<int>(mode);
        if (index < 0 || index > 3) return nullptr;
        return OpenLocked(hostPath, kFlags[index], LOCK_EX, mode == OpenMode::kReadWriteNew);
    }

    std::unique_ptr<BinaryFile> OpenShared(const char* hostPath, TextMode mode) override {
        if (mode == TextMode::kRead) return OpenLocked(hostPath, O_RDONLY, LOCK_SH, false);
        return OpenLocked(hostPath, O_WRONLY | O_CREAT, LOCK_SH, true);
    }

    std::unique_ptr<BinaryFile> CreateTemporary(const char* destination,
                                                std::string* temporaryPath) override {
        static std::atomic<unsigned long> sequence{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path =
                TemporaryPathBeside(destination, static_cast<unsigned long>(::getpid()), ++sequence);
            Descriptor fd(OpenRetrying(MapPath(path.c_str()), O_RDWR | O_CREAT | O_EXCL));
            if (fd.get() < 0 && errno == EEXIST) continue;
            if (fd.get() < 0 || !LockRetrying(fd.get(), LOCK_EX | LOCK_NB)) return nullptr;
            *temporaryPath = path;
            return std::make_unique<PosixFile>(fd.release());
        }
        return nullptr;
    }

    bool Rename(const char* from, const char* to, bool replaceExisting) override {
        const std::string source = MapPath(from);
        const std::string target = MapPath(to);
        // Held while renaming: neither file may be open elsewhere, as on
        // Windows, where an open file cannot be renamed or replaced.
        Descriptor sourceGuard(OpenRetrying(source, O_RDONLY));
        if (sourceGuard.get() < 0 || !IsRegular(sourceGuard.get()) ||
            !LockRetrying(sourceGuard.get(), LOCK_EX | LOCK_NB))
            return false;
        Descriptor targetGuard(OpenRetrying(target, O_RDONLY));
        if (targetGuard.get() >= 0) {
            if (!replaceExisting || !LockRetrying(targetGuard.get(), LOCK_EX | LOCK_NB)) return false;
        }
        if (replaceExisting) return ::rename(source.c_str(), target.c_str()) == 0;
        // Without replacing, in one step: a target that appeared meanwhile
        // makes it fail. A file system without RENAME_NOREPLACE gets a link,
        // which fails the same way, and the unlink of the source.
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS) return false;
        if (::link(source.c_str(), target.c_str()) != 0) return false;
        ::unlink(source.c_str());
        return true;
    }

    bool CopyFile(const char* source, const char* destination, bool failIfExists) override {
        return CopyThroughTemporary(source, destination, failIfExists);
    }

    bool RemoveFile(const char* hostPath) override {
        const std::string path = MapPath(hostPath);
        Descriptor guard(OpenRetrying(path, O_RDONLY));
        if (guard.get() < 0 || !IsRegular(guard.get()) || !LockRetrying(guard.get(), LOCK_EX | LOCK_NB))
            return false;
        return ::unlink(path.c_str()) == 0;
    }

    // A folder made here is synced into its parent, so that the files
    // replaced in it later survive a power cut with it.
    bool CreateFolder(const char* hostPath) override {
        const std::string path = MapPath(hostPath);
        bool synced = true;
        const auto make = [&](const std::string& folder) {
            if (::mkdir(folder.c_str(), 0777) != 0) return;
            const size_t slash = folder.find_last_of('/');
            const std::string parent = slash == std::string::npos ? "" : folder.substr(0, slash == 0 ? 1 : slash);
            synced = SyncFolderAt(parent) && synced;
        };
        for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
            make(path.substr(0, at));
        make(path);
        return synced && FolderExists(hostPath);
    }

    bool ListFolder(const char* hostPath, std::vector<std::string>* names) override {
        const std::string path = MapPath(hostPath);
        DIR* folder = ::opendir(path.empty() ? "." : path.c_str());
        if (!folder) return false;
        std::vector<std::string> found;
        while (const dirent* entry = ::readdir(folder)) {
            struct stat info;
            const std::string full = path + (path.empty() || path.back() == '/' ? "" : "/") + entry->d_name;
            if (::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) found.push_back(entry->d_name);
        }
        ::closedir(folder);
        std::sort(found.begin(), found.end());
        *names = std::move(found);
        return true;
    }

    bool SyncFolder(const char* hostPath) override { return SyncFolderAt(MapPath(hostPath)); }

    // Its writer, named in it, has ended. A process number taken again
    // since counts as the writer: the file is then kept for a later run.
    bool IsLeftover(const char* hostPath) override {
        const std::string path = MapPath(hostPath);
        unsigned long process = 0;
        if (!TemporaryFileProcess(path.substr(path.find_last_of('/') + 1), &process)) return false;
        if (process == static_cast<unsigned long>(::getpid())) return false;
        return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
    }

    std::unique_ptr<FileLock> LockFile(const char* hostPath, LockWait wait) override {
        Descriptor fd(OpenRetrying(MapPath(hostPath), O_RDWR | O_CREAT));
        if (fd.get() < 0 || !IsRegular(fd.get())) return nullptr;
        if (!LockFirstByte(fd.get(), wait)) return nullptr;
        return std::make_unique<PosixLock>(fd.release());
    }

private:
    // Opens without O_TRUNC, takes the lock, and only then empties the file,
    // so that a file held elsewhere is never emptied.
    std::unique_ptr<BinaryFile> OpenLocked(const char* hostPath, int flags, int lock, bool empty) {
        if (!hostPath) return nullptr;
        Descriptor fd(OpenRetrying(MapPath(hostPath), flags));
        if (fd.get() < 0 || !IsRegular(fd.get()) || !LockRetrying(fd.get(), lock | LOCK_NB))
            return nullptr;
        if (empty && ::ftruncate(fd.get(), 0) != 0) return nullptr;
        return std::make_unique<PosixFile>(fd.release());
    }
};

}  // namespace

FileSystem* DefaultFileSystem() {
    static PosixFileSystem files;
    return &files;
}

}  // namespace zov
