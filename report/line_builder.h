// LineBuilder: one report line put together piece by piece in the caller's
// buffer, giving the bytes the line's printf format would ("%s", "%d" with
// a width and zero padding, "%W.Df") without parsing a format for every
// record. The text is cut to the buffer and always terminated, as snprintf
// does.
#pragma once

#include <cstddef>

namespace zov {

class LineBuilder {
public:
    // `out` holds `size` bytes (at least 1); it is emptied.
    LineBuilder(char* out, size_t size);

    // "%s"
    LineBuilder& Text(const char* text);
    LineBuilder& Char(char c);
    // "%d" / "%ld" at least `width` wide, padded on the left with spaces or,
    // with zeroPad, with zeros behind the sign ("%02d").
    LineBuilder& Number(long value, int width = 0, bool zeroPad = false);
    // "%<width>.<decimals>f" (FormatFixedPoint, platform/c_locale_format.h).
    LineBuilder& Decimal(double value, int width, int decimals);

    // The characters put so far (the terminator not counted).
    size_t Length() const { return length_; }

private:
    void Put(const char* text, size_t length);
    // `count` characters of `fill`, a string of 16 of them.
    void Pad(const char* fill, size_t count);

    char* out_;
    size_t size_;
    size_t length_ = 0;
};

}  // namespace zov
