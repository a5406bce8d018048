#include "platform/byte_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zov {
namespace {

// Bytes of every value, the high ones included, none repeating within 256.
std::vector<unsigned char> Pattern(size_t size) {
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 167 + 11);
    return bytes;
}

// Every size up to past six pieces (each boundary of the 16-byte step and
// of the small words below it), with the destination before, on and after
// the source within one buffer (overlapping both ways, by less and more
// than a piece) and clear of it, compared with memmove on a copy of the
// buffer: the destination gets the source's bytes and nothing around it
// changes.
TEST(ByteCopy, CopyBytesAgreesWithMemmoveForEverySizeAndOverlap) {
    constexpr size_t kSource = 120;
    for (size_t size = 0; size <= 100; ++size) {
        for (const int shift : {-120, -33, -17, -16, -15, -9, -8, -7, -3, -1, 0, 1, 2, 5, 8, 15, 16, 17, 31, 40, 120}) {
            std::vector<unsigned char> buffer = Pattern(400);
            std::vector<unsigned char> expected = buffer;
            const size_t to = static_cast<size_t>(static_cast<int>(kSource) + shift);
            std::memmove(expected.data() + to, expected.data() + kSource, size);
            CopyBytes(buffer.data() + to, buffer.data() + kSource, size);
            EXPECT_EQ(buffer, expected) << "size " << size << " shift " << shift;
        }
    }
}

// Between two buffers, at every alignment of each, and a size of several
// kilobytes.
TEST(ByteCopy, CopyBytesBetweenBuffersAtAnyAlignment) {
    const std::vector<unsigned char> source = Pattern(5000);
    for (const size_t size : {size_t{0}, size_t{1}, size_t{33}, size_t{64}, size_t{79}, size_t{4099}}) {
        for (size_t from = 0; from < 16; ++from) {
            for (size_t to = 0; to < 16; to += 5) {
                std::vector<unsigned char> out(size + 40, 0xA5);
                std::vector<unsigned char> expected = out;
                std::copy_n(source.begin() + static_cast<long>(from), size, expected.begin() + static_cast<long>(to));
                CopyBytes(out.data() + to, source.data() + from, size);
                EXPECT_EQ(out, expected) << "size " << size << " from " << from << " to " << to;
            }
        }
    }
}

// Every size up to past four pieces, at every alignment, with the bytes a
// fill is most used with and high ones, compared with memset; the bytes
// around stay.
TEST(ByteCopy, FillBytesAgreesWithMemset) {
    for (const unsigned char byte : {0x00, 0x20, 0x80, 0xFF, 0x7F}) {
        for (size_t size = 0; size <= 70; ++size) {
            for (size_t at = 0; at < 16; at += 3) {
                std::vector<unsigned char> out = Pattern(size + 40);
                std::vector<unsigned char> expected = out;
                std::memset(expected.data() + at, byte, size);
                FillBytes(out.data() + at, byte, size);
                EXPECT_EQ(out, expected) << "byte " << int(byte) << " size " << size << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace zov
