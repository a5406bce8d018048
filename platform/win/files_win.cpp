// The disk's file layer on Windows: host-form paths are this OS's own, and
// text mode is the C runtime's ("rt"/"wt"), which is the behaviour the
// other file layers copy.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/files.h"

namespace zov {
namespace {

class WindowsTextFile : public TextFile {
public:
    explicit WindowsTextFile(std::FILE* file) : file_(file) {}
    ~WindowsTextFile() override { WindowsTextFile::Close(); }

    bool Close() override {
        if (!file_) return !failed_;
        if (std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
        return !failed_;
    }

protected:
    // The runtime's text mode already turns CR LF into LF and stops at
    // Ctrl-Z.
    int ReadChar() override {
        if (!file_ || atEnd_) return EOF;
        int c = std::getc(file_);
        if (c == EOF) atEnd_ = true;
        return c;
    }

    int WriteText(const char* text, size_t length) override {
        if (!file_) return EOF;
        if (length > 0 && std::fwrite(text, 1, length, file_) != length) failed_ = true;
        return failed_ ? EOF : static_cast<int>(length);
    }

private:
    std::FILE* file_;
    bool atEnd_ = false;
    bool failed_ = false;
};

class WindowsFileSystem : public FileSystem {
public:
    std::string MapPath(const char* hostPath) override { return hostPath ? hostPath : ""; }

    bool FileExists(const char* hostPath) override {
        if (!hostPath) return false;
        DWORD attributes = GetFileAttributesA(hostPath);
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unique_ptr<TextFile> OpenText(const char* hostPath, TextMode mode) override {
        if (!hostPath) return nullptr;
        std::FILE* file = std::fopen(hostPath, mode == TextMode::kRead ? "rt" : "wt");
        if (!file) return nullptr;
        return std::unique_ptr<TextFile>(new WindowsTextFile(file));
    }
};

}  // namespace

FileSystem* DefaultFileSystem() {
    static WindowsFileSystem files;
    return &files;
}

}  // namespace zov
