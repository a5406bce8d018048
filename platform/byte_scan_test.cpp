#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zov {
namespace {

// A feed at every place of a buffer longer than a word, among bytes that
// differ from it in one bit or in the high bit (a word scan that mistook
// them would stop early).
TEST(ByteScan, FindsTheFirstFeedWhereverItLies) {
    for (const char other : {'a', '\x0B', '\x8A', '\x0E', '\xFF', '\0'}) {
        for (size_t size = 0; size <= 25; ++size) {
            const std::string none(size, other);
            EXPECT_EQ(FindLineFeed(none.data(), none.data() + size), none.data() + size) << size;
            for (size_t at = 0; at < size; ++at) {
                std::string text = none;
                text[at] = '\n';
                if (at + 3 < size) text[at + 3] = '\n';
                EXPECT_EQ(FindLineFeed(text.data(), text.data() + size) - text.data(), static_cast<long>(at))
                    << size << " " << at << " " << static_cast<int>(other);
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
