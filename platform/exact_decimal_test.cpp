// The exact decimal expansion and its rounding: exact digits of values no
// double shows in 17 digits, ties to the even digit, and a carry into a new
// first digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/exact_decimal.h"

namespace zov {
namespace {

Decimal Exact(double value) {
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    return ExactDecimal(static_cast<uint64_t>(std::ldexp(fraction, 53)), exponent - 53);
}

TEST(ExactDecimal, HoldsEveryDigitOfTheBinaryValue) {
    const Decimal tenth = Exact(0.1);
    EXPECT_EQ(tenth.digits, "1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(tenth.fraction, 55);

    const Decimal large = ExactDecimal(3, 70);  // 3 × 2^70
    EXPECT_EQ(large.digits, "3541774862152233910272");
    EXPECT_EQ(large.fraction, 0);

    const Decimal zero = ExactDecimal(0, -40);
    EXPECT_EQ(zero.digits, "0");
    EXPECT_EQ(zero.fraction, 0);
}

struct FixedCase {
    double value;
    int precision;
    const char* digits;
};

TEST(ExactDecimal, FixedDigitsRoundHalfToEven) {
    const FixedCase cases[] = {
        {0.125, 2, "012"},   // an exact tie: down to the even 2
        {0.375, 2, "038"},   // an exact tie: up to the even 8
        {2.675, 2, "267"},   // 2.67499999... in binary: no tie
        {9.5, 0, "10"},      // a tie carried into a new first digit
        {999.5, 0, "1000"},  // the same across three nines
        {0.0001, 2, "000"},  // all dropped, at least one digit before the point
        {1.5, 3, "1500"},    // zeros appended
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(FixedDigits(Exact(c.value), c.precision), c.digits) << c.value << " to " << c.precision;
}

TEST(ExactDecimal, SignificantDigitsCarryIntoTheExponent) {
    int exponent = 0;
    EXPECT_EQ(SignificantDigits(Exact(9.96), 2, &exponent), "10");
    EXPECT_EQ(exponent, 1) << "9.96 to two digits is 1.0e+01";
    EXPECT_EQ(SignificantDigits(Exact(0.000123456), 3, &exponent), "123");
    EXPECT_EQ(exponent, -4);
    EXPECT_EQ(SignificantDigits(Exact(2.5), 1, &exponent), "2");
    EXPECT_EQ(exponent, 0) << "a tie to the even digit";
    EXPECT_EQ(SignificantDigits(ExactDecimal(0, 0), 4, &exponent), "0000");
    EXPECT_EQ(exponent, 0);
    EXPECT_EQ(SignificantDigits(Exact(12.0), 5, &exponent), "12000");
    EXPECT_EQ(exponent, 1);
}

}  // namespace
}  // namespace zov
