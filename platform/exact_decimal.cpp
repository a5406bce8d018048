#include "platform/exact_decimal.h"

#include <vector>

namespace zov {

namespace {

// An unsigned integer of any size, little-endian 32-bit words.
class BigUint {
public:
    explicit BigUint(uint64_t value) {
        for (; value != 0; value >>= 32) words_.push_back(static_cast<uint32_t>(value));
    }

    void Multiply(uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& word : words_) {
            const uint64_t product = static_cast<uint64_t>(word) * factor + carry;
            word = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) words_.push_back(static_cast<uint32_t>(carry));
    }

    void MultiplyByPowerOf5(int exponent) {
        constexpr uint32_t k5To13 = 1220703125;  // the largest power of 5 below 2^32
        for (; exponent >= 13; exponent -= 13) Multiply(k5To13);
        uint32_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 5;
        Multiply(rest);
    }

    void ShiftLeft(int bits) {
        if (words_.empty()) return;
        words_.insert(words_.begin(), static_cast<size_t>(bits / 32), 0u);
        const int rest = bits % 32;
        if (rest == 0) return;
        uint32_t carry = 0;
        for (uint32_t& word : words_) {
            const uint32_t next = word >> (32 - rest);
            word = word << rest | carry;
            carry = next;
        }
        if (carry != 0) words_.push_back(carry);
    }

    // Decimal digits, without leading zeros ("0" for zero). Consumes the
    // value.
    std::string TakeDecimal() {
        if (words_.empty()) return "0";
        std::string reversed;
        while (!words_.empty()) {
            uint32_t chunk = DivideBy(1000000000u);
            for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
        }
        while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
        return std::string(reversed.rbegin(), reversed.rend());
    }

private:
    uint32_t DivideBy(uint32_t divisor) {
        uint64_t rest = 0;
        for (size_t i = words_.size(); i-- > 0;) {
            const uint64_t current = rest << 32 | words_[i];
            words_[i] = static_cast<uint32_t>(current / divisor);
            rest = current % divisor;
        }
        while (!words_.empty() && words_.back() == 0) words_.pop_back();
        return static_cast<uint32_t>(rest);
    }

    std::vector<uint32_t> words_;
};

// Keeps the first `keep` digits, rounding half to even by those dropped.
// True when rounding up carried into a new first digit ("999" to "1000").
bool RoundDigits(std::string& digits, size_t keep) {
    if (keep >= digits.size()) return false;
    const char first = digits[keep];
    bool restNonZero = false;
    for (size_t i = keep + 1; i < digits.size() && !restNonZero; ++i) restNonZero = digits[i] != '0';
    const bool lastOdd = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (restNonZero || lastOdd));
    digits.resize(keep);
    if (!up) return false;
    size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        return true;
    }
    ++digits[i - 1];
    return false;
}

}  // namespace

Decimal ExactDecimal(uint64_t mantissa, int exponent) {
    Decimal result;
    if (mantissa == 0) {
        result.digits = "0";
        return result;
    }
    for (; (mantissa & 1) == 0; mantissa >>= 1) ++exponent;
    BigUint value(mantissa);
    if (exponent >= 0) {
        value.ShiftLeft(exponent);
    } else {
        value.MultiplyByPowerOf5(-exponent);
        result.fraction = -exponent;
    }
    result.digits = value.TakeDecimal();
    return result;
}

std::string FixedDigits(const Decimal& value, int precision) {
    std::string digits = value.digits;
    if (value.fraction <= precision) {
        digits.append(static_cast<size_t>(precision - value.fraction), '0');
    } else {
        const long long keep = static_cast<long long>(digits.size()) - (value.fraction - precision);
        if (keep < 0) digits.insert(0, static_cast<size_t>(-keep), '0');
        RoundDigits(digits, keep < 0 ? 0 : static_cast<size_t>(keep));
    }
    if (digits.size() < static_cast<size_t>(precision) + 1)
        digits.insert(0, static_cast<size_t>(precision) + 1 - digits.size(), '0');
    return digits;
}

std::string SignificantDigits(const Decimal& value, int count, int* exponent) {
    std::string digits = value.digits;
    if (digits == "0") {
        *exponent = 0;
        return std::string(static_cast<size_t>(count), '0');
    }
    *exponent = static_cast<int>(digits.size()) - 1 - value.fraction;
    if (digits.size() > static_cast<size_t>(count)) {
        if (RoundDigits(digits, static_cast<size_t>(count))) {
            ++*exponent;
            digits.pop_back();
        }
    } else {
        digits.append(static_cast<size_t>(count) - digits.size(), '0');
    }
    return digits;
}

}  // namespace zov
