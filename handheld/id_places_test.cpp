#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "handheld/id_places.h"

namespace zov {
namespace handheld {
namespace {

// Every id of `expected` has its place in `places`, and no other id of the
// range has one.
void ExpectSame(IdPlaces& places, const std::map<uint32_t, uint32_t>& expected, uint32_t range, int step) {
    ASSERT_EQ(places.Size(), expected.size()) << "step " << step;
    for (uint32_t id = 0; id < range; ++id) {
        const auto want = expected.find(id);
        const uint32_t* got = places.Find(id);
        if (want == expected.end()) {
            EXPECT_EQ(got, nullptr) << "id " << id << ", step " << step;
        } else {
            ASSERT_NE(got, nullptr) << "id " << id << ", step " << step;
            EXPECT_EQ(*got, want->second) << "id " << id << ", step " << step;
        }
    }
}

// Random runs of every operation against a map, over id ranges small enough
// that ids share homes and probe runs wrap around the table's end, so that a
// removal has to move later entries back.
TEST(IdPlaces, AgreesWithAMapThroughAddsSetsAndRemovals) {
    for (const uint32_t range : {8u, 40u, 600u, 0x1000000u}) {
        std::mt19937 random(range);
        std::uniform_int_distribution<uint32_t> anyId(0, range - 1);
        IdPlaces places;
        std::map<uint32_t, uint32_t> expected;
        for (int step = 0; step < 3000; ++step) {
            // Ids of the whole range are too many to check one by one: draw
            // them from a window of it.
            const uint32_t id = range > 4096 ? anyId(random) % 4096 : anyId(random);
            const uint32_t place = static_cast<uint32_t>(step);
            switch (random() % 4) {
                case 0:
                    EXPECT_EQ(places.Add(id, place), expected.emplace(id, place).second) << step;
                    break;
                case 1:
                    places.Set(id, place);
                    expected[id] = place;
                    break;
                case 2:
                    if (uint32_t* noted = places.Find(id)) *noted = place + 1;
                    if (expected.count(id)) expected[id] = place + 1;
                    break;
                default:
                    places.Remove(id);
                    expected.erase(id);
                    break;
            }
            if (step % 50 == 0 || range <= 40) ExpectSame(places, expected, range > 4096 ? 4096 : range, step);
        }
        ExpectSame(places, expected, range > 4096 ? 4096 : range, -1);
        places.Clear();
        ExpectSame(places, {}, range > 4096 ? 4096 : range, -2);
    }
}

TEST(IdPlaces, HoldsTheLargestDatabaseAndTheHighestIds) {
    IdPlaces places;
    places.Reserve(65535);
    for (uint32_t i = 0; i < 65535; ++i) EXPECT_TRUE(places.Add(0xFFFFFF - i, i));
    EXPECT_FALSE(places.Add(0xFFFFFF, 1)) << "an id with a place keeps it";
    for (uint32_t i = 0; i < 65535; i += 997) {
        ASSERT_NE(places.Find(0xFFFFFF - i), nullptr) << i;
        EXPECT_EQ(*places.Find(0xFFFFFF - i), i);
    }
    EXPECT_EQ(places.Find(0), nullptr);
    EXPECT_EQ(places.Size(), 65535u);
}

}  // namespace
}  // namespace handheld
}  // namespace zov
