// The record store's two per-record costs of a synchronisation, for 1 000,
// 10 000 and 65 000 records: a lookup by record id, and the status-first
// sort that starts every iteration over modified records. Each runs through
// the store and, for comparison, in its literal form (a walk from slot 0 for
// the lookup; a slot-by-slot search for the next record with a status for
// the sort), kept here only.
//
//   zov_bench --benchmark_filter=RecordStore
// Counter per_record: seconds per looked-up or sorted record. The store's
// figures should stay flat as the record count grows; the literal forms
// grow with it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "model/sync_record.h"
#include "stores/record_store.h"
#include "tests/array_record_store.h"

namespace {

using namespace zov;
using test::ArrayRecordStore;

constexpr uint32_t kLookupsPerIteration = 1000;

// A store of `count` records with distinct random ids, one in four with a
// status, in random slots.
struct Records {
    explicit Records(uint32_t count) : random(count) {
        for (uint32_t i = 0; i < count; ++i) ids.push_back(random() | 1u);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::shuffle(ids.begin(), ids.end(), random);
        for (uint32_t id : ids) {
            SyncRecord record = test::MakeRecord(id, 0, random() % 4 == 0 ? uint32_t{StatusModified} : 0u);
            store.AddRecord(record);
        }
        for (uint32_t i = 0; i < kLookupsPerIteration; ++i) probes.push_back(ids[random() % ids.size()]);
    }

    // Puts the records back into a random order for the next sort.
    void Shuffle() {
        std::shuffle(ids.begin(), ids.end(), random);
        store.ReorderRecords(ids.data(), static_cast<uint32_t>(ids.size()));
    }

    std::mt19937 random;
    std::vector<uint32_t> ids;
    std::vector<uint32_t> probes;
    ArrayRecordStore store;
};

void PerRecord(benchmark::State& state, uint64_t recordsPerIteration) {
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(recordsPerIteration),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_RecordStoreLookupById(benchmark::State& state) {
    Records records(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state)
        for (uint32_t id : records.probes) benchmark::DoNotOptimize(records.store.FindIndexById(id));
    PerRecord(state, kLookupsPerIteration);
}

int32_t WalkForId(const RecordArray& array, uint32_t id) {
    for (uint32_t slot = 0; slot < array.UsedLength(); ++slot)
        if (array.At(slot) && array.At(slot)->GetId() == id) return static_cast<int32_t>(slot);
    return -1;
}

void BM_RecordStoreLookupByIdLiteral(benchmark::State& state) {
    Records records(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state)
        for (uint32_t id : records.probes) benchmark::DoNotOptimize(WalkForId(records.store.Array(), id));
    PerRecord(state, kLookupsPerIteration);
}

void BM_RecordStoreStatusSort(benchmark::State& state) {
    Records records(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        records.Shuffle();
        state.ResumeTiming();
        records.store.SortRecords(SortOrderStatusFirst);
    }
    PerRecord(state, records.ids.size());
}

// For each slot b without a status, a search from b + 1 for the first
// record with one, exchanged into b.
void LiteralStatusFirst(RecordArray& array) {
    const uint32_t used = array.UsedLength();
    for (uint32_t b = 0; b + 1 < used; ++b) {
        if (!array.At(b) || array.At(b)->HasStatus()) continue;
        for (uint32_t i = b + 1; i < used; ++i) {
            if (array.At(i) && array.At(i)->HasStatus()) {
                array.Exchange(b, i);
                break;
            }
        }
    }
}

void BM_RecordStoreStatusSortLiteral(benchmark::State& state) {
    Records records(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        records.Shuffle();
        state.ResumeTiming();
        LiteralStatusFirst(records.store.Array());
    }
    PerRecord(state, records.ids.size());
}

BENCHMARK(BM_RecordStoreLookupById)->Arg(1000)->Arg(10000)->Arg(65000);
BENCHMARK(BM_RecordStoreLookupByIdLiteral)->Arg(1000)->Arg(10000)->Arg(65000);
BENCHMARK(BM_RecordStoreStatusSort)->Arg(1000)->Arg(10000)->Arg(65000);
BENCHMARK(BM_RecordStoreStatusSortLiteral)->Arg(1000)->Arg(10000)->Arg(65000)->Unit(benchmark::kMillisecond);

}  // namespace
