// The diary's numbers: Fixed4 (a quantity times 10000, unsigned as read)
// and the unit conversions of the report.
//
// Every constant is the double whose bit pattern is given beside it; the
// pounds and inches shown in the report depend on them and on each product
// being rounded to double precision.
#pragma once

#include <cstdint>

namespace zov {

constexpr double KgToPounds = 2.202643171806167;     // 0x40019F03621D5253, nearest 1/0.454
constexpr double CmToInches = 0.39292730844793716;   // 0x3FD925B894DF4EF7, nearest 1/2.545
constexpr double kCalorieFactor = 0.0175;             // 0x3F91EB851EB851EC, kcal per MET, kg and minute
constexpr double kRoundingAddend = 0.5;               // 0x3FE0000000000000
constexpr double kDecimalStep = 0.1;                  // 0x3FB999999999999A

// The value widened to 64 bits and multiplied by 0.1 four times in
// succession. Not always value / 10000: 68100 gives 6.810000000000001, and
// the whole numbers the report truncates depend on that.
// Inline, so that a reader's several conversions overlap.
inline double FixedToReal(uint32_t value) {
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

// The whole part, plus one when the first decimal digit is above 5
// (23.5999 gives 23, 23.6000 gives 24); kept to 16 bits.
uint16_t FixedToNearestWord(uint32_t value);

// A value truncated toward zero for a "%ld" field, saturated
// at the range of a 32-bit long so that both builds print the same digits
// for values no diary holds.
long TruncateToLong(double value);

// The calories an exercise burns: intensity (METs) times the user's weight
// (kg) times minutes times 0.0175, rounded half up, in exactly that order.
long ExerciseCalories(uint32_t intensity, uint32_t profileWeight, uint16_t duration);

}  // namespace zov
