// FormatDecimal (report/decimal_format.h).
//
// A double is m * 2^e with a 53-bit m. Scaled by 10^D it is
// m * 5^D * 2^(e + D); m * 5^D stays below 2^63 for D up to 4, so the
// rounded digits come from one shift of a 64-bit integer and its remainder,
// compared with half of the last place: the same correctly rounded result
// printf gives in the C locale, and FormatC (platform/c_locale_format.h),
// which works on the whole decimal expansion and takes everything else.
#include "report/decimal_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/c_locale_format.h"

namespace zov {

namespace {

constexpr uint64_t kPowersOfFive[] = {1, 5, 25, 125, 625};
constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};
constexpr double kExactLimit = 562949953421312.0;  // 2^49: value * 10^4 stays below 2^63

// value * 10^decimals rounded to the nearest integer, exact ties to even.
uint64_t ScaledAndRounded(double value, int decimals) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponentField = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t mantissa = exponentField ? fraction | (uint64_t{1} << 52) : fraction;
    const int exponent = (exponentField ? exponentField : 1) - 1075;
    if (mantissa == 0) return 0;

    const uint64_t scaled = mantissa * kPowersOfFive[decimals];
    const int shift = exponent + decimals;
    if (shift >= 0) return scaled << shift;
    const int drop = -shift;
    if (drop >= 64) return 0;  // below half of the last place
    const uint64_t whole = scaled >> drop;
    const uint64_t rest = scaled & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    return rest > half || (rest == half && (whole & 1)) ? whole + 1 : whole;
}

}  // namespace

int FormatDecimal(char* out, size_t size, double value, int width, int decimals) {
    if (!(value >= 0 && value < kExactLimit) || std::signbit(value) || decimals < 0 || decimals > 4)
        return FormatC(out, size, "%*.*f", width, decimals, value);

    const uint64_t rounded = ScaledAndRounded(value, decimals);
    // The digits, from the last one backwards. The report's numbers fit in
    // 32 bits, where a 32-bit build divides without a library call.
    char digits[32];
    int length = 0;
    uint64_t whole = 0;
    if (rounded <= UINT32_MAX) {
        uint32_t left = static_cast<uint32_t>(rounded);
        for (int i = 0; i < decimals; ++i, left /= 10) digits[length++] = static_cast<char>('0' + left % 10);
        whole = left;
    } else {
        uint64_t part = rounded % kPowersOfTen[decimals];
        for (int i = 0; i < decimals; ++i, part /= 10) digits[length++] = static_cast<char>('0' + part % 10);
        whole = rounded / kPowersOfTen[decimals];
    }
    if (decimals > 0) digits[length++] = '.';
    for (; whole > UINT32_MAX; whole /= 10) digits[length++] = static_cast<char>('0' + whole % 10);
    uint32_t low = static_cast<uint32_t>(whole);
    do {
        digits[length++] = static_cast<char>('0' + low % 10);
        low /= 10;
    } while (low > 0);

    const int total = width > length ? width : length;
    if (size > 0) {
        size_t at = 0;
        for (int i = length; i < total && at + 1 < size; ++i) out[at++] = ' ';
        for (int i = length - 1; i >= 0 && at + 1 < size; --i) out[at++] = digits[i];
        out[at] = '\0';
    }
    return total;
}

}  // namespace zov
