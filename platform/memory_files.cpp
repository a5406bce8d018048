// The file layer in memory. One mutex guards the whole tree and every open
// file's bytes: the layer serves tests, where simplicity beats concurrency.
#include "platform/memory_files.h"

#include <algorithm>
#include <cstring>

namespace zov {

struct MemoryFileSystem::Node {
    std::string bytes;
    std::string synced;  // the bytes at the last Sync
    int sharedOpens = 0;
    bool exclusive = false;
    bool locked = false;

    bool Busy() const { return exclusive || sharedOpens > 0 || locked; }
};

class MemoryFileSystem::File : public BinaryFile {
public:
    File(MemoryFileSystem* files, std::shared_ptr<Node> node, Access access, bool exclusive)
        : files_(files), node_(std::move(node)), access_(access), exclusive_(exclusive) {}
    ~File() override { File::Close(); }

    bool Read(void* buffer, size_t count, size_t* bytesRead) override {
        std::lock_guard<std::mutex> hold(files_->mutex_);
        if (bytesRead) *bytesRead = 0;
        if (!node_ || access_ == Access::kWrite) return false;
        const std::string& bytes = node_->bytes;
        const size_t available = position_ < bytes.size() ? bytes.size() - position_ : 0;
        const size_t n = std::min(count, available);
        if (n > 0) std::memcpy(buffer, bytes.data() + position_, n);
        position_ += n;
        if (bytesRead) *bytesRead = n;
        return true;
    }

    bool Write(const void* data, size_t count) override {
        std::lock_guard<std::mutex> hold(files_->mutex_);
        if (!node_ || access_ == Access::kRead) return false;
        std::string& bytes = node_->bytes;
        if (bytes.size() < position_ + count) bytes.resize(position_ + count, '\0');
        if (count > 0) std::memcpy(&bytes[position_], data, count);
        position_ += count;
        return true;
    }

    bool Seek(uint64_t offset) override {
        std::lock_guard<std::mutex> hold(files_->mutex_);
        if (!node_) return false;
        position_ = static_cast<size_t>(offset);
        return true;
    }

    bool Size(uint64_t* size) override {
        std::lock_guard<std::mutex> hold(files_->mutex_);
        if (!node_) return false;
        *size = node_->bytes.size();
        return true;
    }

    bool Sync() override {
        std::lock_guard<std::mutex> hold(files_->mutex_);
        if (!node_) return false;
        node_->synced = node_->bytes;
        return true;
    }

    bool Close() override {
        std::lock_guard<std::mutex> hold(files_->mutex_);
        if (!node_) return closed_;
        files_->Release(*node_, exclusive_);
        node_.reset();
        closed_ = true;
        return true;
    }

private:
    MemoryFileSystem* files_;
    std::shared_ptr<Node> node_;  // null once closed
    Access access_;
    bool exclusive_;
    size_t position_ = 0;
    bool closed_ = false;
};

class MemoryFileSystem::Lock : public FileLock {
public:
    Lock(MemoryFileSystem* files, std::shared_ptr<Node> node) : files_(files), node_(std::move(node)) {}
    ~Lock() override {
        std::lock_guard<std::mutex> hold(files_->mutex_);
        files_->Unlock(*node_);
    }

private:
    MemoryFileSystem* files_;
    std::shared_ptr<Node> node_;
};

MemoryFileSystem::MemoryFileSystem() = default;
MemoryFileSystem::~MemoryFileSystem() = default;

std::string MemoryFileSystem::MapPath(const char* hostPath) {
    std::string path = hostPath ? hostPath : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool MemoryFileSystem::FolderKnown(const std::string& folder) const {
    const bool drive = folder.size() == 2 && folder[1] == ':';
    return folder.empty() || folder == "/" || drive || folders_.count(folder) > 0;
}

bool MemoryFileSystem::ParentKnown(const std::string& path) const {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    return FolderKnown(slash == 0 ? "/" : path.substr(0, slash));
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Find(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second;
}

std::unique_ptr<BinaryFile> MemoryFileSystem::Attach(const std::shared_ptr<Node>& node, Access access,
                                                     bool exclusive) {
    if (exclusive)
        node->exclusive = true;
    else
        ++node->sharedOpens;
    return std::make_unique<File>(this, node, access, exclusive);
}

void MemoryFileSystem::Release(Node& node, bool exclusive) {
    if (exclusive)
        node.exclusive = false;
    else
        --node.sharedOpens;
}

void MemoryFileSystem::Unlock(Node& node) {
    node.locked = false;
    lockReleased_.notify_all();
}

bool MemoryFileSystem::FileExists(const char* hostPath) {
    std::lock_guard<std::mutex> hold(mutex_);
    return Find(MapPath(hostPath)) != nullptr;
}

bool MemoryFileSystem::FolderExists(const char* hostPath) {
    std::lock_guard<std::mutex> hold(mutex_);
    return FolderKnown(MapPath(hostPath));
}

std::unique_ptr<BinaryFile> MemoryFileSystem::Open(const char* hostPath, OpenMode mode) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string path = MapPath(hostPath);
    const int index = static_cast<int>(mode);
    if (path.empty() || index < 0 || index > 3 || FolderKnown(path) || !ParentKnown(path)) return nullptr;
    std::shared_ptr<Node> node = Find(path);
    if (!node) {
        if (mode == OpenMode::kRead || mode == OpenMode::kWrite) return nullptr;
        node = files_[path] = std::make_shared<Node>();
    }
    if (node->Busy()) return nullptr;
    if (mode == OpenMode::kReadWriteNew) node->bytes.clear();
    const Access access = mode == OpenMode::kRead    ? Access::kRead
                          : mode == OpenMode::kWrite ? Access::kWrite
                                                     : Access::kReadWrite;
    return Attach(node, access, true);
}

std::unique_ptr<BinaryFile> MemoryFileSystem::OpenShared(const char* hostPath, TextMode mode) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string path = MapPath(hostPath);
    if (path.empty() || FolderKnown(path) || !ParentKnown(path)) return nullptr;
    std::shared_ptr<Node> node = Find(path);
    if (!node) {
        if (mode == TextMode::kRead) return nullptr;
        node = files_[path] = std::make_shared<Node>();
    }
    if (node->exclusive || node->locked) return nullptr;
    if (mode == TextMode::kWrite) node->bytes.clear();
    return Attach(node, mode == TextMode::kRead ? Access::kRead : Access::kWrite, false);
}

std::unique_ptr<BinaryFile> MemoryFileSystem::CreateTemporary(const char* destination,
                                                              std::string* temporaryPath) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!destination) return nullptr;
    for (;;) {
        const std::string path = TemporaryPathBeside(destination, 0, ++sequence_);
        const std::string mapped = MapPath(path.c_str());
        if (!ParentKnown(mapped)) return nullptr;
        if (Find(mapped) || FolderKnown(mapped)) continue;
        std::shared_ptr<Node> node = files_[mapped] = std::make_shared<Node>();
        *temporaryPath = path;
        return Attach(node, Access::kReadWrite, true);
    }
}

