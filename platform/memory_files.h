// MemoryFileSystem: the whole file layer in memory, for tests, fuzz targets
// and fault loops that must not touch the disk. Deterministic (temporary
// names count up from 1 per instance) and thread-safe.
//
// Paths take '/' for every backslash, as on POSIX; a trailing separator is
// dropped. Folders exist once CreateFolder made them; the roots ("", "/"
// and drives such as "C:") always exist. Sharing and locks behave as the
// disk layers' do (files.h), within this instance.
//
// Power loss: the layer remembers what a disk would have kept, each file's
// data as of its last Sync and each folder's names as of its last
// SyncFolder (folders themselves are kept once made, as the disk layers
// sync a new folder into its parent). CutPower drops everything else, as if
// the machine had stopped at that moment.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zov {

class MemoryFileSystem : public FileSystem {
public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;

    std::string MapPath(const char* hostPath) override;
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
    // In memory every writer is this process: a temporary file nobody holds
    // open is a leftover.
    bool IsLeftover(const char* hostPath) override;
    std::unique_ptr<FileLock> LockFile(const char* hostPath, LockWait wait) override;

    // The power goes and comes back: every file holds the data of its last
    // sync (none for a file never synced), every folder the names of its
    // last sync. Files and locks held until now act on nothing any more:
    // their operations change no file of the layer.
    void CutPower();

private:
    struct Node;
    class File;
    class Lock;
    enum class Access { kRead, kWrite, kReadWrite };

    // Callers hold mutex_.
    bool FolderKnown(const std::string& folder) const;
    bool ParentKnown(const std::string& path) const;
    std::shared_ptr<Node> Find(const std::string& path) const;
    std::unique_ptr<BinaryFile> Attach(const std::shared_ptr<Node>& node, Access access, bool exclusive);
    void Release(Node& node, bool exclusive);
    void Unlock(Node& node);

    std::mutex mutex_;
    std::condition_variable lockReleased_;
    std::map<std::string, std::shared_ptr<Node>> files_;
    // The names each folder held at its last sync, with their files.
    std::map<std::string, std::shared_ptr<Node>> syncedNames_;
    std::set<std::string> folders_;
    unsigned long sequence_ = 0;
};

}  // namespace zov
