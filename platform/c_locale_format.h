// printf-style formatting that writes what printf writes in the "C" locale,
// whatever locale the process has set. The conduit shares the C runtime of
// the host that loads it, and a host (or another plug-in) that sets a
// decimal-comma locale would otherwise turn the report's "1900.00" into
// "1900,00". Numbers are formatted here, not by the C runtime, so both
// builds give the same text byte for byte.
//
// The conversions and flags of C99 printf: d i u o x X c s p n % with the
// flags '-' '+' ' ' '#' '0', a width and a precision (either may be '*'),
// and the sizes hh h l ll j z t L; f F e E g G a A for double and long
// double. A floating value is printed from its exact binary value, rounded
// half to even, as glibc does in its default rounding mode (and whatever
// rounding mode is set). Only %p and the wide %lc and %ls are left to the C
// runtime: they hold no number that a locale formats. A conversion letter
// that is not known is copied as it stands; argument positions ("%1$d") are
// not supported and make the call fail.
#pragma once

#include <cstdarg>
#include <cstddef>

// Format checks of the C99 conversions that FormatC implements: GCC's
// "printf" means the Microsoft runtime's conversions on mingw, "gnu_printf"
// C99's everywhere; clang knows only "printf", which are C99's on its targets.
#if defined(__clang__)
#define ZOV_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#elif defined(__GNUC__)
#define ZOV_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define ZOV_PRINTF(fmt, args)
#endif

namespace zov {

// vsnprintf's contract: writes at most `size` - 1 characters and a NUL into
// `out` (nothing when `size` is 0) and returns the length of the whole text,
// or -1 when `format` is null or uses argument positions.
int FormatCArgs(char* out, size_t size, const char* format, va_list args);
int FormatC(char* out, size_t size, const char* format, ...) ZOV_PRINTF(3, 4);

// FormatC(out, size, "%*.*f", width, precision, value) without a format to
// read, for callers that format many numbers (the report's lines): the same
// text and the same result.
int FormatFixedPoint(char* out, size_t size, double value, int width, int precision);

}  // namespace zov
