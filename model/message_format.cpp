#include "model/message_format.h"

#include <cstdio>
#include <cstring>

namespace zov {
namespace {

// Appends to a bounded output, dropping what does not fit.
class Output {
public:
    Output(char* out, size_t capacity) : out_(out), capacity_(capacity) {}

    void Put(char c) {
        if (length_ + 1 < capacity_) out_[length_++] = c;
    }
    void Put(const char* text, size_t count) {
        for (size_t i = 0; i < count; ++i) Put(text[i]);
    }
    void Repeat(char c, size_t count) {
        for (size_t i = 0; i < count && length_ + 1 < capacity_; ++i) Put(c);
    }
    int Finish() {
        if (capacity_ > 0) out_[length_] = '\0';
        return static_cast<int>(length_);
    }

private:
    char* out_;
    size_t capacity_;
    size_t length_ = 0;
};

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    char type = 0;  // 0 when missing or unknown
};

constexpr size_t kMaxWidth = 4096;

size_t ReadNumber(const char** p) {
    size_t value = 0;
    while (**p >= '0' && **p <= '9') {
        if (value < kMaxWidth) value = value * 10 + static_cast<size_t>(**p - '0');
        ++*p;
    }
    return value < kMaxWidth ? value : kMaxWidth;
}

// Parses the conversion after a '%'; *p ends past the type letter when it is
// known, and at the unknown letter (or the NUL) otherwise.
Conversion Parse(const char** p) {
    Conversion c;
    for (;; ++*p) {
        const char f = **p;
        if (f == '-') c.leftAlign = true;
        else if (f == '0') c.zeroPad = true;
        else if (f == '+') c.plusSign = true;
        else if (f == ' ') c.spaceSign = true;
        else if (f != '#') break;
    }
    c.width = ReadNumber(p);
    if (**p == '.') {
        ++*p;
        c.hasPrecision = true;
        c.precision = ReadNumber(p);
    }
    while (**p == 'h' || **p == 'l' || **p == 'L') ++*p;
    if (**p != '\0' && std::strchr("sdiuxX", **p)) c.type = *(*p)++;
    return c;
}

void Pad(Output& out, const Conversion& c, const char* prefix, const char* body, size_t bodyLength,
         bool numeric) {
    const size_t prefixLength = std::strlen(prefix);
    const size_t total = prefixLength + bodyLength;
    const size_t fill = c.width > total ? c.width - total : 0;
    if (c.leftAlign) {
        out.Put(prefix, prefixLength);
        out.Put(body, bodyLength);
        out.Repeat(' ', fill);
    } else if (numeric && c.zeroPad && !c.hasPrecision) {
        out.Put(prefix, prefixLength);
        out.Repeat('0', fill);
        out.Put(body, bodyLength);
    } else {
        out.Repeat(' ', fill);
        out.Put(prefix, prefixLength);
        out.Put(body, bodyLength);
    }
}

void PutText(Output& out, const Conversion& c, const char* text) {
    if (!text) text = "";
    size_t length = std::strlen(text);
    if (c.hasPrecision && c.precision < length) length = c.precision;
    Pad(out, c, "", text, length, false);
}

void PutNumber(Output& out, const Conversion& c, const MessageArg& arg, char type) {
    // The conversion's own letter decides, unless the value is a text.
    if (type == 0) type = arg.kind == MessageArg::kHex ? 'x' : arg.kind == MessageArg::kSigned ? 'd' : 'u';
    char digits[32];
    const char* prefix = "";
    const uint32_t bits = static_cast<uint32_t>(arg.number);
    switch (type) {
    case 'd':
    case 'i': {
        const int32_t value = static_cast<int32_t>(bits);
        const uint32_t magnitude = value < 0 ? 0u - bits : bits;
        std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(magnitude));
        prefix = value < 0 ? "-" : c.plusSign ? "+" : c.spaceSign ? " " : "";
        break;
    }
    case 'x': std::snprintf(digits, sizeof digits, "%lx", static_cast<unsigned long>(bits)); break;
    case 'X': std::snprintf(digits, sizeof digits, "%lX", static_cast<unsigned long>(bits)); break;
    default: std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(bits)); break;
    }
    size_t length = std::strlen(digits);
    if (c.hasPrecision && c.precision > length) {
        // At least `precision` digits; the precision is bounded by kMaxWidth.
        char padded[kMaxWidth + sizeof digits];
        const size_t zeros = c.precision - length;
        std::memset(padded, '0', zeros);
        std::memcpy(padded + zeros, digits, length + 1);
        Pad(out, c, prefix, padded, zeros + length, true);
        return;
    }
    Pad(out, c, prefix, digits, length, true);
}

}  // namespace

int FormatMessageText(char* out, size_t capacity, const char* format, const MessageArg* args,
                      size_t argCount) {
    Output output(out, capacity);
    if (!format) return output.Finish();
    size_t next = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            output.Put(*p++);
            continue;
        }
        if (p[1] == '%') {
            output.Put('%');
            p += 2;
            continue;
        }
        const char* start = p++;
        const Conversion c = Parse(&p);
        if (next >= argCount) {
            output.Put(start, static_cast<size_t>(p - start));
            continue;
        }
        const MessageArg& arg = args[next++];
        if (arg.kind == MessageArg::kText) PutText(output, c, arg.text);
        else if (c.type == 's') PutNumber(output, c, arg, 0);
        else PutNumber(output, c, arg, c.type);
    }
    return output.Finish();
}

}  // namespace zov
