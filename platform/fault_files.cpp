// The fault-injecting decorator: counts first, then either fails the call
// the way the OS would or forwards it.
#include "platform/fault_files.h"

#include <algorithm>

namespace zov {

const char* FileOperationName(FileOperation operation) {
    static const char* const kNames[kFileOperationCount] = {
        "open", "read", "write", "seek", "close", "rename",
        "copy", "remove", "createfolder", "list", "lock", "sync", "query"};
    const int index = static_cast<int>(operation);
    return index >= 0 && index < kFileOperationCount ? kNames[index] : "unknown";
}

class FaultFileSystem::File : public BinaryFile {
public:
    File(FaultFileSystem* faults, std::unique_ptr<BinaryFile> file)
        : faults_(faults), file_(std::move(file)) {}
    ~File() override { File::Close(); }

    bool Read(void* buffer, size_t count, size_t* bytesRead) override {
        if (faults_->Fails(FileOperation::kRead)) {
            if (bytesRead) *bytesRead = 0;
            return false;
        }
        return file_->Read(buffer, count, bytesRead);
    }

    bool Write(const void* data, size_t count) override {
        if (faults_->Fails(FileOperation::kWrite)) return false;
        const size_t fits = faults_->WritableBytes(count);
        if (fits < count) {
            if (fits > 0) file_->Write(data, fits);
            return false;
        }
        return file_->Write(data, count);
    }

    bool Seek(uint64_t offset) override {
        return !faults_->Fails(FileOperation::kSeek) && file_->Seek(offset);
    }

    bool Size(uint64_t* size) override { return !faults_->Fails(FileOperation::kSeek) && file_->Size(size); }

    bool Sync() override { return !faults_->Fails(FileOperation::kSync) && file_->Sync(); }

    bool Close() override {
        if (closed_) return closeResult_;
        closed_ = true;
        const bool fail = faults_->Fails(FileOperation::kClose);
        closeResult_ = file_->Close() && !fail;
        return closeResult_;
    }

private:
    FaultFileSystem* faults_;
    std::unique_ptr<BinaryFile> file_;
    bool closed_ = false;
    bool closeResult_ = false;
};

FaultFileSystem::FaultFileSystem(FileSystem* target) : target_(target) {}
FaultFileSystem::~FaultFileSystem() = default;

void FaultFileSystem::FailCall(FileOperation operation, int n, FaultRepeat repeat) {
    std::lock_guard<std::mutex> hold(mutex_);
    Fault& fault = faults_[static_cast<int>(operation)];
    fault.at = n > 0 ? calls_[static_cast<int>(operation)] + n : 0;
    fault.persistent = repeat == FaultRepeat::kFromThenOn;
}

void FaultFileSystem::FailWritesAfter(uint64_t bytes) {
    std::lock_guard<std::mutex> hold(mutex_);
    diskLimited_ = true;
    diskLeft_ = bytes;
}

void FaultFileSystem::StopAfter(int n, std::function<void()> stop) {
    std::lock_guard<std::mutex> hold(mutex_);
    stopIn_ = n > 0 ? n + 1 : 0;
    stop_ = n > 0 ? std::move(stop) : nullptr;
}

bool FaultFileSystem::Stopped() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return stopped_;
}

void FaultFileSystem::ClearFaults() {
    std::lock_guard<std::mutex> hold(mutex_);
    for (Fault& fault : faults_) fault = Fault();
    diskLimited_ = false;
    stopIn_ = 0;
    stopped_ = false;
    stop_ = nullptr;
}

int FaultFileSystem::Calls(FileOperation operation) const {
    std::lock_guard<std::mutex> hold(mutex_);
    return calls_[static_cast<int>(operation)];
}

int FaultFileSystem::FaultsInjected() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return injected_;
}

void FaultFileSystem::ResetCounts() {
    std::lock_guard<std::mutex> hold(mutex_);
    for (int i = 0; i < kFileOperationCount; ++i) {
        // A pending fault keeps its distance from the next call.
        if (faults_[i].at > 0) faults_[i].at = std::max(1, faults_[i].at - calls_[i]);
        calls_[i] = 0;
    }
    injected_ = 0;
}

