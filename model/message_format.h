// Formatting of the string table's messages.
//
// A message is a format in the printf manner, but it comes from the module's
// resources, not from the code, so it is never handed to printf: this
// formatter takes typed values and renders each conversion from the value it
// really has. A digit after '%' is a minimum field width ("%2u" of 5 gives
// " 5"), never an argument position. Conversions: s, d, i, u, x, X, with
// the flags '-' (left-align), '0' (zero padding of numbers), '+' and ' '
// (sign of signed numbers), a width, a precision (".n": at most n characters
// of a text, at least n digits of a number) and the size prefixes h, l, L,
// which are skipped. A value meets its conversion as it is: a text given to
// %d is the text, a number given to %s its decimal form. A '%' whose type
// letter is missing or unknown (the "%l." of "Fatal Error %l.") renders the
// next value in its own form and leaves the letter in the text; with no value
// left, such a conversion is copied as it stands. "%%" is one '%'. Texts
// given as values are copied as they are and never read as formats.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

struct MessageArg {
    enum Kind { kText, kSigned, kUnsigned, kHex };

    static MessageArg Text(const char* text) { return {kText, text, 0}; }
    static MessageArg Signed(int32_t value) { return {kSigned, nullptr, value}; }
    static MessageArg Unsigned(uint32_t value) { return {kUnsigned, nullptr, value}; }
    // A number whose own form is lowercase hexadecimal (error codes).
    static MessageArg Hex(uint32_t value) { return {kHex, nullptr, value}; }

    Kind kind;
    const char* text;  // kText; null shows as empty
    int64_t number;    // the other kinds
};

// Formats `format` with `args` into `out` (`capacity` bytes, terminator
// included; the text is cut to fit) and returns the number of characters
// written. A null format gives the empty text.
int FormatMessageText(char* out, size_t capacity, const char* format, const MessageArg* args,
                      size_t argCount);

}  // namespace zov
