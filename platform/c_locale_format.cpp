// The "C" locale's printf, written out. Floating values are printed from
// their exact decimal expansion (platform/exact_decimal.h), rounded half to
// even on decimal digits, which is what glibc gives in the default rounding
// mode.
//
// A fixed-point conversion (%f) of an ordinary magnitude takes a shorter
// way to the same digits: m × 2^e × 10^P is m × 5^P × 2^(e + P), and while
// m × 5^P fits in 128 bits and the result in 64, one multiplication and one
// shift give the rounded integer, the bits shifted out deciding the
// rounding. The whole expansion costs about as much as the rest of a long
// report together, whose every number goes through here.
#include "platform/c_locale_format.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/byte_copy.h"
#include "platform/exact_decimal.h"

namespace zov {

namespace {

// Where the text goes: every character is counted, those that fit are
// stored.
class Sink {
public:
    Sink(char* out, size_t size) : out_(out), size_(size) {}

    void Put(char c) {
        if (count_ + 1 < size_) out_[count_] = c;
        ++count_;
    }
    void Put(const char* text, size_t length) {
        if (const size_t fitting = Fitting(length)) std::memcpy(out_ + count_, text, fitting);
        count_ += length;
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    void Repeat(char c, size_t count) {
        if (const size_t fitting = Fitting(count)) std::memset(out_ + count_, c, fitting);
        count_ += count;
    }
    void Terminate() {
        if (size_ > 0) out_[count_ < size_ ? count_ : size_ - 1] = '\0';
    }
    size_t Count() const { return count_; }

private:
    // How many of `length` more characters still fit before the NUL's place.
    size_t Fitting(size_t length) const {
        const size_t room = count_ + 1 < size_ ? size_ - 1 - count_ : 0;
        return length < room ? length : room;
    }

    char* out_;
    size_t size_;
    size_t count_ = 0;
};

// The va_list in a struct, so that it can be handed on by reference on
// every ABI (on some it is an array).
struct Args {
    va_list list;
};

enum class Size { kDefault, kChar, kShort, kLong, kLongLong, kIntMax, kSize, kPtrDiff, kLongDouble };

struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // none given
    Size size = Size::kDefault;
    char letter = 0;  // d, f, s, ...
};

// `prefix` (sign, "0x") and `body` in a field of the conversion's width: spaces
// before, zeros between prefix and body (with the '0' flag where
// `zeroPadding` allows it), or spaces after ('-').
void PutField(Sink& sink, const Conversion& conversion, std::string_view prefix, std::string_view body,
              bool zeroPadding) {
    const size_t length = prefix.size() + body.size();
    const size_t width = static_cast<size_t>(conversion.width);
    const size_t padding = width > length ? width - length : 0;
    if (conversion.left) {
        sink.Put(prefix);
        sink.Put(body);
        sink.Repeat(' ', padding);
    } else if (conversion.zero && zeroPadding) {
        sink.Put(prefix);
        sink.Repeat('0', padding);
        sink.Put(body);
    } else {
        sink.Repeat(' ', padding);
        sink.Put(prefix);
        sink.Put(body);
    }
}

std::string_view SignPrefix(const Conversion& conversion, bool negative) {
    if (negative) return "-";
    if (conversion.plus) return "+";
    if (conversion.space) return " ";
    return {};
}

// --- Integers ----------------------------------------------------------------

void PutInteger(Sink& sink, const Conversion& conversion, uintmax_t magnitude, bool negative) {
    const char c = conversion.letter;
    const unsigned base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    const char* digitSet = c == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // The digits backwards from the end of `text`; a precision of 0 prints
    // no digit for 0.
    char text[sizeof(uintmax_t) * 3 + 2];
    char* const end = text + sizeof text;
    char* digits = end;
    for (uintmax_t rest = magnitude; rest != 0; rest /= base) *--digits = digitSet[rest % base];
    if (magnitude == 0 && conversion.precision != 0) *--digits = '0';
    size_t count = static_cast<size_t>(end - digits);
    // Zeros up to the precision; octal's '#' makes the first digit a zero.
    size_t zeros = conversion.precision > 0 && count < static_cast<size_t>(conversion.precision)
                       ? static_cast<size_t>(conversion.precision) - count
                       : 0;
    if (c == 'o' && conversion.alternate && zeros == 0 && (count == 0 || *digits != '0')) zeros = 1;

    std::string_view prefix;
    if (c == 'd' || c == 'i')
        prefix = SignPrefix(conversion, negative);
    else if ((c == 'x' || c == 'X') && conversion.alternate && magnitude != 0)
        prefix = c == 'x' ? "0x" : "0X";
    // With a precision the '0' flag is ignored.
    const size_t length = prefix.size() + zeros + count;
    const size_t width = static_cast<size_t>(conversion.width);
    const size_t padding = width > length ? width - length : 0;
    const bool zeroPadding = conversion.zero && conversion.precision < 0 && !conversion.left;
    if (!conversion.left && !zeroPadding) sink.Repeat(' ', padding);
    sink.Put(prefix);
    sink.Repeat('0', zeros + (zeroPadding ? padding : 0));
    sink.Put(digits, count);
    if (conversion.left) sink.Repeat(' ', padding);
}

intmax_t SignedArg(Args& args, Size size) {
    switch (size) {
        case Size::kChar: return static_cast<signed char>(va_arg(args.list, int));
        case Size::kShort: return static_cast<short>(va_arg(args.list, int));
        case Size::kLong: return va_arg(args.list, long);
        case Size::kLongLong:
        case Size::kLongDouble: return va_arg(args.list, long long);
        case Size::kIntMax: return va_arg(args.list, intmax_t);
        case Size::kSize:
        case Size::kPtrDiff: return va_arg(args.list, ptrdiff_t);
        case Size::kDefault: break;
    }
    return va_arg(args.list, int);
}

uintmax_t UnsignedArg(Args& args, Size size) {
    switch (size) {
        case Size::kChar: return static_cast<unsigned char>(va_arg(args.list, unsigned));
        case Size::kShort: return static_cast<unsigned short>(va_arg(args.list, unsigned));
        case Size::kLong: return va_arg(args.list, unsigned long);
        case Size::kLongLong:
        case Size::kLongDouble: return va_arg(args.list, unsigned long long);
        case Size::kIntMax: return va_arg(args.list, uintmax_t);
        case Size::kSize:
        case Size::kPtrDiff: return va_arg(args.list, size_t);
        case Size::kDefault: break;
    }
    return va_arg(args.list, unsigned);
}

void StoreCount(Args& args, Size size, size_t count) {
    switch (size) {
        case Size::kChar: *va_arg(args.list, signed char*) = static_cast<signed char>(count); return;
        case Size::kShort: *va_arg(args.list, short*) = static_cast<short>(count); return;
        case Size::kLong: *va_arg(args.list, long*) = static_cast<long>(count); return;
        case Size::kLongLong:
        case Size::kLongDouble: *va_arg(args.list, long long*) = static_cast<long long>(count); return;
        case Size::kIntMax: *va_arg(args.list, intmax_t*) = static_cast<intmax_t>(count); return;
        case Size::kSize: *va_arg(args.list, size_t*) = count; return;
        case Size::kPtrDiff: *va_arg(args.list, ptrdiff_t*) = static_cast<ptrdiff_t>(count); return;
        case Size::kDefault: break;
    }
    *va_arg(args.list, int*) = static_cast<int>(count);
}

// --- Digits as text ----------------------------------------------------------

// "1234" with 2 after the point gives "12.34"; the point also stands alone
// when `point` asks for it ('#').
std::string WithPoint(const std::string& digits, int after, bool point) {
    const size_t before = digits.size() - static_cast<size_t>(after);
    std::string text = digits.substr(0, before);
    if (after > 0 || point) text += '.';
    text += digits.substr(before);
    return text;
}

std::string ExponentText(int exponent, char letter) {
    std::string text(1, letter);
    text += exponent < 0 ? '-' : '+';
    const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, "0");
    return text + digits;
}

// Drops the zeros that end the fraction, and the point when nothing is left
// after it.
void StripFractionZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

// --- Fixed-point values of ordinary magnitude ---------------------------------

// An unsigned 128-bit integer, as far as the fixed-point way needs one.
struct Uint128 {
    uint64_t high;
    uint64_t low;

