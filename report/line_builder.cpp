#include "report/line_builder.h"

#include "platform/c_locale_format.h"

namespace zov {

LineBuilder::LineBuilder(char* out, size_t size) : out_(out), size_(size) { out_[0] = '\0'; }

// The pieces are a few characters each: plain loops, where calls to the C
// library's strlen and memcpy would cost more than the copying (under Wine
// above all).
void LineBuilder::Put(const char* text, size_t length) {
    const size_t room = size_ - 1 - length_;
    const size_t kept = length < room ? length : room;
    char* at = out_ + length_;
    for (size_t i = 0; i < kept; ++i) at[i] = text[i];
    length_ += kept;
    out_[length_] = '\0';
}

LineBuilder& LineBuilder::Text(const char* text) {
    const size_t last = size_ - 1;
    while (length_ < last && *text) out_[length_++] = *text++;
    out_[length_] = '\0';
    return *this;
}

LineBuilder& LineBuilder::Char(char c) {
    if (length_ < size_ - 1) out_[length_++] = c;
    out_[length_] = '\0';
    return *this;
}

LineBuilder& LineBuilder::Number(long value, int width, bool zeroPad) {
    // The digits, most significant first, at the end of `digits`.
    char digits[24];
    size_t first = sizeof digits;
    unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    const size_t count = sizeof digits - first + (value < 0 ? 1 : 0);
    const size_t padding = width > 0 && static_cast<size_t>(width) > count ? static_cast<size_t>(width) - count : 0;

    const char* fill = zeroPad ? "0000000000000000" : "                ";
    if (!zeroPad) Pad(fill, padding);
    if (value < 0) Put("-", 1);
    if (zeroPad) Pad(fill, padding);
    Put(digits + first, sizeof digits - first);
    return *this;
}

void LineBuilder::Pad(const char* fill, size_t count) {
    while (count > 0) {
        const size_t piece = count < 16 ? count : 16;
        Put(fill, piece);
        count -= piece;
    }
}

LineBuilder& LineBuilder::Decimal(double value, int width, int decimals) {
    const size_t room = size_ - length_;
    const int length = FormatFixedPoint(out_ + length_, room, value, width, decimals);
    if (length > 0) length_ += static_cast<size_t>(length) < room ? static_cast<size_t>(length) : room - 1;
    return *this;
}

}  // namespace zov
