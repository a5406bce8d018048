#include "report/diary_numbers.h"

namespace zov {

double FixedToReal(uint32_t value) {
    // The value exactly, from a 32-bit conversion: a 32-bit build would
    // otherwise convert through the x87 unit, at twice the cost of the rest.
    double real = static_cast<double>(static_cast<int32_t>(value));
    if (static_cast<int32_t>(value) < 0) real += 4294967296.0;
    // Four separate products, each rounded to double (the build keeps
    // floating point strict, so they are never folded into one).
    real = real * kDecimalStep;
    real = real * kDecimalStep;
    real = real * kDecimalStep;
    real = real * kDecimalStep;
    return real;
}

uint16_t FixedToNearestWord(uint32_t value) {
    const uint32_t whole = value / 10000;
    const uint32_t tenths = value / 1000 - 10 * whole;
    return static_cast<uint16_t>(tenths > 5 ? whole + 1 : whole);
}

long TruncateToLong(double value) {
    if (value != value) return 0;  // NaN
    if (value >= 2147483647.0) return 2147483647L;
    if (value <= -2147483648.0) return -2147483647L - 1;
    return static_cast<long>(value);
}

long ExerciseCalories(uint32_t intensity, uint32_t profileWeight, uint16_t duration) {
    const double calories =
        ((FixedToReal(intensity) * FixedToReal(profileWeight)) * duration) * kCalorieFactor + kRoundingAddend;
    return TruncateToLong(calories);
}

}  // namespace zov
