// FormatDecimal against FormatC, the system's C-locale formatter, and
// against printf itself: every value gives the bytes of "%W.Df", ties and
// widths included (under Wine against the windows build's printf).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/c_locale_format.h"
#include "report/decimal_format.h"
#include "report/diary_numbers.h"

namespace zov {
namespace {

std::string Printf(double value, int width, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    return text;
}

std::string Formatted(double value, int width, int decimals) {
    char text[512];
    const int length = FormatDecimal(text, sizeof text, value, width, decimals);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(text));
    return text;
}

void ExpectAsPrintf(double value, int width, int decimals) {
    char formatC[512];
    FormatC(formatC, sizeof formatC, "%*.*f", width, decimals, value);
    const std::string formatted = Formatted(value, width, decimals);
    EXPECT_EQ(formatted, Printf(value, width, decimals)) << "value " << value << " (%" << width << "." << decimals << "f)";
    EXPECT_EQ(formatted, formatC) << "value " << value << " (%" << width << "." << decimals << "f)";
}

TEST(FormatDecimal, ExactTiesGoToTheEvenDigit) {
    for (double tie : {0.125, 0.375, 0.625, 2.675, 1.005, 0.5, 1.5, 2.5, 0.0625, 0.3125, 1e-5, 5e-5})
        for (int decimals = 0; decimals <= 4; ++decimals) ExpectAsPrintf(tie, 7, decimals);
    EXPECT_EQ(Formatted(0.125, 7, 2), "   0.12");
    EXPECT_EQ(Formatted(0.375, 7, 2), "   0.38");
    EXPECT_EQ(Formatted(2.5, 1, 0), "2");
}

TEST(FormatDecimal, EveryFixed4TheReportShows) {
    // The report's values: Fixed4 through FixedToReal, their inches, and
    // the widths and precisions of its fields; every value ending in 5 or 50
    // ten-thousandths among them.
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t fixed = i < 100000 ? static_cast<uint32_t>(i) * 5u : state;
        const double value = FixedToReal(fixed);
        ExpectAsPrintf(value, 7, 2);
        ExpectAsPrintf(value, 6, 3);
        ExpectAsPrintf(value * CmToInches, 6, 2);
        if (HasFailure()) return;
    }
    ExpectAsPrintf(FixedToReal(4294967295u), 7, 2);
}

TEST(FormatDecimal, AnyDoubleInRange) {
    // Random bit patterns below 2^49, subnormals included.
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        uint64_t bits = state & 0x42FFFFFFFFFFFFFFull;  // exponents up to 2^48
        double value;
        std::memcpy(&value, &bits, sizeof value);
        for (int decimals = 0; decimals <= 4; ++decimals) ExpectAsPrintf(value, 1 + i % 12, decimals);
        if (HasFailure()) return;
    }
}

TEST(FormatDecimal, EdgesAndValuesLeftToPrintf) {
    for (double value : {0.0, 4.9e-324, 2.2250738585072014e-308, 0.004999999999999999, 0.005, 0.995, 9.995,
                         99999.995, 562949953421311.9, 562949953421312.0, 1e300, -0.0, -1.25, HUGE_VAL})
        for (int decimals = 0; decimals <= 4; ++decimals) ExpectAsPrintf(value, 7, decimals);
    ExpectAsPrintf(1.23456789, 12, 6);  // a precision beyond 4
    EXPECT_EQ(Formatted(1234567.891, 3, 2), "1234567.89") << "a width too small widens the field";

    // Cut to the buffer like snprintf, the length still the whole text's.
    char small[5];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(FormatDecimal(small, sizeof small, 1234.5678, 9, 2), 9);
    EXPECT_STREQ(small, "  12");
    EXPECT_EQ(FormatDecimal(nullptr, 0, 1.5, 6, 3), 6);
}

}  // namespace
}  // namespace zov