bool FaultFileSystem::Fails(FileOperation operation) {
    std::unique_lock<std::mutex> hold(mutex_);
    const int index = static_cast<int>(operation);
    const int call = ++calls_[index];
    if (stopIn_ > 0 && --stopIn_ == 0) {
        stopped_ = true;
        std::function<void()> stop = std::move(stop_);
        stop_ = nullptr;
        hold.unlock();  // `stop` may reach the target, which may call back
        if (stop) stop();
        return true;
    }
    if (stopped_) return true;
    const Fault& fault = faults_[index];
    const bool fail = fault.at > 0 && (call == fault.at || (fault.persistent && call > fault.at));
    if (fail) ++injected_;
    return fail;
}

size_t FaultFileSystem::WritableBytes(size_t count) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!diskLimited_) return count;
    const size_t fits = static_cast<size_t>(std::min<uint64_t>(count, diskLeft_));
    diskLeft_ -= fits;
    if (fits < count) ++injected_;
    return fits;
}

std::unique_ptr<BinaryFile> FaultFileSystem::Wrap(std::unique_ptr<BinaryFile> file) {
    if (!file) return nullptr;
    return std::make_unique<File>(this, std::move(file));
}

std::string FaultFileSystem::MapPath(const char* hostPath) { return target_->MapPath(hostPath); }

std::string FaultFileSystem::ReplacedPath(const char* hostPath) { return target_->ReplacedPath(hostPath); }

bool FaultFileSystem::FileExists(const char* hostPath) {
    return !Fails(FileOperation::kQuery) && target_->FileExists(hostPath);
}

bool FaultFileSystem::FolderExists(const char* hostPath) {
    return !Fails(FileOperation::kQuery) && target_->FolderExists(hostPath);
}

std::unique_ptr<BinaryFile> FaultFileSystem::Open(const char* hostPath, OpenMode mode) {
    if (Fails(FileOperation::kOpen)) return nullptr;
    return Wrap(target_->Open(hostPath, mode));
}

std::unique_ptr<BinaryFile> FaultFileSystem::OpenShared(const char* hostPath, TextMode mode) {
    if (Fails(FileOperation::kOpen)) return nullptr;
    return Wrap(target_->OpenShared(hostPath, mode));
}

std::unique_ptr<BinaryFile> FaultFileSystem::CreateTemporary(const char* destination,
                                                             std::string* temporaryPath) {
    if (Fails(FileOperation::kOpen)) return nullptr;
    return Wrap(target_->CreateTemporary(destination, temporaryPath));
}

bool FaultFileSystem::Rename(const char* from, const char* to, bool replaceExisting) {
    return !Fails(FileOperation::kRename) && target_->Rename(from, to, replaceExisting);
}

bool FaultFileSystem::CopyFile(const char* source, const char* destination, bool failIfExists) {
    return !Fails(FileOperation::kCopy) && CopyThroughTemporary(source, destination, failIfExists);
}

bool FaultFileSystem::RemoveFile(const char* hostPath) {
    return !Fails(FileOperation::kRemove) && target_->RemoveFile(hostPath);
}

bool FaultFileSystem::CreateFolder(const char* hostPath) {
    return !Fails(FileOperation::kCreateFolder) && target_->CreateFolder(hostPath);
}

bool FaultFileSystem::ListFolder(const char* hostPath, std::vector<std::string>* names) {
    return !Fails(FileOperation::kList) && target_->ListFolder(hostPath, names);
}

bool FaultFileSystem::SyncFolder(const char* hostPath) {
    return !Fails(FileOperation::kSync) && target_->SyncFolder(hostPath);
}

bool FaultFileSystem::IsLeftover(const char* hostPath) {
    return !Fails(FileOperation::kQuery) && target_->IsLeftover(hostPath);
}

std::unique_ptr<FileLock> FaultFileSystem::LockFile(const char* hostPath, LockWait wait) {
    if (Fails(FileOperation::kLock)) return nullptr;
    return target_->LockFile(hostPath, wait);
}

}  // namespace zov
