// The report's one pass over the diary (FileDiaryRecords) with a sink that
// files each record by kind and day. Only the per-day sums and the readings
// are kept, not the records.
#include "report/chart_data.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/c_locale_format.h"
#include "platform/id_table.h"
#include "platform/sync_manager.h"
#include "report/diary_numbers.h"
#include "report/diary_reader.h"

namespace zov {

namespace {

constexpr uint32_t kSecondsPerDay = 86400;

ChartDay DayOf(const DiaryDate& date, uint32_t time) {
    ChartDay day;
    day.date = date;
    day.date.second = day.date.minute = day.date.hour = 0;
    day.midnight = time - time % kSecondsPerDay;
    return day;
}

// Per-day entries, kept in the order their days first came and found by day
// number through a table (no allocation per day). A diary holds a day's
// records one after another, so the last day found is remembered: most
// records need no lookup at all. A diary in order of time gives its days in
// order already; any other is sorted once at the end.
template <typename Day>
class DayIndex {
public:
    // The entry for the day of `time`, added when new. Valid until the next
    // call. May throw std::bad_alloc.
    Day& EntryFor(const DiaryDate& date, uint32_t time) {
        const uint32_t dayNumber = time / kSecondsPerDay;
        if (!days_.empty() && lastDay_ == dayNumber) return days_[last_];
        bool added = false;
        const uint32_t* at = places_.Insert(dayNumber, static_cast<uint32_t>(days_.size()), &added);
        if (!at) throw std::bad_alloc();
        if (added) {
            if (!days_.empty() && dayNumber < lastAdded_) inOrder_ = false;
            lastAdded_ = dayNumber;
            days_.emplace_back();
            days_.back().day = DayOf(date, time);
        }
        lastDay_ = dayNumber;
        last_ = *at;
        return days_[last_];
    }

    std::vector<Day> InDayOrder() {
        if (!inOrder_)
            std::sort(days_.begin(), days_.end(),
                      [](const Day& a, const Day& b) { return a.day.midnight < b.day.midnight; });
        inOrder_ = true;
        return std::move(days_);
    }

private:
    std::vector<Day> days_;
    IdTable<uint32_t> places_;  // day number -> index into days_
    uint32_t lastDay_ = 0;
    uint32_t last_ = 0;
    uint32_t lastAdded_ = 0;
    bool inOrder_ = true;
};

// Sums what the report's one pass hands over (report/diary_reader.h) by
// day, and keeps every weight reading. The pass gives food only on the days
// the report writes, and every exercise and weight.
class ChartSink : public DiaryRecordSink {
public:
    ChartSink(SyncManager& manager, const uint8_t* profile, ChartData* data)
        : manager_(manager), profileWeight_(ReadDiaryDWord(manager, profile, profile_layout::kWeight)), data_(data) {}

    void Food(const uint8_t* record, const DiaryDate& date) override {
        ChartFoodDay& day = foodDays.EntryFor(date, ReadDiaryDWord(manager_, record, food_layout::kTime));
        for (size_t i = 0; i < kNutrientCount; ++i)
            day.nutrients[i] += FixedToReal(ReadDiaryDWord(manager_, record, food_layout::kNutrients + 4 * i));
        ++day.entries;
    }
    void Exercise(const uint8_t* record, const DiaryDate& date) override {
        const uint16_t duration = ReadDiaryWord(manager_, record, exercise_layout::kDuration);
        ChartExerciseDay& day = exerciseDays.EntryFor(date, ReadDiaryDWord(manager_, record, exercise_layout::kTime));
        day.minutes += duration;
        day.caloriesBurned +=
            ExerciseCalories(ReadDiaryDWord(manager_, record, exercise_layout::kIntensity), profileWeight_, duration);
        ++day.entries;
    }
    void Weight(const uint8_t* record, const DiaryDate& date) override {
        ChartWeight weight;
        weight.date = date;
        weight.time = ReadDiaryDWord(manager_, record, weight_layout::kTime);
        weight.kilograms = FixedToReal(ReadDiaryDWord(manager_, record, weight_layout::kWeight));
        data_->weights.push_back(weight);
    }

    DayIndex<ChartFoodDay> foodDays;
    DayIndex<ChartExerciseDay> exerciseDays;

private:
    SyncManager& manager_;
    const uint32_t profileWeight_;
    ChartData* data_;
};

}  // namespace

std::string ChartDateText(const DiaryDate& date) {
    char text[24];
    FormatC(text, sizeof text, "%02d/%02d/%04d", date.month, date.day, date.year);
    return text;
}

ChartReadResult ReadChartData(SyncManager& manager, ChartData* data) {
    *data = ChartData();
    uint8_t handle = 0;
    if (OpenDiary(manager, &handle) != 0) return ChartReadResult::kNoDiary;

    uint8_t profile[profile_layout::kSize];
    ReadDiaryProfile(manager, handle, profile);
    data->userName = ReadDiaryText<profile_layout::kUserNameWidth>(profile, profile_layout::kUserName).text;
    data->goalWeight = FixedToReal(ReadDiaryDWord(manager, profile, profile_layout::kGoalWeight));
    for (size_t i = 0; i < kNutrientCount; ++i)
        data->targets[i] = FixedToReal(ReadDiaryDWord(manager, profile, profile_layout::kTargetNutrients + 4 * i));

    uint16_t count = 0;
    manager.GetDBRecordCount(handle, &count);

    std::vector<uint8_t> area(kRecordAreaSize);
    ChartSink sink(manager, profile, data);
    const DiarySections sections = FileDiaryRecords(manager, handle, count, profile, area.data(), sink);
    manager.CloseDatabase(handle);
    if (!sections.complete) {
        *data = ChartData();
        return ChartReadResult::kCannotRead;
    }
    std::stable_sort(data->weights.begin(), data->weights.end(),
                     [](const ChartWeight& a, const ChartWeight& b) { return a.time < b.time; });
    data->foodDays = sink.foodDays.InDayOrder();
    data->exerciseDays = sink.exerciseDays.InDayOrder();
    return ChartReadResult::kRead;
}

}  // namespace zov
