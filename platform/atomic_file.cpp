// Writing a file in place of another, and copying one, over any file
// layer's own operations: a temporary file beside the destination, synced
// and renamed over it only when everything reached it, then the folder
// synced. Without the first sync a power cut may leave the new name with
// no data; without the second, the old name. Every step goes through the
// FileSystem object, so that a decorator sees (and can fail) each one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace zov {
namespace {

// Reads `in` to its end, handing each piece to take(data, count); false
// when a read or a take failed.
template <typename Take>
bool ReadToEnd(BinaryFile& in, Take take) {
    // On the stack: a file of a few bytes costs no allocation and no
    // clearing of a large buffer.
    char chunk[16384];
    for (;;) {
        size_t got = 0;
        const bool ok = in.Read(chunk, sizeof chunk, &got);
        if (got > 0 && !take(chunk, got)) return false;
        if (!ok) return false;
        if (got < sizeof chunk) return true;
    }
}

}  // namespace

AtomicFile::AtomicFile(FileSystem* files, std::string destination, std::string temporary,
                       std::unique_ptr<BinaryFile> file)
    : files_(files),
      destination_(std::move(destination)),
      temporary_(std::move(temporary)),
      file_(std::move(file)) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Read(void*, size_t, size_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    return false;
}

bool AtomicFile::Write(const void* data, size_t count) {
    if (closed_) return false;
    if (!file_->Write(data, count)) failed_ = true;
    return !failed_;
}

bool AtomicFile::Seek(uint64_t offset) { return !closed_ && file_->Seek(offset); }

bool AtomicFile::Size(uint64_t* size) { return !closed_ && file_->Size(size); }

bool AtomicFile::Sync() {
    if (closed_) return false;
    if (!file_->Sync()) failed_ = true;
    return !failed_;
}

bool AtomicFile::Close() {
    if (done_) return committed_;
    if (!closed_) {
        // A failed write makes the file useless: no need to sync it.
        if (!failed_) Sync();
        closed_ = true;
        if (!file_->Close()) failed_ = true;
    }
    return !failed_;
}

bool AtomicFile::Commit() {
    if (done_) return committed_;
    if (!Close()) {
        Discard();
        return false;
    }
    // After a failed folder sync the temporary file is in place already
    // and Discard finds nothing to remove.
    if (!files_->ReplaceWithTemporary(temporary_.c_str(), destination_.c_str(), true)) {
        Discard();
        return false;
    }
    done_ = true;
    committed_ = true;
    return true;
}

void AtomicFile::Discard() {
    if (done_) return;
    if (!closed_) {
        closed_ = true;
        file_->Close();  // no sync: the file goes
    }
    files_->RemoveFile(temporary_.c_str());
    done_ = true;
}

std::string FileSystem::ReplacedPath(const char* hostPath) { return hostPath ? hostPath : ""; }

std::unique_ptr<AtomicFile> FileSystem::OpenAtomic(const char* hostPath) {
    if (!hostPath || !*hostPath) return nullptr;
    const std::string destination = ReplacedPath(hostPath);
    std::string temporary;
    std::unique_ptr<BinaryFile> file = CreateTemporary(destination.c_str(), &temporary);
    if (!file) return nullptr;
    return std::unique_ptr<AtomicFile>(new AtomicFile(this, destination, temporary, std::move(file)));
}

bool FileSystem::CopyThroughTemporary(const char* source, const char* destinationPath,
                                      bool failIfExists) {
    if (!source || !destinationPath) return false;
    if (failIfExists && (FileExists(destinationPath) || FolderExists(destinationPath))) return false;
    const std::string target = ReplacedPath(destinationPath);
    const char* destination = target.c_str();
    std::unique_ptr<BinaryFile> in = OpenShared(source, TextMode::kRead);
    if (!in) return false;
    std::string temporary;
    std::unique_ptr<BinaryFile> out = CreateTemporary(destination, &temporary);
    if (!out) return false;

    bool ok = ReadToEnd(*in, [&](const char* data, size_t count) { return out->Write(data, count); });
    in->Close();
    ok = ok && out->Sync();
    ok = out->Close() && ok;
    // Without failIfExists the complete copy replaces the destination; with
    // it the rename itself refuses a destination that appeared meanwhile.
    ok = ok && ReplaceWithTemporary(temporary.c_str(), destination, !failIfExists);
    if (!ok) RemoveFile(temporary.c_str());
    return ok;
}

bool FileSystem::ReplaceWithTemporary(const char* temporary, const char* destination, bool replaceExisting) {
    return Rename(temporary, destination, replaceExisting) && SyncFolder(FolderOf(destination).c_str());
}

bool ReadWholeFile(FileSystem& files, const char* hostPath, std::string* bytes) {
    std::unique_ptr<BinaryFile> file = files.OpenShared(hostPath, TextMode::kRead);
    if (!file) return false;
    std::string out;
    uint64_t size = 0;
    if (file->Size(&size) && size < (uint64_t{1} << 31)) out.reserve(static_cast<size_t>(size));
    const bool read = ReadToEnd(*file, [&](const char* data, size_t count) {
        out.append(data, count);
        return true;
    });
    if (!file->Close() || !read) return false;
    *bytes = std::move(out);
    return true;
}

bool ReplaceWholeFile(FileSystem& files, const char* hostPath, const std::string& bytes) {
    std::unique_ptr<AtomicFile> file = files.OpenAtomic(hostPath);
    return file && file->Write(bytes.data(), bytes.size()) && file->Commit();
}

std::vector<std::string> RemoveLeftovers(FileSystem& files, const char* folder) {
    std::vector<std::string> names, removed;
    if (!folder || !files.ListFolder(folder, &names)) return removed;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '/';
    for (const std::string& name : names) {
        const std::string path = prefix + name;
        if (IsTemporaryFileName(name) && files.IsLeftover(path.c_str()) && files.RemoveFile(path.c_str()))
            removed.push_back(name);
    }
    return removed;
}

std::string FolderOf(const char* hostPath) {
    const std::string path = hostPath ? hostPath : "";
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return "";
    // The root keeps its separator ("/", "C:\\").
    if (separator == 0 || path[separator - 1] == ':') return path.substr(0, separator + 1);
    return path.substr(0, separator);
}

std::string TemporaryPathBeside(const char* destination, unsigned long process,
                                unsigned long sequence) {
    std::string path = destination ? destination : "";
    const size_t separator = path.find_last_of("\\/");
    path.erase(separator == std::string::npos ? 0 : separator + 1);
    char name[48];
    std::snprintf(name, sizeof name, "~%lx-%lx.tmp", process, sequence);
    return path + name;
}

bool TemporaryFileProcess(const std::string& name, unsigned long* process) {
    if (!IsTemporaryFileName(name)) return false;
    *process = std::strtoul(name.c_str() + 1, nullptr, 16);
    return true;
}

bool IsTemporaryFileName(const std::string& name) {
    const std::string suffix = ".tmp";
    if (name.size() < 1 + 3 + suffix.size() || name[0] != '~') return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    const std::string middle = name.substr(1, name.size() - 1 - suffix.size());
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size()) return false;
    return middle.find_first_not_of("0123456789abcdef-") == std::string::npos &&
           middle.find('-', dash + 1) == std::string::npos;
}

}  // namespace zov
