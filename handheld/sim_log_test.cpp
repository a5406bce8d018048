#include <gtest/gtest.h>

#include "handheld/sim_log.h"

namespace zov {
namespace handheld {
namespace {

TEST(SimLog, KeepsEntriesInOrderWithTheirActivities) {
    SimLog log;
    EXPECT_EQ(log.GetState(), 0);
    log.AddEntry("first", -1);
    log.AddFormattedText(22, "second");
    log.AddEntry(nullptr, 19);
    log.AddFormattedEntry(20, "ZOVDiet. %d foods copied to handheld.", 12);
    const std::vector<SimLogEntry> expected = {
        {"first", -1}, {"second", 22}, {"", 19}, {"ZOVDiet. 12 foods copied to handheld.", 20}};
    EXPECT_EQ(log.Entries(), expected);
    log.SetState(3);
    EXPECT_EQ(log.GetState(), 3);
    log.Clear();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(log.GetState(), 3);
}

}  // namespace
}  // namespace handheld
}  // namespace zov
