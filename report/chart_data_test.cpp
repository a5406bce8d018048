// Reading the diary for the chart page: what is filed on which day, the
// days the report would leave out, and the failures that give no chart.
#include <gtest/gtest.h>

#include <string>

#include "report/chart_data.h"
#include "report/diary_numbers.h"
#include "tests/report_support.h"

namespace zov {
namespace {

class ChartDataReading : public ::testing::Test {
protected:
    ChartReadResult Read(ChartData* data) { return ReadChartData(*env.handheld, data); }
    test::HandheldTest env;
};

FoodValues Food(int month, int day, int hour, double calories, double protein) {
    FoodValues food = test::FoodOn(month, day, hour, 0, "Food");
    food.nutrients[0] = ToFixed4(calories);
    food.nutrients[7] = ToFixed4(protein);
    return food;
}

TEST_F(ChartDataReading, ExampleDiaryByDay) {
    test::ExampleDiary().WriteTo(env.handheldDir.str());
    ChartData data;
    ASSERT_EQ(Read(&data), ChartReadResult::kRead);
    EXPECT_EQ(data.userName, "Pat");
    EXPECT_DOUBLE_EQ(data.goalWeight, 75.0);
    EXPECT_DOUBLE_EQ(data.targets[0], 2200.0);
    EXPECT_DOUBLE_EQ(data.targets[7], 90.0);

    // Foods on 07/10, 07/09, 07/10 in record order: two days, ascending.
    ASSERT_EQ(data.foodDays.size(), 2u);
    EXPECT_EQ(ChartDateText(data.foodDays[0].day.date), "07/09/2002");
    EXPECT_EQ(data.foodDays[0].entries, 1u);
    EXPECT_DOUBLE_EQ(data.foodDays[0].nutrients[0], 520.0);
    EXPECT_EQ(ChartDateText(data.foodDays[1].day.date), "07/10/2002");
    EXPECT_EQ(data.foodDays[1].entries, 2u);
    EXPECT_DOUBLE_EQ(data.foodDays[1].nutrients[0], 180.0 + 130.0);
    EXPECT_DOUBLE_EQ(data.foodDays[1].nutrients[3], 160.0 + 250.0);
    EXPECT_EQ(data.foodDays[1].day.midnight, DiarySecondsOf(2002, 7, 10));

    // The walk burns what the report's line says: 224 calories.
    ASSERT_EQ(data.exerciseDays.size(), 1u);
    EXPECT_EQ(data.exerciseDays[0].minutes, 45u);
    EXPECT_EQ(data.exerciseDays[0].caloriesBurned, 224);

    ASSERT_EQ(data.weights.size(), 1u);
    EXPECT_EQ(ChartDateText(data.weights[0].date), "07/10/2002");
    EXPECT_DOUBLE_EQ(data.weights[0].kilograms, FixedToReal(ToFixed4(80.4)));
    EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0);
}

TEST_F(ChartDataReading, EachRecordIsReadOnceAndFiledByDay) {
    test::Diary diary;
    diary.profile = test::ExampleProfile();
    diary.Food(Food(7, 10, 8, 100, 1))
        .Exercise(test::ExerciseOn(7, 11, 18, 0, "Run"))
        .Food(Food(7, 9, 8, 200, 2))
        .Weight(test::WeightOn(7, 12, 7, 0, 80))
        .Food(Food(7, 10, 20, 300, 3))
        .Exercise(test::ExerciseOn(7, 11, 7, 0, "Walk"))
        .Weight(test::WeightOn(7, 8, 7, 0, 81))
        .Raw(std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 0});  // a kind no chart shows
    diary.WriteTo(env.handheldDir.str());
    ChartData data;
    ASSERT_EQ(Read(&data), ChartReadResult::kRead);
    EXPECT_EQ(env.handheld->CallCount(handheld::SimOp::ReadRecordByIndex), 8u) << "one read per record";

    ASSERT_EQ(data.foodDays.size(), 2u);
    EXPECT_DOUBLE_EQ(data.foodDays[0].nutrients[0], 200);
    EXPECT_DOUBLE_EQ(data.foodDays[1].nutrients[0], 400);
    EXPECT_DOUBLE_EQ(data.foodDays[1].nutrients[7], 4);
    // Two exercises on one day add up, whatever their order.
    ASSERT_EQ(data.exerciseDays.size(), 1u);
    EXPECT_EQ(data.exerciseDays[0].entries, 2u);
    EXPECT_EQ(data.exerciseDays[0].minutes, 60u);
    // Weights in order of time.
    ASSERT_EQ(data.weights.size(), 2u);
    EXPECT_EQ(ChartDateText(data.weights[0].date), "07/08/2002");
    EXPECT_EQ(ChartDateText(data.weights[1].date), "07/12/2002");
}

TEST_F(ChartDataReading, FoodOnlyOnTheDaysTheReportWrites) {
    test::Diary diary;
    FoodValues first = Food(7, 9, 8, 100, 1);
    first.time = 5;  // 1904-01-01: never a diet section
    FoodValues last = Food(7, 9, 8, 100, 1);
    last.time = 4294967295u;  // 2040-02-06: never a diet section either
    diary.Food(first).Food(last).Food(Food(7, 9, 8, 100, 1));
    ExerciseValues early = test::ExerciseOn(7, 9, 8, 0, "Early");
    early.time = 5;  // an exercise of that day is still written
    diary.Exercise(early);
    diary.WriteTo(env.handheldDir.str());
    ChartData data;
    ASSERT_EQ(Read(&data), ChartReadResult::kRead);
    ASSERT_EQ(data.foodDays.size(), 1u);
    EXPECT_EQ(ChartDateText(data.foodDays[0].day.date), "07/09/2002");
    ASSERT_EQ(data.exerciseDays.size(), 1u);
    EXPECT_EQ(ChartDateText(data.exerciseDays[0].day.date), "01/01/1904");
}

TEST_F(ChartDataReading, NoDiaryOrAnUnreadableRecordGivesNoData) {
    ChartData data;
    EXPECT_EQ(Read(&data), ChartReadResult::kNoDiary);

    test::ExampleDiary().WriteTo(env.handheldDir.str());
    for (uint32_t nth : {1u, 3u, 5u}) {
        env.handheld->InjectFailure(handheld::SimOp::ReadRecordByIndex, nth, 0x4005, false);
        EXPECT_EQ(Read(&data), ChartReadResult::kCannotRead) << nth;
        EXPECT_TRUE(data.foodDays.empty() && data.weights.empty() && data.exerciseDays.empty()) << nth;
        EXPECT_EQ(env.handheld->OpenDatabaseCount(), 0) << nth;
        env.handheld->ClearFailures();
    }
}

}  // namespace
}  // namespace zov
