// Scans for line feeds in text without calls to the C library's memchr,
// which under Wine is a byte-at-a-time loop behind a call: eight bytes at a
// time, or 64 for counting (a loop the compiler turns into vector code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zov {

// The first '\n' in [from, end), or end.
inline const char* FindLineFeed(const char* from, const char* end) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kFeeds = kOnes * '\n';
    constexpr uint64_t kHighs = kOnes * 0x80;
    for (; end - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        const uint64_t x = word ^ kFeeds;  // a zero byte where a feed is
        if (((x - kOnes) & ~x & kHighs) != 0) break;
    }
    while (from < end && *from != '\n') ++from;
    return from;
}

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
