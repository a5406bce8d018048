#include "report/diary_numbers.h"

namespace zov {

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
