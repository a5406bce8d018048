// Text files with the Windows C runtime's text mode, on POSIX: the file is
// opened in binary and the translation done here.
#include <string>
#include <sys/stat.h>

#include "platform/files.h"

namespace zov {

std::string MapPath(const char* hostPath) {
    std::string path = hostPath ? hostPath : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

bool FileExists(const char* hostPath) {
    struct stat info;
    return stat(MapPath(hostPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<TextFile> TextFile::Open(const char* hostPath, const char* mode) {
    const char* binaryMode = nullptr;
    if (mode && mode[0] == 'r') binaryMode = "rb";
    if (mode && mode[0] == 'w') binaryMode = "wb";
    if (!binaryMode) return nullptr;
    std::FILE* file = std::fopen(MapPath(hostPath).c_str(), binaryMode);
    if (!file) return nullptr;
    return std::unique_ptr<TextFile>(new TextFile(file));
}

// One character as text mode delivers it: CR LF becomes LF, Ctrl-Z ends the
// file for good.
int TextFile::ReadChar() {
    if (atEnd_) return EOF;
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

int TextFile::WriteText(const char* text, size_t length) {
    if (!file_) return EOF;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n' && std::fputc('\r', file_) == EOF) failed_ = true;
        if (std::fputc(static_cast<unsigned char>(text[i]), file_) == EOF) failed_ = true;
    }
    return failed_ ? EOF : static_cast<int>(length);
}

}  // namespace zov
