// TextFile over any file layer's binary files: the Windows C runtime's text
// mode done here, once, so that every file layer (the disk on either OS, the
// memory, a decorator) reads and writes the same bytes. Reads and writes go
// through a buffer, so that a line costs one call to the file layer per
// few kilobytes rather than one per character.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/byte_copy.h"
#include "platform/byte_scan.h"
#include "platform/c_locale_format.h"
#include "platform/files.h"

namespace zov {
namespace {
constexpr size_t kReadBuffer = 4096;
constexpr int kCtrlZ = 0x1A;

// How many of the `length` bytes at `bytes` come before the first one that
// text mode changes or that ends a line: LF, CR or Ctrl-Z.
size_t PlainRun(const char* bytes, size_t length) {
    return static_cast<size_t>(FindAnyOf(bytes, bytes + length, '\n', '\r', static_cast<char>(kCtrlZ)) - bytes);
}
}  // namespace

TextFile::TextFile(std::unique_ptr<BinaryFile> file) : file_(std::move(file)) {}

TextFile::~TextFile() { TextFile::Close(); }

int TextFile::ReadByte() {
    if (readAt_ == buffer_.size()) {
        if (atEnd_ || closed_ || writing_) return EOF;
        buffer_.resize(kReadBuffer);
        size_t got = 0;
        if (!file_->Read(&buffer_[0], buffer_.size(), &got)) {
            failed_ = true;
            atEnd_ = true;
        }
        buffer_.resize(got);
        readAt_ = 0;
        if (got == 0) {
            atEnd_ = true;
            return EOF;
        }
    }
    return static_cast<unsigned char>(buffer_[readAt_++]);
}

// CR LF becomes LF, a lone CR stays, Ctrl-Z ends the file for good.
int TextFile::ReadChar() {
    if (sawCtrlZ_) return EOF;
    int c = ReadByte();
    if (c == kCtrlZ) {
        sawCtrlZ_ = true;
        return EOF;
    }
    if (c == '\r') {
        int next = ReadByte();
        if (next == '\n') return '\n';
        if (next != EOF) --readAt_;  // the byte is still in the buffer
    }
    return c;
}

char* TextFile::Gets(char* buffer, int n, size_t* count) {
    if (count) *count = 0;
    if (!buffer || n <= 0) return nullptr;
    size_t length = 0;
    const size_t room = static_cast<size_t>(n - 1);
    while (length < room) {
        // The plain bytes already buffered at once, the rest one by one.
        if (!sawCtrlZ_ && readAt_ < buffer_.size()) {
            const size_t run = PlainRun(buffer_.data() + readAt_, std::min(buffer_.size() - readAt_, room - length));
            CopyBytes(buffer + length, buffer_.data() + readAt_, run);
            length += run;
            readAt_ += run;
            if (length == room) break;
        }
        const int c = ReadChar();
        if (c == EOF) break;
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    if (count) *count = length;
    return length == 0 && n > 1 ? nullptr : buffer;
}

void TextFile::WriteBytes(const char* text, size_t length) {
    if (closed_ || (!writing_ && !buffer_.empty())) {
        failed_ = true;
        return;
    }
    // The buffer is sized ahead (every byte an LF that becomes CR LF at
    // worst) and filled at writeUsed_: an append to the string would copy
    // each run through a call to memmove.
    if (!writing_) buffer_.resize(kTextWritePiece + 4096);
    writing_ = true;
    if (buffer_.size() - writeUsed_ < 2 * length) buffer_.resize(std::max(2 * buffer_.size(), writeUsed_ + 2 * length));
    char* out = &buffer_[0] + writeUsed_;
    // Runs between line feeds at once; each LF becomes CR LF.
    for (const char* end = text + length; text < end;) {
        const char* runEnd = FindLineFeed(text, end);
        const size_t run = static_cast<size_t>(runEnd - text);
        CopyBytes(out, text, run);
        out += run;
        if (runEnd == end) break;
        *out++ = '\r';
        *out++ = '\n';
        text = runEnd + 1;
    }
    writeUsed_ = static_cast<size_t>(out - buffer_.data());
    if (writeUsed_ >= kTextWritePiece) Flush();
}

int TextFile::Puts(const char* text) { return Write(text, TextLength(text)); }

int TextFile::Write(const char* text, size_t length) {
    WriteBytes(text, length);
    return failed_ ? EOF : static_cast<int>(length);
}

int TextFile::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = FormatCArgs(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        va_end(args);
        return -1;
    }
    // A line's worth is formatted on the stack; a longer text on the heap.
    char line[512];
    std::string text;
    char* out = line;
    if (static_cast<size_t>(needed) >= sizeof line) {
        text.resize(static_cast<size_t>(needed) + 1);
        out = &text[0];
    }
    FormatCArgs(out, static_cast<size_t>(needed) + 1, format, args);
    va_end(args);
    WriteBytes(out, static_cast<size_t>(needed));
    return failed_ ? -1 : needed;
}

bool TextFile::Flush() {
    if (writing_ && writeUsed_ != 0 && !closed_) {
        if (!file_->Write(buffer_.data(), writeUsed_)) failed_ = true;
        writeUsed_ = 0;
    }
    return !failed_;
}

bool TextFile::Close() {
    if (closed_) return closeResult_;
    bool ok = Flush();
    ok = file_->Close() && ok;
    closed_ = true;
    closeResult_ = ok;
    buffer_.clear();
    readAt_ = 0;
    writeUsed_ = 0;
    return ok;
}

AtomicTextFile::AtomicTextFile(std::unique_ptr<AtomicFile> file)
    : TextFile(std::unique_ptr<BinaryFile>(file.get())), atomic_(file.release()) {}

AtomicTextFile::~AtomicTextFile() { atomic_->Discard(); }

bool AtomicTextFile::Commit() {
    if (!TextFile::Close()) {
        atomic_->Discard();
        return false;
    }
    return atomic_->Commit();
}

std::unique_ptr<TextFile> FileSystem::OpenText(const char* hostPath, TextMode mode) {
    std::unique_ptr<BinaryFile> file = OpenShared(hostPath, mode);
    if (!file) return nullptr;
    return std::make_unique<TextFile>(std::move(file));
}

std::unique_ptr<AtomicTextFile> FileSystem::OpenAtomicText(const char* hostPath) {
    std::unique_ptr<AtomicFile> file = OpenAtomic(hostPath);
    if (!file) return nullptr;
    return std::unique_ptr<AtomicTextFile>(new AtomicTextFile(std::move(file)));
}

}  // namespace zov
