// The id index against a plain model of it (each id's set of slots) over
// long random runs of additions and removals: ids that collide, repeat and
// go away again, so that the table grows, probes past other ids and closes
// the gaps removals leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stores/record_id_index.h"

namespace zov {
namespace {

using Model = std::map<uint32_t, std::set<uint32_t>>;

// Every id the run may use answers as the model does: its lowest slot and,
// from each slot noted and from the slots around it, the next one.
void ExpectSameAnswers(const RecordIdIndex& index, const Model& model, const std::vector<uint32_t>& ids,
                       const std::string& when) {
    for (uint32_t id : ids) {
        const auto found = model.find(id);
        const std::set<uint32_t> none;
        const std::set<uint32_t>& slots = found == model.end() ? none : found->second;
        ASSERT_EQ(index.First(id), slots.empty() ? -1 : static_cast<int32_t>(*slots.begin())) << when << ", id " << id;
        for (uint32_t slot : {0u, 3u, 17u, 40u}) {
            const auto next = slots.upper_bound(slot);
            ASSERT_EQ(index.NextAfter(id, slot), next == slots.end() ? -1 : static_cast<int32_t>(*next))
                << when << ", id " << id << " after slot " << slot;
        }
    }
}

struct RunCase {
    const char* name;
    uint32_t idRange;   // ids 0 .. idRange - 1, and a few far apart
    uint32_t slotRange;
    int operations;
};

class RecordIdIndexRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(RecordIdIndexRun, AnswersAsItsModel) {
    const RunCase& c = GetParam();
    std::mt19937 random(20261231);
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id < c.idRange; ++id) ids.push_back(id);
    // Far ids whose hashes land anywhere in the table.
    for (uint32_t id : {0xFFFFFFFFu, 0x80000000u, 0x00FFFFFFu, 0x12345678u}) ids.push_back(id);

    RecordIdIndex index;
    Model model;
    // The pairs noted now, for removals that find what they remove.
    std::vector<std::pair<uint32_t, uint32_t>> noted;
    const auto remove = [&](size_t which) {
        const auto [id, slot] = noted[which];
        noted[which] = noted.back();
        noted.pop_back();
        index.Remove(id, slot);
        auto found = model.find(id);
        found->second.erase(slot);
        if (found->second.empty()) model.erase(found);
    };
    for (int step = 1; step <= c.operations; ++step) {
        const uint32_t id = ids[random() % ids.size()];
        const uint32_t slot = random() % c.slotRange;
        const uint32_t choice = random() % 10;
        if (choice < 5) {
            ASSERT_TRUE(index.Add(id, slot));
            if (model[id].insert(slot).second) noted.emplace_back(id, slot);
        } else if (choice < 9 && !noted.empty()) {
            remove(random() % noted.size());
        } else {
            // A pair that is not noted: removing it changes nothing.
            const auto found = model.find(id);
            if (found == model.end() || found->second.count(slot) == 0) index.Remove(id, slot);
        }
        if (step % 499 == 0) ExpectSameAnswers(index, model, ids, "step " + std::to_string(step));
    }
    ExpectSameAnswers(index, model, ids, "the end");

    // Everything removed again, in random order, checked on the way: at the
    // end nothing is left.
    for (size_t step = 1; !noted.empty(); ++step) {
        remove(random() % noted.size());
        if (step % 97 == 0) ExpectSameAnswers(index, model, ids, "emptying, step " + std::to_string(step));
    }
    ExpectSameAnswers(index, Model(), ids, "all removed");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RecordIdIndexRun,
    ::testing::Values(RunCase{"FewIdsManySlots", 12, 48, 6000},   // long slot lists, few entries
                      RunCase{"UniqueIdsMostly", 3000, 50000, 20000},  // the common case: growth and removals
                      RunCase{"Crowded", 300, 6, 20000}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(RecordIdIndex, ClearAndReserveKeepNothingAndLoseNothing) {
    RecordIdIndex index;
    EXPECT_EQ(index.First(1), -1) << "an empty index";
    EXPECT_TRUE(index.Reserve(0));
    for (uint32_t id = 1; id <= 100; ++id) ASSERT_TRUE(index.Add(id, id * 2));
    ASSERT_TRUE(index.Reserve(5000)) << "a larger table keeps what was noted";
    for (uint32_t id = 1; id <= 100; ++id) ASSERT_EQ(index.First(id), static_cast<int32_t>(id * 2));
    EXPECT_TRUE(index.Reserve(10)) << "a smaller reservation changes nothing";
    EXPECT_EQ(index.First(100), 200);
    index.Clear();
    for (uint32_t id = 1; id <= 100; ++id) ASSERT_EQ(index.First(id), -1);
    ASSERT_TRUE(index.Add(7, 3));
    EXPECT_EQ(index.First(7), 3);
}

}  // namespace
}  // namespace zov
