#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "platform/id_table.h"

namespace zov {
namespace {

// Every id of `pool` has the place `expected` gives it, or none.
void ExpectSame(IdTable<uint32_t>& places, const std::map<uint32_t, uint32_t>& expected, const std::vector<uint32_t>& pool,
                const char* what, int step) {
    ASSERT_EQ(places.Size(), expected.size()) << what << ", step " << step;
    for (uint32_t id : pool) {
        const auto want = expected.find(id);
        const uint32_t* got = places.Find(id);
        if (want == expected.end()) {
            EXPECT_EQ(got, nullptr) << what << ": id " << id << ", step " << step;
        } else {
            ASSERT_NE(got, nullptr) << what << ": id " << id << ", step " << step;
            EXPECT_EQ(*got, want->second) << what << ": id " << id << ", step " << step;
        }
    }
}

// Random runs of every operation against a map. The pools hold ids that
// follow one another (the usual case), ids that differ only in their high
// bits, and ids from all over the 32 bits, whose
// probe runs wrap around the table's end: a removal has to move later
// entries back for them to stay found.
TEST(IdTable, AgreesWithAMapThroughInsertsChangesAndRemovals) {
    std::mt19937 random(22);
    // Scattered pools of several sizes, so that tables of several sizes run
    // nearly half full.
    const auto scattered = [&random](size_t count) {
        std::vector<uint32_t> ids;
        while (ids.size() < count) ids.push_back(static_cast<uint32_t>(random()));
        return ids;
    };
    std::vector<uint32_t> following, highBits;
    for (uint32_t i = 0; i < 600; ++i) following.push_back(i);
    for (uint32_t i = 0; i < 40; ++i) highBits.push_back(i << 16);
    const struct {
        const char* what;
        std::vector<uint32_t> pool;
    } cases[] = {{"following", following},         {"high bits", highBits},        {"scattered 9", scattered(9)},
                 {"scattered 17", scattered(17)}, {"scattered 33", scattered(33)}, {"scattered 60", scattered(60)}};
    for (const auto& c : cases) {
        IdTable<uint32_t> places;
        std::map<uint32_t, uint32_t> expected;
        for (int step = 0; step < 4000; ++step) {
            const uint32_t id = c.pool[random() % c.pool.size()];
            const uint32_t place = static_cast<uint32_t>(step);
            switch (random() % 4) {
                case 0: {
                    bool added = false;
                    ASSERT_NE(places.Insert(id, place, &added), nullptr);
                    EXPECT_EQ(added, expected.emplace(id, place).second) << c.what << " " << step;
                    break;
                }
                case 1:
                    *places.Insert(id, place) = place;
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
            if (c.pool.size() <= 60 || step % 100 == 0) ExpectSame(places, expected, c.pool, c.what, step);
        }
        places.Clear();
        ExpectSame(places, {}, c.pool, c.what, -1);
    }
}

TEST(IdTable, HoldsTheLargestDatabaseAndTheHighestIds) {
    IdTable<uint32_t> places;
    ASSERT_TRUE(places.Reserve(65535));
    bool added = false;
    for (uint32_t i = 0; i < 65535; ++i) {
        ASSERT_NE(places.Insert(0xFFFFFFFF - i, i, &added), nullptr);
        EXPECT_TRUE(added);
    }
    EXPECT_EQ(*places.Insert(0xFFFFFFFF, 1, &added), 0u) << "an id with a value keeps it";
    EXPECT_FALSE(added);
    for (uint32_t i = 0; i < 65535; i += 997) {
        ASSERT_NE(places.Find(0xFFFFFFFF - i), nullptr) << i;
        EXPECT_EQ(*places.Find(0xFFFFFFFF - i), i);
    }
    EXPECT_EQ(places.Find(0), nullptr);
    EXPECT_EQ(places.Size(), 65535u);
}

}  // namespace
}  // namespace zov