    // Bit `n` (0 to 127).
    bool Bit(int n) const { return n >= 64 ? (high >> (n - 64) & 1) != 0 : (low >> n & 1) != 0; }
    // Whether any of the bits below bit `n` (0 to 127) is set.
    bool AnyBelow(int n) const {
        if (n >= 64) return low != 0 || (n > 64 && (high & ((uint64_t{1} << (n - 64)) - 1)) != 0);
        return n > 0 && (low & ((uint64_t{1} << n) - 1)) != 0;
    }
    // The value shifted right by `n` (1 to 127).
    Uint128 ShiftedRight(int n) const {
        if (n >= 64) return Uint128{0, high >> (n - 64)};
        return Uint128{high >> n, low >> n | high << (64 - n)};
    }
};

Uint128 Multiply(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return Uint128{static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
#else
    // Four 32-bit products (the 32-bit build has no 128-bit type).
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    return Uint128{highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), middle << 32 | (lowLow & 0xFFFFFFFFu)};
#endif
}

// 5^0 to 5^27, the powers below 2^63.
constexpr uint64_t kPowersOfFive[] = {1ull,
                                      5ull,
                                      25ull,
                                      125ull,
                                      625ull,
                                      3125ull,
                                      15625ull,
                                      78125ull,
                                      390625ull,
                                      1953125ull,
                                      9765625ull,
                                      48828125ull,
                                      244140625ull,
                                      1220703125ull,
                                      6103515625ull,
                                      30517578125ull,
                                      152587890625ull,
                                      762939453125ull,
                                      3814697265625ull,
                                      19073486328125ull,
                                      95367431640625ull,
                                      476837158203125ull,
                                      2384185791015625ull,
                                      11920928955078125ull,
                                      59604644775390625ull,
                                      298023223876953125ull,
                                      1490116119384765625ull,
                                      7450580596923828125ull};
constexpr int kMaxFixedPrecision = static_cast<int>(sizeof kPowersOfFive / sizeof kPowersOfFive[0]) - 1;

// ScaledAndRounded for `scaled` × 2^shift beyond one 64-bit word.
bool WideScaledAndRounded(const Uint128& scaled, int shift, uint64_t* rounded) {
    if (shift >= 0) {
        if (scaled.high != 0 || shift >= 64 || scaled.low > (UINT64_MAX >> shift)) return false;
        *rounded = scaled.low << shift;
        return true;
    }
    const int drop = -shift;
    if (drop >= 128) {  // below 2^127, so below half of one
        *rounded = 0;
        return true;
    }
    const Uint128 whole = scaled.ShiftedRight(drop);
    if (whole.high != 0) return false;
    const bool half = scaled.Bit(drop - 1);
    const bool up = half && (scaled.AnyBelow(drop - 1) || (whole.low & 1) != 0);
    if (up && whole.low == UINT64_MAX) return false;
    *rounded = whole.low + (up ? 1 : 0);
    return true;
}

// mantissa × 2^exponent × 10^precision rounded to an integer, an exact tie
// to the even one, into *rounded; false when that does not fit in 64 bits
// (or the precision is beyond kMaxFixedPrecision), for the exact expansion
// to take.
inline bool ScaledAndRounded(uint64_t mantissa, int exponent, int precision, uint64_t* rounded) {
    if (precision < 0 || precision > kMaxFixedPrecision) return false;
    const int shift = exponent + precision;
    // A mantissa (below 2^53) times 5^4 or less stays below 2^63: one
    // word's product, without the wide multiplication a 32-bit build pays
    // dearly for. Otherwise below 2^64 × 2^63: the top bit is clear.
    const Uint128 scaled = precision <= 4 ? Uint128{0, mantissa * kPowersOfFive[precision]}
                                          : Multiply(mantissa, kPowersOfFive[precision]);
    if (shift >= 0 || shift <= -64 || scaled.high != 0) return WideScaledAndRounded(scaled, shift, rounded);
    // The common case: a fraction of one word dropped.
    const int drop = -shift;
    const uint64_t whole = scaled.low >> drop;
    const uint64_t rest = scaled.low & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    *rounded = rest > half || (rest == half && (whole & 1) != 0) ? whole + 1 : whole;
    return true;
}

// Room for the text of a 64-bit integer with up to kMaxFixedPrecision
// digits behind a point, and a sign.
constexpr size_t kFixedTextSize = 32;

// "00" to "99": two digits a division.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

template <typename Integer>
inline char* DigitPair(char* at, Integer value) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * static_cast<size_t>(value), 2);
    return at;
}

