// The exact decimal expansion of a binary floating value, and its digits
// rounded to a precision, for the locale-free formatter's conversions of
// values that its shorter fixed-point way does not take (c_locale_format).
//
// A binary value m × 2^e with e < 0 is m × 5^-e / 10^-e, so its digits are
// those of the integer m × 5^-e, which a small big-number type computes;
// rounding then works on decimal digits, half to even, which is what glibc
// gives in the default rounding mode.
#pragma once

#include <cstdint>
#include <string>

namespace zov {

// A finite non-negative value as decimal digits (no leading zeros; "0" for
// zero) of which the last `fraction` lie after the decimal point.
struct Decimal {
    std::string digits;
    int fraction = 0;
};

// The exact value mantissa × 2^exponent.
Decimal ExactDecimal(uint64_t mantissa, int exponent);

// The digits of the value with `precision` (0 or more) of them after the
// point (the last `precision`), at least one before it, rounded half to
// even.
std::string FixedDigits(const Decimal& value, int precision);

// `count` (1 or more) significant digits of the value, rounded half to even,
// and in *exponent the decimal exponent of the first of them (0 for zero).
std::string SignificantDigits(const Decimal& value, int count, int* exponent);

}  // namespace zov
