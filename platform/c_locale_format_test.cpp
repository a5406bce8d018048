// FormatC: printf's text in the "C" locale, on both builds and whatever
// locale the process has set; and every formatter of the system (the
// report's lines and file, the log's formatted entries, TextBuffer) going
// through it, while the lists' parser keeps reading a full stop.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/c_locale_format.h"
#include "platform/files.h"
#include "platform/hotsync_log.h"
#include "tests/base_support.h"

namespace zov {
namespace {

std::string OursArgs(const char* format, va_list args) {
    char text[512];
    const int length = FormatCArgs(text, sizeof text, format, args);
    return length < 0 ? "<error>" : std::string(text);
}

std::string F(const char* format, ...) ZOV_PRINTF(1, 2);
std::string F(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = OursArgs(format, args);
    va_end(args);
    return text;
}

// Formats that a format check would refuse: they are given here on purpose.
std::string Unchecked(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = OursArgs(format, args);
    va_end(args);
    return text;
}

// The C runtime's own text, for comparison in the "C" locale.
std::string RuntimeArgs(const char* format, va_list args) {
    char text[512];
    const int length = std::vsnprintf(text, sizeof text, format, args);
    return length < 0 ? "<error>" : std::string(text);
}

std::string Runtime(const char* format, ...) ZOV_PRINTF(1, 2);
std::string Runtime(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = RuntimeArgs(format, args);
    va_end(args);
    return text;
}

// The same for a format that a format check would refuse.
std::string RuntimeUnchecked(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = RuntimeArgs(format, args);
    va_end(args);
    return text;
}

TEST(FormatC, ReportNumbers) {
    EXPECT_EQ(F("%7.2f,%7.2f", 1900.0, 63.0), "1900.00,  63.00");
    EXPECT_EQ(F("%6.3f", 1.5), " 1.500");
    EXPECT_EQ(F("%6.2f/%6.2f", 101.0, 101.0 * 0.39292730844793716), "101.00/ 39.69");
    EXPECT_EQ(F("%02d:%02d,%ld'%02ld", 7, 5, 12L, 9L), "07:05,12'09");
}

TEST(FormatC, RoundsTheExactValueHalfToEven) {
    // Exact ties (0.125 is one; 1.005 lies below its decimal form).
    EXPECT_EQ(F("%7.2f|%7.2f|%.2f", 0.125, 0.375, 1.005), "   0.12|   0.38|1.00");
    EXPECT_EQ(F("%.0f %.0f %.0f %.0f", 0.5, 1.5, 2.5, 3.5), "0 2 2 4");
    EXPECT_EQ(F("%.17g|%f", 6.810000000000001, 6.810000000000001), "6.8100000000000014|6.810000");
    EXPECT_EQ(F("%.3f", 999.9995), "1000.000") << "a carry into a new digit";
    EXPECT_EQ(F("%.1f", 5e-324), "0.0");
    EXPECT_EQ(F("%.0f", 1.7976931348623157e308).size(), 309u);
}

TEST(FormatC, ExponentAndGeneralForms) {
    EXPECT_EQ(F("%e|%.0e|%E|%.3e|%#.0e", 1234.5678, 15.0, 1e-300, 9.9995, 3.0),
              "1.234568e+03|2e+01|1.000000E-300|9.999e+00|3.e+00");
    EXPECT_EQ(F("%e|%e", 0.0, 5e-324), "0.000000e+00|4.940656e-324");
    EXPECT_EQ(F("%g|%g|%g|%g|%g", 100000.0, 1000000.0, 0.0001, 0.00001, 9.9999995), "100000|1e+06|0.0001|1e-05|10");
    EXPECT_EQ(F("%#g|%.3g|%G|%.0g|%g", 1.0, 1234.5, 1e-10, 0.5, -0.0), "1.00000|1.23e+03|1E-10|0.5|-0");
    EXPECT_EQ(F("%Lf|%Le|%.20Lf", 1.5L, 123.456L, 0.1L), "1.500000|1.234560e+02|0.10000000000000000000");
}

TEST(FormatC, HexadecimalForms) {
    EXPECT_EQ(F("%a|%.1a|%A|%a", 1.0, 1.75, 255.5, 0.0), "0x1p+0|0x1.cp+0|0X1.FFP+7|0x0p+0");
    EXPECT_EQ(F("%a|%.0a|%a", 5e-324, 1.5, -0.1), "0x0.0000000000001p-1022|0x2p+0|-0x1.999999999999ap-4");
    EXPECT_EQ(F("%La|%.3La", 1.0L, 1.0L), "0x8p-3|0x8.000p-3");
}

TEST(FormatC, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(F("%f|%F|%e|%5.1f|%-6f|%+f|%010f", inf, -inf, nan, inf, nan, inf, -inf),
              "inf|-INF|nan|  inf|nan   |+inf|      -inf");
}

TEST(FormatC, IntegersWithFlags) {
    EXPECT_EQ(F("%5d|%-5d|%05d|%+d|% d|%.3d|%.0d|", 42, 42, -42, 7, 7, 5, 0), "   42|42   |-0042|+7| 7|005||");
    EXPECT_EQ(F("%#x|%#o|%X|%#.0o|%#08x", 255u, 8u, 48879u, 0u, 26u), "0xff|010|BEEF|0|0x00001a");
    EXPECT_EQ(Unchecked("%08.3x", 26u), "     01a") << "a precision turns zero padding off";
    EXPECT_EQ(F("%lu|%lld|%zu", 4294967295UL, -9000000000LL, size_t{12}), "4294967295|-9000000000|12");
    EXPECT_EQ(Unchecked("%hhd|%hd", 300, 70000), "44|4464") << "cut to char and short";
    EXPECT_EQ(F("%d|%i", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), "-2147483648|2147483647");
    EXPECT_EQ(F("%*d|%-*d|%.*f|%*.*f|%*d", 5, 1, 5, 2, 3, 1.23456, 8, 2, 3.14159, -4, 7),
              "    1|2    |1.235|    3.14|7   ");
}

TEST(FormatC, IntegersAgreeWithTheRuntime) {
    // Every flag, width and precision together, on edge and random values
    // ("%#.0o" of 0 is C99's "0" in IntegersWithFlags: the Windows runtime
    // prints nothing there).
    const char* formats[] = {"%d",   "%5d",   "%-5d|", "%05d",  "%+d",    "% d",    "%.3d",   "%8.3d",
                             "%-8.3d|", "%08.3d", "%.0d", "%+.0d", "%x",  "%#x",    "%#X",    "%#10x",
                             "%-#10x|", "%#010x", "%o",   "%#o",   "%.0o", "%#.1o",  "%#.5o",  "%#8o",
                             "%u",    "%12u",  "%.12u", "%hhd",  "%hd",  "%hhx",   "%#.3x",  "%1d"};
    std::mt19937 random(1224);
    std::vector<int> values = {0, 1, -1, 7, 8, 255, -255, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max()};
    for (int i = 0; i < 200; ++i) values.push_back(static_cast<int>(random()) >> (random() % 31));
    int differences = 0;
    for (const char* format : formats) {
        for (int value : values) {
            const std::string ours = Unchecked(format, value);
            const std::string runtime = RuntimeUnchecked(format, value);
            if (ours != runtime && ++differences <= 10)
                ADD_FAILURE() << format << " of " << value << ": " << ours << " against " << runtime;
        }
    }
    for (const char* format : {"%lld", "%-22lld|", "%+.20lld", "%llx", "%#llo", "%#24.20llX", "%022llu"}) {
        for (long long value : {0LL, -1LL, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(),
                                static_cast<long long>(random()) << 20}) {
            const std::string ours = Unchecked(format, value);
            const std::string runtime = RuntimeUnchecked(format, value);
            if (ours != runtime && ++differences <= 10)
                ADD_FAILURE() << format << " of " << value << ": " << ours << " against " << runtime;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(FormatC, TextAndCharacters) {
    EXPECT_EQ(F("%s|%5s|%-5s|%.2s|%c|%3c|%%", "abc", "ab", "ab", "abcdef", 'x', 'y'), "abc|   ab|ab   |ab|x|  y|%");
    EXPECT_EQ(Unchecked("%s|%.3s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)), "(null)|");
    EXPECT_EQ(Unchecked("%y and %"), "%y and %") << "what is not a conversion stands as it is";
}

TEST(FormatC, CountsWhatDoesNotFit) {
    char small[5];
    EXPECT_EQ(FormatC(small, sizeof small, "%d", 123456), 6);
    EXPECT_STREQ(small, "1234");
    EXPECT_EQ(FormatC(nullptr, 0, "%7.2f", 1900.0), 7);
    char one[1] = {'x'};
    EXPECT_EQ(FormatC(one, sizeof one, "abc"), 3);
    EXPECT_EQ(one[0], '\0');
    int count = -1;
    char text[32];
    EXPECT_EQ(FormatC(text, sizeof text, "abc%n def", &count), 7);
    EXPECT_EQ(count, 3);
}

TEST(FormatC, RefusesWhatItCannotFormat) {
    char text[16] = "unchanged";
    EXPECT_EQ(FormatCArgs(text, sizeof text, nullptr, nullptr), -1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(FormatC(text, sizeof text, "%1$d", 5), -1) << "argument positions";
}

// The runtime's printf in the "C" locale gives the reference text: mingw's
// own printf on the windows build, glibc natively.
TEST(FormatC, AgreesWithTheRuntimeInTheCLocale) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::mt19937_64 random(20240101);
    std::vector<double> values = {0.0, -0.0, 0.5, 2.5, 0.125, 1e-300, 5e-324, 1.7976931348623157e308, 9.9999995, 1e21};
    for (int i = 0; i < 400; ++i) {
        uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (!std::isnan(any)) values.push_back(any);
        // Values as the report has them: Fixed4 quantities and their
        // conversions.
        const double fixed = static_cast<double>(random() % 100000000) / 10000.0;
        values.push_back(fixed);
        values.push_back(fixed * 2.202643171806167);
        values.push_back(std::ldexp(static_cast<double>(random() % 1000000), -static_cast<int>(random() % 40)));
    }
    const char* formats[] = {"%f",    "%.0f",  "%.1f", "%7.2f", "%6.3f",  "%-9.3f|",  "%+010.2f", "%#.0f",
                             "%.20f", "%e",    "%.0e", "%.3E",  "%#.0e",  "%-14.4e|", "%g",       "%.0g",
                             "%.3g",  "%.10g", "%#g",  "%G",    "%12.4g", "%.17g"};
    int differences = 0;
    for (const char* format : formats) {
        for (double value : values) {
            const std::string ours = F(format, value);
            const std::string runtime = Runtime(format, value);
            if (ours != runtime && ++differences <= 10)
                ADD_FAILURE() << format << " of " << F("%a", value) << ": " << ours << " against " << runtime;
        }
    }
    EXPECT_EQ(differences, 0);
}

// --- Fixed-point conversions ------------------------------------------------------
//
// "%f" of ordinary magnitudes takes the short way (one 128-bit product and
// a shift) and FormatFixedPoint is that way without a format; everything
// else takes the exact expansion. All three texts must be the runtime's.

std::string FixedPoint(double value, int width, int precision) {
    char text[512];
    const int length = FormatFixedPoint(text, sizeof text, value, width, precision);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(text));
    return text;
}

::testing::AssertionResult AgreeWithTheRuntime(double value, int width, int precision) {
    const std::string runtime = Runtime("%*.*f", width, precision, value);
    const std::string formatC = F("%*.*f", width, precision, value);
    const std::string fixedPoint = FixedPoint(value, width, precision);
    if (formatC == runtime && fixedPoint == runtime) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "%" << width << "." << precision << "f of " << F("%a", value)
                                         << ": FormatC " << formatC << ", FormatFixedPoint " << fixedPoint
                                         << ", the runtime " << runtime;
}

TEST(FormatFixedPoint, ReportFieldsAndTies) {
    EXPECT_EQ(FixedPoint(1900.0, 7, 2), "1900.00");
    EXPECT_EQ(FixedPoint(1.5, 6, 3), " 1.500");
    EXPECT_EQ(FixedPoint(101.0 * 0.39292730844793716, 6, 2), " 39.69");
    EXPECT_EQ(FixedPoint(0.125, 7, 2), "   0.12") << "an exact tie goes to the even digit";
    EXPECT_EQ(FixedPoint(0.375, 7, 2), "   0.38");
    EXPECT_EQ(FixedPoint(2.5, 1, 0), "2");
    EXPECT_EQ(FixedPoint(999.9995, 0, 3), "1000.000") << "a carry into a new digit";
    EXPECT_EQ(FixedPoint(-1.25, 6, 1), "  -1.2");
    EXPECT_EQ(FixedPoint(-0.0, 5, 2), "-0.00");
    EXPECT_EQ(FixedPoint(1234567.891, 3, 2), "1234567.89") << "a width too small widens the field";
}

// Values at the edges of the short way: ties, carries, the largest and
// smallest magnitudes, products and results at the limits of 64 and 128
// bits, and the precisions around the last power of five it holds (27).
TEST(FormatFixedPoint, EdgesOfTheShortWayAgreeWithTheRuntime) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const double values[] = {0.0,
                             5e-324,
                             2.2250738585072014e-308,
                             1e-30,
                             4.5e-28,
                             5e-28,
                             1e-20,
                             std::ldexp(1.0, -64),
                             std::ldexp(3.0, -66),
                             0.004999999999999999,
                             0.005,
                             0.0625,
                             0.125,
                             0.3125,
                             0.5,
                             0.5000000000000001,
                             0.9999999999999999,
                             1.005,
                             1.5,
                             2.5,
                             2.675,
                             9.995,
                             999.9995,
                             99999.995,
                             562949953421311.9,
                             562949953421312.0,
                             9007199254740993.0,
                             std::ldexp(1.0, 63),
                             std::ldexp(1.0, 63) + 2048.0,
                             18446744073709549568.0,  // the largest double below 2^64
                             std::ldexp(1.0, 64),
                             1e21,
                             1e300,
                             1.7976931348623157e308};
    for (double value : values)
        for (int precision = 0; precision <= 30; ++precision)
            for (double signed_value : {value, -value}) EXPECT_TRUE(AgreeWithTheRuntime(signed_value, 7, precision));
}

// Random doubles: below 2^49 at the report's precisions, and of every
// magnitude at every precision up to 30.
TEST(FormatFixedPoint, AnyDoubleAgreesWithTheRuntime) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    uint64_t state = 88172645463325252ull;
    const auto Next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = Next() & 0x42FFFFFFFFFFFFFFull;  // exponents up to 2^48, subnormals included
        double value;
        std::memcpy(&value, &bits, sizeof value);
        for (int precision = 0; precision <= 4; ++precision)
            ASSERT_TRUE(AgreeWithTheRuntime(value, 1 + i % 12, precision));
    }
    for (int i = 0; i < 4000; ++i) {
        // Exponents from 2^-128 to 2^80 around the short way's limits.
        const uint64_t exponent = 1023 - 128 + Next() % 208;
        const uint64_t bits = (Next() & 0x800FFFFFFFFFFFFFull) | exponent << 52;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        for (int precision = 0; precision <= 30; ++precision) ASSERT_TRUE(AgreeWithTheRuntime(value, 9, precision));
    }
}

TEST(FormatFixedPoint, CutsToTheBufferAndLeavesTheRestToFormatC) {
    char small[5];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(FormatFixedPoint(small, sizeof small, 1234.5678, 9, 2), 9);
    EXPECT_STREQ(small, "  12");
    EXPECT_EQ(FormatFixedPoint(small, sizeof small, -1.5, 0, 3), 6);
    EXPECT_STREQ(small, "-1.5");
    EXPECT_EQ(FormatFixedPoint(nullptr, 0, 1.5, 6, 3), 6);
    // Wider than the field's own text, whole and cut.
    EXPECT_TRUE(AgreeWithTheRuntime(-1.5, 40, 3));
    EXPECT_EQ(FixedPoint(1.5, 40, 3), std::string(35, ' ') + "1.500");
    char wide[38];
    EXPECT_EQ(FormatFixedPoint(wide, sizeof wide, 12.25, 40, 2), 40);
    EXPECT_STREQ(wide, (std::string(35, ' ') + "12").c_str());

    // What the short way does not take comes out as FormatC's "%*.*f".
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FixedPoint(inf, 6, 2), "   inf");
    EXPECT_EQ(FixedPoint(-std::numeric_limits<double>::quiet_NaN(), 0, 2), "-nan");
    EXPECT_EQ(FixedPoint(2.5, -6, 1), "2.5   ") << "a negative width pads on the right";
    EXPECT_EQ(FixedPoint(2.5, 0, -1), "2.500000") << "a negative precision is the default";
    EXPECT_EQ(FixedPoint(1e22, 0, 0), "10000000000000000000000");
}

// --- In a decimal-comma locale --------------------------------------------------

class InDecimalCommaLocale : public ::testing::TestWithParam<test::DecimalCommaLocale> {};

TEST_P(InDecimalCommaLocale, FormatCKeepsTheFullStop) {
    ZOV_SET_DECIMAL_COMMA_LOCALE(locale);
    EXPECT_EQ(F("%7.2f|%6.3f|%e|%g|%a", 1900.0, 1.5, 1234.5678, 0.0001, 1.75),
              "1900.00| 1.500|1.234568e+03|0.0001|0x1.cp+0");
    EXPECT_EQ(Unchecked("%d|%'d", 1234567, 1234567), "1234567|%'d") << "no grouping";
}

// The texts of the log's entries, as the log receives them.
class TextLog : public HotSyncLog {
public:
    void AddEntry(const char* text, int32_t) override { texts.emplace_back(text); }
    void AddFormattedText(int32_t, const char* text) override { texts.emplace_back(text); }
    uint16_t GetState() override { return 0; }

    std::vector<std::string> texts;
};

TEST_P(InDecimalCommaLocale, LogAndTextFilesKeepTheFullStop) {
    ZOV_SET_DECIMAL_COMMA_LOCALE(locale);

    TextLog log;
    log.AddFormattedEntry(22, "%.1f kg", 81.3);
    EXPECT_EQ(log.texts, std::vector<std::string>{"81.3 kg"});

    test::TempDir folder;
    const std::string path = folder.hostFolder() + "numbers.txt";
    FileSystem& files = *DefaultFileSystem();
    {
        std::unique_ptr<TextFile> file = files.OpenText(path.c_str(), TextMode::kWrite);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Printf("%6.2f\n", 39.69), 7);
        ASSERT_TRUE(file->Close());
    }
    EXPECT_EQ(test::ReadFile(files.MapPath(path.c_str())), " 39.69\r\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, InDecimalCommaLocale, ::testing::ValuesIn(test::DecimalCommaLocales()),
                         [](const ::testing::TestParamInfo<test::DecimalCommaLocale>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
}  // namespace zov
