#include "stores/empty_slots.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace zov {
namespace {

// Random inserts and erases, across word edges and after clears, answer as
// an ordered set does.
TEST(EmptySlots, AnswersAsAnOrderedSet) {
    std::mt19937 random(11);
    EmptySlots slots;
    std::set<uint32_t> model;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t slot = random() % 300;
        switch (random() % 7) {
            case 0: case 1: case 2:
                ASSERT_TRUE(slots.Insert(slot));
                model.insert(slot);
                break;
            case 3: case 4: case 5:
                slots.Erase(slot);
                model.erase(slot);
                break;
            default:
                if (random() % 50 == 0) {
                    slots.Clear();
                    model.clear();
                }
        }
        ASSERT_EQ(slots.Empty(), model.empty()) << step;
        if (!model.empty()) {
            ASSERT_EQ(slots.Lowest(), *model.begin()) << step;
        }
    }
}

TEST(EmptySlots, ASlotFarOutAndItsNeighbours) {
    EmptySlots slots;
    slots.Erase(70000);  // never noted: nothing happens
    EXPECT_TRUE(slots.Empty());
    ASSERT_TRUE(slots.Insert(70000));
    ASSERT_TRUE(slots.Insert(63));
    ASSERT_TRUE(slots.Insert(64));
    EXPECT_EQ(slots.Lowest(), 63u);
    slots.Erase(63);
    EXPECT_EQ(slots.Lowest(), 64u);
    slots.Erase(64);
    EXPECT_EQ(slots.Lowest(), 70000u);
    ASSERT_TRUE(slots.Insert(0));
    EXPECT_EQ(slots.Lowest(), 0u);
}

}  // namespace
}  // namespace zov
