// The disk's file layer on Windows: host-form paths are this OS's own. An
// exclusive open is a share mode of 0 and a shared one allows other readers
// and writers, as the C runtime's fopen does; the OS itself then refuses to
// rename, replace or delete a file that is open. Locks are LockFileEx on
// the lock file's first byte, which belong to the handle and end with it or
// with the process.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/files.h"

namespace zov {
namespace {

// How long a replace waits out another process reading its destination.
constexpr int kRenameAttempts = 50;
constexpr DWORD kRenamePauseMs = 10;

class WindowsFile : public BinaryFile {
public:
    explicit WindowsFile(HANDLE handle) : handle_(handle) {}
    ~WindowsFile() override { WindowsFile::Close(); }

    bool Read(void* buffer, size_t count, size_t* bytesRead) override {
        size_t done = 0;
        bool ok = handle_ != INVALID_HANDLE_VALUE;
        while (ok && done < count) {
            DWORD n = 0;
            const DWORD ask = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
            if (!ReadFile(handle_, static_cast<char*>(buffer) + done, ask, &n, nullptr)) ok = false;
            if (n == 0) break;
            done += n;
        }
        if (bytesRead) *bytesRead = done;
        return ok;
    }

    bool Write(const void* data, size_t count) override {
        if (handle_ == INVALID_HANDLE_VALUE) return false;
        size_t done = 0;
        while (done < count) {
            DWORD n = 0;
            const DWORD ask = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
            if (!WriteFile(handle_, static_cast<const char*>(data) + done, ask, &n, nullptr) || n == 0)
                return false;
            done += n;
        }
        return true;
    }

    bool Seek(uint64_t offset) override {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        return handle_ != INVALID_HANDLE_VALUE && SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN);
    }

    bool Size(uint64_t* size) override {
        LARGE_INTEGER value;
        if (handle_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle_, &value)) return false;
        *size = static_cast<uint64_t>(value.QuadPart);
        return true;
    }

    bool Sync() override { return handle_ != INVALID_HANDLE_VALUE && FlushFileBuffers(handle_); }

    bool Close() override {
        if (handle_ == INVALID_HANDLE_VALUE) return closeResult_;
        const bool ok = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        closeResult_ = ok;
        return ok;
    }

private:
    HANDLE handle_;
    bool closeResult_ = false;
};

class WindowsLock : public FileLock {
public:
    explicit WindowsLock(HANDLE handle) : handle_(handle) {}
    ~WindowsLock() override { CloseHandle(handle_); }

private:
    HANDLE handle_;
};

DWORD Attributes(const char* hostPath) {
    return hostPath ? GetFileAttributesA(hostPath) : INVALID_FILE_ATTRIBUTES;
}

