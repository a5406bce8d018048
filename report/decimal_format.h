// Decimal text of the report's floating values, as printf's "%W.Df" writes
// it in the C locale, without going through printf: the digits are rounded
// from the double's exact binary value, an exact tie to the even digit, and
// the text is padded with spaces on the left to the width. printf spends
// most of a report's time on these fields; this gives the same bytes in a
// fraction of it.
#pragma once

#include <cstddef>

namespace zov {

// Writes value as "%<width>.<decimals>f" would into out (at most size - 1
// characters and a NUL) and returns the length of the whole text, as
// snprintf does. Exact for 0 <= value < 2^49 and decimals 0 to 4; any other
// value or precision is handed to snprintf itself.
int FormatDecimal(char* out, size_t size, double value, int width, int decimals);

}  // namespace zov
