// The diary's reading side (report/diary_reader.h).
//
// One pass reads each record once, in index order. A food's day is known
// when it is read, but the diet sections come in order of day, so the pass
// keeps one small key per shown food (its day and number) and sorts them at
// the end; the sink keeps whatever it needs of the record itself. Exercise
// runs and weight readings are in record order already.
#include "report/diary_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/sync_manager.h"
#include "report/diary_entries.h"

namespace zov {

namespace {

// The calendar day of a date as one number that orders as CompareDay does.
uint32_t DayKey(const DiaryDate& date) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(date.year)) << 16) |
           (static_cast<uint32_t>(static_cast<uint16_t>(date.month)) << 8) | static_cast<uint16_t>(date.day);
}

bool SameDay(const DiaryDate& a, const DiaryDate& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

// The days after the first and before the last one the diary's seconds
// reach, broken down once for a pass.
class ShownDietDays {
public:
    ShownDietDays() {
        SecondsToDate(kDietDaysAfter, after_);
        SecondsToDate(kDietDaysBefore, before_);
    }
    bool Shows(const DiaryDate& day) const { return day.CompareDay(after_) > 0 && day.CompareDay(before_) < 0; }

private:
    DiaryDate after_;
    DiaryDate before_;
};

struct FoodKey {
    uint32_t day;
    uint32_t number;
    DiaryDate date;
};

}  // namespace

int32_t OpenDiary(SyncManager& manager, uint8_t* handle) {
    return manager.OpenDatabase(kDietDatabaseName, 0, handle, kDietOpenMode);
}

bool ReadDiaryProfile(SyncManager& manager, uint8_t handle, uint8_t* area) {
    std::memset(area, 0, profile_layout::kSize);
    BlockDescriptor block;
    std::memset(&block, 0, sizeof block);
    block.size = profile_layout::kSize;
    block.data = area;
    // Whatever the status, what arrived is used: a block longer than the
    // area reports that it did not fit, yet its first bytes are there.
    const int32_t read = manager.ReadAppInfoBlock(handle, &block);
    const size_t used = block.bytesUsed < profile_layout::kSize ? block.bytesUsed : profile_layout::kSize;
    std::memset(area + used, 0, profile_layout::kSize - used);
    return read == 0 || read == kSyncErrNotFound || used == profile_layout::kSize;
}

bool ReadDiaryRecord(SyncManager& manager, uint8_t handle, uint16_t index, uint8_t* area) {
    RecordDescriptor record;
    std::memset(&record, 0, sizeof record);
    record.handle = handle;
    record.recordIndex = index;
    record.bufferCapacity = kRecordReadCapacity;
    record.data = area;
    if (manager.ReadRecordByIndex(&record) != 0) return false;
    const size_t size = record.dataSize < kRecordReadCapacity ? record.dataSize : kRecordReadCapacity;
    if (size < kLongestRecordLayout) std::memset(area + size, 0, kLongestRecordLayout - size);
    return true;
}

uint32_t DiaryRecordKindOf(SyncManager& manager, const uint8_t* area) {
    return ReadDiaryDWord(manager, area, kRecordKind);
}

bool IsShownDietDay(const DiaryDate& day) { return ShownDietDays().Shows(day); }

DiarySections FileDiaryRecords(SyncManager& manager, uint8_t handle, uint16_t count, const uint8_t* profileArea,
                               uint8_t* recordArea, DiaryRecordSink& sink) {
    DiarySections sections;
    const ShownDietDays shownDays;
    std::vector<FoodKey> foods;
    // At most one a record: reserved once rather than grown step by step
    // (only the keys filled take memory).
    foods.reserve(count);
    uint32_t exercises = 0;
    // The day the exercise runs start from: a first exercise on it opens a
    // run without a heading.
    DiaryDate runDay;
    SecondsToDate(kDietDaysAfter, runDay);

    for (uint32_t index = 0; index < count; ++index) {
        if (!ReadDiaryRecord(manager, handle, static_cast<uint16_t>(index), recordArea)) {
            sections.complete = false;
            break;
        }
        DiaryDate date;
        switch (DiaryRecordKindOf(manager, recordArea)) {
        case FoodRecordKind:
            DiaryFoodEntry(manager, profileArea, recordArea).GetDate(date);
            if (!shownDays.Shows(date)) break;
            foods.push_back(FoodKey{DayKey(date), static_cast<uint32_t>(foods.size()), date});
            sink.Food(recordArea, date);
            break;
        case ExerciseRecordKind: {
            DiaryExerciseEntry(manager, profileArea, recordArea).GetDate(date);
            const bool newDay = !SameDay(date, runDay);
            if (newDay || sections.exerciseRuns.empty()) {
                runDay = date;
                sections.exerciseRuns.push_back(DiarySections::ExerciseRun{date, newDay, exercises, 0});
            }
            ++sections.exerciseRuns.back().count;
            ++exercises;
            sink.Exercise(recordArea, date);
            break;
        }
        case WeightRecordKind:
            WeightEntry(manager, profileArea, recordArea).GetDate(date);
            ++sections.weights;
            sink.Weight(recordArea, date);
            break;
        default:
            break;  // belongs to no section
        }
    }

    // Days in ascending order, each day's foods in record order; a day's
    // section carries the date of its first food.
    // A diary in order of time has them so already.
    const auto byDay = [](const FoodKey& a, const FoodKey& b) { return a.day < b.day; };
    if (!std::is_sorted(foods.begin(), foods.end(), byDay)) std::stable_sort(foods.begin(), foods.end(), byDay);
    sections.dietFoods.reserve(foods.size());
    for (size_t i = 0; i < foods.size(); ++i) {
        if (i == 0 || foods[i].day != foods[i - 1].day)
            sections.dietDays.push_back(
                DiarySections::DietDay{foods[i].date, static_cast<uint32_t>(i), 0});
        ++sections.dietDays.back().count;
        sections.dietFoods.push_back(foods[i].number);
    }
    return sections;
}

}  // namespace zov