template <typename Integer>
char* FixedPointDigits(char* end, Integer value, int precision, bool point) {
    char* at = end;
    int i = 0;
    for (; i + 2 <= precision; i += 2, value /= 100) at = DigitPair(at, value % 100);
    if (i < precision) {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    if (precision > 0 || point) *--at = '.';
    for (; value >= 100; value /= 100) at = DigitPair(at, value % 100);
    if (value >= 10) return DigitPair(at, value);
    *--at = static_cast<char>('0' + value);
    return at;
}

// `rounded` as digits with the last `precision` of them behind a point (the
// point also stands alone when `point` asks for it), at least one digit
// before it, written backwards so that it ends just before `end`; returns
// where it starts. Ordinary values fit in 32 bits, where a 32-bit build
// divides without a library call.
inline char* FixedPointText(char* end, uint64_t rounded, int precision, bool point) {
    if (rounded <= UINT32_MAX) return FixedPointDigits(end, static_cast<uint32_t>(rounded), precision, point);
    return FixedPointDigits(end, rounded, precision, point);
}

// |value| = mantissa × 2^exponent, exactly, from the double's bits.
void SplitDouble(double value, uint64_t* mantissa, int* exponent) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    *mantissa = biased ? fraction | uint64_t{1} << 52 : fraction;
    *exponent = (biased ? biased : 1) - 1075;
}

