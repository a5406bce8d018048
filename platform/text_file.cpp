// The parts of TextFile that every OS shares: line reading over ReadChar and
// writing over WriteText, which each OS's file layer supplies with its own
// text-mode translation.
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/c_locale_format.h"
#include "platform/files.h"

namespace zov {

TextFile::~TextFile() { Close(); }

char* TextFile::Gets(char* buffer, int n) {
    if (!file_ || !buffer || n <= 0) return nullptr;
    int length = 0;
    while (length < n - 1) {
        int c = ReadChar();
        if (c == EOF) break;
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    return length == 0 && n > 1 ? nullptr : buffer;
}

int TextFile::Puts(const char* text) { return WriteText(text, std::strlen(text)); }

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
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    FormatCArgs(&text[0], text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(needed));
    return WriteText(text.data(), text.size()) == EOF ? -1 : needed;
}


bool TextFile::Close() {
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace zov
