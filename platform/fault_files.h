// FaultFileSystem: a decorator over any FileSystem that counts every call
// by kind and makes chosen calls fail, for count-down fault loops: run a
// scenario with the fault at call 1, 2, 3 ... of a kind until it completes
// without meeting one, and check the files after each run.
//
// A failing call does what the real one does when the OS refuses it: an
// open, lock or temporary file gives null and creates nothing; a read,
// write, seek, rename, copy, remove or folder call changes nothing and
// reports failure; a failing close still releases the file and reports
// failure. The files the decorator opens pass through it, so their reads,
// writes and closes count and fail here too; a copy counts once and then
// runs step by step through the decorator (opens, reads, writes, a rename).
// The target must outlive the decorator, and the decorator every file and
// lock it returned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zov {

enum class FileOperation {
    kOpen,          // Open, OpenShared (text files too), CreateTemporary
    kRead,          // BinaryFile::Read
    kWrite,         // BinaryFile::Write
    kSeek,          // BinaryFile::Seek and Size
    kClose,         // BinaryFile::Close (once per file)
    kRename,        // Rename, and the replace of an atomic commit
    kCopy,          // CopyFile
    kRemove,        // RemoveFile
    kCreateFolder,  // CreateFolder
    kList,          // ListFolder
    kLock,          // LockFile
    kSync,          // BinaryFile::Sync, SyncFolder
    kQuery,         // FileExists, FolderExists, IsLeftover
};
constexpr int kFileOperationCount = static_cast<int>(FileOperation::kQuery) + 1;

// "open", "read", ...: the kind's name, for messages and test names.
const char* FileOperationName(FileOperation operation);

enum class FaultRepeat {
    kOnce,       // only the chosen call fails
    kFromThenOn  // the chosen call and every later one of its kind
};

class FaultFileSystem : public FileSystem {
public:
    explicit FaultFileSystem(FileSystem* target);
    ~FaultFileSystem() override;

    // The nth call of `operation` from now on fails (1: the next one); with
    // kFromThenOn every later one as well. Replaces an earlier fault of the
    // same kind; n of 0 or below clears it.
    void FailCall(FileOperation operation, int n, FaultRepeat repeat = FaultRepeat::kOnce);
    // A full disk: from now on writes succeed for `bytes` more bytes in all;
    // the write that crosses the limit writes what still fits and fails, and
    // every later write fails.
    void FailWritesAfter(uint64_t bytes);
    // A machine that stops: the first `n` operations from now on (of any
    // kind) happen; at the next one `stop` runs (for a power cut,
    // MemoryFileSystem::CutPower) and that one and every later one fails
    // without reaching the target, as if the process were gone. A file
    // closed after the stop is still released in the target. n of 0 or
    // below clears it.
    void StopAfter(int n, std::function<void()> stop);
    // True once a stop came.
    bool Stopped() const;
    // No more faults and no stop (the counts stay).
    void ClearFaults();

    // Calls of the kind since construction or ResetCounts, failed ones
    // included.
    int Calls(FileOperation operation) const;
    // Calls this decorator made fail, the full disk's included.
    int FaultsInjected() const;
    void ResetCounts();

    std::string MapPath(const char* hostPath) override;
    std::string ReplacedPath(const char* hostPath) override;  // not counted
    bool FileExists(const char* hostPath) override;
    bool FolderExists(const char* hostPath) override;
    std::unique_ptr<BinaryFile> Open(const char* hostPath, OpenMode mode) override;
    std::unique_ptr<BinaryFile> OpenShared(const char* hostPath, TextMode mode) override;
    std::unique_ptr<BinaryFile> CreateTemporary(const char* destination,
                                                std::string* temporaryPath) override;
    bool Rename(const char* from, const char* to, bool replaceExisting) override;
    bool CopyFile(const char* source, const char* destination, bool failIfExists) override;
    bool RemoveFile(const char* hostPath) override;
    bool CreateFolder(const char* hostPath) override;
    bool ListFolder(const char* hostPath, std::vector<std::string>* names) override;
    bool SyncFolder(const char* hostPath) override;
    bool IsLeftover(const char* hostPath) override;  // counts as a query
    std::unique_ptr<FileLock> LockFile(const char* hostPath, LockWait wait) override;

private:
    class File;

    struct Fault {
        int at = 0;  // the call count at which it fires; 0: none
        bool persistent = false;
    };

    // Counts a call of the kind; true when it must fail.
    bool Fails(FileOperation operation);
    // How many of `count` bytes a write may still put on the disk.
    size_t WritableBytes(size_t count);
    std::unique_ptr<BinaryFile> Wrap(std::unique_ptr<BinaryFile> file);

    FileSystem* target_;
    mutable std::mutex mutex_;
    int calls_[kFileOperationCount] = {};
    int stopIn_ = 0;  // operations until the stop; 0: none pending
    bool stopped_ = false;
    std::function<void()> stop_;
    Fault faults_[kFileOperationCount];
    int injected_ = 0;
    bool diskLimited_ = false;
    uint64_t diskLeft_ = 0;
};

}  // namespace zov