// --- Floating values -----------------------------------------------------------

struct FloatArg {
    bool isLong = false;
    double value = 0;
    long double longValue = 0;

    bool Negative() const { return isLong ? std::signbit(longValue) : std::signbit(value); }
    bool IsNan() const { return isLong ? std::isnan(longValue) : std::isnan(value); }
    bool IsInf() const { return isLong ? std::isinf(longValue) : std::isinf(value); }

    // |value| = mantissa × 2^exponent, exactly.
    void Split(uint64_t* mantissa, int* exponent) const {
        int binary = 0;
        if (isLong) {
            const long double fraction = std::frexp(std::fabs(longValue), &binary);
            *mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
            *exponent = binary - 64;
        } else {
            const double fraction = std::frexp(std::fabs(value), &binary);
            *mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
            *exponent = binary - 53;
        }
    }
};

// %a: a leading hexadecimal digit, `nibbles` digits of fraction and a binary
// exponent, with glibc's leading digit: 1 for a normal double (0 for a
// subnormal one), the top four bits of the 64-bit mantissa for a long
// double.
struct HexForm {
    uint64_t lead = 0;
    uint64_t fraction = 0;
    int nibbles = 0;
    int exponent = 0;
};

HexForm HexOf(const FloatArg& arg) {
    HexForm form;
    if (arg.isLong) {
        uint64_t mantissa = 0;
        int exponent = 0;
        arg.Split(&mantissa, &exponent);
        form.nibbles = 15;
        if (mantissa == 0) return form;
        while ((mantissa >> 63) == 0) {  // Split gives the top bit set
            mantissa <<= 1;
            --exponent;
        }
        form.lead = mantissa >> 60;
        form.fraction = mantissa & ((uint64_t{1} << 60) - 1);
        form.exponent = exponent + 60;
        return form;
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &arg.value, sizeof bits);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    form.fraction = bits & ((uint64_t{1} << 52) - 1);
    form.nibbles = 13;
    if (biased == 0) {
        form.exponent = form.fraction == 0 ? 0 : -1022;
    } else {
        form.lead = 1;
        form.exponent = biased - 1023;
    }
    return form;
}

