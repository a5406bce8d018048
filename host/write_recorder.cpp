#include "host/write_recorder.h"

#include <utility>

namespace zov::host {

// A file of the wrapped layer that tells the recorder at its first write.
class WriteRecorder::File : public BinaryFile {
public:
    File(std::unique_ptr<BinaryFile> file, WriteRecorder* recorder, std::string path)
        : file_(std::move(file)), recorder_(recorder), path_(std::move(path)) {}

    bool Read(void* buffer, size_t count, size_t* bytesRead) override { return file_->Read(buffer, count, bytesRead); }
    bool Write(const void* data, size_t count) override {
        if (count > 0 && !noted_) {
            recorder_->Note(path_);
            noted_ = true;
        }
        return file_->Write(data, count);
    }
    bool Seek(uint64_t offset) override { return file_->Seek(offset); }
    bool Size(uint64_t* size) override { return file_->Size(size); }
    bool Sync() override { return file_->Sync(); }
    bool Close() override { return file_->Close(); }

private:
    std::unique_ptr<BinaryFile> file_;
    WriteRecorder* recorder_;
    std::string path_;
    bool noted_ = false;
};

std::vector<std::string> WriteRecorder::FilesWritten() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return std::vector<std::string>(written_.begin(), written_.end());
}

void WriteRecorder::Note(const std::string& path) {
    std::lock_guard<std::mutex> hold(mutex_);
    written_.insert(path);
}

std::unique_ptr<BinaryFile> WriteRecorder::Watch(std::unique_ptr<BinaryFile> file, const char* hostPath) {
    if (!file) return file;
    return std::make_unique<File>(std::move(file), this, target_->MapPath(hostPath));
}

std::unique_ptr<BinaryFile> WriteRecorder::Open(const char* hostPath, OpenMode mode) {
    return Watch(target_->Open(hostPath, mode), hostPath);
}

std::unique_ptr<BinaryFile> WriteRecorder::OpenShared(const char* hostPath, TextMode mode) {
    return Watch(target_->OpenShared(hostPath, mode), hostPath);
}

std::unique_ptr<BinaryFile> WriteRecorder::CreateTemporary(const char* destination, std::string* temporaryPath) {
    std::unique_ptr<BinaryFile> file = target_->CreateTemporary(destination, temporaryPath);
    return file ? Watch(std::move(file), temporaryPath->c_str()) : nullptr;
}

bool WriteRecorder::Rename(const char* from, const char* to, bool replaceExisting) {
    const bool renamed = target_->Rename(from, to, replaceExisting);
    if (renamed) Note(target_->MapPath(to));
    return renamed;
}

bool WriteRecorder::CopyFile(const char* source, const char* destination, bool failIfExists) {
    const bool copied = target_->CopyFile(source, destination, failIfExists);
    if (copied) Note(target_->MapPath(destination));
    return copied;
}

}  // namespace zov::host
