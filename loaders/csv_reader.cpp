#include "loaders/csv_reader.h"

#include <cstring>

#include "platform/files.h"

namespace zov {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Digits accumulate in unsigned arithmetic so that overflow wraps instead of
// being undefined; the result is the two's-complement reading of the bits.
int32_t ToSigned(uint32_t bits) {
    if (bits <= 0x7FFFFFFFu) return static_cast<int32_t>(bits);
    return -static_cast<int32_t>(~bits) - 1;
}

}  // namespace

bool ReadCsvLine(TextFile* file, char* line) {
    // The piece goes through a buffer of its own: at end of file the
    // caller's line must keep the last line read.
    char piece[kCsvLineSize];
    if (!file || !file->Gets(piece, kCsvLineSize)) return false;
    // Everything behind the first zero is invisible to the field reader.
    std::memcpy(line, piece, std::strlen(piece) + 1);
    return true;
}

int32_t ReadCsvField(int32_t index, const char* line, char* out, int32_t maxChars) {
    int32_t copied = 0;
    if (line && out) {
        int32_t commas = 0;
        bool inQuotes = false;
        for (const char* p = line; *p && commas <= index; ++p) {
            const char c = *p;
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == ',' && !inQuotes) {
                ++commas;
            } else if (c == '\r' || c == '\n') {
                // line ends are never part of a field
            } else if (commas == index && copied < maxChars) {
                out[copied++] = c;
            }
        }
    }
    if (out) out[copied] = '\0';
    return copied;
}

int32_t ParseInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
    return ToSigned(negative ? 0u - value : value);
}

int32_t ParseFixed4(const char* text) {
    if (!text) return 0;
    const char* stop = std::strchr(text, '.');
    // ParseInt never reads past a full stop, so parsing the whole text gives
    // the whole part of the characters before it.
    const uint32_t whole = static_cast<uint32_t>(ParseInt(text)) * 10000u;
    if (!stop) return ToSigned(whole);
    char fraction[5] = {'0', '0', '0', '0', '\0'};
    for (int i = 0; i < 4 && stop[1 + i]; ++i) fraction[i] = stop[1 + i];
    return ToSigned(whole + static_cast<uint32_t>(ParseInt(fraction)));
}

}  // namespace zov