std::string HexBody(const FloatArg& arg, const Conversion& conversion, bool upper) {
    HexForm form = HexOf(arg);
    if (conversion.precision >= 0 && conversion.precision < form.nibbles) {
        const int dropBits = 4 * (form.nibbles - conversion.precision);
        const uint64_t whole = form.lead << (4 * form.nibbles) | form.fraction;
        uint64_t kept = whole >> dropBits;
        const uint64_t dropped = whole & ((uint64_t{1} << dropBits) - 1);
        const uint64_t half = uint64_t{1} << (dropBits - 1);
        if (dropped > half || (dropped == half && (kept & 1))) ++kept;
        form.nibbles = conversion.precision;
        form.lead = kept >> (4 * form.nibbles);
        form.fraction = kept & ((uint64_t{1} << (4 * form.nibbles)) - 1);
        if (form.lead > 15) {  // 0xf.ff rounded up
            form.lead = 1;
            form.exponent += 4;
        }
    }
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string fraction;
    for (int i = form.nibbles - 1; i >= 0; --i) fraction += digitSet[form.fraction >> (4 * i) & 15];
    if (conversion.precision < 0) {
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    } else {
        fraction.append(static_cast<size_t>(conversion.precision) - fraction.size(), '0');
    }
    std::string body(1, digitSet[form.lead]);
    if (!fraction.empty() || conversion.alternate) body += '.';
    body += fraction;
    body += upper ? 'P' : 'p';
    body += form.exponent < 0 ? '-' : '+';
    body += std::to_string(form.exponent < 0 ? -form.exponent : form.exponent);
    return body;
}

void PutFloat(Sink& sink, const Conversion& conversion, const FloatArg& arg) {
    const char c = conversion.letter;
    const bool upper = c == 'F' || c == 'E' || c == 'G' || c == 'A';
    const std::string_view sign = SignPrefix(conversion, arg.Negative());
    if (arg.IsNan() || arg.IsInf()) {
        PutField(sink, conversion, sign, arg.IsNan() ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), false);
        return;
    }
    if (c == 'a' || c == 'A') {
        PutField(sink, conversion, std::string(sign) + (upper ? "0X" : "0x"), HexBody(arg, conversion, upper), true);
        return;
    }
    uint64_t mantissa = 0;
    int binary = 0;
    const int precision = conversion.precision < 0 ? 6 : conversion.precision;
    uint64_t rounded = 0;
    // A double's bits give its value at once; any split of the same value
    // serves both ways.
    if (arg.isLong)
        arg.Split(&mantissa, &binary);
    else
        SplitDouble(arg.value, &mantissa, &binary);
    if ((c == 'f' || c == 'F') && ScaledAndRounded(mantissa, binary, precision, &rounded)) {
        char text[kFixedTextSize];
        char* const end = text + sizeof text;
        const char* start = FixedPointText(end, rounded, precision, conversion.alternate);
        PutField(sink, conversion, sign, std::string_view(start, static_cast<size_t>(end - start)), true);
        return;
    }
    const std::string prefix(sign);
    const Decimal value = ExactDecimal(mantissa, binary);
    const char letter = upper ? 'E' : 'e';
    std::string body;
    if (c == 'f' || c == 'F') {
        body = WithPoint(FixedDigits(value, precision), precision, conversion.alternate);
    } else if (c == 'e' || c == 'E') {
        int exponent = 0;
        const std::string digits = SignificantDigits(value, precision + 1, &exponent);
        body = WithPoint(digits, precision, conversion.alternate) + ExponentText(exponent, letter);
    } else {  // g, G
        const int significant = precision == 0 ? 1 : precision;
        int exponent = 0;
        const std::string digits = SignificantDigits(value, significant, &exponent);
        std::string exponentText;
        if (exponent < significant && exponent >= -4) {
            const int after = significant - 1 - exponent;
            body = WithPoint(FixedDigits(value, after), after, conversion.alternate);
        } else {
            body = WithPoint(digits, significant - 1, conversion.alternate);
            exponentText = ExponentText(exponent, letter);
        }
        if (!conversion.alternate) StripFractionZeros(body);
        body += exponentText;
    }
    PutField(sink, conversion, prefix, body, true);
}

// --- Left to the C runtime ------------------------------------------------------

