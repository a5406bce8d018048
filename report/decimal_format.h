// Decimal text of the report's floating values, as "%W.Df" gives it in the
// C locale (FormatC, platform/c_locale_format.h), for the values a report
// holds: the digits are rounded from the double's exact binary value, an
// exact tie to the even digit, with one 64-bit shift instead of FormatC's
// whole decimal expansion, which takes about half of a long report's time
// when every field goes through it. The text is padded with spaces on the
// left to the width.
#pragma once

#include <cstddef>

namespace zov {

// Writes value as FormatC's "%<width>.<decimals>f" would into out (at most
// size - 1 characters and a NUL) and returns the length of the whole text.
// Computed here for 0 <= value < 2^49 and decimals 0 to 4; any other value
// or precision is handed to FormatC.
int FormatDecimal(char* out, size_t size, double value, int width, int decimals);

}  // namespace zov
