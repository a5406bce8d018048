// The byte-order helpers: each width in each order against known bytes, at
// an odd offset, touching nothing beside its own bytes; and the swaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/byte_order.h"

namespace zov {
namespace {

struct OrderCase {
    const char* name;
    size_t width;
    uint32_t value;
    uint8_t bytes[4];  // the first `width` bytes, as they lie in memory
    uint32_t (*load)(const uint8_t*);
    void (*store)(uint8_t*, uint32_t);
};

const OrderCase kOrderCases[] = {
    {"big 16", 2, 0xA1B2, {0xA1, 0xB2},
     [](const uint8_t* p) -> uint32_t { return LoadBigEndian16(p); },
     [](uint8_t* p, uint32_t v) { StoreBigEndian16(p, static_cast<uint16_t>(v)); }},
    {"big 24", 3, 0xA1B2C3, {0xA1, 0xB2, 0xC3}, LoadBigEndian24, StoreBigEndian24},
    {"big 32", 4, 0xA1B2C3D4, {0xA1, 0xB2, 0xC3, 0xD4}, LoadBigEndian32, StoreBigEndian32},
    {"little 16", 2, 0xA1B2, {0xB2, 0xA1},
     [](const uint8_t* p) -> uint32_t { return GetLittle16(p); },
     [](uint8_t* p, uint32_t v) { PutLittle16(p, static_cast<uint16_t>(v)); }},
    {"little 32", 4, 0xA1B2C3D4, {0xD4, 0xC3, 0xB2, 0xA1}, GetLittle32, PutLittle32},
};

TEST(ByteOrder, EachWidthInEachOrderAtAnOddOffset) {
    for (const OrderCase& c : kOrderCases) {
        // One byte in: no alignment is needed.
        std::vector<uint8_t> buffer(8, 0x5A);
        std::memcpy(buffer.data() + 1, c.bytes, c.width);
        EXPECT_EQ(c.load(buffer.data() + 1), c.value) << c.name;

        std::vector<uint8_t> written(8, 0x5A);
        c.store(written.data() + 1, c.value);
        EXPECT_EQ(written, buffer) << c.name << ": the value's bytes, and nothing beside them";
    }
}

TEST(ByteOrder, StoreBigEndian24KeepsTheLow24Bits) {
    uint8_t bytes[4] = {0, 0, 0, 0x5A};
    StoreBigEndian24(bytes, 0xFF123456);
    EXPECT_EQ(LoadBigEndian24(bytes), 0x123456u);
    EXPECT_EQ(bytes[3], 0x5A);
}

TEST(ByteOrder, SwapsReverseTheBytesInPlace) {
    uint32_t wide = 0x01020304;
    SwapLong(&wide);
    EXPECT_EQ(wide, 0x04030201u);
    SwapLong(&wide);
    EXPECT_EQ(wide, 0x01020304u);
    uint32_t high = 0xFF000080;
    SwapLong(&high);
    EXPECT_EQ(high, 0x800000FFu) << "no sign spreads into the middle bytes";

    uint16_t narrow = 0x0102;
    SwapShort(&narrow);
    EXPECT_EQ(narrow, 0x0201);
    uint16_t highShort = 0xFF80;
    SwapShort(&highShort);
    EXPECT_EQ(highShort, 0x80FF);
}

}  // namespace
}  // namespace zov
