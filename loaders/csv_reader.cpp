#include "loaders/csv_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_copy.h"
#include "platform/byte_scan.h"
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
    size_t count = 0;
    if (!file || !file->Gets(piece, kCsvLineSize, &count)) return false;
    // Everything behind the first zero is invisible to the field reader.
    const char* const end = FindByte(piece, piece + count, '\0');
    const size_t length = static_cast<size_t>(end - piece);
    CopyBytes(line, piece, length);
    line[length] = '\0';
    return true;
}

int32_t ReadCsvField(int32_t index, const char* line, char* out, int32_t maxChars) {
    int32_t copied = 0;
    if (line && out) {
        int32_t commas = 0;
        bool inQuotes = false;
        const char* p = line;
        while (*p && commas <= index) {
            // A run of ordinary characters at once; then the one character
            // that ends it.
            const size_t run = std::strcspn(p, "\",\r\n");
            if (commas == index && copied < maxChars) {
                const size_t taken = std::min(run, static_cast<size_t>(maxChars - copied));
                std::memcpy(out + copied, p, taken);
                copied += static_cast<int32_t>(taken);
            }
            p += run;
            const char c = *p;
            if (c == '\0') break;
            ++p;
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == ',' && !inQuotes) {
                ++commas;
            } else if (c == ',' && commas == index && copied < maxChars) {
                out[copied++] = c;  // a quoted comma belongs to the field
            }
            // line ends are never part of a field
        }
    }
    if (out) out[copied] = '\0';
    return copied;
}

CsvFields::CsvFields(const char* line) {
    size_t length = 0;
    bool inQuotes = false;
    starts_[0] = 0;
    count_ = 1;
    for (size_t at = 0; line && at < kCsvLineSize - 1 && line[at]; ++at) {
        const char c = line[at];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ',' && !inQuotes) {
            starts_[count_++] = static_cast<uint16_t>(length);
        } else if (c != '\r' && c != '\n') {
            text_[length++] = c;
        }
    }
    starts_[count_] = static_cast<uint16_t>(length);
}

int32_t CsvFields::Copy(int32_t index, char* out, int32_t maxChars) const {
    if (!out) return 0;
    int32_t copied = 0;
    if (index >= 0 && index < count_ && maxChars > 0) {
        const size_t length = static_cast<size_t>(starts_[index + 1] - starts_[index]);
        copied = static_cast<int32_t>(std::min(length, static_cast<size_t>(maxChars)));
        CopyBytes(out, text_ + starts_[index], static_cast<size_t>(copied));
    }
    out[copied] = '\0';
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
    const char* stop = FindCharOrEnd(text, '.');
    // ParseInt never reads past a full stop, so parsing the whole text gives
    // the whole part of the characters before it.
    const uint32_t whole = static_cast<uint32_t>(ParseInt(text)) * 10000u;
    if (*stop != '.') return ToSigned(whole);
    char fraction[5] = {'0', '0', '0', '0', '\0'};
    for (int i = 0; i < 4 && stop[1 + i]; ++i) fraction[i] = stop[1 + i];
    return ToSigned(whole + static_cast<uint32_t>(ParseInt(fraction)));
}

}  // namespace zov
