// The parts of TextFile that every file layer shares: line reading over
// ReadChar and writing over WriteText, which each layer supplies with its
// own text-mode translation.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace zov {

TextFile::~TextFile() = default;

char* TextFile::Gets(char* buffer, int n) {
    if (!buffer || n <= 0) return nullptr;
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
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        va_end(args);
        return -1;
    }
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(needed));
    return WriteText(text.data(), text.size()) == EOF ? -1 : needed;
}

}  // namespace zov
