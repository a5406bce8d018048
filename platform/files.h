// Files as the system sees them: paths in the host's form and text files
// with the Windows C runtime's text mode on every OS.
//
// Paths arrive with backslashes (the user folder ends with one); on POSIX
// every backslash is mapped to '/'. Text mode: "\n" is written as CR LF; on
// reading CR LF arrives as LF, a lone CR stays, and a Ctrl-Z byte ends the
// file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/hotsync_log.h"  // ZOV_PRINTF

namespace zov {

// The host-form path as this OS opens it.
std::string MapPath(const char* hostPath);

bool FileExists(const char* hostPath);

class TextFile {
public:
    // Opens hostPath for reading ("r") or writing ("w": created or
    // truncated). Null when it cannot be opened.
    static std::unique_ptr<TextFile> Open(const char* hostPath, const char* mode);
    ~TextFile();

    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // fgets: reads up to n - 1 characters, stopping after a newline, and
    // terminates the buffer. Null at end of file with nothing read.
    char* Gets(char* buffer, int n);
    int Puts(const char* text);
    int Printf(const char* format, ...) ZOV_PRINTF(2, 3);
    // Flushes and closes; false when a write failed. The destructor closes
    // too.
    bool Close();

private:
    explicit TextFile(std::FILE* file) : file_(file) {}
    int ReadChar();
    int WriteText(const char* text, size_t length);

    std::FILE* file_;
    bool atEnd_ = false;
    bool failed_ = false;
};

}  // namespace zov
