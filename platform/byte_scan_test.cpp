#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace zov {
namespace {

// The bytes a word scan could mistake for the one sought: one bit away,
// the high bit set, the zero byte and 0xFF.
const char kOthers[] = {'a', '\x0B', '\x8A', '\x0E', '\xFF', '\0', '\x80', '\x7F'};

// Every sought byte at every place of buffers from empty to past three
// words (each boundary of the eight-byte step), with a second one behind
// it, compared with memchr; and the scan started at every offset, so that
// words begin unaligned.
TEST(ByteScan, FindByteAgreesWithMemchrAtEveryPlace) {
    for (const char sought : {'\n', '\0', '\x1A', '\xE9', '\xFF', '\x80'}) {
        for (const char other : kOthers) {
            if (other == sought) continue;
            for (size_t size = 0; size <= 25; ++size) {
                for (size_t at = 0; at <= size; ++at) {  // at == size: none
                    std::string text(size, other);
                    if (at < size) text[at] = sought;
                    if (at + 3 < size) text[at + 3] = sought;
                    for (size_t start = 0; start <= size; ++start) {
                        const char* from = text.data() + start;
                        const char* end = text.data() + size;
                        const void* expected = std::memchr(from, sought, size - start);
                        EXPECT_EQ(FindByte(from, end, sought), expected ? expected : end)
                            << "sought " << int(sought) << " among " << int(other) << " size " << size << " at "
                            << at << " from " << start;
                    }
                }
            }
        }
    }
}

TEST(ByteScan, FindLineFeedIsFindByteForTheFeed) {
    const std::string text = "abcdefghij\nk\n";
    EXPECT_EQ(FindLineFeed(text.data(), text.data() + text.size()) - text.data(), 10);
    EXPECT_EQ(FindLineFeed(text.data(), text.data() + 10), text.data() + 10);
}

// The first of three bytes, each alone and all three together, at every
// place and step boundary, compared with the smallest of three memchr.
TEST(ByteScan, FindAnyOfAgreesWithTheFirstOfThreeMemchr) {
    const char set[3] = {'\n', '\r', '\x1A'};
    const auto first = [&set](const char* from, const char* end) {
        const char* found = end;
        for (const char c : set) {
            const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
            if (at && static_cast<const char*>(at) < found) found = static_cast<const char*>(at);
        }
        return found;
    };
    for (const char other : {'a', '\x0B', '\x0C', '\x8A', '\x8D', '\x9A', '\x1B', '\xFF', '\0'}) {
        for (size_t size = 0; size <= 25; ++size) {
            for (size_t at = 0; at <= size; ++at) {
                for (int which = 0; which < 4; ++which) {
                    std::string text(size, other);
                    // which 0..2: that byte alone; 3: all three from `at` on,
                    // the last first.
                    for (int k = 0; k < 3 && at + static_cast<size_t>(k) < size; ++k)
                        if (which == 3 || k == 0) text[at + static_cast<size_t>(k)] = set[which == 3 ? 2 - k : which];
                    for (size_t start = 0; start <= size; start += 3) {
                        const char* from = text.data() + start;
                        const char* end = text.data() + size;
                        EXPECT_EQ(FindAnyOf(from, end, set[0], set[1], set[2]), first(from, end))
                            << "among " << int(other) << " size " << size << " at " << at << " which " << which
                            << " from " << start;
                    }
                }
            }
        }
    }
}

// Terminated texts: strchr for a byte that is there (bytes above 0x7F
// sought and around it) and one that is not, which gives the terminator
// as strchrnul does; strlen, also of a text a zero byte cuts short.
TEST(ByteScan, TextScansAgreeWithStrchrAndStrlen) {
    for (const char sought : {'.', '\xE9'}) {
        for (const char other : {'a', '\x8A', '\xFF', '\x7F', '\x69'}) {
            for (size_t size = 0; size <= 20; ++size) {
                for (size_t at = 0; at <= size; ++at) {
                    std::string text(size, other);
                    if (at < size) text[at] = sought;
                    if (at + 2 < size) text[at + 2] = sought;
                    const char* found = std::strchr(text.c_str(), sought);
                    EXPECT_EQ(FindCharOrEnd(text.c_str(), sought), found ? found : text.c_str() + size)
                        << size << " " << at;
                    EXPECT_EQ(TextLength(text.c_str()), size);
                    if (at < size) {
                        text[at] = '\0';
                        EXPECT_EQ(TextLength(text.c_str()), at);
                        EXPECT_EQ(FindCharOrEnd(text.c_str(), sought), text.c_str() + at) << "stops at the zero";
                    }
                }
            }
        }
    }
}

TEST(ByteScan, CountsFeedsAsAByteByByteCountDoes) {
    std::mt19937 random(7);
    for (const size_t size : {0u, 1u, 63u, 64u, 65u, 1000u, 70000u}) {
        std::string text(size, 'x');
        for (char& c : text) c = random() % 4 == 0 ? '\n' : static_cast<char>(random());
        size_t expected = 0;
        for (char c : text) expected += c == '\n';
        EXPECT_EQ(CountLineFeeds(text.data(), text.size()), expected) << size;
    }
    // Blocks full of feeds.
    const std::string feeds(640, '\n');
    EXPECT_EQ(CountLineFeeds(feeds.data(), feeds.size()), 640u);
}

}  // namespace
}  // namespace zov
