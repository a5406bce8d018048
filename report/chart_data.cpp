// One pass over the diary, filing each record by kind and day. Only the
// per-day sums and the readings are kept, not the records.
#include "report/chart_data.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/c_locale_format.h"
#include "platform/sync_manager.h"
#include "report/diary_entries.h"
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

// The entry for the day of `time` in `days`, added in order when new.
template <typename Day>
Day& EntryFor(std::map<uint32_t, Day>& days, const DiaryDate& date, uint32_t time) {
    const uint32_t midnight = time - time % kSecondsPerDay;
    auto found = days.find(midnight);
    if (found != days.end()) return found->second;
    Day& day = days[midnight];
    day.day = DayOf(date, time);
    return day;
}

template <typename Day>
std::vector<Day> InDayOrder(const std::map<uint32_t, Day>& days) {
    std::vector<Day> ordered;
    ordered.reserve(days.size());
    for (const auto& entry : days) ordered.push_back(entry.second);
    return ordered;
}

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
    const uint32_t profileWeight = ReadDiaryDWord(manager, profile, profile_layout::kWeight);

    uint16_t count = 0;
    manager.GetDBRecordCount(handle, &count);

    // The days the report writes food sections for: after its starting
    // "last day written" and before its starting "earliest day".
    DiaryDate firstBound;
    DiaryDate lastBound;
    SecondsToDate(1, firstBound);
    SecondsToDate(4294967294u, lastBound);

    std::map<uint32_t, ChartFoodDay> foodDays;
    std::map<uint32_t, ChartExerciseDay> exerciseDays;
    std::unique_ptr<uint8_t[]> area(new uint8_t[kRecordAreaSize]);
    uint8_t* const record = area.get();
    ChartReadResult result = ChartReadResult::kRead;
    for (uint32_t index = 0; index < count; ++index) {
        if (!ReadDiaryRecord(manager, handle, static_cast<uint16_t>(index), record)) {
            result = ChartReadResult::kCannotRead;
            break;
        }
        DiaryDate date;
        switch (DiaryRecordKindOf(manager, record)) {
            case FoodRecordKind: {
                DiaryFoodEntry(manager, profile, record).GetDate(date);
                if (date.CompareDay(firstBound) <= 0 || date.CompareDay(lastBound) >= 0) break;
                const uint32_t time = ReadDiaryDWord(manager, record, food_layout::kTime);
                ChartFoodDay& day = EntryFor(foodDays, date, time);
                for (size_t i = 0; i < kNutrientCount; ++i)
                    day.nutrients[i] += FixedToReal(ReadDiaryDWord(manager, record, food_layout::kNutrients + 4 * i));
                ++day.entries;
                break;
            }
            case ExerciseRecordKind: {
                DiaryExerciseEntry(manager, profile, record).GetDate(date);
                const uint32_t time = ReadDiaryDWord(manager, record, exercise_layout::kTime);
                const uint16_t duration = ReadDiaryWord(manager, record, exercise_layout::kDuration);
                ChartExerciseDay& day = EntryFor(exerciseDays, date, time);
                day.minutes += duration;
                day.caloriesBurned += ExerciseCalories(ReadDiaryDWord(manager, record, exercise_layout::kIntensity),
                                                       profileWeight, duration);
                ++day.entries;
                break;
            }
            case WeightRecordKind: {
                ChartWeight weight;
                WeightEntry(manager, profile, record).GetDate(weight.date);
                weight.time = ReadDiaryDWord(manager, record, weight_layout::kTime);
                weight.kilograms = FixedToReal(ReadDiaryDWord(manager, record, weight_layout::kWeight));
                data->weights.push_back(weight);
                break;
            }
            default:
                break;  // belongs to no chart
        }
    }
    manager.CloseDatabase(handle);
    if (result != ChartReadResult::kRead) {
        *data = ChartData();
        return result;
    }
    std::stable_sort(data->weights.begin(), data->weights.end(),
                     [](const ChartWeight& a, const ChartWeight& b) { return a.time < b.time; });
    data->foodDays = InDayOrder(foodDays);
    data->exerciseDays = InDayOrder(exerciseDays);
    return result;
}

}  // namespace zov
