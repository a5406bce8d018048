// Files on Windows: host-form paths are this OS's own, and text mode is the
// C runtime's ("rt"/"wt"), which is the behaviour the other builds copy.
#include <windows.h>

#include <string>

#include "platform/files.h"

namespace zov {

std::string MapPath(const char* hostPath) { return hostPath ? hostPath : ""; }

bool FileExists(const char* hostPath) {
    if (!hostPath) return false;
    DWORD attributes = GetFileAttributesA(hostPath);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::unique_ptr<TextFile> TextFile::Open(const char* hostPath, const char* mode) {
    const char* textMode = nullptr;
    if (mode && mode[0] == 'r') textMode = "rt";
    if (mode && mode[0] == 'w') textMode = "wt";
    if (!textMode || !hostPath) return nullptr;
    std::FILE* file = std::fopen(hostPath, textMode);
    if (!file) return nullptr;
    return std::unique_ptr<TextFile>(new TextFile(file));
}

// The runtime's text mode already turns CR LF into LF and stops at Ctrl-Z.
int TextFile::ReadChar() {
    if (!file_ || atEnd_) return EOF;
    int c = std::getc(file_);
    if (c == EOF) atEnd_ = true;
    return c;
}

int TextFile::WriteText(const char* text, size_t length) {
    if (!file_) return EOF;
    if (length > 0 && std::fwrite(text, 1, length, file_) != length) failed_ = true;
    return failed_ ? EOF : static_cast<int>(length);
}

}  // namespace zov