// The conversion as the format gives it, for %p, %lc and %ls.
std::string ConversionText(const Conversion& conversion, const char* size, char letter) {
    std::string text = "%";
    if (conversion.left) text += '-';
    if (conversion.plus) text += '+';
    if (conversion.space) text += ' ';
    if (conversion.alternate) text += '#';
    if (conversion.zero) text += '0';
    if (conversion.width > 0) text += std::to_string(conversion.width);
    if (conversion.precision >= 0) text += "." + std::to_string(conversion.precision);
    return text + size + letter;
}

template <typename T>
void PutByRuntime(Sink& sink, const std::string& format, T value) {
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length <= 0) return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format.c_str(), value);
    sink.Put(text.data(), static_cast<size_t>(length));
}

// --- The format ----------------------------------------------------------------

// Reads a run of decimal digits, capped at INT_MAX.
int ReadNumber(const char*& p) {
    long long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        if (number > INT_MAX) number = INT_MAX;
    }
    return static_cast<int>(number);
}

Size ReadSize(const char*& p) {
    switch (*p) {
        case 'h':
            ++p;
            if (*p == 'h') {
                ++p;
                return Size::kChar;
            }
            return Size::kShort;
        case 'l':
            ++p;
            if (*p == 'l') {
                ++p;
                return Size::kLongLong;
            }
            return Size::kLong;
        case 'q': ++p; return Size::kLongLong;
        case 'L': ++p; return Size::kLongDouble;
        case 'j': ++p; return Size::kIntMax;
        case 'z': ++p; return Size::kSize;
        case 't': ++p; return Size::kPtrDiff;
        default: return Size::kDefault;
    }
}

// The conversion whose '%' is just before `p`: its flags, width, precision,
// size and letter, with the arguments a '*' asks for taken in order. Leaves
// `p` on the letter (on the format's end when it stops short). False for an
// argument position ("%1$d"), which is not supported.
bool ReadConversion(const char*& p, Args& args, Conversion* conversion) {
    for (bool flag = true; flag;) {
        switch (*p) {
            case '-': conversion->left = true; break;
            case '+': conversion->plus = true; break;
            case ' ': conversion->space = true; break;
            case '#': conversion->alternate = true; break;
            case '0': conversion->zero = true; break;
            default: flag = false; continue;
        }
        ++p;
    }
    if (*p == '*') {
        ++p;
        const int width = va_arg(args.list, int);
        if (width < 0) conversion->left = true;
        conversion->width = width < 0 ? (width == INT_MIN ? INT_MAX : -width) : width;
    } else {
        conversion->width = ReadNumber(p);
    }
    if (*p == '$') return false;
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            const int precision = va_arg(args.list, int);
            conversion->precision = precision < 0 ? -1 : precision;
        } else {
            conversion->precision = ReadNumber(p);
        }
    }
    conversion->size = ReadSize(p);
    conversion->letter = *p;
    return true;
}

// %c of a narrow character.
void PutCharacter(Sink& sink, const Conversion& conversion, char c) {
    PutField(sink, conversion, {}, std::string_view(&c, 1), false);
}

// %s of a narrow text, at most `precision` characters of it; a null text as
// glibc prints one: "(null)" when that fits the precision, else nothing.
void PutText(Sink& sink, const Conversion& conversion, const char* text) {
    if (!text) text = conversion.precision < 0 || conversion.precision >= 6 ? "(null)" : "";
    size_t length = 0;
    while (text[length] && (conversion.precision < 0 || length < static_cast<size_t>(conversion.precision)))
        ++length;
    PutField(sink, conversion, {}, std::string_view(text, length), false);
}

