// WriteRecorder: a file layer that notes which files were written through
// it, for the host's changed line. A decorator: every call goes to the
// wrapped file layer unchanged.
//
// A file counts as written once bytes were written to it, or it was the
// destination of a rename or a copy. Opening a file for writing without
// writing to it (a desktop file held open as a lock, say) does not count.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zov::host {

class WriteRecorder : public FileSystem {
public:
    // `target` must outlive the recorder.
    explicit WriteRecorder(FileSystem* target) : target_(target) {}

    // The files written so far, in the wrapped layer's own path form
    // (MapPath), each once; temporary files renamed since are among them.
    std::vector<std::string> FilesWritten() const;

    std::string MapPath(const char* hostPath) override { return target_->MapPath(hostPath); }
    bool FileExists(const char* hostPath) override { return target_->FileExists(hostPath); }
    bool FolderExists(const char* hostPath) override { return target_->FolderExists(hostPath); }
    std::unique_ptr<BinaryFile> Open(const char* hostPath, OpenMode mode) override;
    std::unique_ptr<BinaryFile> OpenShared(const char* hostPath, TextMode mode) override;
    std::unique_ptr<BinaryFile> CreateTemporary(const char* destination, std::string* temporaryPath) override;
    bool Rename(const char* from, const char* to, bool replaceExisting) override;
    bool CopyFile(const char* source, const char* destination, bool failIfExists) override;
    bool RemoveFile(const char* hostPath) override { return target_->RemoveFile(hostPath); }
    bool CreateFolder(const char* hostPath) override { return target_->CreateFolder(hostPath); }
    bool ListFolder(const char* hostPath, std::vector<std::string>* names) override {
        return target_->ListFolder(hostPath, names);
    }
    std::string ReplacedPath(const char* hostPath) override { return target_->ReplacedPath(hostPath); }
    bool SyncFolder(const char* hostPath) override { return target_->SyncFolder(hostPath); }
    bool IsLeftover(const char* hostPath) override { return target_->IsLeftover(hostPath); }
    std::unique_ptr<FileLock> LockFile(const char* hostPath, LockWait wait) override {
        return target_->LockFile(hostPath, wait);
    }

private:
    class File;
    void Note(const std::string& path);
    std::unique_ptr<BinaryFile> Watch(std::unique_ptr<BinaryFile> file, const char* hostPath);

    FileSystem* target_;
    mutable std::mutex mutex_;
    std::set<std::string> written_;
};

}  // namespace zov::host