std::unique_ptr<BinaryFile> OpenHandle(const char* hostPath, DWORD access, DWORD share,
                                       DWORD disposition) {
    if (!hostPath) return nullptr;
    HANDLE handle = CreateFileA(hostPath, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<WindowsFile>(handle);
}

class WindowsFileSystem : public FileSystem {
public:
    std::string MapPath(const char* hostPath) override { return hostPath ? hostPath : ""; }

    bool FileExists(const char* hostPath) override {
        const DWORD attributes = Attributes(hostPath);
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool FolderExists(const char* hostPath) override {
        const DWORD attributes = Attributes(hostPath);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<BinaryFile> Open(const char* hostPath, OpenMode mode) override {
        const DWORD readWrite = GENERIC_READ | GENERIC_WRITE;
        switch (mode) {
        case OpenMode::kRead: return OpenHandle(hostPath, GENERIC_READ, 0, OPEN_EXISTING);
        case OpenMode::kWrite: return OpenHandle(hostPath, GENERIC_WRITE, 0, OPEN_EXISTING);
        case OpenMode::kReadWrite: return OpenHandle(hostPath, readWrite, 0, OPEN_ALWAYS);
        case OpenMode::kReadWriteNew: return OpenHandle(hostPath, readWrite, 0, CREATE_ALWAYS);
        }
        return nullptr;
    }

    std::unique_ptr<BinaryFile> OpenShared(const char* hostPath, TextMode mode) override {
        // A file open shared may be replaced or removed meanwhile, as on
        // POSIX: a reader never stands in the way of another run's atomic
        // replace.
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        if (mode == TextMode::kRead) return OpenHandle(hostPath, GENERIC_READ, share, OPEN_EXISTING);
        return OpenHandle(hostPath, GENERIC_WRITE, share, CREATE_ALWAYS);
    }

    std::unique_ptr<BinaryFile> CreateTemporary(const char* destination,
                                                std::string* temporaryPath) override {
        static std::atomic<unsigned long> sequence{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path = TemporaryPathBeside(destination, GetCurrentProcessId(), ++sequence);
            auto file = OpenHandle(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
            if (!file && GetLastError() == ERROR_FILE_EXISTS) continue;
            if (file) *temporaryPath = path;
            return file;
        }
        return nullptr;
    }

    // MOVEFILE_WRITE_THROUGH: the rename is on the disk when this returns,
    // which is what syncing the folder does on POSIX.
    bool Rename(const char* from, const char* to, bool replaceExisting) override {
        if (!from || !to || !FileExists(from)) return false;
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
        // Another process reading the destination at this very moment (a
        // host taking stock of the folder) makes Windows refuse the
        // replace for as long as it reads: try again for a little while.
        for (int attempt = 0;; ++attempt) {
            if (MoveFileExA(from, to, flags)) return true;
            const DWORD error = GetLastError();
            if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt >= kRenameAttempts)
                return false;
            Sleep(kRenamePauseMs);
        }
    }

    // The copy is a new file, written now, as the POSIX layer's copy is;
    // CopyFileA would give it the source's modification time. Its data is
    // flushed to the disk before it replaces anything.
    static bool StampAndFlush(const char* hostPath) {
        HANDLE file = CreateFileA(hostPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        const bool done = SetFileTime(file, nullptr, nullptr, &now) != 0 && FlushFileBuffers(file);
        CloseHandle(file);
        return done;
    }

    // The OS's own copy, into a temporary file beside the destination that
    // replaces it only once complete.
    bool CopyFile(const char* source, const char* destination, bool failIfExists) override {
        if (!source || !destination) return false;
        if (failIfExists && Attributes(destination) != INVALID_FILE_ATTRIBUTES) return false;
        std::string temporary;
        if (!CreateTemporary(destination, &temporary)) return false;  // closed at once
        bool ok = CopyFileA(source, temporary.c_str(), FALSE) && StampAndFlush(temporary.c_str()) &&
                  ReplaceWithTemporary(temporary.c_str(), destination, !failIfExists);
        if (!ok) DeleteFileA(temporary.c_str());
        return ok;
    }

    bool RemoveFile(const char* hostPath) override { return FileExists(hostPath) && DeleteFileA(hostPath); }

    bool CreateFolder(const char* hostPath) override {
        if (!hostPath) return false;
        const std::string path = hostPath;
        for (size_t at = path.find_first_of("\\/"); at != std::string::npos;
             at = path.find_first_of("\\/", at + 1)) {
            if (at > 0 && path[at - 1] != ':') CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
        }
        CreateDirectoryA(hostPath, nullptr);
        return FolderExists(hostPath);
    }

    bool ListFolder(const char* hostPath, std::vector<std::string>* names) override {
        if (!FolderExists(hostPath)) return false;
        std::string pattern = hostPath;
        if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
        pattern += '*';
        std::vector<std::string> found;
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found.push_back(entry.cFileName);
            } while (FindNextFileA(search, &entry));
            FindClose(search);
        }
        std::sort(found.begin(), found.end());
        *names = std::move(found);
        return true;
    }

    // Nothing to put on the disk: every rename here is written through (a
    // folder has no handle to flush).
    bool SyncFolder(const char* hostPath) override { return hostPath && (!*hostPath || FolderExists(hostPath)); }

    // Its writer, named in it, has ended. A process number taken again
    // since counts as the writer: the file is then kept for a later run.
    bool IsLeftover(const char* hostPath) override {
        const std::string path = hostPath ? hostPath : "";
        unsigned long process = 0;
        if (!TemporaryFileProcess(path.substr(path.find_last_of("\\/") + 1), &process)) return false;
        if (process == GetCurrentProcessId()) return false;
        HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
        if (!handle) return GetLastError() == ERROR_INVALID_PARAMETER;
        const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        CloseHandle(handle);
        return ended;
    }

    std::unique_ptr<FileLock> LockFile(const char* hostPath, LockWait wait) override {
        if (!hostPath) return nullptr;
        HANDLE handle = CreateFileA(hostPath, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        OVERLAPPED start = {};
        DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait == LockWait::kNoWait ? LOCKFILE_FAIL_IMMEDIATELY : 0);
        if (!LockFileEx(handle, flags, 0, 1, 0, &start)) {
            CloseHandle(handle);
            return nullptr;
        }
        return std::make_unique<WindowsLock>(handle);
    }
};

// Not a function-local static: see cmake/unloadable_module.cmake.
WindowsFileSystem gFileSystem;

}  // namespace

FileSystem* DefaultFileSystem() { return &gFileSystem; }

}  // namespace zov