// Takes the conversion's argument, if it has one, and puts its text. False
// when the letter is no conversion, with nothing taken.
bool PutConversion(Sink& sink, const Conversion& conversion, Args& args) {
    switch (conversion.letter) {
        case '%': sink.Put('%'); return true;
        case 'd':
        case 'i': {
            const intmax_t value = SignedArg(args, conversion.size);
            const uintmax_t magnitude =
                value < 0 ? uintmax_t{0} - static_cast<uintmax_t>(value) : static_cast<uintmax_t>(value);
            PutInteger(sink, conversion, magnitude, value < 0);
            return true;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': PutInteger(sink, conversion, UnsignedArg(args, conversion.size), false); return true;
        case 'c':
            if (conversion.size != Size::kLong) {
                PutCharacter(sink, conversion, static_cast<char>(va_arg(args.list, int)));
                return true;
            }
            [[fallthrough]];
        case 'C':
            PutByRuntime(sink, ConversionText(conversion, "l", 'c'),
                         static_cast<wint_t>(va_arg(args.list, unsigned)));
            return true;
        case 's':
            if (conversion.size != Size::kLong) {
                PutText(sink, conversion, va_arg(args.list, const char*));
                return true;
            }
            [[fallthrough]];
        case 'S':
            PutByRuntime(sink, ConversionText(conversion, "l", 's'), va_arg(args.list, const wchar_t*));
            return true;
        case 'p': PutByRuntime(sink, ConversionText(conversion, "", 'p'), va_arg(args.list, void*)); return true;
        case 'n': StoreCount(args, conversion.size, sink.Count()); return true;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            FloatArg arg;
            arg.isLong = conversion.size == Size::kLongDouble;
            if (arg.isLong)
                arg.longValue = va_arg(args.list, long double);
            else
                arg.value = va_arg(args.list, double);
            PutFloat(sink, conversion, arg);
            return true;
        }
        default: return false;
    }
}

}  // namespace

int FormatCArgs(char* out, size_t size, const char* format, va_list list) {
    if (!format) {
        if (out && size > 0) out[0] = '\0';
        return -1;
    }
    Sink sink(out, size);
    Args args;
    va_copy(args.list, list);
    bool supported = true;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* percent = std::strchr(p, '%');
            const size_t run = percent ? static_cast<size_t>(percent - p) : std::strlen(p);
            sink.Put(p, run);
            p += run;
            continue;
        }
        const char* start = p++;
        Conversion conversion;
        if (!ReadConversion(p, args, &conversion)) {
            supported = false;
            break;
        }
        // A conversion that the format's end cuts short, and a letter that
        // is no conversion, stand as they are.
        if (*p == '\0') {
            sink.Put(start, static_cast<size_t>(p - start));
            break;
        }
        ++p;
        if (!PutConversion(sink, conversion, args)) sink.Put(start, static_cast<size_t>(p - start));
    }
    va_end(args.list);
    sink.Terminate();
    if (!supported || sink.Count() > static_cast<size_t>(INT_MAX)) return -1;
    return static_cast<int>(sink.Count());
}

int FormatFixedPoint(char* out, size_t size, double value, int width, int precision) {
    uint64_t mantissa = 0;
    int exponent = 0;
    uint64_t rounded = 0;
    if (std::isfinite(value) && width >= 0) SplitDouble(value, &mantissa, &exponent);
    if (!std::isfinite(value) || width < 0 || !ScaledAndRounded(mantissa, exponent, precision, &rounded))
        return FormatC(out, size, "%*.*f", width, precision, value);
    // The field is built right-aligned among blanks: a constant-size fill
    // the compiler writes inline, and one copy of our own (byte_copy.h). A
    // field is a few characters, and calls to the C library for them cost
    // more than the rest (under Wine above all).
    char text[kFixedTextSize];
    std::memset(text, ' ', sizeof text);
    char* const end = text + sizeof text;
    char* start = FixedPointText(end, rounded, precision, false);
    if (std::signbit(value)) *--start = '-';
    const size_t length = static_cast<size_t>(end - start);
    const size_t total = static_cast<size_t>(width) > length ? static_cast<size_t>(width) : length;
    if (size > total && total <= sizeof text) {
        CopyBytes(out, end - total, total);
        out[total] = '\0';
    } else if (size > 0) {
        // A field wider than `text`, or a buffer that cuts it.
        const size_t kept = size - 1 < total ? size - 1 : total;
        const size_t blanks = total - length < kept ? total - length : kept;
        FillBytes(out, ' ', blanks);
        CopyBytes(out + blanks, start, kept - blanks);
        out[kept] = '\0';
    }
    return static_cast<int>(total);
}

int FormatC(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = FormatCArgs(out, size, format, args);
    va_end(args);
    return length;
}

}  // namespace zov