bool MemoryFileSystem::Rename(const char* from, const char* to, bool replaceExisting) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string source = MapPath(from);
    const std::string target = MapPath(to);
    std::shared_ptr<Node> node = Find(source);
    if (!node || node->Busy() || target.empty() || FolderKnown(target) || !ParentKnown(target))
        return false;
    if (std::shared_ptr<Node> existing = Find(target)) {
        if (!replaceExisting || existing->Busy()) return false;
    }
    if (source == target) return true;
    files_[target] = node;
    files_.erase(source);
    return true;
}

bool MemoryFileSystem::CopyFile(const char* source, const char* destination, bool failIfExists) {
    return CopyThroughTemporary(source, destination, failIfExists);
}

bool MemoryFileSystem::RemoveFile(const char* hostPath) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string path = MapPath(hostPath);
    std::shared_ptr<Node> node = Find(path);
    if (!node || node->Busy()) return false;
    files_.erase(path);
    return true;
}

bool MemoryFileSystem::CreateFolder(const char* hostPath) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string path = MapPath(hostPath);
    std::vector<std::string> missing;
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        missing.push_back(path.substr(0, at));
    missing.push_back(path);
    for (const std::string& folder : missing) {
        if (Find(folder)) return false;  // a file stands where a folder must be
    }
    for (const std::string& folder : missing) {
        if (!FolderKnown(folder)) folders_.insert(folder);
    }
    return true;
}

bool MemoryFileSystem::ListFolder(const char* hostPath, std::vector<std::string>* names) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string folder = MapPath(hostPath);
    if (!FolderKnown(folder)) return false;
    const std::string prefix = folder.empty() ? "" : folder == "/" ? "/" : folder + "/";
    std::vector<std::string> found;
    for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        const std::string name = it->first.substr(prefix.size());
        if (name.find('/') == std::string::npos) found.push_back(name);
    }
    *names = std::move(found);
    return true;
}

namespace {

// The folder of a mapped path ("" for a bare name, "/" for the root's).
std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool MemoryFileSystem::SyncFolder(const char* hostPath) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string folder = MapPath(hostPath);
    if (!FolderKnown(folder)) return false;
    for (auto it = syncedNames_.begin(); it != syncedNames_.end();) {
        if (ParentOf(it->first) == folder)
            it = syncedNames_.erase(it);
        else
            ++it;
    }
    for (const auto& [path, node] : files_)
        if (ParentOf(path) == folder) syncedNames_[path] = node;
    return true;
}

bool MemoryFileSystem::IsLeftover(const char* hostPath) {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::string path = MapPath(hostPath);
    if (!IsTemporaryFileName(path.substr(path.rfind('/') + 1))) return false;
    const std::shared_ptr<Node> node = Find(path);
    return node && !node->Busy();
}

void MemoryFileSystem::CutPower() {
    std::lock_guard<std::mutex> hold(mutex_);
    // Fresh nodes: the handles of before keep the old ones, which no name
    // reaches any more.
    std::map<std::string, std::shared_ptr<Node>> kept;
    for (const auto& [path, node] : syncedNames_) {
        auto fresh = std::make_shared<Node>();
        fresh->bytes = fresh->synced = node->synced;
        kept[path] = fresh;
    }
    files_ = kept;
    syncedNames_ = std::move(kept);
    lockReleased_.notify_all();
}

std::unique_ptr<FileLock> MemoryFileSystem::LockFile(const char* hostPath, LockWait wait) {
    std::unique_lock<std::mutex> hold(mutex_);
    const std::string path = MapPath(hostPath);
    if (path.empty() || FolderKnown(path) || !ParentKnown(path)) return nullptr;
    std::shared_ptr<Node> node = Find(path);
    if (!node) node = files_[path] = std::make_shared<Node>();
    if (node->exclusive) return nullptr;
    while (node->locked) {
        if (wait == LockWait::kNoWait) return nullptr;
        lockReleased_.wait(hold);
    }
    node->locked = true;
    return std::make_unique<Lock>(this, node);
}

}  // namespace zov
