// Files as the system sees them: paths in the host's form and text files
// with the Windows C runtime's text mode on every OS.
//
// Paths arrive with backslashes (the user folder ends with one); on POSIX
// every backslash is mapped to '/'. Text mode: "\n" is written as CR LF; on
// reading CR LF arrives as LF, a lone CR stays, and a Ctrl-Z byte ends the
// file.
//
// FileSystem is the interface the system opens files through; the build's
// default instance works on the disk. Another instance (a file layer in
// memory, a fault-injecting decorator) is handed in through the Platform
// context instead.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/hotsync_log.h"  // ZOV_PRINTF

namespace zov {

// A text file open for reading or for writing. The line and formatted
// operations are shared; each file layer supplies the character reading and
// the text writing with the text-mode translation.
class TextFile {
public:
    virtual ~TextFile();

    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // fgets: reads up to n - 1 characters, stopping after a newline, and
    // terminates the buffer. Null at end of file with nothing read.
    char* Gets(char* buffer, int n);
    int Puts(const char* text);
    int Printf(const char* format, ...) ZOV_PRINTF(2, 3);
    // Flushes and closes; false when a write (or the close itself) failed.
    // Closing twice is harmless; the file layer's destructor closes too.
    virtual bool Close() = 0;

protected:
    TextFile() = default;
    // The next character as text mode delivers it, or EOF (for good).
    virtual int ReadChar() = 0;
    // Writes `length` bytes with "\n" as CR LF. `length`, or EOF when the
    // write failed (Close then reports the failure too).
    virtual int WriteText(const char* text, size_t length) = 0;
};

// How a text file is opened.
enum class TextMode {
    kRead,   // an existing file, from its start
    kWrite,  // created, or truncated when it exists
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The host-form path as this file layer names it.
    virtual std::string MapPath(const char* hostPath) = 0;
    // True when hostPath names a regular file (not a folder).
    virtual bool FileExists(const char* hostPath) = 0;
    // Opens hostPath as a text file; null when it cannot be opened.
    virtual std::unique_ptr<TextFile> OpenText(const char* hostPath, TextMode mode) = 0;
};

// The build's file layer on the disk; never null.
FileSystem* DefaultFileSystem();

}  // namespace zov
