// Scans of bytes and text without calls to the C library's memchr, strchr
// and strlen, which under Wine are byte-at-a-time loops behind a call. A
// bounded scan looks at eight bytes at a time; a scan of a terminated text,
// which must not read past its terminator, one byte at a time, inline.
// Counting looks at 64 at a time (a loop the compiler turns into vector
// code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zov {

namespace byte_scan {
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = kOnes * 0x80;

// Nonzero when one of the word's eight bytes is `byte`.
inline uint64_t HasByte(uint64_t word, unsigned char byte) {
    const uint64_t x = word ^ (kOnes * byte);  // a zero byte where `byte` is
    return (x - kOnes) & ~x & kHighs;
}

inline uint64_t LoadWord(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}
}  // namespace byte_scan

// The first `byte` in [from, end), or end.
inline const char* FindByte(const char* from, const char* end, char byte) {
    const unsigned char b = static_cast<unsigned char>(byte);
    for (; end - from >= 8; from += 8)
        if (byte_scan::HasByte(byte_scan::LoadWord(from), b) != 0) break;
    while (from < end && *from != byte) ++from;
    return from;
}

// The first byte in [from, end) that is `a`, `b` or `c`, or end.
inline const char* FindAnyOf(const char* from, const char* end, char a, char b, char c) {
    const unsigned char ua = static_cast<unsigned char>(a);
    const unsigned char ub = static_cast<unsigned char>(b);
    const unsigned char uc = static_cast<unsigned char>(c);
    for (; end - from >= 8; from += 8) {
        const uint64_t word = byte_scan::LoadWord(from);
        if ((byte_scan::HasByte(word, ua) | byte_scan::HasByte(word, ub) | byte_scan::HasByte(word, uc)) != 0) break;
    }
    while (from < end && *from != a && *from != b && *from != c) ++from;
    return from;
}

// The first '\n' in [from, end), or end.
inline const char* FindLineFeed(const char* from, const char* end) { return FindByte(from, end, '\n'); }

// The first `c` in the terminated `text`, or its terminator (strchrnul).
inline const char* FindCharOrEnd(const char* text, char c) {
    while (*text != '\0' && *text != c) ++text;
    return text;
}

// The characters of the terminated `text` before its terminator (strlen).
inline size_t TextLength(const char* text) { return static_cast<size_t>(FindCharOrEnd(text, '\0') - text); }

// The '\n' bytes among `size` bytes.
inline size_t CountLineFeeds(const char* bytes, size_t size) {
    size_t count = 0;
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        unsigned char block = 0;
        for (size_t j = 0; j < 64; ++j) block += bytes[i + j] == '\n';
        count += block;
    }
    for (; i < size; ++i) count += bytes[i] == '\n';
    return count;
}

}  // namespace zov
