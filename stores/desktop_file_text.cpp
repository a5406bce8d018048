#include "stores/desktop_file_text.h"

#include "stores/store_results.h"

namespace zov {

namespace {

// Writes LF as CR LF for up to `count` source characters, stopping at the
// terminator and when the next character would not leave room for the
// destination's terminator within `room` characters. Returns the
// number of characters written (the terminator follows them).
int32_t ExpandLineEnds(const char* source, char* destination, int32_t count, int64_t room) {
    int32_t written = 0;
    for (int32_t i = 0; source && i < count && source[i] != '\0'; ++i) {
        const int32_t width = source[i] == '\n' ? 2 : 1;
        if (written + width > room) break;
        if (source[i] == '\n') destination[written++] = '\r';
        destination[written++] = source[i];
    }
    destination[written] = '\0';
    return written;
}

}  // namespace

int32_t ToFileText(const char* source, char* destination, int32_t count) {
    if (!destination) return kStoreMissingArgument;
    ExpandLineEnds(source, destination, count, INT64_MAX);
    return 0;
}

int32_t ToFileTextBounded(const char* source, char* destination, int32_t count, int32_t size) {
    if (!destination || size < 1) return 0;
    return ExpandLineEnds(source, destination, count, static_cast<int64_t>(size) - 1);
}

int32_t FromFileText(char* destination, const char* source, int32_t count) {
    if (!destination) return 0;
    int32_t written = 0;
    for (int32_t i = 0; source && written < count && source[i] != '\0'; ++i) {
        if (source[i] == '\r') {
            if (source[i + 1] == '\0') break;
            ++i;  // the character after the carriage return is kept as it is
        }
        destination[written++] = source[i];
    }
    destination[written] = '\0';
    return written + 1;
}

}  // namespace zov
