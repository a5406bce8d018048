// The disk's file layer on POSIX: paths with '/' for every backslash, and
// text files opened in binary with the text-mode translation done here.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "platform/files.h"

namespace zov {
namespace {

class PosixTextFile : public TextFile {
public:
    explicit PosixTextFile(std::FILE* file) : file_(file) {}
    ~PosixTextFile() override { PosixTextFile::Close(); }

    bool Close() override {
        if (!file_) return !failed_;
        if (std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
        return !failed_;
    }

protected:
    // CR LF becomes LF, Ctrl-Z ends the file for good.
    int ReadChar() override {
        if (!file_ || atEnd_) return EOF;
        int c = std::getc(file_);
        if (c == 0x1A || c == EOF) {
            atEnd_ = true;
            return EOF;
        }
        if (c == '\r') {
            int next = std::getc(file_);
            if (next == '\n') return '\n';
            if (next != EOF) std::ungetc(next, file_);
        }
        return c;
    }

    int WriteText(const char* text, size_t length) override {
        if (!file_) return EOF;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\n' && std::fputc('\r', file_) == EOF) failed_ = true;
            if (std::fputc(static_cast<unsigned char>(text[i]), file_) == EOF) failed_ = true;
        }
        return failed_ ? EOF : static_cast<int>(length);
    }

private:
    std::FILE* file_;
    bool atEnd_ = false;
    bool failed_ = false;
};

class PosixFileSystem : public FileSystem {
public:
    std::string MapPath(const char* hostPath) override {
        std::string path = hostPath ? hostPath : "";
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        return path;
    }

    bool FileExists(const char* hostPath) override {
        struct stat info;
        return stat(MapPath(hostPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    std::unique_ptr<TextFile> OpenText(const char* hostPath, TextMode mode) override {
        std::FILE* file = std::fopen(MapPath(hostPath).c_str(), mode == TextMode::kRead ? "rb" : "wb");
        if (!file) return nullptr;
        return std::unique_ptr<TextFile>(new PosixTextFile(file));
    }
};

}  // namespace

FileSystem* DefaultFileSystem() {
    static PosixFileSystem files;
    return &files;
}

}  // namespace zov
